/*
 * Tests of the pomodoro timer through the app delegate, launched with --finder-action before every
 * test. The countdown is read from the status menu's fourth item, and the end-of-timer sound is
 * counted among the played sounds. Reminder panels are told from other windows by their window
 * level. The tests cover rounding of the remaining time, one panel per screen, dismissal by
 * Escape, click or a 15-second timeout, the reminder's event monitor, and replacing or stopping a
 * running timer.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/sound_output.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "time/tomato_fullscreen_reminder.h"

namespace tallowmere::testing {
namespace {

using platform::Event;
using platform::EventType;

// reminderPanels() keeps only visible windows at exactly this level, so other windows are never
// counted.
constexpr int reminderLevel = 1000;

// Depth-first, with a view before its subviews, so texts come out in view order. A reminder panel
// yields the tomato first and then the message.
void collectFieldTexts(const platform::View& view, std::vector<std::string>& texts) {
    if (auto field = dynamic_cast<const platform::TextField*>(&view)) texts.push_back(field->stringValue());
    for (const auto& child : view.subviews()) collectFieldTexts(*child, texts);
}

class PomodoroTest : public AppDelegateTest {
protected:
    void SetUp() override {
        launch({"--finder-action"});
        runUntilIdle();
    }
    // Item index 3 is the fourth item. The menu is dismissed after reading so the next call can
    // open it again. A marker string is returned when no menu opens, so EXPECT_EQ prints why the
    // title is wrong.
    std::string countdownTitle() {
        menuBar.click(*delegate().statusItem());
        auto menu = menus.openMenu();
        if (!menu) return std::string("(the status menu did not open)");
        std::string shown = menu->item(3)->displayedTitle();
        menus.dismiss();
        return shown;
    }
    std::vector<std::shared_ptr<platform::Window>> reminderPanels() const {
        std::vector<std::shared_ptr<platform::Window>> found;
        for (const auto& window : windows.visible()) {
            if (window->level() == reminderLevel) found.push_back(window);
        }
        return found;
    }
    // The count covers every sound played since launch, so the checks compare against what earlier
    // steps already played.
    std::size_t glassCount() const {
        const auto& played = desktop.sounds().played();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), "Glass"));
    }
    // Runs a one-minute pomodoro to its end.
    void runOneMinute() {
        // Sixty seconds reach the end exactly. runUntilIdle() then lets the end's work (sound and
        // panels) run.
        delegate().startPomodoro(1);
        advance(60);
        runUntilIdle();
    }
};

// A 60-second timer shows 01:00 at once and still after 0.5 s, since 59.5 rounds up. The 2-minute
// timer replaces it. After 59 s, 61 s remain and show 01:01. After 60.5 s more, 0.5 s remains and
// shows 00:00:01. No sound plays, since only 119.5 s have passed.
TEST_F(PomodoroTest, ShowsRemainingSecondsRoundedUp) {
    delegate().startPomodoro(1);
    EXPECT_EQ(countdownTitle(), "关闭这个番茄闹钟 · 00:01:00") << "the full time shows at once";
    advance(0.5);
    EXPECT_EQ(countdownTitle(), "关闭这个番茄闹钟 · 00:01:00") << "half a second gone still rounds up";
    delegate().startPomodoro(2);
    advance(59);
    EXPECT_EQ(countdownTitle(), "关闭这个番茄闹钟 · 00:01:01");
    advance(60.5);
    EXPECT_EQ(countdownTitle(), "关闭这个番茄闹钟 · 00:00:01");
    EXPECT_EQ(glassCount(), 0u);
}

TEST_F(PomodoroTest, EndsWithOneGlassAndAReminderOnEveryScreen) {
    // A second screen is placed right of the main one, so the end must put one panel on each. The
    // two frames are matched in any order.
    ASSERT_TRUE(setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false}));
    runOneMinute();
    EXPECT_EQ(glassCount(), 1u);
    const auto panels = reminderPanels();
    ASSERT_EQ(panels.size(), 2u);
    std::vector<platform::ScreenRect> frames;
    for (const auto& panel : panels) {
        frames.push_back(panel->frame());
        // The panels' raw collection behavior and empty style mask are checked as literal values.
        EXPECT_EQ(panel->collectionBehavior().rawValue, 0x111u);
        EXPECT_EQ(panel->styleMask().rawValue, 0u);
        std::vector<std::string> texts;
        collectFieldTexts(*panel->contentView(), texts);
        EXPECT_EQ(texts, (std::vector<std::string>{"🍅", "时间到了！"}));
    }
    EXPECT_NE(std::find(frames.begin(), frames.end(), platform::ScreenRect{0, 0, 1440, 900}), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), platform::ScreenRect{1440, 0, 1920, 1080}), frames.end());
    // Escape closes every panel and brings back the start item. A further 120 s must not play the
    // sound again.
    keyboard.press(53, "\x1b");
    EXPECT_EQ(countdownTitle(), "开启一个番茄闹钟");
    advance(120);
    EXPECT_EQ(glassCount(), 1u) << "the sound plays once";
}

TEST_F(PomodoroTest, ReminderEndsByEscapeClickOrAfterFifteenSeconds) {
    struct Case {
        const char* name;
        std::function<void()> dismiss;
        bool swallowed;
    } cases[] = {
        {"Escape", [&] { keyboard.press(53, "\x1b"); }, true},
        {"click", [&] { mouse.click({700, 400}); }, true},
        {"15 s", [] {}, false},
    };
    // Each case runs a fresh one-minute timer. After the end, 14.9 s plus 0.1 s makes exactly 15
    // s, so the timeout case with no input ends there too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The baseline is taken before the reminder exists, so its own monitor is not counted in
        // it.
        const std::size_t monitorsBefore = platform::EventMonitors::shared().localMonitorCount();
        runOneMinute();
        ASSERT_EQ(reminderPanels().size(), 1u);
        std::size_t seenAfter = 0;
        // Added after the panel appears, this counts key-down and left-mouse-down events from then
        // on.
        auto counter = platform::EventMonitors::shared().addLocalMonitor(
            platform::anyEventMask, [&](const Event& event) -> std::optional<Event> {
                if (event.type == EventType::keyDown || event.type == EventType::leftMouseDown) ++seenAfter;
                return event;
            });
        advance(14.9);
        EXPECT_EQ(reminderPanels().size(), 1u) << "still shown just before 15 s";
        c.dismiss();
        advance(0.1);
        runUntilIdle();
        EXPECT_TRUE(reminderPanels().empty());
        EXPECT_FALSE(delegate().tomatoReminderPanel().isShown());
        // After dismissal, only the test's own counter adds to the baseline, which shows the
        // reminder removed its monitor.
        EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), monitorsBefore + 1)
            << "only the test's own monitor is left";
        // Only Escape and click send input. Their dismissing event must not have reached the
        // counter.
        if (c.swallowed) {
            EXPECT_EQ(seenAfter, 0u) << "the dismissing input reaches nothing else";
        }
        // The reminder's monitor is gone: input flows again.
        keyboard.press('a');
        EXPECT_GE(seenAfter, 1u);
        // Removing the counter returns the monitor count to the baseline for the next case.
        if (counter) platform::EventMonitors::shared().removeMonitor(*counter);
    }
}

// Keys other than Escape, here 'a' and Return, pass through the reminder to the application's
// monitors, and the panel stays up.
TEST_F(PomodoroTest, OtherKeysReachTheApplicationAndKeepTheReminder) {
    runOneMinute();
    std::vector<std::uint16_t> seen;
    auto counter = platform::EventMonitors::shared().addLocalMonitor(
        platform::eventMask(EventType::keyDown), [&](const Event& event) -> std::optional<Event> {
            seen.push_back(event.keyCode);
            return event;
        });
    keyboard.press('a');
    keyboard.press(36, "\r");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(reminderPanels().size(), 1u);
    if (counter) platform::EventMonitors::shared().removeMonitor(*counter);
}

// The first timer would have ended at 60 s, 30 s after it was replaced. Its end must play nothing
// and show no panel, and the new timer still shows a minute left.
TEST_F(PomodoroTest, StartingWhileOneRunsReplacesItSilently) {
    delegate().startPomodoro(1);
    advance(30);
    delegate().startPomodoro(2);
    advance(60);
    EXPECT_EQ(countdownTitle(), "关闭这个番茄闹钟 · 00:01:00");
    EXPECT_EQ(glassCount(), 0u);
    EXPECT_TRUE(reminderPanels().empty());
    // The same menu item stops it, without sound or reminder.
    delegate().startDefaultPomodoro();
    advance(120);
    EXPECT_EQ(glassCount(), 0u);
    EXPECT_TRUE(reminderPanels().empty());
}

// Under the English interface language the panel holds the same tomato with the English message.
TEST_F(PomodoroTest, ReminderSpeaksEnglishOutsideTheChineseLanguages) {
    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    runOneMinute();
    const auto panels = reminderPanels();
    ASSERT_EQ(panels.size(), 1u);
    std::vector<std::string> texts;
    collectFieldTexts(*panels.front()->contentView(), texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"🍅", "Time's up!"}));
}

}  // namespace
}  // namespace tallowmere::testing
