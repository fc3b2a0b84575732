/*
 * Checks that the status bar stays idle between visible changes. A virtual clock runs in the
 * Shanghai zone, and the tests count the main-queue items run while time advances. They read back
 * the calendar item's picture and the network view's timed status. Each test launches in
 * Finder-action mode, lets five seconds of start-up work pass, then asserts that nothing runs
 * until the next visible change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_delegate_fixture.h"
#include "menubar/network_traffic_status_view.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/system/system_time_changes.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "support/scoped_time_zone.h"

namespace tallowmere::testing {
namespace {

using platform::Date;

// The virtual clock starts at 2026-12-10 08:30 UTC: 16:30 in Shanghai.
class StatusBarIdleTest : public AppDelegateTest {
protected:
    // The day the calendar item's picture shows.
    std::string shownDay() {
        const auto image = delegate().calendarStatusItem()->button()->image();
        // A missing image or draw handler returns a sentinel string, so the assertion fails with a
        // readable value instead of dereferencing null.
        if (!image || !image->drawHandler()) return "no picture";
        platform::RecordingCanvas canvas(image->size());
        (*image->drawHandler())(canvas, platform::Rect{{0, 0}, image->size()});
        // The handler is replayed into a recording canvas, and only its text operations are kept.
        const auto texts = canvas.operationsOf<platform::RecordingCanvas::TextOp>();
        // The picture must draw exactly one text run, the day number; zero or several runs give
        // "no day".
        return texts.size() == 1 ? texts[0].text.text() : "no day";
    }
    // Main-queue items run while the clock moves on by `seconds`.
    std::size_t itemsWhileAdvancing(double seconds) {
        std::size_t items = 0;
        // The callback captures the local counter by reference, so it is cleared again before
        // returning; left set, it would write to a variable that no longer exists.
        context().mainQueue().onItemPerformed = [&items] { ++items; };
        advance(seconds);
        context().mainQueue().onItemPerformed = nullptr;
        return items;
    }
    std::string timedStatus() { return delegate().networkTrafficStatusView()->timedStatus; }

    // As a fixture member, it holds the Shanghai zone for the whole of each test, so local
    // midnight falls at 16:00 UTC.
    ScopedTimeZone zone_{"Asia/Shanghai"};
};

TEST_F(StatusBarIdleTest, WithTheCalendarShowingNothingRunsUntilMidnightWhenTheDayFlips) {
    launch({"--finder-action"});
    advance(5);  // the start's own work
    ASSERT_EQ(shownDay(), "10");
    // From 16:30 to midnight is 7.5 h = 27000 s, and 5 s have already passed, leaving 26995 s.
    // Advancing one second short must run nothing, then two more seconds cross midnight.
    const double untilMidnight = 7.5 * 3600 - 5;
    EXPECT_EQ(itemsWhileAdvancing(untilMidnight - 1), 0u) << "the program slept through the afternoon";
    EXPECT_EQ(shownDay(), "10");
    EXPECT_GT(itemsWhileAdvancing(2), 0u);
    EXPECT_EQ(shownDay(), "11") << "the day flipped at midnight";
    EXPECT_EQ(itemsWhileAdvancing(3600), 0u) << "and the program sleeps again";
}

TEST_F(StatusBarIdleTest, AZoneChangeOrAClockSetReachesTheCalendarDay) {
    // One after the other, on the same running program.
    struct Case {
        const char* name;
        std::function<void(platform::VirtualClock&)> change;
        std::string dayAfter;
        Date nextMidnight;
    } cases[] = {
        {"zone moved back across midnight (Pago Pago, 21:30 on the 9th)",
         [](platform::VirtualClock&) {
             ::setenv("TZ", "Pacific/Pago_Pago", 1);
             platform::SystemTimeChanges::shared().timeZoneDidChange();
         },
         "9", Date::fromTimeIntervalSince1970(1'796'900'400)},
        {"clock set forward to 04:00 on the 12th",
         [](platform::VirtualClock& clock) {
             clock.setNow(Date::fromTimeIntervalSince1970(1'797'087'600));
             platform::SystemTimeChanges::shared().clockDidChange();
         },
         "12", Date::fromTimeIntervalSince1970(1'797'159'600)},
    };
    launch({"--finder-action"});
    advance(5);
    ASSERT_EQ(shownDay(), "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the zone or clock of the same running program, and runUntilIdle lets
        // the change notification reach the calendar before the picture is read.
        c.change(*context().virtualClock());
        runUntilIdle();
        EXPECT_EQ(shownDay(), c.dayAfter) << "the change shows at once";
        // The seconds from the changed now to the case's next midnight, which is given as seconds
        // since 1970; waiting one less than that must run nothing.
        const double untilMidnight = c.nextMidnight.timeIntervalSince(context().clock().now());
        EXPECT_EQ(itemsWhileAdvancing(untilMidnight - 1), 0u) << "nothing runs before the new midnight";
        advance(2);
        EXPECT_EQ(shownDay(), std::to_string(std::stoi(c.dayAfter) + 1)) << "the next day comes at its own midnight";
    }
}

TEST_F(StatusBarIdleTest, ACountdownWakesAtEachOfItsSecondsAndNoMoreOnceItEnds) {
    defaults().set("calendarEnabled", platform::PropertyValue(false));
    launch({"--finder-action"});
    advance(5);
    EXPECT_EQ(itemsWhileAdvancing(60), 0u) << "nothing shown changes with time";

    // The countdown ends 2.5 s from now, and the shown seconds round the remainder up, so 2.5 s
    // reads 00:03.
    delegate().beginDisplayAwake(context().clock().now().addingTimeInterval(2.5));
    EXPECT_EQ(timedStatus(), "☀︎ 00:03");
    struct Step {
        double after;
        const char* shown;
    } steps[] = {{0.45, "☀︎ 00:03"}, {0.1, "☀︎ 00:02"}, {0.9, "☀︎ 00:02"}, {0.1, "☀︎ 00:01"}, {1.0, ""}};
    for (const auto& step : steps) {
        advance(step.after);
        EXPECT_EQ(timedStatus(), step.shown) << "at the right second";
    }
    EXPECT_EQ(itemsWhileAdvancing(60), 0u) << "the ended countdown leaves nothing running";
}

}  // namespace
}  // namespace tallowmere::testing
