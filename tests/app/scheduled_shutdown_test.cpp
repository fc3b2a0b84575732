/*
 * Exercises the delegate's scheduled shutdown on a virtual clock. A preset or custom minute count
 * arms a timer; when it fires, a countdown panel counts 20 seconds, and then the shutdown is asked
 * for, either through osascript with administrator privileges or through the shared SystemShutdown
 * and desktop trace when no command is overridden. SetUp launches the app, replaces the
 * administrator prompt with a counter that answers from allowsAdministrator, and collects desktop
 * trace lines. The schedule is also kept under "scheduledShutdownDate" in the defaults, which
 * cancelling or a passed time removes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "menubar/network_traffic_status_view.h"
#include "platform/desktop/desktop_trace.h"
#include "platform/system/administrator_prompt.h"
#include "platform/system/command_call.h"
#include "platform/system/command_table.h"
#include "platform/system/system_shutdown.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "time/shutdown_countdown_panel.h"

namespace tallowmere::testing {
namespace {

class ScheduledShutdownTest : public AppDelegateTest {
protected:
    void SetUp() override {
        launch({"--finder-action"});
        runUntilIdle();
        // Every prompt is counted and answered from allowsAdministrator, which a test may change
        // between cases.
        platform::AdministratorPrompt::shared().setAsk([this](const std::string&) {
            ++prompts;
            return allowsAdministrator;
        });
        platform::DesktopTrace::shared().onLine = [this](const std::string& line) { desktopTrace.push_back(line); };
    }
    long tracedShutdowns() const {
        // Counts exact trace lines; std::count yields a difference type, hence the long.
        return std::count(desktopTrace.begin(), desktopTrace.end(), "the Mac shuts down (shutdown -h now)");
    }
    // The item's tag carries the preset's minute count.
    void choosePreset(int minutes) {
        auto item = platform::MenuItem::make("preset");
        item->setTag(minutes);
        delegate().scheduleShutdownFromMenu(*item);
    }
    const ShutdownCountdownPanel& panel() { return delegate().shutdownCountdownPanel(); }
    int shutdowns() { return platform::SystemShutdown::shared().requestCount(); }

    int prompts = 0;
    bool allowsAdministrator = true;
    std::vector<std::string> desktopTrace;
};

TEST_F(ScheduledShutdownTest, PresetCountsDownTwentySecondsThenAsksForTheShutdown) {
    std::vector<std::string> arguments;
    // The override only records the arguments and returns exit status 0, so nothing else runs.
    platform::CommandTable::shared().overrideCommand("/usr/bin/osascript", [&](platform::CommandCall& call) {
        arguments = call.arguments();
        return 0;
    });
    choosePreset(60);
    // 60 minutes is 3600 s; one second before that the panel is still hidden.
    advance(60 * 60 - 1);
    EXPECT_FALSE(panel().isShown());
    advance(1);
    ASSERT_TRUE(panel().isShown());
    // The panel counts down from 20 seconds.
    EXPECT_EQ(panel().remainingSeconds(), 20);
    EXPECT_EQ(panel().panel()->frame().size, (platform::Size{390, 168}));
    advance(19);
    EXPECT_EQ(panel().remainingSeconds(), 1);
    EXPECT_TRUE(arguments.empty()) << "nothing runs before the count ends";
    // The twentieth second ends the count; runUntilIdle lets the queued command run before the
    // check.
    advance(1);
    runUntilIdle();
    EXPECT_FALSE(panel().isShown());
    EXPECT_EQ(arguments, (std::vector<std::string>{
                             "-e", "do shell script \"/sbin/shutdown -h now\" with administrator privileges"}));
}

TEST_F(ScheduledShutdownTest, TheStandInRecordsTheShutdownOnlyWhenAllowed) {
    struct Case {
        bool allowed;
        int recorded;
        std::size_t alertsShown;
    } cases[] = {{true, 1, 0}, {false, 0, 1}};
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed ? "allowed" : "refused");
        allowsAdministrator = c.allowed;
        before = shutdowns();
        const long tracedBefore = tracedShutdowns();
        const std::size_t alertsBefore = alerts.count();
        choosePreset(1);
        // A 1-minute preset plus the 20-second count is 80 s.
        advance(60 + 20);
        runUntilIdle();
        EXPECT_EQ(shutdowns() - before, c.recorded);
        EXPECT_EQ(tracedShutdowns() - tracedBefore, c.recorded) << "a person sees the simulated Mac go off";
        ASSERT_EQ(alerts.count() - alertsBefore, c.alertsShown);
        if (c.alertsShown) {
            EXPECT_EQ(alerts.last().informativeText, "关机未能执行。");
        }
    }
    // Each case asks for administrator rights once, so two prompts in all.
    EXPECT_EQ(prompts, 2);
}

TEST_F(ScheduledShutdownTest, EscapeCancelOrANewPresetStopTheCount) {
    struct Case {
        const char* name;
        std::function<void()> stop;
    } cases[] = {
        {"Escape", [&] { keyboard.press(53, "\x1b"); }},
        {"cancel item", [&] { delegate().cancelScheduledShutdownFromMenu(); }},
        {"new preset", [&] { choosePreset(120); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = shutdowns();
        choosePreset(1);
        advance(60 + 5);
        ASSERT_TRUE(panel().isShown());
        application.activate(true);
        c.stop();
        EXPECT_FALSE(panel().isShown());
        // The count started at 60 s and would have ended at 80 s; moving to 95 s shows that no
        // timer is still running.
        advance(30);
        runUntilIdle();
        EXPECT_EQ(shutdowns(), before) << "nothing was run";
        // Resets between cases, and also clears the 120-minute preset the last case leaves
        // scheduled.
        delegate().cancelScheduledShutdownFromMenu();
    }
}

TEST_F(ScheduledShutdownTest, CancelRemovesTheStoredDate) {
    // Any stored value will do; only its presence is checked afterwards.
    defaults().set("scheduledShutdownDate", platform::PropertyValue(std::string("2026-12-10")));
    choosePreset(60);
    delegate().cancelScheduledShutdownFromMenu();
    EXPECT_FALSE(defaults().object("scheduledShutdownDate").has_value());
    advance(2 * 3600);
    EXPECT_FALSE(panel().isShown());
}

// The wall clock can pass the shutdown time before its timer fires (the Mac
// slept, or the time was set forward): the menu then shows none pending and
// drops the stored date.
TEST_F(ScheduledShutdownTest, AShutdownWhoseTimeHasPassedIsClearedWhenTheMenuOpens) {
    defaults().set("scheduledShutdownDate", platform::PropertyValue(std::string("2026-12-10")));
    choosePreset(60);
    // Moves the wall clock exactly to the shutdown time without advancing the virtual timers, so
    // the timer has not fired.
    clock().setNow(clock().now().addingTimeInterval(60 * 60));
    menuBar.click(*delegate().statusItem());
    auto menu = menus.openMenu();
    ASSERT_TRUE(menu);
    std::string header;
    for (const auto& item : menu->items()) {
        // A prefix match finds the header whatever status suffix follows it.
        if (item->displayedTitle().rfind("定时关机", 0) == 0) header = item->displayedTitle();
    }
    menus.dismiss();
    EXPECT_EQ(header, "定时关机 · 未启用");
    EXPECT_FALSE(defaults().object("scheduledShutdownDate").has_value());
}

TEST_F(ScheduledShutdownTest, CustomDialogTakesWholeMinutesWithinADay) {
    // The status item's countdown shows what was scheduled without running a
    // virtual day per case.
    struct Case {
        std::string typed;
        std::string countdown;
    } cases[] = {
        {"0", ""}, {"1441", ""}, {"abc", ""}, {"", ""}, {"2.5", ""},
        {"1440", "⏻ 24:00:00"}, {" 1 ", "⏻ 01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        const std::size_t before = alerts.count();
        // Types the case's text into the dialog's text field and answers with the first button.
        alerts.answerWith([&](platform::Alert& alert) {
            if (auto field = std::dynamic_pointer_cast<platform::TextField>(alert.accessoryView)) {
                field->setStringValue(c.typed);
            }
            return platform::ModalResponses::alertFirstButton;
        });
        delegate().scheduleCustomShutdownFromMenu();
        const bool accepted = !c.countdown.empty();
        if (accepted) {
            EXPECT_EQ(alerts.count(), before + 1);
        } else {
            // A rejected value shows a second alert, the error, after the input dialog.
            ASSERT_EQ(alerts.count(), before + 2) << "the error alert follows";
            EXPECT_EQ(alerts.last().messageText, "定时关机");
            EXPECT_EQ(alerts.last().informativeText, "请输入分钟数（1–1440）");
        }
        EXPECT_EQ(delegate().networkTrafficStatusView()->timedStatus, c.countdown);
        if (c.typed == " 1 ") {
            // 59 s then 1 more shows the panel appearing exactly at 60 s for a 1-minute schedule.
            advance(59);
            EXPECT_FALSE(panel().isShown());
            advance(1);
            EXPECT_TRUE(panel().isShown()) << "the countdown panel comes a minute later";
        }
        delegate().cancelScheduledShutdownFromMenu();
    }
}

}  // namespace
}  // namespace tallowmere::testing
