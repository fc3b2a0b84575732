/*
 * Drives the program on a simulated desktop where it starts without accessibility trust, and
 * checks how the main window reacts once trust arrives. The fixture revokes trust, adds another
 * application's window, launches and lets the launch settle. Tests then click controls, advance
 * simulated time and read the window's labels, permission dot, permission button and poll state.
 * Trust reaches the window either from the simulated System Settings page while a poll runs, or
 * from the next activation of the application after a poll has expired. A last test maps settings
 * page addresses to the titles the simulated System Settings shows.
 */
#include <gtest/gtest.h>

#include "app/app_delegate_fixture.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/workspace.h"
#include "windows/input_controller.h"

namespace tallowmere::testing {
namespace {

using platform::AXRect;
using platform::SimulatedWindow;
namespace SystemSettingsApplication = platform::SystemSettingsApplication;

// The note carried by titles of features that need trust; markedTitles counts the labels that
// still show it.
constexpr const char* marker = "（需授权）";

// A person who has not yet trusted the program, with an editor's window
// below where System Settings opens.
class AccessibilityGrantTest : public AppDelegateTest {
protected:
    AccessibilityGrantTest() {
        // Trust is revoked before launch, so the main window is built in its untrusted state.
        setup.grantAccessibility(false);
        editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = AXRect{100, 600, 500, 250}});
        // runUntilIdle lets the launch's scheduled work finish before any test reads the window.
        launch();
        runUntilIdle();
    }
    MainWindowController& controller() { return *delegate().mainWindowController(); }

    std::shared_ptr<SimulatedWindow> settingsWindow() { return SystemSettingsApplication::settingsWindow(desktop); }
    // Every label of the main window whose text still carries the note.
    int markedTitles() {
        // The walk is depth-first over every subview at any depth, so labels nested inside cards
        // are counted too; std::function is used because the lambda calls itself.
        int count = 0;
        std::function<void(platform::View&)> visit = [&](platform::View& view) {
            for (const auto& child : view.subviews()) {
                auto* label = dynamic_cast<platform::Label*>(child.get());
                if (label && label->stringValue().find(marker) != std::string::npos) ++count;
                visit(*child);
            }
        };
        visit(*controller().window()->contentView());
        return count;
    }

    std::shared_ptr<SimulatedWindow> editor;
};

TEST_F(AccessibilityGrantTest, GrantingTrustInSystemSettingsStartsTheGesturesWithinHalfASecond) {
    auto& window = controller();
    // Preconditions of the untrusted state: some titles carry the note, the dot is shown and the
    // button is fully opaque.
    ASSERT_GT(markedTitles(), 0);
    ASSERT_FALSE(window.permissionDotView->isHidden());
    ASSERT_EQ(window.permissionButton->alphaValue(), 1);

    window.gestureSwitch->performClick();  // the person turns it off
    window.gestureSwitch->performClick();  // and on again: without trust, that asks
    EXPECT_EQ(window.statusText(), "请在系统设置中允许 塔洛梅百宝箱，然后返回本应用。");
    // The trust prompt appears only after a short delay, so time must pass before it is looked
    // for.
    advance(0.2);
    auto prompt = SystemSettingsApplication::promptWindow(desktop);
    ASSERT_TRUE(prompt) << "the system's trust prompt is shown";

    mouse.clickElement(*prompt, "Open System Settings");
    // System Settings takes some simulated time to open its page after the prompt's button.
    advance(0.6);
    auto settings = settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), "Privacy & Security › Accessibility");
    EXPECT_NE(settings->content().find("○ Off"), std::string::npos);
    EXPECT_FALSE(SystemSettingsApplication::promptWindow(desktop)) << "the prompt went with its answer";

    // Clicking the row named after the current application switches it on, and that switch is what
    // grants trust in the simulation.
    mouse.clickElement(*settings, desktop.currentApplication().name());
    ASSERT_TRUE(desktop.accessibility().isProcessTrusted());
    EXPECT_NE(settings->content().find("● On"), std::string::npos);
    // Half a second is the bound the test name sets for the running poll to notice the grant.
    advance(0.5);
    EXPECT_EQ(window.permissionLabel->stringValue(), "辅助功能已授权");
    EXPECT_TRUE(window.permissionDotView->isHidden());
    EXPECT_EQ(window.permissionButton->alphaValue(), 0) << "the button keeps its place but is no longer seen";
    EXPECT_FALSE(window.permissionButton->isEnabled());
    EXPECT_EQ(markedTitles(), 0);
    // Once trust has been seen the poll stops, so no timer is left running.
    EXPECT_FALSE(window.isPollingForPermission());

    window.window()->performClose();  // the person closes the main window, then swipes on the editor
    // The swipe happens with the main window closed, so the gestures must run independently of
    // that window.
    mouse.moveTo(mouse.titleBarPoint(*editor));
    trackpad.swipe(SwipeDirection::right, 60);
    EXPECT_EQ(editor->frame(), AXRect(720, 24, 720, 876)) << "a two-finger swipe places another application's window";
}

TEST_F(AccessibilityGrantTest, TheActivationAfterAnExpiredPollPicksTrustUp) {
    auto& window = controller();
    window.permissionButton->performClick();
    // The poll is timed from the second press: still running after 59.9 seconds, over after 60.1.
    window.permissionButton->performClick();  // pressed again: still one poll, from the second press
    ASSERT_TRUE(window.isPollingForPermission());
    advance(59.9);
    EXPECT_TRUE(window.isPollingForPermission());
    advance(0.2);
    EXPECT_FALSE(window.isPollingForPermission()) << "a poll lasts one minute";

    // Granted after the poll expired, trust is noticed by nothing for five seconds: the label
    // still reads untrusted and gestures stay off.
    setup.grantAccessibility();
    advance(5);
    EXPECT_EQ(window.permissionLabel->stringValue(), "辅助功能未授权");
    EXPECT_FALSE(delegate().inputController()->gestureEnabled);

    // Activating another application and then this one again is the activation that makes the
    // program check trust again.
    desktop.activate(*editor->application());
    application.activate(true);
    EXPECT_EQ(window.permissionLabel->stringValue(), "辅助功能已授权");
    EXPECT_TRUE(delegate().inputController()->gestureEnabled);
    EXPECT_EQ(markedTitles(), 0);
}

TEST_F(AccessibilityGrantTest, SettingsPagesAreNamedByTheirAddress) {
    struct Case {
        const char* url;
        const char* title;
    } cases[] = {
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
         "Privacy & Security › Accessibility"},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation", "Privacy & Security › Automation"},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Unknown", "Privacy & Security"},
        {"x-apple.systempreferences:com.apple.LoginItems-Settings.extension", "General › Login Items & Extensions"},
        {"x-apple.systempreferences:com.apple.Desktop-Settings.extension?Window", "Desktop & Dock › Windows"},
        {"x-apple.systempreferences:com.apple.nothing.here", "System Settings"},
        {"https://example.com", "System Settings"},
    };
    // A known pane with a known anchor gets both names; an unknown anchor falls back to the pane's
    // name; an unknown pane or an address outside the settings scheme gets the generic title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SystemSettingsApplication::pageTitle(c.url), c.title);
    }
    // Opening a page other than Accessibility through the workspace shows that page but leaves
    // trust unchanged.
    EXPECT_TRUE(desktop.workspace().openURL(cases[3].url));
    advance(0.6);
    ASSERT_TRUE(settingsWindow());
    EXPECT_EQ(settingsWindow()->title(), cases[3].title);
    EXPECT_FALSE(desktop.accessibility().isProcessTrusted()) << "only the Accessibility page grants trust";
}

}  // namespace
}  // namespace tallowmere::testing
