/*
 * Lets at most burst lines through each period and counts the rest. A period restarts at the first
 * line after it lapses, and the next line let through reports how many were left out.
 */
#include "platform/system/log_throttle.h"

#include <string>

#include "platform/system/system_log.h"

namespace tallowmere::platform {

void LogThrottle::log(std::string_view line, Clock::time_point now) {
    if (loggedInPeriod_ == 0 || now - periodStart_ >= period_) {
        periodStart_ = now;
        loggedInPeriod_ = 0;
    }
    if (loggedInPeriod_ >= burst_) {
        ++leftOut_;
        return;
    }
    ++loggedInPeriod_;
    std::string text(line);
    if (leftOut_ > 0) text += " (" + std::to_string(leftOut_) + " similar lines left out before this one)";
    leftOut_ = 0;
    SystemLog::shared().log(text);
}

}  // namespace tallowmere::platform
