// Keeping the switches, the input controller's flags and Accessibility
// trust in step: the poll after a prompt, and the refresh at activation.
#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/input_feature_switches.h"
#include "mainwindow/main_window_controller.h"
#include "platform/base/format.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/runtime/timer.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/window.h"
#include "quicklaunch/quick_launch_panel.h"
#include "selection/selvane_preferences.h"
#include "shell/appearance_preferences.h"
#include "shell/launch_at_login_manager.h"
#include "shell/status_bar_icon_preference.h"
#include "windows/input_controller.h"
#include "windows/layout_store.h"
#include "windows/long_press_destination.h"
#include "windows/selection_bar.h"

namespace tallowmere {

using namespace platform;

namespace {

// One poll lasts a minute; each prompt starts a new one.
constexpr double permissionPollingInterval = 0.5;
// The count is checked after each increment, so the 120th tick, about 60 seconds in, ends the
// poll.
constexpr int permissionPollingTicks = 120;

// Walks every descendant of root depth first, but not root itself. It calls visit on each Label
// and still descends into that label's own subviews.
void visitLabels(View& root, const std::function<void(Label&)>& visit) {
    for (const auto& child : root.subviews()) {
        if (auto* label = dynamic_cast<Label*>(child.get())) visit(*label);
        visitLabels(*child, visit);
    }
}

}  // namespace

// Asks without prompting; requestPermission passes true instead.
bool MainWindowController::isAccessibilityTrusted() {
    return DesktopLink::desktop().accessibility().isProcessTrusted();
}

// A key that was never written reads as on, so those features start enabled.
bool MainWindowController::storedSwitchState(std::string_view key) {
    return UserDefaults::standard().storedBoolean(key).value_or(true);
}

// Each switch is set from its stored preference whatever the trust state. The input controller
// then gets the flags together with trust, and the workspace controls are updated last.
void MainWindowController::applyAccessibilityFeatureState(bool trusted) {
    // The switches show the person's choice; trust only decides what runs.
    gestureSwitch->setOn(storedSwitchState("gestureEnabled"));
    naturalDirectionSwitch->setOn(storedSwitchState("naturalDirectionEnabled"));
    mouseSwitch->setOn(storedSwitchState("mouseEnabled"));
    edgeSnapSwitch->setOn(storedSwitchState("edgeSnapEnabled"));
    quickLaunchSwitch->setOn(storedSwitchState(LongPressDestinationPreference::quickLaunchEnabledKey));
    const auto destination = LongPressDestinationPreference::current();
    // Both long-press switches come from one destination value, so at most one of them is on. Any
    // other destination leaves both off.
    quickLaunchLongPressSwitch->setOn(destination == LongPressDestination::quickLaunch);
    selvaneSwitch->setOn(SelvanePreferences::isEnabled());
    selvaneLongPressSwitch->setOn(destination == LongPressDestination::selvane);
    workspaceMemorySwitch->setOn(WorkspaceMemoryPreference::isEnabled());
    if (inputController_) InputFeatureSwitches::apply(*inputController_, trusted);
    updateWorkspaceControlsState();
}

// Copies every switch into the input controller, updating each monitor after the flags it reads.
// updateMouseMonitor runs three times, after mouseEnabled, quickLaunchEnabled and selvaneEnabled,
// and each call sees the flags set up to that point.
void MainWindowController::handSwitchStatesToInputController() {
    if (!inputController_) return;
    auto& input = *inputController_;
    input.gestureEnabled = gestureSwitch->isOn();
    input.updateGestureMonitor();
    input.naturalDirectionEnabled = naturalDirectionSwitch->isOn();
    input.mouseEnabled = mouseSwitch->isOn();
    input.updateMouseMonitor();
    input.edgeSnapEnabled = edgeSnapSwitch->isOn();
    input.quickLaunchEnabled = quickLaunchSwitch->isOn();
    input.updateMouseMonitor();
    if (!input.quickLaunchEnabled) input.quickLaunchPanel().panel()->orderOut();
    input.quickLaunchLongPressEnabled = quickLaunchLongPressSwitch->isOn();
    // Turning long press off cancels any press in progress, hides the panel and clears the
    // triggered flag.
    if (!input.quickLaunchLongPressEnabled) {
        input.cancelQuickLaunchLongPress();
        input.quickLaunchPanel().panel()->orderOut();
        input.quickLaunchLongPressTriggered = false;
    }
    input.selvaneEnabled = selvaneSwitch->isOn();
    input.updateMouseMonitor();
    if (!input.selvaneEnabled) input.selvanePanel().hide();
}

// The result of the prompting call is ignored; the poll started next watches for trust being
// granted.
void MainWindowController::requestPermission() {
    DesktopLink::desktop().accessibility().isProcessTrusted(true);
    startPermissionPolling();
    setStatus(formatTemplate(L("请在系统设置中允许 %@，然后返回本应用。"), std::string(ProductIdentity::displayName)));
}

// Any earlier poll is invalidated, so only one timer runs. The tick counter lives in a shared int
// owned by the closure. Each fire stops if the controller is gone, and stops after calling
// refreshPermission once trust appears. It otherwise gives up after permissionPollingTicks fires.
void MainWindowController::startPermissionPolling() {
    if (permissionPollingTimer_) permissionPollingTimer_->invalidate();
    auto ticks = std::make_shared<int>(0);
    std::weak_ptr<MainWindowController> weak = std::static_pointer_cast<MainWindowController>(shared_from_this());
    permissionPollingTimer_ =
        Timer::scheduledTimer(permissionPollingInterval, true, [weak, ticks](Timer& timer) {
            auto self = weak.lock();
            if (!self) {
                timer.invalidate();
                return;
            }
            ++*ticks;
            if (isAccessibilityTrusted()) {
                self->refreshPermission();
                timer.invalidate();
                return;
            }
            if (*ticks >= permissionPollingTicks) {
                timer.invalidate();
                // Clears the member only if it still refers to this timer. After a trust success
                // the member is left set but invalid, which isPollingForPermission reads as not
                // polling.
                if (self->permissionPollingTimer_.get() == &timer) self->permissionPollingTimer_.reset();
            }
        });
}

bool MainWindowController::isPollingForPermission() const {
    return permissionPollingTimer_ && permissionPollingTimer_->isValid();
}

// Runs only once trust is granted, and defaults to the window's content view. Every label whose
// text contains the localised marker in full-width parentheses gets restyled with its current text
// and font.
void MainWindowController::refreshAuthorizationTitleVisibility(std::shared_ptr<View> root) {
    if (!isAccessibilityTrusted()) return;
    if (!root) {
        auto window = this->window();
        root = window ? window->contentView() : nullptr;
    }
    if (!root) return;
    const std::string marker = "（" + std::string(L("需授权")) + "）";
    visitLabels(*root, [this, &marker](Label& label) {
        const std::string title = label.stringValue();
        if (title.find(marker) == std::string::npos) return;
        applyAuthorizationTitleStyle(label, title, label.font());
    });
}

// The chrome-style option defaults to off when unset, unlike the switches read through
// storedSwitchState. The status-icon pop-up is selected by the style's numeric value, which must
// match the pop-up's item order.
void MainWindowController::refreshRuntimeState() {
    refreshPermission();
    launchSwitch->setOn(LaunchAtLoginManager::isEnabled());
    selvaneChromeStyleButton->setState(UserDefaults::standard().storedBoolean("selvaneChromeStyleEnabled").value_or(false)
                                           ? ControlState::on
                                           : ControlState::off);
    outlineColorWell->setColor(AppearancePreferences::outlineColor());
    statusIconPopup->selectItem(static_cast<std::size_t>(StatusBarIconPreference::style()));
    updateStatusIconPreview();
}

}  // namespace tallowmere
