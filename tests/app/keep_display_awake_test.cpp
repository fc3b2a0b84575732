/*
 * Tests the keep-display-awake feature through the status menu: choosing a duration, replacing it,
 * the endless mode, cancelling, and resuming stored state at start-up. Most tests launch the app
 * delegate on the fixture's virtual clock and drive the menu with choose(). They then read the
 * result from three places: the desktop power link, the user-defaults keys
 * displayAwakeSelectedMinutes, displayAwakeAlways and displayAwakeUntil, and the submenu header
 * text. Timed periods are checked just before and at their end by advancing the clock. The
 * start-up and restart tests build their own AppContext, so keys stored beforehand are read by a
 * freshly made delegate.
 */
#include <optional>
#include <string>

#include "app_delegate_fixture.h"
#include "platform/base/property_value.h"
#include "platform/desktop/power_management.h"
#include "platform/system/paths.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/menu_tracker.h"
#include <filesystem>

namespace tallowmere::testing {
namespace {

using platform::PropertyValue;

class KeepDisplayAwakeTest : public AppDelegateTest {
protected:
    // Launches with --finder-action, which the hand-off tests show keeps the main window closed,
    // so only the status item is in play. runUntilIdle lets the queued launch work finish before
    // any menu is clicked.
    void start() {
        launch({"--finder-action"});
        runUntilIdle();
    }
    // Chooses an item of the keep-awake submenu (other submenus have a
    // "30 分钟" too).
    void choose(const std::string& title) {
        menuBar.click(*delegate().statusItem());
        auto menu = menus.openMenu();
        ASSERT_TRUE(menu);
        for (const auto& item : menu->items()) {
            // rfind at position 0 is a prefix test. The item's title carries a changing suffix
            // such as " · 30:00" or " · 未启用", so only its start can be matched.
            if (item->displayedTitle().rfind("保持亮屏", 0) != 0) continue;
            // The choice is looked up before the submenu is opened, so a missing title fails with
            // that title in the message.
            auto choice = item->submenu()->itemWithTitle(title);
            ASSERT_TRUE(choice) << title;
            auto& tracker = platform::MenuTracker::shared();
            // The submenu is opened through the shared tracker before choosing, and the choice
            // goes through the same tracker.
            ASSERT_TRUE(tracker.openSubmenu(*item));
            ASSERT_TRUE(tracker.choose(choice)) << title;
            return;
        }
        // Reached only when no item of the status menu starts with the keep-awake prefix.
        ADD_FAILURE() << "no keep-awake item";
    }
    bool displayHeldAwake() { return desktop.power().preventsIdleDisplaySleep(); }
    bool stored(const char* key) { return defaults().object(key).has_value(); }
    // Returns the full title of the last item whose title starts with the prefix, or an empty
    // string when none does. If the menu does not open, it records a failure and returns empty.
    std::string header() {
        menuBar.click(*delegate().statusItem());
        auto menu = menus.openMenu();
        if (!menu) {
            ADD_FAILURE() << "the status menu did not open";
            return {};
        }
        std::string title;
        for (const auto& item : menu->items()) {
            if (item->displayedTitle().rfind("保持亮屏", 0) == 0) title = item->displayedTitle();
        }
        // The menu is dismissed, so each later click in the test opens it afresh.
        menus.dismiss();
        return title;
    }
};

TEST_F(KeepDisplayAwakeTest, ThirtyMinutesEndOnTheClockAndLeaveNoKeys) {
    start();
    choose("30 分钟");

    EXPECT_TRUE(displayHeldAwake());
    EXPECT_TRUE(desktop.power().preventsIdleSystemSleep());
    // A single held activity carries both display and system sleep prevention.
    ASSERT_EQ(desktop.power().heldActivities().size(), 1u);
    EXPECT_EQ(desktop.power().heldActivities()[0]->reason(), "塔洛梅百宝箱 保持亮屏");
    EXPECT_EQ(defaults().object("displayAwakeSelectedMinutes"), PropertyValue(30));
    EXPECT_EQ(defaults().object("displayAwakeAlways"), PropertyValue(false));
    // Thirty minutes is 1800 seconds past the virtual clock's current time.
    EXPECT_EQ(defaults().real("displayAwakeUntil"), clock().now().timeIntervalSince1970() + 1800);
    EXPECT_EQ(header(), "保持亮屏 · 30:00");

    // 29 × 60 + 59 = 1799 seconds, one second short of the 1800-second end, so the header still
    // counts down the last second.
    advance(29 * 60 + 59);
    EXPECT_TRUE(displayHeldAwake());
    EXPECT_EQ(header(), "保持亮屏 · 00:01");
    // At exactly 1800 seconds the period ends, and all three stored keys are removed.
    advance(1);
    EXPECT_FALSE(displayHeldAwake()) << "the period ends at its end";
    for (const char* key : {"displayAwakeUntil", "displayAwakeAlways", "displayAwakeSelectedMinutes"}) {
        EXPECT_FALSE(stored(key)) << key;
    }
    EXPECT_EQ(header(), "保持亮屏 · 未启用");
}

TEST_F(KeepDisplayAwakeTest, ANewChoiceReplacesTheRunningPeriod) {
    start();
    choose("4 小时");
    // A second timed choice replaces the first rather than adding an activity, so after 3600
    // seconds nothing holds the display.
    choose("1 小时");
    EXPECT_EQ(desktop.power().heldActivities().size(), 1u) << "one activity, not two";
    EXPECT_EQ(defaults().object("displayAwakeSelectedMinutes"), PropertyValue(60));
    advance(3600);
    EXPECT_FALSE(displayHeldAwake()) << "the four-hour timer is gone with its period";

    choose("2 小时");
    // Choosing the endless mode drops the stored end and minutes, leaving only displayAwakeAlways.
    choose("一直亮屏");
    EXPECT_EQ(defaults().object("displayAwakeAlways"), PropertyValue(true));
    EXPECT_FALSE(stored("displayAwakeUntil"));
    EXPECT_FALSE(stored("displayAwakeSelectedMinutes"));
    EXPECT_EQ(header(), "保持亮屏 · 一直亮屏");
    advance(10 * 3600);
    EXPECT_TRUE(displayHeldAwake());

    // Cancelling releases the display and removes displayAwakeAlways as well.
    choose("取消亮屏");
    EXPECT_FALSE(displayHeldAwake());
    EXPECT_FALSE(stored("displayAwakeAlways"));
}

TEST_F(KeepDisplayAwakeTest, TheChosenDurationIsMarkedInBlue) {
    start();
    choose("2 小时");
    menuBar.click(*delegate().statusItem());
    auto chosen = menus.find("2 小时");
    auto other = menus.find("1 小时");
    auto cancel = menus.find("取消亮屏");
    ASSERT_TRUE(chosen && other && cancel);
    // Only the first character's colour is checked; the item not chosen has no non-empty
    // attributed title, and the cancel item is enabled while a period runs.
    ASSERT_TRUE(chosen->attributedTitle());
    EXPECT_EQ(chosen->attributedTitle()->attributesAt(0).foregroundColor,
              platform::Color::system(platform::SystemColor::blue));
    EXPECT_FALSE(other->attributedTitle() && !other->attributedTitle()->empty());
    EXPECT_TRUE(cancel->canBeChosen());
}

TEST_F(KeepDisplayAwakeTest, StartUpResumesWhatIsStored) {
    struct Case {
        const char* name;
        std::optional<bool> always;
        std::optional<double> untilFromNow;
        std::optional<int> minutes;
        bool resumed;
        // untilFromNow is in seconds relative to the virtual clock at the moment the keys are
        // stored. In the first case a stored always=true wins over the 600-second end, and the
        // period resumes without an end.
        std::optional<double> endsAfter;  // seconds; none for an endless period
    } cases[] = {
        {"always wins over a stored end", true, 600, 30, true, std::nullopt},
        {"thirty seconds left", std::nullopt, 30, 120, true, 30},
        {"under a second left fires at the stored end", std::nullopt, 0.3, std::nullopt, true, 0.3},
        {"an end in the past is cleared", false, -60, 30, false, std::nullopt},
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a fresh process whose configuration mirror holds nothing.
        std::filesystem::remove(platform::Paths::applicationSupport() / "com.quenlow.tallowmere" / "configuration.plist");
        // A deterministic context per case gives each run its own virtual clock.
        platform::AppContext process({.deterministic = true});
        auto& defaults = platform::UserDefaults::standard();
        auto& clock = *process.virtualClock();
        // The three keys are cleared first, so values stored by an earlier case never leak into
        // this one.
        for (const char* key : {"displayAwakeAlways", "displayAwakeUntil", "displayAwakeSelectedMinutes"}) {
            defaults.removeObject(key);
        }
        if (c.always) defaults.set("displayAwakeAlways", PropertyValue(*c.always));
        if (c.untilFromNow) {
            defaults.set("displayAwakeUntil", PropertyValue(clock.now().timeIntervalSince1970() + *c.untilFromNow));
        }
        if (c.minutes) defaults.set("displayAwakeSelectedMinutes", PropertyValue(*c.minutes));

        // The delegate is made only after the keys are set, so finishLaunching reads this case's
        // state.
        auto delegate = AppDelegate::make();
        platform::Application::shared().setDelegate(delegate);
        platform::Application::shared().finishLaunching();
        auto& power = platform::DesktopLink::desktop().power();

        EXPECT_EQ(delegate->isKeepingDisplayAwake(), c.resumed);
        EXPECT_EQ(power.preventsIdleDisplaySleep(), c.resumed);
        // A case that does not resume must also leave no stored end or minutes behind, as in the
        // case whose end lies 60 seconds in the past.
        if (!c.resumed) {
            EXPECT_FALSE(defaults.object("displayAwakeUntil"));
            EXPECT_FALSE(defaults.object("displayAwakeSelectedMinutes"));
            continue;
        }
        // The always case is skipped here, so its stored 30 minutes are never compared.
        if (c.minutes && !c.always) {
            EXPECT_EQ(delegate->displayAwakeSelectedMinutes(), c.minutes);
        }
        if (!c.endsAfter) {
            // An endless period is checked a full day later.
            clock.advance(24 * 3600);
            EXPECT_TRUE(power.preventsIdleDisplaySleep());
            continue;
        }
        // Straddles the end by 0.01 seconds on each side: in the thirty-second case the display is
        // held at 29.99 seconds and released at 30.01.
        clock.advance(*c.endsAfter - 0.01);
        EXPECT_TRUE(power.preventsIdleDisplaySleep());
        clock.advance(0.02);
        EXPECT_FALSE(power.preventsIdleDisplaySleep());
    }
}

TEST_F(KeepDisplayAwakeTest, AlwaysSurvivesARestartAndHoldsTheDisplayAgain) {
    start();
    choose("一直亮屏");
    // Quitting releases the activity, and resetting delegate_ drops the fixture's delegate before
    // a second one is made.
    delegate().quit();
    EXPECT_FALSE(displayHeldAwake()) << "quitting ends the activity";
    delegate_.reset();

    // The next start: a new process reading the same home folder.
    platform::AppContext restarted({.deterministic = true});
    auto delegate = AppDelegate::make();
    platform::Application::shared().setDelegate(delegate);
    platform::Application::shared().finishLaunching();

    EXPECT_TRUE(delegate->isKeepingDisplayAwake());
    EXPECT_TRUE(platform::DesktopLink::desktop().power().preventsIdleDisplaySleep());
    // The endless mode resumes from displayAwakeAlways alone, with no stored end.
    EXPECT_FALSE(delegate->displayAwakeUntil());
}

}  // namespace
}  // namespace tallowmere::testing
