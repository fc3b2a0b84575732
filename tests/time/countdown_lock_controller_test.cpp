/*
 * Tests the countdown lock controller through its status-menu item, its custom-minutes dialog, its
 * ticking title, and the locks it asks of ScreenLockService. They also cover the read-only rows
 * built from the system's settings readers. openItem() builds the item as the menu would and keeps
 * it, so checked() must come after it. typeCustom() queues the dialog's answer before calling
 * customDuration(). Time moves only through advance(), and the readers' rows land only after
 * runUntilIdle().
 */
#include "time/countdown_lock_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/system_settings.h"
#include "platform/system/command_table.h"
#include "platform/ui/alert.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {
namespace {

using platform::MenuItemState;
using platform::ScreenLockService;

class CountdownLockTest : public DesktopTest {
protected:
    CountdownLockController& controller() { return CountdownLockController::shared(); }
    ScreenLockService& screenLock() { return ScreenLockService::shared(); }

    // The status menu's item, as the menu builds it when it opens.
    std::shared_ptr<platform::MenuItem> openItem() {
        // Kept in item_ so checked() reads the submenu of the item most recently built; checked()
        // before openItem() would have no item to read.
        item_ = controller().makeMenuItem();
        return item_;
    }

    // The titles of the submenu's items that carry a check mark.
    std::vector<std::string> checked() const {
        std::vector<std::string> titles;
        for (const auto& row : item_->submenu()->items()) {
            if (row->state() == MenuItemState::on) titles.push_back(row->title());
        }
        return titles;
    }

    // Chooses "自定义时间" and types `text` into the dialog.
    void typeCustom(std::string text) {
        // The answer puts `text` into the dialog's accessory field when that field is a TextField,
        // then presses the first button, which the tests treat as confirming.
        alerts.answerWith([text](platform::Alert& alert) {
            if (auto field = std::dynamic_pointer_cast<platform::TextField>(alert.accessoryView)) {
                field->setStringValue(text);
            }
            return platform::ModalResponses::alertFirstButton;
        });
        controller().customDuration();
    }

    std::shared_ptr<platform::MenuItem> item_;
};

TEST_F(CountdownLockTest, CustomMinutesStartOnlyWithinTheRange) {
    // Typed text is trimmed ("␠45␠") and may carry a plus sign. A value equal to a preset checks
    // that preset instead of the custom row, so 60 checks "1 小时后锁屏" and +5 checks "5 分钟后锁屏". 1 and
    // 1440 are the ends of the range; 0, 1441, negatives, letters, trailing letters and blank text
    // all fail.
    struct Case {
        const char* typed;
        bool starts;
        std::vector<std::string> checked;
    } cases[] = {
        {" 45 ", true, {"自定义时间"}},
        {"60", true, {"1 小时后锁屏"}},
        {"+5", true, {"5 分钟后锁屏"}},
        {"1440", true, {"自定义时间"}},
        {"0", false, {}},
        {"1441", false, {}},
        {"-5", false, {}},
        {"abc", false, {}},
        {"12abc", false, {}},
        {"", false, {}},
        {"   ", false, {}},
    };
    openItem();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Alerts pile up across cases, so each case counts only the ones it adds.
        const auto alertsBefore = alerts.count();
        typeCustom(c.typed);
        EXPECT_EQ(controller().isRunning(), c.starts);
        EXPECT_EQ(checked(), c.checked);
        if (!c.starts) {
            // Rejected text shows two alerts, the input dialog and then the range message.
            ASSERT_EQ(alerts.count(), alertsBefore + 2);
            EXPECT_EQ(alerts.last().informativeText, "请输入 1–1440 之间的整数分钟数。");
        }
        // Resets between cases so the next case's isRunning and check marks start from idle.
        controller().cancelCountdown();
    }
}

TEST_F(CountdownLockTest, CancelledDialogStartsNothing) {
    openItem();
    // Any response other than the first button cancels, so only the input dialog appears and no
    // range alert follows.
    alerts.answer(platform::ModalResponses::alertFirstButton + 1);
    controller().customDuration();
    EXPECT_FALSE(controller().isRunning());
    EXPECT_EQ(alerts.count(), 1u);
}

TEST_F(CountdownLockTest, TitleCountsDownRoundedUpAndLocksOnceAtZero) {
    auto item = openItem();
    EXPECT_EQ(item->title(), "倒计时锁屏 · 未启用");
    EXPECT_FALSE(item->submenu()->itemWithTitle("取消倒计时锁屏")->isEnabled());

    controller().selectDuration(1);
    EXPECT_EQ(item->state(), MenuItemState::on);
    EXPECT_TRUE(item->submenu()->itemWithTitle("取消倒计时锁屏")->isEnabled());
    // selectDuration(1) is 60 s, and 59.5 s remain here. The title rounds the remaining time up,
    // so it still reads 00:01:00.
    advance(0.5);
    EXPECT_EQ(controller().title(), "倒计时锁屏 · 00:01:00") << "rounded up";
    // After 59 s in all, 1 s remains, which shows as 00:00:01 and does not lock yet.
    advance(58.5);
    EXPECT_EQ(item->title(), "倒计时锁屏 · 00:00:01");
    EXPECT_FALSE(screenLock().isLocked());

    // At exactly 60 s the screen locks, the countdown stops, and the item returns to its idle
    // title and unchecked state.
    advance(1);
    EXPECT_TRUE(screenLock().isLocked());
    EXPECT_FALSE(controller().isRunning());
    EXPECT_EQ(item->title(), "倒计时锁屏 · 未启用");
    EXPECT_EQ(item->state(), MenuItemState::off);
    // Ten more seconds bring no second lock, and a lock that succeeds shows no alert.
    advance(10);
    EXPECT_EQ(screenLock().lockCount(), 1);
    EXPECT_EQ(alerts.count(), 0u);

    // 1440 minutes shows as 24:00:00; the hours field does not wrap at 24.
    controller().start(1440);
    EXPECT_EQ(controller().title(), "倒计时锁屏 · 24:00:00") << "hours are not capped";
}

TEST_F(CountdownLockTest, CancelStopsTheCountdown) {
    openItem();
    controller().selectDuration(5);
    // The countdown is cancelled one minute into five. The next 600 s reach well past the original
    // end, yet no lock is taken.
    advance(60);
    controller().cancelCountdown();
    EXPECT_EQ(checked(), std::vector<std::string>{});
    advance(600);
    EXPECT_EQ(screenLock().lockCount(), 0);
}

TEST_F(CountdownLockTest, UnavailableLockStartsNothing) {
    // With the lock interface unavailable at start, selectDuration refuses to start and shows
    // exactly one alert.
    screenLock().isAvailable = false;
    openItem();
    controller().selectDuration(5);
    EXPECT_FALSE(controller().isRunning());
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().informativeText, "当前系统的锁屏接口不可用，未启动倒计时。请使用系统锁屏功能。");
    advance(600);
    EXPECT_EQ(screenLock().lockCount(), 0);
}

TEST_F(CountdownLockTest, FailedLockAsksToLockByHand) {
    // nextStatus = 1 makes the lock call fail when the countdown ends. availableAtZero decides
    // whether the interface is still there at that moment, and the alert's wording differs between
    // the two cases.
    struct Case {
        bool availableAtZero;
        const char* text;
    } cases[] = {
        {true, "系统未能执行锁屏，请手动锁屏。"},
        {false, "锁屏接口不可用，请手动锁屏。"},
    };
    openItem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Availability is restored before each start, so the start itself succeeds; only the end
        // of the countdown differs between cases.
        screenLock().isAvailable = true;
        screenLock().nextStatus = 1;
        controller().selectDuration(5);
        screenLock().isAvailable = c.availableAtZero;
        // 300 s is exactly the 5 minutes chosen, so the lock is attempted here.
        advance(300);
        EXPECT_FALSE(screenLock().isLocked());
        EXPECT_FALSE(controller().isRunning());
        EXPECT_EQ(alerts.last().informativeText, c.text);
    }
}

// Each reader prints `output` and exits with `status`.
void installReader(const char* path, std::string output, int status = 0) {
    // The overridden command writes `output` as the tool's printout and returns `status` as its
    // exit code.
    platform::CommandTable::shared().overrideCommand(path, [output, status](platform::CommandCall& call) {
        call.writeOutput(output);
        return status;
    });
}

TEST_F(CountdownLockTest, SettingsRowsComeFromTheReadersAfterTheMenuOpens) {
    // Per section, the Battery Power displaysleep of 2 and the AC Power value of 10 become
    // separate rows. defaults' 300 seconds shows as 5 minutes, and sysadminctl's 5 seconds is
    // shown as given.
    installReader("/usr/bin/pmset", "Battery Power:\n displaysleep 2\nAC Power:\n displaysleep 10\n");
    installReader("/usr/bin/defaults", "300\n");
    installReader("/usr/sbin/sysadminctl", "screenLock delay is 5 seconds\n");
    auto item = openItem();
    // While the readers run, a single "读取中" placeholder stands in. The real rows replace it only
    // after runUntilIdle.
    EXPECT_TRUE(item->submenu()->itemWithTitle("系统自动锁屏设置：读取中"));
    runUntilIdle();
    const std::vector<std::string> rows{"系统自动锁屏设置（与本倒计时独立）", "电池：2 分钟后熄屏",
                                        "电源适配器：10 分钟后熄屏", "屏幕保护程序：无操作 5 分钟后启动",
                                        "熄屏或屏保后：5 秒后要求密码"};
    EXPECT_EQ(controller().systemRows(), rows);
    for (const auto& row : rows) {
        auto shown = item->submenu()->itemWithTitle(row);
        ASSERT_TRUE(shown) << row;
        // Every settings row is informational and disabled.
        EXPECT_FALSE(shown->isEnabled());
    }
}

TEST_F(CountdownLockTest, FailedReadersFallBackToTheirRows) {
    // pmset's output is well formed, but its exit status of 1 still sends it to the fallback row.
    installReader("/usr/bin/pmset", "AC Power:\n displaysleep 10\n", 1);
    installReader("/usr/bin/defaults", "\xff\xfe");
    // sysadminctl is not where it should be: it cannot be launched.
    platform::CommandTable::shared().overrideCommand("/usr/sbin/sysadminctl", home() / "absent");
    openItem();
    runUntilIdle();
    // When the display-sleep reader fails, one combined row replaces both the battery and the
    // adapter rows.
    EXPECT_EQ(controller().systemRows(),
              (std::vector<std::string>{"系统自动锁屏设置（与本倒计时独立）", "自动熄屏时间：未能读取，请查看系统设置",
                                        "屏幕保护程序：未能读取，请查看系统设置",
                                        "要求密码延迟：未能读取，请查看系统设置"}));
}

// No reader replaced: the rows are what the simulated Mac's own tools print
// of its settings.
TEST_F(CountdownLockTest, RowsShowTheSimulatedMacsSettings) {
    using Settings = platform::SystemSettings;
    // displaySleep holds {battery, adapter} in minutes. A missing battery value drops the battery
    // row, and 0 means "不自动熄屏". An idle time of 0 means never, and an absent key falls back. A
    // password delay of 0 means at once, none means never, and 60 shows in seconds.
    struct Case {
        Settings::DisplaySleep displaySleep;
        std::optional<int> idleSeconds;  // none: never set
        Settings::PasswordDelay passwordDelay;
        std::vector<std::string> rows;
    } cases[] = {
        {{2, 10}, 300, 0,
         {"电池：2 分钟后熄屏", "电源适配器：10 分钟后熄屏", "屏幕保护程序：无操作 5 分钟后启动",
          "熄屏或屏保后：立即要求密码"}},
        {{std::nullopt, 0}, 0, std::nullopt,
         {"电源适配器：不自动熄屏", "屏幕保护程序：不自动启动", "熄屏或屏保后：不要求密码"}},
        {{15, 30}, std::nullopt, 60,
         {"电池：15 分钟后熄屏", "电源适配器：30 分钟后熄屏", "屏幕保护程序：未能读取，请查看系统设置",
          "熄屏或屏保后：60 秒后要求密码"}},
    };
    auto& settings = desktop.systemSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front());
        settings.setDisplaySleep(c.displaySleep);
        settings.setPasswordDelay(c.passwordDelay);
        if (c.idleSeconds) {
            settings.write(true, Settings::screenSaverDomain, Settings::screenSaverIdleTimeKey, *c.idleSeconds);
        } else {
            // Removes the whole screen-saver domain so the idle-time key is absent, not zero.
            settings.remove(true, Settings::screenSaverDomain, std::nullopt);
        }
        // Reopening the item reruns the readers against this case's settings.
        openItem();
        runUntilIdle();
        std::vector<std::string> expected{"系统自动锁屏设置（与本倒计时独立）"};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(controller().systemRows(), expected);
    }
}

// A real process that never ends: the reader must give up on it.
TEST_F(CountdownLockTest, HangingReaderIsEndedAndItsRowFallsBack) {
    const auto script = home() / "hang.sh";
    // The script prints valid output first and then keeps running, so only a time limit in the
    // reader can end it. The valid printout must still not be used.
    std::ofstream(script) << "#!/bin/sh\nprintf 'AC Power:\\n displaysleep 10\\n'\nexec sleep 60\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::CommandTable::shared().overrideCommand("/usr/bin/pmset", script);
    // "0" yields "不自动启动" and "off" yields "不要求密码", so only the display-sleep row falls back.
    installReader("/usr/bin/defaults", "0");
    installReader("/usr/sbin/sysadminctl", "screenLock delay is off");
    openItem();
    // Real wall time is measured because the hung reader is an actual process, not simulated time.
    const auto began = std::chrono::steady_clock::now();
    runUntilIdle();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(waited, 20) << "the reader was not ended";
    EXPECT_EQ(controller().systemRows(),
              (std::vector<std::string>{"系统自动锁屏设置（与本倒计时独立）", "自动熄屏时间：未能读取，请查看系统设置",
                                        "屏幕保护程序：不自动启动", "熄屏或屏保后：不要求密码"}));
}

}  // namespace
}  // namespace tallowmere::testing
