/*
 * A LogThrottle allowing two lines per ten-second period writes the first two lines of a flood to
 * the shared system log and drops the rest. The first line of the next period then carries the
 * count of lines dropped.
 */
#include "platform/system/log_throttle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/system_log.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

using namespace std::chrono_literals;
using LogThrottleTest = testing::TallowmereTest;

TEST_F(LogThrottleTest, AFloodCostsABurstOfLinesAndTheNextPeriodCountsWhatWasLeftOut) {
    LogThrottle throttle(2, 10s);
    const LogThrottle::Clock::time_point start{1h};
    for (const char* line : {"first", "second", "third", "fourth"}) throttle.log(line, start);
    throttle.log("fifth", start + 9s);
    EXPECT_EQ(SystemLog::shared().lines(), (std::vector<std::string>{"first", "second"}));

    // At exactly start + 10s a new period begins, so third, fourth and fifth are reported as 3
    // left out, and seventh is that period's second line.
    throttle.log("sixth", start + 10s);
    throttle.log("seventh", start + 11s);
    EXPECT_EQ(SystemLog::shared().lines(),
              (std::vector<std::string>{"first", "second", "sixth (3 similar lines left out before this one)",
                                        "seventh"}));
}

}  // namespace
}  // namespace tallowmere::platform
