/*
 * Shows a black full-screen countdown on every screen for a meeting break of 1 to longestMinutes
 * minutes, then hands focus back to the application that was frontmost before. start records
 * endDate_, builds one borderless window per screen, collects each window's digit label in
 * countdownLabels_, adds an Escape key monitor and schedules a repeating timer. Each tick,
 * updateCountdown rewrites every label from the clock and stops with a beep once no whole second
 * remains. stopCountdown clears the timer, end date, monitor and windows together. A
 * screen-parameter observer added in makeShared rebuilds the windows while a countdown runs.
 */
#include "time/meeting_break_countdown_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/base/format.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/font.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/stack_view.h"
#include "platform/ui/system_beep.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window_style.h"
#include "time/typed_minutes.h"

namespace tallowmere {

using namespace platform;

namespace {

// Builds one of the three centred lines stacked in each countdown window.
std::shared_ptr<Label> centredLabel(std::string text, Font font, Color color) {
    auto label = Label::make(std::move(text));
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setAlignment(TextAlignment::center);
    return label;
}

// Blocks until dismissed; shown when the custom field does not yield an allowed whole number.
void showInvalidMinutesAlert() {
    auto alert = Alert::make();
    alert->messageText = "时间不正确";
    alert->informativeText = "请输入 1–1440 之间的整数分钟数。";
    alert->addButton("好");
    alert->runModal();
}

}  // namespace

MeetingBreakCountdownController& MeetingBreakCountdownController::shared() {
    return AppContext::current().shared<MeetingBreakCountdownController>();
}

// The observer captures only a weak pointer, so the notification centre never keeps the controller
// alive, and a notification after destruction does nothing. The token is kept so the destructor
// can unregister it.
std::shared_ptr<MeetingBreakCountdownController> MeetingBreakCountdownController::makeShared() {
    auto controller = std::make_shared<MeetingBreakCountdownController>();
    const std::weak_ptr<MeetingBreakCountdownController> weak = controller;
    controller->screensObserver_ = AppContext::current().notificationCenter().addObserver(
        ScreenArrangement::didChangeScreenParametersNotification, nullptr, [weak](const Notification&) {
            if (auto self = weak.lock()) self->screenConfigurationChanged();
        });
    return controller;
}

// Removes the screen observer first, then tears down any running countdown without the completion
// beep.
MeetingBreakCountdownController::~MeetingBreakCountdownController() {
    if (screensObserver_) AppContext::current().notificationCenter().removeObserver(*screensObserver_);
    stopCountdown(false);
}

// Out-of-range minutes are ignored without feedback. Stopping first means only one set of windows,
// one monitor and one timer ever exist. The frontmost application is captured before
// rebuildWindows activates this one. For example, start(5) sets endDate_ to now plus 300 seconds.
void MeetingBreakCountdownController::start(int minutes) {
    if (minutes < 1 || minutes > longestMinutes) return;
    stopCountdown(false);
    if (auto front = DesktopLink::desktop().workspace().frontmostApplication()) previousApplication_ = front;
    endDate_ = AppContext::current().clock().now().addingTimeInterval(minutes * 60.0);
    rebuildWindows();

    if (keyMonitor_) EventMonitors::shared().removeMonitor(*keyMonitor_);
    const std::weak_ptr<MeetingBreakCountdownController> weakSelf = weak_from_this();
    keyMonitor_ = EventMonitors::shared().addLocalMonitor(
        eventMask(EventType::keyDown), [weakSelf](const Event& event) -> std::optional<Event> {
            // Only Escape is consumed. It stops without the beep and returns no event, so the key
            // goes no further; every other key passes through unchanged.
            if (event.keyCode != escapeKeyCode) return event;
            if (auto self = weakSelf.lock()) self->stopCountdown(false);
            return std::nullopt;
        });

    // Fills the labels before the first tick. If time is already up, this stops the countdown, and
    // the early return then skips scheduling a timer.
    updateCountdown();
    if (!isRunning()) return;
    if (timer_) timer_->invalidate();
    // Each tick recomputes from the clock rather than counting ticks, so late ticks do not make
    // the display drift. The weak capture keeps the timer from extending the controller's life.
    timer_ = Timer::scheduledTimer(tickInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) self->updateCountdown();
    });
}

void MeetingBreakCountdownController::startFromMenu(MenuItem& sender) {
    // The tag carries the minutes. Clamping keeps a 64-bit tag within int before the cast, while
    // leaving bad tags outside what start accepts. For example, a tag of 5000 with longestMinutes
    // 1440 becomes 1441, and start ignores it.
    start(static_cast<int>(std::clamp<std::int64_t>(sender.tag(), -1, longestMinutes + 1)));
}

void MeetingBreakCountdownController::startCustomFromMenu(MenuItem& /*sender*/) { startCustom(); }

// The field is prefilled with 10. Cancel does nothing; unparseable or out-of-range text shows the
// invalid-minutes alert instead of starting.
void MeetingBreakCountdownController::startCustom() {
    auto alert = Alert::make();
    alert->messageText = "自定义会议休息倒计时";
    alert->informativeText = "输入休息分钟数（1–1440）。";
    alert->addButton("开始倒计时");
    alert->addButton("取消", AlertButtonRole::cancel);
    auto field = TextField::make("10");
    field->setFrame({0, 0, 240, 26});
    alert->accessoryView = field;
    if (alert->runModal() != ModalResponses::alertFirstButton) return;
    const auto minutes = typedWholeMinutes(field->stringValue(), longestMinutes);
    if (!minutes) {
        showInvalidMinutesAlert();
        return;
    }
    start(*minutes);
}

void MeetingBreakCountdownController::stopFromMenu(MenuItem& /*sender*/) { stopCountdown(false); }

// Seconds are rounded up, so 00:00 appears only when time is up; for example, 125.3 seconds left
// becomes 126 and shows 02:06. Negative remainders show 00:00. Minutes are not wrapped into hours,
// so a 1440-minute break starts at 1440:00.
std::string MeetingBreakCountdownController::countdownText() const {
    if (!endDate_) return {};
    const double remaining = std::ceil(endDate_->timeIntervalSince(AppContext::current().clock().now()));
    const auto shown = static_cast<long long>(std::max(remaining, 0.0));
    return formatTemplate("%02d:%02d", shown / 60, shown % 60);
}

void MeetingBreakCountdownController::updateCountdown() {
    if (!endDate_) return;
    const std::string text = countdownText();
    for (const auto& label : countdownLabels_) label->setStringValue(text);
    // Uses the same rounded-up remainder as the text, so the stop with its beep happens in the
    // tick that first shows 00:00.
    if (std::ceil(endDate_->timeIntervalSince(AppContext::current().clock().now())) <= 0) stopCountdown(true);
}

// Members are emptied before any window is ordered out. The labels are dropped with the windows
// that hold them.
void MeetingBreakCountdownController::orderOutWindows() {
    auto windows = std::move(windows_);
    windows_.clear();
    countdownLabels_.clear();
    for (const auto& window : windows) window->orderOut();
}

// Builds one black borderless window per current screen, covering the full frame at windowLevel on
// all Spaces. countdownLabels_ stays in the same order as windows_. Activating the app and making
// the first window key brings keyboard input here for the Escape monitor.
void MeetingBreakCountdownController::rebuildWindows() {
    orderOutWindows();
    if (!isRunning()) return;
    for (const auto& screen : DesktopLink::desktop().screens().screens()) {
        const ScreenRect frame = screen->frame();
        auto window = Window::make<MeetingBreakWindow>(frame, WindowStyleMask{WindowStyleMask::borderless});
        // This controller keeps and orders out the windows itself rather than having them freed on
        // close.
        window->isReleasedWhenClosed = false;
        window->setOpaque(true);
        window->setBackgroundColor(Color::black());
        window->setLevel(windowLevel);
        window->setCollectionBehavior(WindowCollectionBehavior{WindowCollectionBehavior::canJoinAllSpaces |
                                                               WindowCollectionBehavior::stationary |
                                                               WindowCollectionBehavior::fullScreenAuxiliary});
        window->setFrame(frame, true);

        auto content = View::make({{0, 0}, frame.size});
        content->setWantsLayer(true);
        content->mutableLayer().backgroundColor = Color::black();
        auto title = centredLabel("会议休息", Font::systemFont(30, FontWeight::medium), Color::calibratedWhite(1, 0.72));
        auto digits = centredLabel("00:00", Font::monospacedDigitSystemFont(180, FontWeight::bold), Color::white());
        auto note = centredLabel("", Font::systemFont(18), Color::calibratedWhite(1, 0.48));
        auto column = StackView::makeVertical({title, digits, note});
        column->setAlignment(StackAlignment::centerX);
        column->setSpacing(24);
        column->setPlacement(Placement{40.0, 40.0, std::nullopt, std::nullopt, std::nullopt, 0.0});
        content->addSubview(column);
        window->setContentView(content);
        content->layoutSubtreeIfNeeded();
        window->orderFrontRegardless();
        windows_.push_back(window);
        countdownLabels_.push_back(digits);
    }
    Application::shared().activate(true);
    if (!windows_.empty()) windows_.front()->makeKeyAndOrderFront();
}

// Shared by Escape, the stop menu item, completion, restart and destruction; with nothing running,
// every step finds empty state and changes nothing. The previous application is cleared before it
// is reactivated, so it is reactivated at most once and only if it still exists.
void MeetingBreakCountdownController::stopCountdown(bool playCompletionSound) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    endDate_.reset();
    if (keyMonitor_) EventMonitors::shared().removeMonitor(*keyMonitor_);
    keyMonitor_.reset();
    orderOutWindows();
    if (playCompletionSound) systemBeep();
    auto previous = previousApplication_.lock();
    previousApplication_.reset();
    if (previous) previous->activate();
}

// Screens may have been added, removed or resized. Refilling right after the rebuild avoids
// showing the 00:00 placeholder until the next tick.
void MeetingBreakCountdownController::screenConfigurationChanged() {
    if (!isRunning()) return;
    rebuildWindows();
    updateCountdown();
}

}  // namespace tallowmere
