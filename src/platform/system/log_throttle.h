#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace tallowmere::platform {

// Lines of one kind for the system log, at most `burst` in each `period`:
// a flood of them (a peer that keeps connecting, say) costs a few lines,
// and the first line let through after it says how many were left out.
// Not shared between threads: each user holds its own.
class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;

    LogThrottle(std::size_t burst, Clock::duration period) : burst_(burst), period_(period) {}

    void log(std::string_view line, Clock::time_point now = Clock::now());

private:
    std::size_t burst_;
    Clock::duration period_;
    Clock::time_point periodStart_{};
    std::size_t loggedInPeriod_ = 0;
    std::size_t leftOut_ = 0;
};

}  // namespace tallowmere::platform
