// What every switch, check box and pop-up of the main window does: the key
// it stores, the input controller's flag it sets and the status it shows.
#include <algorithm>
#include <functional>
#include <set>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_view_kit.h"
#include "platform/base/format.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/workspace.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/desktop_link.h"
#include "quicklaunch/new_file_type.h"
#include "quicklaunch/quick_launch_panel.h"
#include "selection/selvane_preferences.h"
#include "shell/appearance_preferences.h"
#include "shell/application_icon.h"
#include "shell/launch_at_login_manager.h"
#include "shell/status_bar_icon_preference.h"
#include "windows/accessibility.h"
#include "windows/input_controller.h"
#include "windows/layout_store.h"
#include "windows/long_press_destination.h"
#include "windows/mouse_snap_palette.h"
#include "windows/selection_bar.h"

namespace tallowmere {

using namespace platform;

namespace {

using mainwindowkit::byLanguage;

// Every preference read or written in this file goes through the standard user defaults store
// returned here.
UserDefaults& defaults() { return UserDefaults::standard(); }

// Reads the on state from either a switch or a button. Any other control reads as off, so an
// unexpected sender counts as a box being turned off.
bool isOn(const Control& control) {
    if (const auto* toggle = dynamic_cast<const Switch*>(&control)) return toggle->isOn();
    if (const auto* button = dynamic_cast<const Button*>(&control)) return button->isOn();
    return false;
}

// A check-box list stored as raw values in case order, of which at least
// `minimum` stay chosen. Returns whether anything changed; a box turned off
// below the minimum is set back on.
template <typename Item, std::size_t N>
bool toggleListItem(const Control& sender, const std::array<Item, N>& allItems, std::vector<Item> enabled,
                    std::optional<Item> (*fromRaw)(std::string_view), std::string_view key, std::size_t minimum) {
    // The sender's identifier is the item's raw value. If it does not parse, nothing is stored and
    // false is returned, so the caller skips refreshing its boxes.
    const auto item = fromRaw(sender.identifier());
    if (!item) return false;
    const bool on = isOn(sender);
    // Refuses to drop an item that is still enabled when the list is already at its minimum. For
    // example, with minimum 1 and enabled [A], unticking A sets the box back on, stores nothing
    // and returns false. With minimum 0 this branch never runs.
    if (!on && minimum > 0 && enabled.size() <= minimum &&
        std::find(enabled.begin(), enabled.end(), *item) != enabled.end()) {
        // The sender arrives as const, so it is cast to reach setState. Only a button is ticked
        // back here.
        if (auto* button = dynamic_cast<Button*>(const_cast<Control*>(&sender))) button->setState(ControlState::on);
        return false;
    }
    // A set removes duplicate stored values and makes the membership checks below cheap. Case
    // order is restored from allItems when the list is written.
    std::set<Item> chosen(enabled.begin(), enabled.end());
    if (on) {
        chosen.insert(*item);
    } else if (chosen.size() > minimum) {
        chosen.erase(*item);
    }
    PropertyValue::Array stored;
    // Walking allItems rather than the set writes the list in case order, whatever order the boxes
    // were clicked in. Only items found in allItems are written.
    for (const auto candidate : allItems) {
        if (chosen.count(candidate)) stored.emplace_back(std::string(rawValue(candidate)));
    }
    // The whole array under key is replaced. Callers then re-read the preference to retick their
    // boxes.
    defaults().set(key, std::move(stored));
    return true;
}

// A feature of the input controller turned on or off by a switch: the
// controller's flag follows it (then `apply` puts it to work) and the
// preference under `key` keeps it.
void storeInputSwitch(InputController* input, bool on, bool InputController::*flag, std::string_view key,
                      const std::function<void(InputController&)>& apply = {}) {
    // With no input controller, only the preference is written and apply is skipped.
    if (input) {
        // The member pointer picks which controller flag to set. It is set before apply runs, so
        // apply already sees the new value.
        input->*flag = on;
        if (apply) apply(*input);
    }
    // The preference is written whether or not a controller exists.
    defaults().set(key, on);
}

// Drops a long press for quick launch under way and the panel it opened.
void resetQuickLaunchLongPress(InputController* input) {
    if (!input) return;
    // Any pending long press is cancelled first. The triggered flag is then cleared so the next
    // press starts fresh, and the quick launch panel is hidden.
    input->cancelQuickLaunchLongPress();
    input->quickLaunchLongPressTriggered = false;
    input->quickLaunchPanel().panel()->orderOut();
}

// Ticks each box of `buttons` whose item is among `enabled`.
template <typename Item, typename Buttons>
void showEnabled(const Buttons& buttons, const std::vector<Item>& enabled) {
    // Every box is set, either on or off, so a box whose item has left the enabled list is cleared
    // too.
    for (const auto& [item, box] : buttons) {
        box->setState(std::find(enabled.begin(), enabled.end(), item) != enabled.end() ? ControlState::on : ControlState::off);
    }
}

}  // namespace

void MainWindowController::togglePermissionFeature(const Control& sender) {
    // Trust is read once, before any handler runs. A prompt is needed only when trust is missing
    // and the sender was just turned on; turning a switch off never prompts.
    const bool trusted = isAccessibilityTrusted();
    const bool needsPrompt = !trusted && isOn(sender);
    // Maps each permission-gated switch to its handler, and the sender is matched by address. A
    // sender not in the table runs no handler but still refreshes the accessibility state below.
    const std::pair<StandardGreenSwitch*, void (MainWindowController::*)()> toggles[] = {
        {gestureSwitch.get(), &MainWindowController::toggleGesture},
        {naturalDirectionSwitch.get(), &MainWindowController::toggleNaturalDirection},
        {mouseSwitch.get(), &MainWindowController::toggleMouse},
        {edgeSnapSwitch.get(), &MainWindowController::toggleEdgeSnap},
        {quickLaunchLongPressSwitch.get(), &MainWindowController::toggleQuickLaunchLongPress},
        {selvaneSwitch.get(), &MainWindowController::toggleSelvane},
        {workspaceMemorySwitch.get(), &MainWindowController::toggleWorkspaceMemory},
    };
    for (const auto& [toggle, method] : toggles) {
        if (toggle == &sender) {
            (this->*method)();
            break;
        }
    }
    // Both refresh calls use the trust value read before dispatch, not a fresh query.
    applyAccessibilityFeatureState(trusted);
    updateAccessibilitySwitchAppearance(trusted);
    if (!needsPrompt) return;
    // Reached only when a switch was turned on without trust. The trust query is made with true,
    // and its result is discarded. Polling then starts, and the status asks the person to allow
    // the program in system settings and come back.
    DesktopLink::desktop().accessibility().isProcessTrusted(true);
    startPermissionPolling();
    setStatus(formatTemplate(L("请在系统设置中允许 %@，然后返回本应用。"), std::string(ProductIdentity::displayName)));
}

void MainWindowController::toggleGesture() {
    const bool on = gestureSwitch->isOn();
    // The gesture monitor is updated after the flag changes, through the apply callback.
    storeInputSwitch(inputController_.get(), on, &InputController::gestureEnabled, "gestureEnabled",
                     [](InputController& input) { input.updateGestureMonitor(); });
    setStatus(on ? L("触控板手势已开启") : L("触控板手势已关闭"));
}

void MainWindowController::toggleNaturalDirection() {
    const bool on = naturalDirectionSwitch->isOn();
    // No apply callback is given, so only the flag and the preference change.
    storeInputSwitch(inputController_.get(), on, &InputController::naturalDirectionEnabled, "naturalDirectionEnabled");
    setStatus(on ? L("上下手势已使用自然方向") : L("上下手势已关闭自然方向"));
}

void MainWindowController::toggleMouse() {
    const bool on = mouseSwitch->isOn();
    // The mouse monitor is refreshed so that it follows the new flag.
    storeInputSwitch(inputController_.get(), on, &InputController::mouseEnabled, "mouseEnabled",
                     [](InputController& input) { input.updateMouseMonitor(); });
    setStatus(on ? L("标题栏鼠标布局面板已开启") : L("标题栏鼠标布局面板已关闭"));
}

void MainWindowController::toggleEdgeSnap() {
    const bool on = edgeSnapSwitch->isOn();
    storeInputSwitch(inputController_.get(), on, &InputController::edgeSnapEnabled, "edgeSnapEnabled");
    setStatus(on ? L("窗口边缘贴靠已开启") : L("窗口边缘贴靠已关闭"));
}

void MainWindowController::toggleQuickLaunch() {
    const bool on = quickLaunchSwitch->isOn();
    // The preference key is shared with the long-press destination preference. The lambda captures
    // on by value, so the panel is hidden only when the feature is turned off.
    storeInputSwitch(inputController_.get(), on, &InputController::quickLaunchEnabled,
                     LongPressDestinationPreference::quickLaunchEnabledKey, [on](InputController& input) {
                         input.updateMouseMonitor();
                         if (!on) input.quickLaunchPanel().panel()->orderOut();
                     });
    setStatus(on ? L("菜单栏快捷启动已开启") : L("菜单栏快捷启动已关闭"));
}

void MainWindowController::toggleWorkspaceMemory() {
    const bool on = workspaceMemorySwitch->isOn();
    // No input controller flag exists for this feature. Only the preference is stored, and the
    // dependent workspace controls are then re-enabled or disabled.
    defaults().set("workspaceMemoryEnabled", on);
    updateWorkspaceControlsState();
    setStatus(on ? L("窗口记忆已开启") : L("窗口记忆已关闭"));
}

void MainWindowController::toggleQuickLaunchLongPress() {
    const bool on = quickLaunchLongPressSwitch->isOn();
    // Turning this on takes the long-press destination from whichever feature held it, including
    // Selvane.
    if (on) {
        LongPressDestinationPreference::set(LongPressDestination::quickLaunch);
    } else if (LongPressDestinationPreference::current() == LongPressDestination::quickLaunch) {
        // A long press given to the selection bar is not this switch's to take back.
        LongPressDestinationPreference::set(LongPressDestination::disabled);
    }
    // Any quick-launch long press in progress and the Selvane panel are dropped before the
    // switches are resynced.
    resetQuickLaunchLongPress(inputController_.get());
    if (inputController_) inputController_->selvanePanel().hide();
    // The Selvane long-press switch mirrors the stored destination, because turning this switch on
    // may have just taken the destination away from Selvane.
    selvaneLongPressSwitch->setOn(LongPressDestinationPreference::current() == LongPressDestination::selvane);
    if (inputController_) inputController_->quickLaunchLongPressEnabled = on;
    // When the switch is off, the reset runs again once the controller flag has been cleared.
    if (!on) resetQuickLaunchLongPress(inputController_.get());
    setStatus(on ? L("左键长按快捷启动已开启") : L("左键长按快捷启动已关闭"));
}

void MainWindowController::toggleSelvaneLongPress() {
    // This mirrors toggleQuickLaunchLongPress: turning off clears the destination only if Selvane
    // holds it.
    if (selvaneLongPressSwitch->isOn()) {
        LongPressDestinationPreference::set(LongPressDestination::selvane);
    } else if (LongPressDestinationPreference::current() == LongPressDestination::selvane) {
        LongPressDestinationPreference::set(LongPressDestination::disabled);
    }
    resetQuickLaunchLongPress(inputController_.get());
    if (inputController_) inputController_->selvanePanel().hide();
    const bool selvane = LongPressDestinationPreference::current() == LongPressDestination::selvane;
    // When Selvane wins the destination, the quick launch long press is forced off in the switch,
    // in the controller flag and in any press under way.
    if (selvane) {
        quickLaunchLongPressSwitch->setOn(false);
        if (inputController_) inputController_->quickLaunchLongPressEnabled = false;
        resetQuickLaunchLongPress(inputController_.get());
    }
    setStatus(selvane ? byLanguage("长按呼出 Selvane 已开启，快捷启动长按已关闭",
                                   "Long-press Selvane is on. Long-press Quick Launch is off.")
                      : byLanguage("长按呼出 Selvane 已关闭", "Long-press Selvane is off."));
}

void MainWindowController::toggleSelvane() {
    const bool on = selvaneSwitch->isOn();
    // The lambda sets the controller flag and refreshes the mouse monitor, hiding the panel when
    // disabled. It then stores the new key and removes the legacy key, so only the current key
    // remains.
    auto apply = [this](bool enabled) {
        if (inputController_) {
            inputController_->selvaneEnabled = enabled;
            inputController_->updateMouseMonitor();
            if (!enabled) inputController_->selvanePanel().hide();
        }
        defaults().set(SelvanePreferences::enabledKey, enabled);
        defaults().removeObject(SelvanePreferences::legacyEnabledKey);
    };
    if (on && !isAccessibilityTrusted()) {
        // The bar reads other applications' text: without trust it is refused outright.
        selvaneSwitch->setOn(false);
        apply(false);
        presentAccessibilityPermissionPrompt();
        return;
    }
    apply(on);
    setStatus(on ? L("Selvane 已开启") : L("Selvane 已关闭"));
}

void MainWindowController::toggleSelvaneAction(const Control& sender) {
    // Selvane actions keep at least one entry. The boxes are reticked from the preference just
    // written.
    if (!toggleListItem(sender, allSelvaneActions, SelvanePreferences::enabledActions(), selvaneActionFromRawValue,
                        SelvanePreferences::enabledActionsKey, 1)) {
        return;
    }
    showEnabled(selvaneActionButtons, SelvanePreferences::enabledActions());
}

void MainWindowController::toggleSelvaneTool(const Control& sender) {
    // Tools have a minimum of 0, so every tool may be turned off.
    if (!toggleListItem(sender, allSelvaneTools, SelvanePreferences::enabledTools(), selvaneToolFromRawValue,
                        SelvanePreferences::enabledToolsKey, 0)) {
        return;
    }
    showEnabled(selvaneToolButtons, SelvanePreferences::enabledTools());
}

void MainWindowController::toggleNewFileType(const Control& sender) {
    // New file types keep at least one entry. Only a status follows; no boxes are reticked here.
    if (!toggleListItem(sender, allNewFileTypes, NewFilePreferences::selectedTypes(), newFileTypeFromRawValue,
                        NewFilePreferences::typesKey, 1)) {
        return;
    }
    setStatus(L("新建文件类型已更新"));
}

void MainWindowController::toggleSelvaneChromeStyle(const Control& sender) {
    const bool on = isOn(sender);
    // The choice is stored first. The setup guide is shown only when enhanced reading is turned
    // on.
    defaults().set("selvaneChromeStyleEnabled", on);
    if (!on) {
        setStatus(byLanguage("已关闭 Chrome 增强读取，保留基础读取",
                             "Enhanced Chrome reading is off. Basic reading remains available."));
        return;
    }
    setStatus(byLanguage("已选择 Chrome 增强读取，请按引导手动设置权限",
                         "Enhanced Chrome reading selected. Follow the setup guide to grant the required permissions."));
    showSelvaneTextStyleGuide();
}

// Shows a modal guide with four buttons. The first opens the browser, the second and third open
// privacy panes, and Close or any other response does nothing.
void MainWindowController::showSelvaneTextStyleGuide() {
    auto alert = Alert::make();
    alert->alertStyle = AlertStyle::informational;
    alert->icon = ApplicationIcon::image();
    alert->messageText = byLanguage("文字信息读取 · 开启引导", "Text Details: Setup Guide");
    alert->informativeText = byLanguage(
        "基础读取\n在系统设置 → 隐私与安全性 → 辅助功能中允许塔洛梅。基础读取不需要开启 Chrome 的 JavaScript "
        "开关，但部分页面可能不提供字体、字号、粗细或颜色。\n\nChrome 增强读取（可选）\n1. 在主界面 Selvane "
        "中勾选“Chrome 增强读取”。\n2. 打开 Chrome，在屏幕顶部菜单栏选择：显示 → 开发者 → 允许 Apple 事件中的 "
        "JavaScript。\n英文菜单：View → Developer → Allow JavaScript from Apple Events。\n3. "
        "回到网页重新选中文字。如系统询问是否允许塔洛梅控制 Chrome，选择允许；此前拒绝过，可在系统设置 → "
        "隐私与安全性 → 自动化中允许塔洛梅控制 Google Chrome。未发起过请求时，列表中可能还没有这一项。\n\n通过 "
        "Selvane 的“字体信息”面板查看读取结果。勾选应用内选项不代表上述权限已经开启，也不保证所有网页都能读取。"
        "增强读取的字体为网页 CSS 字体族，字号单位为 px。\n\n安全提示：Chrome 此开关允许获准控制它的应用通过 "
        "Apple 事件执行网页 JavaScript，不只对塔洛梅有效。请按需开启；不再需要时可在同一菜单关闭。"
        "关闭本应用的增强读取不会替你关闭 Chrome 开关。",
        "Basic reading\nAllow Tallowmere in System Settings > Privacy & Security > Accessibility. Basic reading "
        "does not require Chrome's JavaScript option. Some pages may not expose a font, size, weight, or "
        "color.\n\nEnhanced Chrome Reading (Optional)\n1. Select Enhanced Chrome Reading in Selvane settings.\n2. "
        "In Chrome's menu bar, choose View > Developer > Allow JavaScript from Apple Events.\n3. Select the "
        "webpage text again. If macOS asks whether Tallowmere may control Chrome, allow it only if you want this "
        "feature. If you previously denied access, review System Settings > Privacy & Security > Automation. "
        "Chrome may not appear there until a request has been made.\n\nView the results in Selvane's Font Info "
        "panel. Selecting the app option does not grant these permissions or guarantee that every webpage can be "
        "read. Enhanced reading reports CSS font families and font sizes in px.\n\nSecurity: Chrome's option "
        "allows apps with permission to control Chrome to run webpage JavaScript through Apple Events; it is not "
        "limited to Tallowmere. Enable it only when needed. To turn it off, use the same Chrome menu. Turning off "
        "enhanced reading in this app does not turn off Chrome's option.");
    alert->addButton(byLanguage("打开 Chrome", "Open Chrome"));
    alert->addButton(byLanguage("自动化设置", "Automation Settings"));
    alert->addButton(byLanguage("辅助功能设置", "Accessibility Settings"));
    alert->addButton(byLanguage("关闭", "Close"));
    const auto response = alert->runModal();
    auto& workspace = DesktopLink::desktop().workspace();
    if (response == ModalResponses::alertFirstButton) {
        // The browser is looked up by its bundle identifier. If it is missing, only a status is
        // set.
        auto chrome = workspace.urlForApplication("com.google.Chrome");
        if (!chrome) {
            setStatus(byLanguage("未找到 Google Chrome，请安装后按开启引导设置",
                                 "Google Chrome was not found. Install it, then follow the setup guide."));
            return;
        }
        // The completion callback holds only a weak reference, so it does nothing once the
        // controller is gone.
        std::weak_ptr<MainWindowController> weak = std::static_pointer_cast<MainWindowController>(shared_from_this());
        workspace.openApplication(*chrome, OpenConfiguration{.activates = true},
                                  [weak](Result<std::shared_ptr<RunningApplication>> opened) {
                                      auto self = weak.lock();
                                      // The callback acts only on failure. It shows the error in
                                      // an alert and in the status, then refreshes the permission
                                      // state.
                                      if (!self || opened) return;
                                      auto failure = Alert::make();
                                      failure->messageText = opened.error().message;
                                      failure->runModal();
                                      self->setStatus(opened.error().message);
                                      self->refreshPermission();
                                  });
        return;
    }
    // Picks the privacy pane anchor from the response. Close leaves it null, and the method
    // returns.
    const char* anchor = response == ModalResponses::alertSecondButton  ? "Privacy_Automation"
                         : response == ModalResponses::alertThirdButton ? "Privacy_Accessibility"
                                                                        : nullptr;
    if (!anchor) return;
    // The anchor is appended to the security preference URL. If that URL cannot be opened, the
    // status tells the person to open Privacy & Security by hand.
    if (!workspace.openURL(std::string("x-apple.systempreferences:com.apple.preference.security?") + anchor)) {
        setStatus(byLanguage("请手动打开系统设置 → 隐私与安全性，按引导开启权限",
                             "Open System Settings > Privacy & Security and follow the guide to grant permissions."));
    }
}

void MainWindowController::changeThemeMode() {
    const auto index = themePopup->indexOfSelectedItem();
    // An empty selection or an index past the known modes is ignored, and nothing is stored.
    if (!index || *index >= AppearancePreferences::allThemeModes.size()) return;
    const auto mode = AppearancePreferences::allThemeModes[*index];
    defaults().set(AppearancePreferences::themeModeKey, std::string(AppearancePreferences::rawValue(mode)));
    AppearancePreferences::applyTheme();
    // The status title uses the same index as the mode. For example, index 1 picks the second
    // title, which is localized before it is formatted.
    static constexpr const char* titles[] = {"跟随系统", "浅色", "深色"};
    setStatus(formatTemplate(L("外观已切换为：%@"), std::string(L(titles[*index]))));
}

void MainWindowController::changeOutlineColor() {
    AppearancePreferences::setOutlineColor(outlineColorWell->color());
    setStatus(L("框线颜色已更新"));
}

void MainWindowController::changeStatusBarIconStyle() {
    const auto index = statusIconPopup->indexOfSelectedItem();
    // The same bounds guard as for themes applies; an out-of-range index changes nothing.
    if (!index || *index >= StatusBarIconPreference::allStyles.size()) return;
    const auto style = StatusBarIconPreference::allStyles[*index];
    StatusBarIconPreference::setStyle(style);
    // The preview is redrawn after the style is stored, so it shows the new style.
    updateStatusIconPreview();
    setStatus(formatTemplate(L("状态栏图标已切换为：%@"), StatusBarIconPreference::title(style)));
}

// The popup, reset and step all pass through here, so storage, the live palette, the preview, the
// popup and the status stay in step.
void MainWindowController::selectDialTheme(WindowDialTheme theme) {
    WindowDialThemePreference::store(theme);
    if (inputController_) {
        // The live palette is updated only when an input controller exists; the stored theme
        // applies in every case.
        const auto& palette = inputController_->mousePalette().paletteView();
        palette->setTheme(theme);
        palette->setNeedsDisplay();
    }
    dialThemePreviewView->setTheme(theme);
    dialThemePreviewView->setNeedsDisplay();
    // Reselecting the popup keeps it in step when the change comes from reset or step rather than
    // from the popup itself.
    dialThemePopup->selectItem(position(theme));
    setStatus(L("表盘样式已更新"));
}

void MainWindowController::changeDialTheme() {
    const auto index = dialThemePopup->indexOfSelectedItem();
    // The bound is the theme table's length, so an index past it changes nothing.
    if (!index || *index >= windowDialThemeCount) return;
    selectDialTheme(windowDialThemeTable[*index].theme);
}

// Reset always means the first entry of the theme table.
void MainWindowController::resetDialTheme() { selectDialTheme(windowDialThemeTable[0].theme); }

void MainWindowController::stepDialTheme(int step) {
    // An unknown stored theme reads as the first.
    const auto count = static_cast<long>(windowDialThemeCount);
    const auto index = static_cast<long>(position(WindowDialThemePreference::stored()));
    // The double modulo wraps negative steps. With 5 themes, index 0 and step -1 gives (-1 % 5 +
    // 5) % 5 = 4, the last theme. Index 4 with step +1 gives 0.
    const auto next = ((index + step) % count + count) % count;
    selectDialTheme(windowDialThemeTable[static_cast<std::size_t>(next)].theme);
}

void MainWindowController::toggleLaunchAtLogin() {
    const bool desired = launchSwitch->isOn();
    const auto result = LaunchAtLoginManager::setEnabled(desired);
    // The switch is reset to what the manager reports after the call, so a failed change leaves it
    // showing the actual state.
    launchSwitch->setOn(LaunchAtLoginManager::isEnabled());
    // On failure, the error is shown in an alert and the status, and the permission state is
    // refreshed.
    if (!result) {
        auto failure = Alert::make();
        failure->messageText = result.error().message;
        failure->runModal();
        setStatus(result.error().message);
        refreshPermission();
        return;
    }
    setStatus(desired ? L("已设为登录时自动启动") : L("已关闭登录时自动启动"));
}

void MainWindowController::openFinderExtensionSettings() {
    auto alert = Alert::make();
    alert->alertStyle = AlertStyle::informational;
    alert->icon = ApplicationIcon::image();
    alert->messageText = byLanguage("启用 Finder 工具栏与右键菜单", "Enable the Finder Toolbar and Context Menu");
    alert->informativeText = byLanguage(
        "第一步：在系统设置 → 通用 → 登录项与扩展 → 文件提供程序中，开启“塔洛梅百宝箱”。部分系统版本将此分类显示为"
        "“Finder 扩展”。\n\n第二步：回到 Finder，右键顶部工具栏，选择“自定工具栏”，将塔洛梅应用图标拖入工具栏。\n\n"
        "如果开关已经开启，无需重复设置，请关闭并重新打开“自定工具栏”。工具栏位置需要你手动选择，应用不会替你更改。",
        "Step 1: In System Settings > General > Login Items & Extensions > File Providers, enable Tallowmere. On "
        "some macOS versions, this category is called Finder Extensions.\n\nStep 2: In Finder, right-click the "
        "toolbar, choose Customize Toolbar, and drag the Tallowmere icon onto it.\n\nIf the extension is already "
        "enabled, reopen Customize Toolbar. You choose its position; the app will not rearrange your toolbar.");
    alert->addButton(L("去设置"));
    alert->addButton(L("取消"), AlertButtonRole::cancel);
    // Only the first button continues; cancel or any other response leaves everything unchanged.
    if (alert->runModal() != ModalResponses::alertFirstButton) return;
    const std::string url(LaunchAtLoginManager::loginItemsSettingsURL);
    // The login items URL is opened in the System Settings app first. If that fails, the callback
    // opens the same URL the default way.
    DesktopLink::desktop().workspace().openURLs(
        {url}, "/System/Applications/System Settings.app", OpenConfiguration{.activates = true},
        [url](Result<std::shared_ptr<RunningApplication>> opened) {
            if (!opened) DesktopLink::desktop().workspace().openURL(url);
        });
    // The status is set right away; it does not wait for the open to finish.
    setStatus(L("请在 Finder 的快速操作中使用塔洛梅右键功能"));
}

}  // namespace tallowmere
