// Screen Recording as a person grants it on a Mac: the first request shows
// the system's prompt, whose button opens System Settings, where the
// program's switch turns the permission on and off for the rest of the run.
#include <optional>
#include <string>

#include "app_delegate_fixture.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/png.h"
#include "support/desktop/screen_pictures.h"
#include "windows/window_pin_controller.h"

namespace tallowmere::testing {
namespace {

using platform::AXRect;
using platform::SimulatedWindow;
namespace SystemSettingsApplication = platform::SystemSettingsApplication;

// Title of the status-menu item that pins the front window.
constexpr const char* pinItem = "钉住当前窗口（只读镜像）";

class ScreenRecordingPermissionTest : public AppDelegateTest {
protected:
    // Accessibility is granted and the browser window added before launch, so the app starts with
    // a front window to pin.
    ScreenRecordingPermissionTest() {
        setup.grantAccessibility();
        browser = setup.addFrontWindow({.bundleIdentifier = "com.example.browser", .name = "Browser"},
                                       {.title = "Page", .frame = AXRect{920, 150, 480, 360}});
        launch({"--finder-action"});
        runUntilIdle();
    }

    std::shared_ptr<SimulatedWindow> settingsWindow() { return SystemSettingsApplication::settingsWindow(desktop); }
    std::optional<platform::Bitmap> screenshotOfBrowser() { return screenshotFromStatusMenu(browser->screenFrame()); }

    std::shared_ptr<SimulatedWindow> browser;
};

TEST_F(ScreenRecordingPermissionTest, SwitchedOnInSystemSettingsThePinAndTheScreenshotSeeTheWindow) {
    chooseFromStatusMenu(pinItem);
    ASSERT_EQ(alerts.count(), 1u);
    // Without the permission, the first pin fails with this alert and requests access.
    EXPECT_EQ(alerts.last().informativeText, "请在系统设置中允许屏幕与系统音频录制，然后重新钉住窗口。");
    // 0.2 s gives the system prompt time to appear.
    advance(0.2);
    auto prompt = SystemSettingsApplication::promptWindow(desktop, SystemSettingsApplication::Prompt::screenRecording);
    ASSERT_TRUE(prompt) << "the first request shows the system's prompt";
    // The prompt names the running application.
    EXPECT_NE(prompt->content().find(desktop.currentApplication().name() + " would like to record"), std::string::npos);

    mouse.clickElement(*prompt, "Open System Settings");
    // 0.6 s lets System Settings open on its page.
    advance(0.6);
    auto settings = settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), "Privacy & Security › Screen & System Audio Recording");
    EXPECT_NE(settings->content().find("○ Off"), std::string::npos);
    // Clicking the application's name toggles its switch; the window server then grants capture
    // access.
    mouse.clickElement(*settings, desktop.currentApplication().name());
    EXPECT_TRUE(desktop.windowServer().preflightScreenCaptureAccess());
    EXPECT_NE(settings->content().find("● On"), std::string::npos);

    // Back to the browser, as a person would before pinning it.
    mouse.click(mouse.titleBarPoint(*browser));
    chooseFromStatusMenu(pinItem);
    // The count stays at 1: the second pin adds no alert.
    ASSERT_EQ(alerts.count(), 1u) << alerts.last().informativeText;
    const auto& pinned = delegate().windowPinController()->pinnedWindow;
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->title, "Page");

    // The window with its title, buttons and body (under its pin), where a
    // capture without the permission shows the desktop behind it.
    const auto seen = screenPicture(browser->screenFrame());
    const auto picture = screenshotOfBrowser();
    ASSERT_TRUE(picture) << "the screenshot is saved";
    ASSERT_EQ(picture->pixelsWide(), seen.pixelsWide());
    ASSERT_EQ(picture->pixelsHigh(), seen.pixelsHigh());
    EXPECT_TRUE(picture->pixels() == seen.pixels()) << "the screenshot is not what the screen shows";
}

TEST_F(ScreenRecordingPermissionTest, SwitchedOffTheScreenshotSaysWhyAndThePromptCameOnce) {
    // Capture starts allowed, so the pin succeeds and no prompt has been shown yet.
    desktop.windowServer().setScreenCaptureAllowed(true);
    chooseFromStatusMenu(pinItem);
    ASSERT_TRUE(delegate().windowPinController()->pinnedWindow);

    // The person turns it off in System Settings while the pin runs.
    desktop.workspace().openURL(SystemSettingsApplication::screenRecordingPageURL);
    advance(0.6);
    auto settings = settingsWindow();
    ASSERT_TRUE(settings);
    // The same click on the application's name now turns the switch off.
    mouse.clickElement(*settings, desktop.currentApplication().name());
    ASSERT_FALSE(desktop.windowServer().preflightScreenCaptureAccess());
    // 0.1 s lets the pin controller notice the loss and drop the pin.
    advance(0.1);
    EXPECT_FALSE(delegate().windowPinController()->pinnedWindow) << "the mirror can no longer see the window";

    // The first attempt shows the prompt, which is denied; the second must not show it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::size_t before = alerts.count();
        EXPECT_FALSE(screenshotOfBrowser()) << "nothing is saved without the permission";
        ASSERT_EQ(alerts.count(), before + 1);
        EXPECT_EQ(alerts.last().messageText, "无法截图");
        EXPECT_EQ(alerts.last().informativeText, "请在系统设置中允许屏幕与系统音频录制，然后重新截图。");
        EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"打开系统设置", "取消"}));
        EXPECT_EQ(panels.screenAreaCount(), 0) << "no area is asked for";
        advance(0.2);
        auto prompt = SystemSettingsApplication::promptWindow(desktop, SystemSettingsApplication::Prompt::screenRecording);
        if (attempt == 0) {
            ASSERT_TRUE(prompt) << "the first request prompts";
            mouse.clickElement(*prompt, "Deny");
        } else {
            EXPECT_FALSE(prompt) << "the prompt is shown once, as on the Mac";
        }
    }

    // The alert's first button opens the page where the switch is.
    alerts.answer(platform::ModalResponses::alertFirstButton);
    EXPECT_FALSE(screenshotOfBrowser());
    advance(0.6);
    ASSERT_TRUE(settingsWindow());
    EXPECT_EQ(settingsWindow()->title(), "Privacy & Security › Screen & System Audio Recording");
}

}  // namespace
}  // namespace tallowmere::testing
