#pragma once

#include <functional>
#include <memory>

namespace tallowmere::platform {

class Timer;

// The blink of a text caret: shown, then hidden, each for `interval`, while
// its owner runs it; no timer runs when it is stopped, so a caret that
// nobody sees never wakes the program.
class CaretBlink {
public:
    static constexpr double interval = 0.5;

    CaretBlink() = default;
    ~CaretBlink() { stop(); }
    CaretBlink(const CaretBlink&) = delete;
    CaretBlink& operator=(const CaretBlink&) = delete;

    bool isOn() const { return on_; }
    bool isRunning() const { return timer_ != nullptr; }
    // Blinks from shown; `redraw` runs at each change. Running already, it
    // starts over shown only when `restart` (the caret moved).
    void run(bool restart, std::function<void()> redraw);
    // Shown, and still.
    void stop();

private:
    std::shared_ptr<Timer> timer_;
    bool on_ = true;
};

}  // namespace tallowmere::platform
