// The pomodoro and the scheduled shutdown as the status menu reaches them.
#include "app/app_delegate.h"
#include "localization/interface_language.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/sound_output.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/timer.h"
#include "platform/system/process_runner.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "time/shutdown_countdown_panel.h"
#include "time/tomato_fullscreen_reminder.h"
#include "time/typed_minutes.h"

#include <algorithm>
#include <cmath>

namespace tallowmere {

using namespace platform;

namespace {

// 25 is what the default menu item starts, what the custom dialog fills in, and what an unreadable
// typed value falls back to.
constexpr int defaultPomodoroMinutes = 25;
constexpr int longestPomodoroMinutes = 1440;

// The minutes typed into the custom dialog: anything unreadable is the
// default, and every number is kept within a day.
int pomodoroMinutes(std::string_view typed) {
    const std::string text = Text::trimmingWhitespaceAndNewlines(typed);
    if (text.empty()) return defaultPomodoroMinutes;
    // A single leading sign is skipped before reading digits; a lone "+" or "-" has no digits and
    // gets the default.
    std::size_t digits = text.front() == '+' || text.front() == '-' ? 1 : 0;
    if (digits == text.size()) return defaultPomodoroMinutes;
    long long value = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return defaultPomodoroMinutes;
        value = value * 10 + (text[i] - '0');
        // Such a long number gives the default rather than the 1440 cap, so "99999999999" gives
        // 25.
        if (value > 1'000'000'000) return defaultPomodoroMinutes;  // would overflow an int
    }
    if (text.front() == '-') value = -value;
    // Zero and negatives become 1 and large values become 1440: "-30" reads 30, turns into -30 and
    // is clamped to 1; "90000" becomes 1440; " 45 " becomes 45 after trimming.
    return static_cast<int>(std::clamp<long long>(value, 1, longestPomodoroMinutes));
}

constexpr int shutdownCountdownSeconds = 20;
constexpr const char* SystemShutdownCommand = "/sbin/shutdown -h now";
constexpr int longestShutdownMinutes = 1440;

}  // namespace

void AppDelegate::startDefaultPomodoro() {
    if (pomodoroEndDate_) {
        // The same item stops a running pomodoro, without its end sound.
        endPomodoro();
        // Clearing the end date first makes this update show the start title and skip the end
        // sound and reminder, which play only when the time runs out.
        updatePomodoroCountdown();
        return;
    }
    startPomodoro(defaultPomodoroMinutes);
}

void AppDelegate::startPomodoro(int minutes) {
    // Restarting invalidates any running tick so only one timer updates the countdown, and the end
    // date is measured again from now.
    if (pomodoroTimer_) pomodoroTimer_->invalidate();
    pomodoroEndDate_ = AppContext::current().clock().now().addingTimeInterval(minutes * 60.0);
    updatePomodoroCountdown();
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // A repeating one-second tick drives the countdown. It holds the delegate weakly, so the timer
    // does not keep it alive, and it does nothing once the delegate is gone.
    pomodoroTimer_ = Timer::scheduledTimer(1.0, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) self->updatePomodoroCountdown();
    });
}

void AppDelegate::startCustomPomodoro() {
    Application::shared().activate(true);
    auto alert = Alert::make();
    alert->messageText = L("自定义番茄时间…");
    alert->informativeText = L("请输入分钟数（1–1440）");
    alert->addButton(L("确定"));
    alert->addButton(L("取消"), AlertButtonRole::cancel);
    auto field = TextField::make(std::to_string(defaultPomodoroMinutes));
    field->setFrame({0, 0, 220, 24});
    alert->accessoryView = field;
    // Any answer but the first, confirming button leaves a running pomodoro untouched.
    if (alert->runModal() != ModalResponses::alertFirstButton) return;
    startPomodoro(pomodoroMinutes(field->stringValue()));
}

void AppDelegate::updatePomodoroCountdown() {
    std::optional<std::string> remaining;
    bool timeIsUp = false;
    if (pomodoroEndDate_) {
        // Rounding up keeps 00:00:00 off the menu while time remains: 0.3 s left shows 00:00:01,
        // and the pomodoro ends only when the end date is reached or passed.
        const double left = std::ceil(pomodoroEndDate_->timeIntervalSince(AppContext::current().clock().now()));
        if (left < 1) {
            endPomodoro();
            timeIsUp = true;
        } else {
            const auto seconds = static_cast<long long>(left);
            // For example, 3725 seconds left shows 01:02:05. Hours do not wrap, so a 1440-minute
            // pomodoro starts at 24:00:00.
            remaining = formatTemplate("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
        }
    }
    updateStatusBarActivityDisplay();
    updatePomodoroCountdownMenuTitle(remaining);
    // The sound and the full-screen reminder come after the status bar and menu already show the
    // stopped state.
    if (timeIsUp) {
        DesktopLink::desktop().sounds().playNamed("Glass");
        tomatoReminderPanel_->showReminder();
    }
}

void AppDelegate::updatePomodoroCountdownMenuTitle(const std::optional<std::string>& remaining) {
    // Before the menu item exists there is nothing to update.
    if (!pomodoroCountdownMenuItem_) return;
    auto& item = *pomodoroCountdownMenuItem_;
    // With time remaining the item offers to stop and shows the time; without it, the item offers
    // to start one.
    item.setTitle(remaining ? L("关闭这个番茄闹钟") + " · " + *remaining : L("开启一个番茄闹钟"));
    AttributedString title(item.title(), TextAttributes{.font = Font::systemFont(13, FontWeight::medium),
                                                         .foregroundColor = Color::system(SystemColor::label)});
    if (remaining) {
        // Only the time is restyled, with equal-width digits in blue, so the title keeps its width
        // as the seconds change; the rest keeps the medium label style.
        if (auto found = title.find(*remaining)) {
            title.setAttributes(*found, TextAttributes{.font = Font::monospacedDigitSystemFont(13, FontWeight::semibold),
                                                       .foregroundColor = Color::system(SystemColor::blue)});
        }
    }
    item.setAttributedTitle(std::move(title));
    item.setEnabled(true);
}

void AppDelegate::endPomodoro() {
    // With no pomodoro running, this only clears what is already unset.
    if (pomodoroTimer_) pomodoroTimer_->invalidate();
    pomodoroTimer_.reset();
    pomodoroEndDate_.reset();
}

void AppDelegate::scheduleShutdownFromMenu(const MenuItem& sender) {
    // The item's tag carries the minutes; a tag below 1 schedules nothing.
    if (sender.tag() < 1) return;
    scheduleShutdown(sender.tag(), false);
}

void AppDelegate::scheduleCustomShutdownFromMenu() {
    auto alert = Alert::make();
    alert->messageText = L("定时关机");
    alert->informativeText = L("请输入分钟数（1–1440）");
    alert->addButton(L("确定"));
    alert->addButton(L("取消"), AlertButtonRole::cancel);
    auto field = TextField::make("30");
    field->setFrame({0, 0, 220, 24});
    alert->accessoryView = field;
    if (alert->runModal() != ModalResponses::alertFirstButton) return;
    // Unlike the pomodoro dialog, input that yields no minutes gets no default: an error is shown
    // and nothing is scheduled.
    const auto minutes = typedWholeMinutes(field->stringValue(), longestShutdownMinutes);
    if (!minutes) {
        auto error = Alert::make();
        error->messageText = L("定时关机");
        error->informativeText = L("请输入分钟数（1–1440）");
        error->addButton(L("确定"));
        error->runModal();
        return;
    }
    scheduleShutdown(*minutes, true);
}

void AppDelegate::cancelScheduledShutdownFromMenu() {
    // The countdown panel is cancelled too, in case the final countdown is already on screen.
    shutdownCountdownPanel_->cancel();
    if (scheduledShutdownTimer_) scheduledShutdownTimer_->invalidate();
    scheduledShutdownTimer_.reset();
    scheduledShutdownDate_.reset();
    scheduledShutdownSelectedMinutes_.reset();
    scheduledShutdownIsCustom_ = false;
    // The stored shutdown date is removed along with the in-memory state.
    UserDefaults::standard().removeObject(scheduledShutdownDateKey);
    updateStatusBarActivityDisplay();
}

void AppDelegate::scheduleShutdown(int minutes, bool isCustom) {
    // Rescheduling replaces any pending shutdown and any countdown on screen, and the new date
    // counts from now.
    shutdownCountdownPanel_->cancel();
    if (scheduledShutdownTimer_) scheduledShutdownTimer_->invalidate();
    scheduledShutdownDate_ = AppContext::current().clock().now().addingTimeInterval(minutes * 60.0);
    scheduledShutdownSelectedMinutes_ = minutes;
    scheduledShutdownIsCustom_ = isCustom;
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // A one-shot timer fires at the end date, holding the delegate weakly so it may go away first.
    scheduledShutdownTimer_ = Timer::scheduledTimer(*scheduledShutdownDate_, [weakSelf](Timer&) {
        auto self = weakSelf.lock();
        if (!self) return;
        // The schedule is cleared before the countdown appears, so the menu and status bar no
        // longer show a pending shutdown while the panel counts down.
        self->scheduledShutdownTimer_.reset();
        self->scheduledShutdownDate_.reset();
        self->scheduledShutdownSelectedMinutes_.reset();
        self->scheduledShutdownIsCustom_ = false;
        self->updateStatusBarActivityDisplay();
        // The panel counts down 20 seconds and then calls back; only then does the shutdown
        // command run, with administrator rights.
        self->shutdownCountdownPanel_->show(shutdownCountdownSeconds, [weakSelf] {
            auto owner = weakSelf.lock();
            if (!owner) return;
            owner->runAdministratorCommand(SystemShutdownCommand, [](bool succeeded) {
                // The person refused the password or the command failed:
                // say so, rather than leave them waiting for a shutdown.
                if (succeeded) return;
                auto alert = Alert::make();
                alert->messageText = L("定时关机");
                alert->informativeText = L("关机未能执行。");
                alert->addButton(L("确定"));
                alert->runModal();
            });
        });
    });
    updateStatusBarActivityDisplay();
}

void AppDelegate::runAdministratorCommand(const std::string& command, std::function<void(bool succeeded)> completion) {
    std::string escaped;
    // Backslashes and double quotes are escaped so the command fits inside an AppleScript string
    // literal: a quote becomes \" and a backslash becomes \\.
    for (char c : command) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    const std::string source = "do shell script \"" + escaped + "\" with administrator privileges";
    // osascript runs the command through AppleScript's administrator prompt; the completion learns
    // only whether the process succeeded.
    auto started = ProcessRunner::start({.executable = "/usr/bin/osascript", .arguments = {"-e", source}},
                                        [completion](const ProcessResult& result) {
                                            if (completion) completion(result.succeeded());
                                        });
    // If the process cannot be started, its error is shown here and the completion is never
    // called.
    if (!started) {
        auto alert = Alert::make();
        alert->messageText = L("定时关机");
        alert->informativeText = started.error().message;
        alert->addButton(L("确定"));
        alert->runModal();
        return;
    }
    // The started process is kept on the delegate, replacing any earlier one.
    shutdownProcess_ = *started;
}

}  // namespace tallowmere
