/*
 * Checks the main window's settings controls with the program launched the way a person starts it.
 * start() sets accessibility trust, launches and runs until idle, so the delegate's main window
 * controller exists. Each check first writes stored defaults and calls refreshRuntimeState, so
 * switches, check boxes and InputController flags pick up that state before a click or key press.
 * It then compares the stored defaults, the control's state, InputController flags, trust prompt
 * counts and the status label. That order matters: a click flips what the last refresh showed.
 */
#include <gtest/gtest.h>

#include "app/app_delegate_fixture.h"
#include "platform/desktop/login_item_service.h"
#include "platform/ui/event_monitors.h"
#include "quicklaunch/quick_launch_panel.h"
#include "windows/input_controller.h"
#include "windows/mouse_snap_palette.h"
#include "windows/window_dial_theme.h"

namespace tallowmere::testing {
namespace {

using platform::ControlState;
using platform::PropertyValue;

using SwitchField = const std::shared_ptr<StandardGreenSwitch> MainWindowController::*;

// Status text expected in place of a row's own message whenever switching on without trust
// triggers a trust prompt.
constexpr const char* trustPromptStatus = "请在系统设置中允许 塔洛梅百宝箱，然后返回本应用。";

// The program as the person starts it: the main window opens by itself.
class SettingsSwitchesTest : public AppDelegateTest {
protected:
    // Trust is set before launch, so the first runtime state the controller reads already reflects
    // it.
    MainWindowController& start(bool trusted = true) {
        setup.grantAccessibility(trusted);
        launch();
        runUntilIdle();
        return *delegate().mainWindowController();
    }
    InputController& input() { return *delegate().inputController(); }
    std::optional<std::string> storedString(std::string_view key) { return defaults().string(key); }
    // A missing array comes back as {"<absent>"}, so an expected empty list only matches a key
    // that holds an empty array, not a removed key.
    std::vector<std::string> storedList(std::string_view key) {
        return defaults().stringArray(key).value_or(std::vector<std::string>{"<absent>"});
    }
};

TEST_F(SettingsSwitchesTest, PermissionSwitchesStoreTheirChoiceAndRunOnlyWithTrust) {
    // Each row pairs a switch with its defaults key and, through flag, the InputController member
    // it drives. heldOffWithoutTrust marks flags that stay false without trust even when the
    // stored choice is on.
    struct Row {
        const char* what;
        SwitchField field;
        const char* key;
        bool InputController::*flag;  // none for window memory
        bool heldOffWithoutTrust;
        const char* statusOn;
        const char* statusOff;
    } rows[] = {
        {"gestures", &MainWindowController::gestureSwitch, "gestureEnabled", &InputController::gestureEnabled, true,
         "触控板手势已开启", "触控板手势已关闭"},
        {"natural direction", &MainWindowController::naturalDirectionSwitch, "naturalDirectionEnabled",
         &InputController::naturalDirectionEnabled, false, "上下手势已使用自然方向", "上下手势已关闭自然方向"},
        {"mouse palette", &MainWindowController::mouseSwitch, "mouseEnabled", &InputController::mouseEnabled, true,
         "标题栏鼠标布局面板已开启", "标题栏鼠标布局面板已关闭"},
        {"edge snap", &MainWindowController::edgeSnapSwitch, "edgeSnapEnabled", &InputController::edgeSnapEnabled,
         true, "窗口边缘贴靠已开启", "窗口边缘贴靠已关闭"},
        {"quick-launch long press", &MainWindowController::quickLaunchLongPressSwitch, "longPressDestination",
         &InputController::quickLaunchLongPressEnabled, true, "左键长按快捷启动已开启", "左键长按快捷启动已关闭"},
        {"selection bar", &MainWindowController::selvaneSwitch, "selvaneEnabled", &InputController::selvaneEnabled,
         true, "Selvane 已开启", "Selvane 已关闭"},
        {"window memory", &MainWindowController::workspaceMemorySwitch, "workspaceMemoryEnabled", nullptr, false,
         "窗口记忆已开启", "窗口记忆已关闭"},
    };
    // One controller serves all 28 combinations: seven rows, trusted or not, turned on or off.
    auto& controller = start();
    auto& trust = desktop.accessibility();
    for (const Row& row : rows) {
        for (const bool trusted : {true, false}) {
            for (const bool turnOn : {true, false}) {
                SCOPED_TRACE(std::string(row.what) + (trusted ? ", trusted" : ", untrusted") +
                             (turnOn ? ", turned on" : ", turned off"));
                // The quick-launch long press is stored as a destination string rather than a
                // boolean, so it is preset and checked as text.
                const bool longPress = row.field == &MainWindowController::quickLaunchLongPressSwitch;
                if (longPress) {
                    // The stored value is preset to the opposite of the wanted result, so the
                    // click always flips it.
                    defaults().set(row.key, turnOn ? "disabled" : "quickLaunch");
                } else {
                    defaults().set(row.key, !turnOn);
                }
                trust.setTrusted(trusted);
                // refreshRuntimeState rereads the preset defaults and the trust state; the ASSERT
                // below confirms the switch shows the preset before it is clicked.
                controller.refreshRuntimeState();
                const int prompts = trust.promptCount();
                auto& toggle = *(controller.*row.field);
                ASSERT_EQ(toggle.isOn(), !turnOn);

                toggle.performClick();

                // Only the selection bar switch refuses to turn on without trust. Every other
                // switch stores the choice and prompts for trust instead.
                const bool refused = row.field == &MainWindowController::selvaneSwitch && turnOn && !trusted;
                const bool storedOn = turnOn && !refused;
                EXPECT_EQ(toggle.isOn(), storedOn);
                if (longPress) {
                    EXPECT_EQ(storedString(row.key), turnOn ? "quickLaunch" : "disabled");
                } else {
                    EXPECT_EQ(defaults().storedBoolean(row.key), storedOn);
                }
                if (row.flag) {
                    // For example, edge snap turned on while untrusted stores true, but its flag
                    // stays false because the row is held off without trust. Natural direction in
                    // the same case gets its flag set to true.
                    EXPECT_EQ(input().*row.flag, storedOn && (trusted || !row.heldOffWithoutTrust));
                }
                const bool prompted = !trusted && turnOn;
                EXPECT_EQ(trust.promptCount() - prompts, prompted ? 1 : 0);
                // A prompt replaces the row's own on or off message with the trust request.
                EXPECT_EQ(controller.statusText(), prompted ? trustPromptStatus : (turnOn ? row.statusOn : row.statusOff));
                // The gesture monitor has to follow every change: it exists only while trusted and
                // gestures are enabled.
                EXPECT_EQ(input().hasGestureMonitor(), trusted && input().gestureEnabled);
            }
        }
    }
    // Losing trust after the loop must remove the gesture monitor and switch off the mouse flag,
    // whatever the stored choices are.
    trust.setTrusted(false);
    controller.refreshRuntimeState();
    EXPECT_FALSE(input().hasGestureMonitor());
    EXPECT_FALSE(input().mouseEnabled) << "without trust nothing watches the title bars";
}

TEST_F(SettingsSwitchesTest, QuickLaunchSwitchNeverAsksForTrust) {
    // Starts untrusted so a trust prompt would show in the count; quick launch from the menu bar
    // must work and prompt nothing.
    auto& controller = start(false);
    defaults().set("quickLaunchEnabled", false);
    controller.refreshRuntimeState();
    controller.quickLaunchSwitch->performClick();
    EXPECT_EQ(defaults().storedBoolean("quickLaunchEnabled"), true);
    EXPECT_TRUE(input().quickLaunchEnabled) << "quick launch from the menu bar needs no trust";
    EXPECT_EQ(desktop.accessibility().promptCount(), 0);
    EXPECT_EQ(controller.statusText(), "菜单栏快捷启动已开启");

    // Switched off from the keyboard, an open panel goes with it (a click in
    // the window would close the panel by itself).
    mouse.doubleClick({900, 892});
    // The double click has to have opened the panel, or its closing below would prove nothing.
    ASSERT_TRUE(input().quickLaunchPanel().panel()->isVisible());
    // Giving the switch keyboard focus lets the space key toggle it without a click in the window.
    ASSERT_TRUE(controller.window()->makeFirstResponder(controller.quickLaunchSwitch));
    keyboard.press(platform::KeyCode::space, " ");
    EXPECT_FALSE(controller.quickLaunchSwitch->isOn());
    EXPECT_FALSE(input().quickLaunchPanel().panel()->isVisible());
}

// One key, longPressDestination, holds "quickLaunch", "selvane" or "disabled", so the two
// long-press switches can never both be on.
TEST_F(SettingsSwitchesTest, TheTwoLongPressesExcludeEachOther) {
    auto& controller = start();
    defaults().set("longPressDestination", "quickLaunch");
    controller.refreshRuntimeState();
    ASSERT_TRUE(input().quickLaunchLongPressEnabled);

    // Turning on the selection bar's long press overwrites the destination and clears both the
    // quick-launch switch and its InputController flag.
    controller.selvaneLongPressSwitch->performClick();
    EXPECT_EQ(storedString("longPressDestination"), "selvane");
    EXPECT_FALSE(controller.quickLaunchLongPressSwitch->isOn());
    EXPECT_FALSE(input().quickLaunchLongPressEnabled);
    EXPECT_EQ(controller.statusText(), "长按呼出 Selvane 已开启，快捷启动长按已关闭");

    // A quick-launch switch shown on while the selection bar holds the long
    // press: turning it off leaves the selection bar's long press alone.
    controller.quickLaunchLongPressSwitch->setOn(true);
    // The switch was forced on while the key says "selvane". Turning it off must leave the key
    // alone, because the destination is not the quick-launch switch's to clear.
    controller.quickLaunchLongPressSwitch->performClick();
    EXPECT_EQ(storedString("longPressDestination"), "selvane");
    EXPECT_TRUE(controller.selvaneLongPressSwitch->isOn());

    // Clicking again turns quick launch on and takes the destination back from the selection bar.
    controller.quickLaunchLongPressSwitch->performClick();
    EXPECT_EQ(storedString("longPressDestination"), "quickLaunch");
    EXPECT_FALSE(controller.selvaneLongPressSwitch->isOn());
    EXPECT_TRUE(input().quickLaunchLongPressEnabled);

    controller.selvaneLongPressSwitch->setOn(true);
    // The mirror case: the selection bar switch, shown on while quick launch holds the
    // destination, turns off without touching the key and reports only its own change.
    controller.selvaneLongPressSwitch->performClick();
    EXPECT_EQ(storedString("longPressDestination"), "quickLaunch") << "not the selection bar's to take back";
    EXPECT_EQ(controller.statusText(), "长按呼出 Selvane 已关闭");
}

TEST_F(SettingsSwitchesTest, CheckBoxListsKeepTheirMinimumAndCaseOrder) {
    auto& controller = start();
    auto box = [](const std::vector<std::shared_ptr<platform::Control>>& boxes, std::string_view id) {
        for (const auto& control : boxes) {
            if (control->identifier() == id) return std::static_pointer_cast<platform::Button>(control);
        }
        return std::shared_ptr<platform::Button>();
    };
    std::vector<std::shared_ptr<platform::Control>> actions, tools;
    for (const auto& [key, button] : controller.selvaneActionButtons) actions.push_back(button);
    for (const auto& [key, button] : controller.selvaneToolButtons) tools.push_back(button);
    auto& typeBoxes = controller.professionalOnlyControls;
    // Every action and tool check box must fit in exactly 116 points of width.
    for (const auto* boxes : {&actions, &tools}) {
        for (const auto& control : *boxes) EXPECT_EQ(control->fittingSize().width, 116) << control->identifier();
    }

    // In each case, stored is the list before the click, and expected is the list after it,
    // written in the order each list is always saved in, whatever order it was stored in. For
    // example, actions {"search", "cut"} plus a click on copy saves {"cut", "copy", "search"}.
    // Actions and file types keep at least one entry, while tools may become empty.
    struct Case {
        const char* what;
        const std::vector<std::shared_ptr<platform::Control>>* boxes;
        const char* key;
        std::vector<std::string> stored;
        const char* clicked;
        std::vector<std::string> expected;
        bool boxOnAfter;
    } cases[] = {
        {"the last action stays", &actions, "selvaneEnabledActions", {"copy"}, "copy", {"copy"}, true},
        {"an action joins in case order", &actions, "selvaneEnabledActions", {"search", "cut"}, "copy",
         {"cut", "copy", "search"}, true},
        {"an action leaves", &actions, "selvaneEnabledActions", {"cut", "copy"}, "cut", {"copy"}, false},
        {"the last tool may go", &tools, "selvaneEnabledTools", {"fontInfo"}, "fontInfo", {}, false},
        {"a tool joins in case order", &tools, "selvaneEnabledTools", {"fontInfo"}, "colorPicker",
         {"colorPicker", "fontInfo"}, true},
        {"the last file type stays", &typeBoxes, "newFileTypes", {"md"}, "md", {"md"}, true},
        {"a file type joins in case order", &typeBoxes, "newFileTypes", {"md"}, "txt", {"txt", "md"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyValue::Array stored(c.stored.begin(), c.stored.end());
        defaults().set(c.key, stored);
        auto clicked = box(*c.boxes, c.clicked);
        ASSERT_TRUE(clicked);
        // The box state is set to match the preset list because performClick toggles whatever
        // state the box shows.
        const bool wasOn = std::find(c.stored.begin(), c.stored.end(), c.clicked) != c.stored.end();
        clicked->setState(wasOn ? ControlState::on : ControlState::off);
        clicked->performClick();
        EXPECT_EQ(storedList(c.key), c.expected);
        EXPECT_EQ(clicked->isOn(), c.boxOnAfter);
    }

    // A box the window does not know changes nothing.
    defaults().set("newFileTypes", PropertyValue::Array{"md"});
    // The status is cleared so any message from the unknown box would show.
    controller.statusLabel->setStringValue("");
    auto stranger = platform::Button::makeCheckBox(".pdf", true);
    stranger->setIdentifier("pdf");
    // A box whose identifier matches no action or file type must leave both the list and the
    // status untouched in either handler.
    controller.toggleNewFileType(*stranger);
    controller.toggleSelvaneAction(*stranger);
    EXPECT_EQ(storedList("newFileTypes"), std::vector<std::string>{"md"});
    EXPECT_EQ(controller.statusText(), "");
}

// The dial theme table has 39 entries, indices 0 to 38, and a step wraps modulo that count.
// Stepping back from 0 lands on 38, stepping on from 38 lands on 0, and 3 + 40 wraps to 4. An
// unknown stored name counts as index 0, so +1 gives 1.
TEST_F(SettingsSwitchesTest, DialThemeStepsWrapBothWays) {
    auto& controller = start();
    const auto& table = windowDialThemeTable;
    struct Case {
        const char* what;
        std::string stored;
        int step;
        std::size_t expected;
    } cases[] = {
        {"back from the first", std::string(rawValue(table[0].theme)), -1, 38},
        {"on from the last", std::string(rawValue(table[38].theme)), 1, 0},
        {"a whole turn and one", std::string(rawValue(table[3].theme)), 40, 4},
        {"a theme that no longer exists counts as the first", "vanished", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults().set("windowDialTheme", c.stored);
        // onThemeStep() hands back the preview's step callback, which is called as a step on the
        // preview would call it.
        controller.dialThemePreviewView->onThemeStep()(c.step);
        EXPECT_EQ(storedString("windowDialTheme"), std::string(rawValue(table[c.expected].theme)));
        EXPECT_EQ(controller.dialThemePopup->indexOfSelectedItem(), c.expected);
        EXPECT_EQ(controller.dialThemePreviewView->theme(), table[c.expected].theme);
        // The new theme must reach the mouse palette as well as the preview, the pop-up and the
        // stored default.
        EXPECT_EQ(input().mousePalette().paletteView()->theme(), table[c.expected].theme);
        EXPECT_EQ(controller.statusText(), "表盘样式已更新");
    }
}

TEST_F(SettingsSwitchesTest, PopUpsWithoutASelectionChangeNothing) {
    auto& controller = start();
    defaults().set("themeMode", "dark");
    defaults().set("statusBarIconStyle", "pixel");
    defaults().set("windowDialTheme", "glass");
    controller.statusLabel->setStringValue("");
    for (const auto& popup : {controller.themePopup, controller.statusIconPopup, controller.dialThemePopup}) {
        // With no item selected, sendAction must leave every stored value and the status
        // unchanged.
        popup->selectItem(std::nullopt);
        popup->sendAction();
    }
    EXPECT_EQ(storedString("themeMode"), "dark");
    EXPECT_EQ(storedString("statusBarIconStyle"), "pixel");
    EXPECT_EQ(storedString("windowDialTheme"), "glass");
    EXPECT_EQ(controller.statusText(), "");

    // Item 1 of the theme pop-up stores "light", and item 2 of the status icon pop-up stores
    // "outline".
    controller.themePopup->selectItem(1);
    controller.themePopup->sendAction();
    EXPECT_EQ(storedString("themeMode"), "light");
    EXPECT_EQ(controller.statusText(), "外观已切换为：浅色");
    controller.statusIconPopup->selectItem(2);
    controller.statusIconPopup->sendAction();
    EXPECT_EQ(storedString("statusBarIconStyle"), "outline");
}

TEST_F(SettingsSwitchesTest, AFailingLoginItemShowsAnAlertAndTheRealState) {
    auto& controller = start();
    // The shared login item service keeps this failure until it is cleared below, so every
    // registration in between fails.
    platform::LoginItemService::shared().setRegistrationFailure(
        platform::Error{platform::ErrorCode::permissionDenied, "Operation not permitted"});
    ASSERT_FALSE(controller.launchSwitch->isOn());
    controller.launchSwitch->performClick();
    // After a failure, the switch is reset to the system's real state, and the error text appears
    // both in an alert and in the status label.
    EXPECT_FALSE(controller.launchSwitch->isOn()) << "the switch shows what the system holds";
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "Operation not permitted");
    EXPECT_EQ(controller.statusText(), "Operation not permitted");

    // With the failure cleared, the same click registers and the switch turns on.
    platform::LoginItemService::shared().setRegistrationFailure(std::nullopt);
    controller.launchSwitch->performClick();
    EXPECT_TRUE(controller.launchSwitch->isOn());
    EXPECT_EQ(controller.statusText(), "已设为登录时自动启动");
}

}  // namespace
}  // namespace tallowmere::testing
