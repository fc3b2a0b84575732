#include "platform/ui/caret_blink.h"

#include "platform/runtime/timer.h"

namespace tallowmere::platform {

void CaretBlink::run(bool restart, std::function<void()> redraw) {
    if (timer_ && !restart) return;
    stop();
    timer_ = Timer::scheduledTimer(interval, true, [this, redraw = std::move(redraw)](Timer&) {
        on_ = !on_;
        redraw();
    });
}

void CaretBlink::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    on_ = true;
}

}  // namespace tallowmere::platform
