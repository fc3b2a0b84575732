/*
 * Runs a countdown that locks the screen when it ends, shown in a status-menu item whose title
 * ticks with the remaining time. Its submenu offers preset and typed durations, a cancel item, and
 * read-only rows about the system lock settings. start sets a deadline and a one-second repeating
 * timer. Each tick rewrites the title until the deadline passes; then the countdown is cleared and
 * the screen-lock function is called. The settings rows are read on a serial queue and handed back
 * to the main queue, and every menu action reaches the controller through shared().
 */
#include "time/countdown_lock_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/attributed_string.h"
#include "platform/gfx/font.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/serial_queue.h"
#include "platform/runtime/timer.h"
#include "platform/system/process_runner.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "time/lock_settings_rows.h"
#include "time/typed_minutes.h"

namespace tallowmere {

using namespace platform;

namespace {

constexpr const char* alertTitle = "倒计时锁屏";
constexpr const char* lockSettingsURL = "x-apple.systempreferences:com.apple.Lock-Screen-Settings.extension";

bool isPreset(int minutes) {
    return std::find(std::begin(CountdownLockController::presetMinutes), std::end(CountdownLockController::presetMinutes),
                     minutes) != std::end(CountdownLockController::presetMinutes);
}

// Rounds up and clamps at zero, so 3661.2 seconds left gives "01:01:02". Hours don't wrap, so a
// full day shows "24:00:00".
std::string remainingText(Date deadline) {
    const auto seconds = static_cast<long long>(
        std::max(0.0, std::ceil(deadline.timeIntervalSince(AppContext::current().clock().now()))));
    return formatTemplate("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

}  // namespace

CountdownLockController& CountdownLockController::shared() {
    return AppContext::current().shared<CountdownLockController>();
}

CountdownLockController::CountdownLockController()
    : settingsQueue_(std::make_unique<SerialQueue>(settingsQueueLabel)),
      loginFrameworkLoaded_(ScreenLockService::shared().isAvailable) {}

CountdownLockController::~CountdownLockController() {
    if (timer_) timer_->invalidate();
}

std::optional<std::string> CountdownLockController::command(const std::string& path,
                                                            const std::vector<std::string>& arguments) {
    // Output and errors are merged, and the run is bounded by readerTimeLimit. A failed launch, an
    // unsuccessful run or non-UTF-8 output all give nullopt, which is passed on to the settings
    // rows as is.
    auto result = ProcessRunner::run(ProcessRequest{.executable = path,
                                                    .arguments = arguments,
                                                    .output = ProcessOutput::merged,
                                                    .timeout = readerTimeLimit});
    if (!result.ok() || !result->succeeded() || !Text::isValidUtf8(result->standardOutput)) return std::nullopt;
    return std::move(result->standardOutput);
}

void CountdownLockController::refreshSystemSettings() {
    // Only one read runs at a time: a call while one is under way is dropped. The flag is cleared
    // on the main queue together with the results.
    if (isRefreshingSettings_) return;
    isRefreshingSettings_ = true;
    // The three external commands run off the main thread, and their outputs (each possibly
    // nullopt) are turned into rows there.
    settingsQueue_->async([] {
        auto rows = LockSettingsRows::all(command("/usr/bin/pmset", {"-g", "custom"}),
                                          command("/usr/bin/defaults", {"-currentHost", "read", "com.apple.screensaver", "idleTime"}),
                                          command("/usr/sbin/sysadminctl", {"-screenLock", "status"}));
        AppContext::current().mainQueue().async([rows = std::move(rows)]() mutable {
            auto& controller = CountdownLockController::shared();
            // The rows and the flag change only on the main queue, where the menu reads them.
            controller.systemRows_ = std::move(rows);
            controller.isRefreshingSettings_ = false;
            controller.updateMenu();
        });
    });
}

std::string CountdownLockController::title() const {
    return deadline_ ? std::string("倒计时锁屏 · ") + remainingText(*deadline_) : "倒计时锁屏 · 未启用";
}

std::shared_ptr<MenuItem> CountdownLockController::makeMenuItem() {
    auto item = MenuItem::make(title());
    item->setImage(symbolImage("lock", "倒计时锁屏"));
    item->setState(isRunning() ? MenuItemState::on : MenuItemState::off);
    auto submenu = Menu::make();
    submenu->autoenablesItems = false;
    item->setSubmenu(submenu);
    menuItem_ = item;
    applyTitle(*item);
    populate(*submenu);
    // Each new item starts a fresh read of the settings rows, which are filled in when it returns.
    refreshSystemSettings();
    return item;
}

void CountdownLockController::applyTitle(MenuItem& item) const {
    const std::string text = title();
    item.setTitle(text);
    AttributedString attributed(text, TextAttributes{.foregroundColor = Color::system(SystemColor::label)});
    if (deadline_) {
        const std::string remaining = remainingText(*deadline_);
        // rfind finds the time at the end of the title, so only those digits get the blue
        // monospaced style and keep a steady width as they tick.
        const auto found = text.rfind(remaining);
        if (found != std::string::npos) {
            attributed.setAttributes({found, remaining.size()},
                                     TextAttributes{.font = Font::monospacedDigitSystemFont(13, FontWeight::semibold),
                                                    .foregroundColor = Color::system(SystemColor::blue)});
        }
    }
    item.setAttributedTitle(std::move(attributed));
}

void CountdownLockController::populate(Menu& menu) {
    // The submenu is rebuilt from scratch on every updateMenu, so check marks and enabled states
    // follow the current countdown.
    menu.removeAllItems();
    // Items call the shared controller again rather than holding it.
    for (int minutes : presetMinutes) {
        auto preset = menu.addItem(minutes == 60 ? std::string("1 小时后锁屏") : std::to_string(minutes) + " 分钟后锁屏",
                                   [](MenuItem& sender) { CountdownLockController::shared().selectDuration(sender.tag()); });
        // The tag carries the minutes to the shared action. For example, the item titled as one
        // hour starts a 60-minute countdown.
        preset->setTag(minutes);
        preset->setState(isRunning() && selectedMinutes_ == minutes ? MenuItemState::on : MenuItemState::off);
    }
    auto custom = menu.addItem("自定义时间", [](MenuItem&) { CountdownLockController::shared().customDuration(); });
    // The custom item is checked only for a running countdown whose minutes are not a preset.
    custom->setState(isRunning() && selectedMinutes_ && !isPreset(*selectedMinutes_) ? MenuItemState::on
                                                                                       : MenuItemState::off);
    auto cancel = menu.addItem("取消倒计时锁屏", [](MenuItem&) { CountdownLockController::shared().cancelCountdown(); });
    cancel->setEnabled(isRunning());
    menu.addSeparator();
    // The settings rows are shown disabled, as information only.
    for (const auto& row : systemRows_) menu.addItem(row)->setEnabled(false);
    menu.addItem("打开系统锁屏设置", [](MenuItem&) { CountdownLockController::shared().openSettings(); });
    menu.addSeparator();
    menu.addItem("从现在计时；退出应用将取消")->setEnabled(false);
}

void CountdownLockController::selectDuration(int minutes) { start(minutes); }

void CountdownLockController::customDuration() {
    Application::shared().activate(true);
    auto alert = Alert::make();
    alert->messageText = alertTitle;
    alert->informativeText = "输入从现在开始的分钟数（1–1440）。到时锁定电脑，不会关闭正在运行的应用。";
    auto field = TextField::make("30");
    field->setFrame({0, 0, 260, 26});
    alert->accessoryView = field;
    alert->addButton("开始倒计时");
    alert->addButton("取消", AlertButtonRole::cancel);
    if (auto window = alert->window()) window->initialFirstResponder = field;
    // runModal blocks until a button is pressed; anything but the first button starts nothing.
    if (alert->runModal() != ModalResponses::alertFirstButton) return;
    // A value that typedWholeMinutes rejects against longestMinutes shows the range message and
    // starts nothing.
    if (const auto minutes = typedWholeMinutes(field->stringValue(), longestMinutes)) {
        start(*minutes);
    } else {
        showAlert("请输入 1–1440 之间的整数分钟数。");
    }
}

void CountdownLockController::start(int minutes) {
    // Out-of-range minutes are ignored silently here; the typed path has already shown its own
    // message.
    if (minutes < 1 || minutes > longestMinutes) return;
    // Nothing starts unless the lock function exists now, so a countdown is not started when the
    // lock function is missing at that moment.
    if (!loginFrameworkLoaded_ || !ScreenLockService::shared().lockFunction()) {
        showAlert("当前系统的锁屏接口不可用，未启动倒计时。请使用系统锁屏功能。");
        return;
    }
    // A new start replaces a running countdown: the old timer stops and the deadline restarts from
    // now.
    if (timer_) timer_->invalidate();
    deadline_ = AppContext::current().clock().now().addingTimeInterval(minutes * 60.0);
    selectedMinutes_ = minutes;
    timer_ = Timer::scheduledTimer(1.0, true, [](Timer&) { CountdownLockController::shared().tick(); });
    updateMenu();
}

void CountdownLockController::tick() {
    if (!deadline_) return;
    // While time remains, only the title changes; the submenu is not rebuilt every second.
    if (deadline_->timeIntervalSince(AppContext::current().clock().now()) > 0) {
        if (auto item = menuItem_.lock()) applyTitle(*item);
        return;
    }
    if (auto item = menuItem_.lock()) {
        // An open menu is closed before locking.
        if (auto menu = item->menu()) menu->cancelTracking();
    }
    // The countdown is cleared before locking, so the menu shows it as off even if the lock then
    // fails. The lock function is looked up again at this point.
    cancelCountdown();
    // Only the screen is locked: running applications are left as they are.
    auto lock = loginFrameworkLoaded_ ? ScreenLockService::shared().lockFunction() : std::nullopt;
    if (!lock) {
        showAlert("锁屏接口不可用，请手动锁屏。");
    } else if ((*lock)() != 0) {
        showAlert("系统未能执行锁屏，请手动锁屏。");
    }
}

void CountdownLockController::cancelCountdown() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    deadline_.reset();
    selectedMinutes_.reset();
    updateMenu();
}

void CountdownLockController::updateMenu() {
    auto item = menuItem_.lock();
    // Without a live item there is nothing to update, and the countdown keeps running.
    if (!item) return;
    item->setState(isRunning() ? MenuItemState::on : MenuItemState::off);
    applyTitle(*item);
    if (auto submenu = item->submenu()) populate(*submenu);
}

void CountdownLockController::openSettings() { DesktopLink::desktop().workspace().openURL(lockSettingsURL); }

void CountdownLockController::showAlert(std::string text) const {
    // Each message brings the app forward and blocks in a modal alert until it is dismissed.
    Application::shared().activate(true);
    auto alert = Alert::make();
    alert->messageText = alertTitle;
    alert->informativeText = std::move(text);
    alert->addButton("好");
    alert->runModal();
}

}  // namespace tallowmere
