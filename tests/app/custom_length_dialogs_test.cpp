#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "localization/interface_language.h"
#include "menubar/network_traffic_status_view.h"
#include "platform/desktop/event.h"
#include "platform/ui/menu_item.h"
#include "time/countdown_lock_controller.h"
#include "time/meeting_break_countdown_controller.h"

namespace tallowmere::testing {
namespace {

namespace KeyCode = platform::KeyCode;

// The four dialogs that ask for a length in minutes, used with the keyboard
// as a person does: the field has the keys when the dialog shows, with its
// default selected, so typing replaces it; Return presses the first button
// and Escape the cancel button.
class CustomLengthDialogsTest : public AppDelegateTest {
protected:
    void SetUp() override {
        launch({"--finder-action"});
        runUntilIdle();
        ASSERT_TRUE(setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                         {.frame = {100, 100, 600, 400}}));
    }

    // Keys typed over the selected default, then Return or Escape.
    struct Typed {
        std::string text;
        std::string shown;  // the countdown shown after; empty: none runs
        bool escape = false;
    };
    struct Dialog {
        const char* name;
        std::vector<std::string> menuPath;
        // What a person reads of the running countdown; empty when none runs.
        std::function<std::string()> shown;
        std::function<void()> stop;
        // The informative text of the alert that refuses what was typed.
        std::string refusal;
        std::vector<Typed> typed;
    };

    std::string timedStatus() { return delegate().networkTrafficStatusView()->timedStatus; }

    std::vector<Dialog> dialogs() {
        auto& lock = CountdownLockController::shared();
        auto& meeting = MeetingBreakCountdownController::shared();
        const std::string wholeMinutes = "请输入 1–1440 之间的整数分钟数。";
        return {
            // A pomodoro takes any text: the default for words, the nearest length for numbers.
            {"pomodoro", {"自定义番茄时间"}, [this] { return timedStatus(); },
             [this] {
                 if (!timedStatus().empty()) delegate().startDefaultPomodoro();  // the start item stops it
             },
             "",
             {{"7", "🍅 07:00"}, {"", "🍅 25:00"}, {"7", "", true}, {"0", "🍅 01:00"}, {"1441", "🍅 24:00:00"},
              {"abc", "🍅 25:00"}}},
            {"meeting break", {"会议休息倒计时", "自定义"}, [&meeting] { return meeting.countdownText(); },
             [&meeting] { meeting.stopFromMenu(*platform::MenuItem::make("stop")); }, wholeMinutes,
             {{"7", "07:00"}, {"", "10:00"}, {"7", "", true}, {"0", ""}, {"1441", ""}, {"abc", ""}}},
            {"screen lock", {"倒计时锁屏 · 未启用", "自定义时间"},
             [&lock] { return lock.isRunning() ? lock.title() : std::string(); }, [&lock] { lock.cancelCountdown(); },
             wholeMinutes,
             {{"7", "倒计时锁屏 · 00:07:00"}, {"", "倒计时锁屏 · 00:30:00"}, {"7", "", true}, {"0", ""}, {"1441", ""},
              {"abc", ""}}},
            {"shutdown", {"定时关机 · 未启用", "自定义"}, [this] { return timedStatus(); },
             [this] { delegate().cancelScheduledShutdownFromMenu(); }, "请输入分钟数（1–1440）",
             {{"7", "⏻ 07:00"}, {"", "⏻ 30:00"}, {"7", "", true}, {"0", ""}, {"1441", ""}, {"abc", ""}}},
        };
    }
};

TEST_F(CustomLengthDialogsTest, TypedMinutesStartTheCountdownReturnKeepsTheDefaultEscapeCancels) {
    for (const auto& dialog : dialogs()) {
        for (const auto& typed : dialog.typed) {
            SCOPED_TRACE(std::string(dialog.name) + ", typed \"" + typed.text + "\" and " +
                         (typed.escape ? "Escape" : "Return"));
            // The person was typing in another application, as on the default
            // scene, so the program is not active when its status menu is used.
            mouse.click({400, 600});
            ASSERT_FALSE(application.isActive());
            const std::size_t before = alerts.count();
            const std::size_t tracedBefore = uiTrace().size();
            alerts.answerByHand([&](platform::Alert&) {
                keyboard.type(typed.text);
                if (typed.escape) {
                    keyboard.press(KeyCode::escape, "\x1b");
                } else {
                    keyboard.press(KeyCode::returnKey, "\r");
                }
            });
            menuBar.click(*delegate().statusItem());
            ASSERT_TRUE(menus.choosePath(dialog.menuPath));
            runUntilIdle();

            ASSERT_GT(alerts.count(), before) << "the dialog did not show";
            const std::string button =
                typed.escape ? "\"取消\" (1001)" : "\"" + alerts.shown()[before].buttons[0] + "\" (1000)";
            const std::string answered = "alert answered " + button;
            const auto traced = uiTrace().begin() + static_cast<std::ptrdiff_t>(tracedBefore);
            EXPECT_NE(std::find(traced, uiTrace().end(), answered), uiTrace().end())
                << "no " << answered << ": the keys did not press the button";
            const bool refused = typed.shown.empty() && !typed.escape;
            ASSERT_EQ(alerts.count(), before + (refused ? 2 : 1)) << "a refusal follows the dialog, and only then";
            if (refused) {
                EXPECT_EQ(alerts.last().informativeText, dialog.refusal);
            }
            EXPECT_EQ(dialog.shown(), typed.shown);
            dialog.stop();
        }
    }
}

// Escape presses the dialog's cancel button whatever that button is called
// in the person's language ("Отменить", "拉倒" ...).
TEST_F(CustomLengthDialogsTest, EscapeCancelsTheDialogInEveryLanguage) {
    for (const InterfaceLanguage language : InterfaceLanguage::allCases()) {
        SCOPED_TRACE(std::string(language.rawValue()));
        InterfaceLanguage::setCurrent(language);
        std::string item = L("自定义番茄时间…");
        for (const std::string dots : {"…", "..."}) {  // shown without its ellipsis
            for (auto at = item.find(dots); at != std::string::npos; at = item.find(dots)) item.erase(at, dots.size());
        }
        const std::size_t tracedBefore = uiTrace().size();
        alerts.answerByHand([&](platform::Alert&) {
            keyboard.type("7");
            keyboard.press(KeyCode::escape, "\x1b");
        });
        menuBar.click(*delegate().statusItem());
        ASSERT_TRUE(menus.choose(item));
        runUntilIdle();

        ASSERT_EQ(alerts.last().buttons.size(), 2u);
        const std::string answered = "alert answered \"" + alerts.last().buttons[1] + "\" (1001)";
        const auto traced = uiTrace().begin() + static_cast<std::ptrdiff_t>(tracedBefore);
        EXPECT_NE(std::find(traced, uiTrace().end(), answered), uiTrace().end())
            << "Escape did not press the cancel button";
        EXPECT_EQ(timedStatus(), "") << "a pomodoro started";
    }
}

}  // namespace
}  // namespace tallowmere::testing
