// The privacy pages of the simulated System Settings, as a person uses them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/browser_scripting.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

namespace SystemSettingsApplication = platform::SystemSettingsApplication;
using platform::SimulatedWindow;

// Adds two helpers over the simulated desktop: opening a System Settings page by its URL, and
// reading one line of a window's text so a test can check a switch's state next to a name.
class PrivacySettingsTest : public SimulatedDesktopTest {
protected:
    std::shared_ptr<SimulatedWindow> open(const char* url) {
        EXPECT_TRUE(desktop.workspace().openURL(url));
        // Advancing the clock lets System Settings open and show its window before it is looked
        // up; the lookup yields null when no window showed, which every caller checks with
        // ASSERT_TRUE.
        advance(0.6);
        return SystemSettingsApplication::settingsWindow(desktop);
    }
    // The line of the page's text that names `title`.
    static std::string line(const SimulatedWindow& window, std::string_view title) {
        const std::string& text = window.content();
        const auto at = text.find(title);
        // An absent title gives an empty line, which the Automation test relies on to show an
        // application is not listed.
        if (at == std::string::npos) return {};
        // When the title is on the first line, rfind returns npos and npos + 1 wraps to 0, so the
        // line starts at the text's start; when it is on the last line, find returns npos and
        // substr takes the rest. For "A\nFoo On\nB" and "Foo": at is 2, the newline before it is
        // at 1, so start is 2, and the next newline at 8 gives "Foo On".
        const auto start = text.rfind('\n', at) + 1;
        return text.substr(start, text.find('\n', at) - start);
    }
};

TEST_F(PrivacySettingsTest, EachPrivacyPageTurnsItsOwnPermissionBackAndForth) {
    // The current application's name is the label of its row on every privacy page, and clicking
    // that label flips its switch.
    const std::string program = desktop.currentApplication().name();
    struct Case {
        const char* url;
        std::function<bool()> allowed;
    } cases[] = {
        {SystemSettingsApplication::accessibilityPageURL, [&] { return desktop.accessibility().isProcessTrusted(); }},
        {SystemSettingsApplication::screenRecordingPageURL,
         [&] { return desktop.windowServer().preflightScreenCaptureAccess(); }},
    };
    // Each row pairs a page with the check that reads its permission; both permissions start off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto page = open(c.url);
        ASSERT_TRUE(page);
        EXPECT_NE(line(*page, program).find("○ Off"), std::string::npos);
        mouse.clickElement(*page, program);
        EXPECT_TRUE(c.allowed());
        EXPECT_NE(line(*page, program).find("● On"), std::string::npos);
        // While this page's permission is on, every other row's check must still read false.
        for (const Case& other : cases) {
            if (&other == &c) continue;
            EXPECT_FALSE(other.allowed()) << "only the page's own permission turns";
        }
        // Turning the permission off again is needed so the next row starts with all permissions
        // off; otherwise its cross-check would fail.
        mouse.clickElement(*page, program);
        EXPECT_FALSE(c.allowed());
        EXPECT_NE(line(*page, program).find("○ Off"), std::string::npos);
    }
}

// The system's prompt floats above every application's windows: above the
// program's own alert about the same permission, whichever came first.
TEST_F(PrivacySettingsTest, ThePromptStandsInFrontOfTheProgramsAlert) {
    auto& server = desktop.windowServer();
    // The program's alert is registered at the modal panel level before any prompt exists.
    const int alert = server.registerOwnWindow(
        {.frame = {400, 300, 420, 160}, .title = "Screen Recording", .level = platform::WindowLevel::modalPanel, .visible = true});
    (void)server.requestScreenCaptureAccess();
    advance(0.2);
    auto prompt = SystemSettingsApplication::promptWindow(desktop, SystemSettingsApplication::Prompt::screenRecording);
    ASSERT_TRUE(prompt);
    // Asking to put the alert above everything after the prompt showed must still leave the prompt
    // in front.
    server.orderOwnWindow(alert, platform::WindowOrderingMode::above);
    const auto order = server.orderedWindows();
    ASSERT_GE(order.size(), 2u);
    // The front of orderedWindows is the frontmost window.
    EXPECT_EQ(order.front(), prompt) << "the program's alert covers the system's prompt";
}

// Turned on and its window closed, a permission can be turned off again:
// System Settings' Dock tile opens it again on the page it showed.
TEST_F(PrivacySettingsTest, ClosedItOpensAgainFromItsDockTileOnThePageItShowed) {
    // A Dock on the bottom edge, 64 points high, gives System Settings a tile to click later.
    desktop.screens().setDock({platform::DockEdge::bottom, 64});
    const std::string program = desktop.currentApplication().name();
    auto page = open(SystemSettingsApplication::screenRecordingPageURL);
    ASSERT_TRUE(page);
    mouse.clickElement(*page, program);
    ASSERT_TRUE(desktop.windowServer().preflightScreenCaptureAccess());
    const auto frame = page->axFrame();
    // The point 15 × 14 in from the window's top-left AX corner, turned into screen coordinates,
    // is where the close button is clicked.
    mouse.click(desktop.screens().toScreen(platform::AXPoint{frame.minX() + 15, frame.minY() + 14}));
    ASSERT_FALSE(SystemSettingsApplication::settingsWindow(desktop)) << "the close button left the window";

    const auto dock = desktop.dock().layout();
    ASSERT_TRUE(dock);
    std::optional<platform::ScreenRect> tile;
    // The tile is found by bundle identifier; if several matched, the last one would be kept.
    for (std::size_t i = 0; i < dock->applications.size(); ++i) {
        if (dock->applications[i]->bundleIdentifier() == SystemSettingsApplication::bundleIdentifier)
            tile = dock->tileFrame(i);
    }
    ASSERT_TRUE(tile) << "System Settings has no tile in the Dock";
    mouse.click(tile->center());
    page = SystemSettingsApplication::settingsWindow(desktop);
    ASSERT_TRUE(page) << "the tile did not open System Settings' window again";
    // The reopened window's title shows it came back on the Screen Recording page, not a default
    // page.
    EXPECT_EQ(page->title(), "Privacy & Security › Screen & System Audio Recording");
    EXPECT_EQ(desktop.frontmostApplication(), page->application());
    // The switch is live after reopening: one click turns the permission off.
    mouse.clickElement(*page, program);
    EXPECT_FALSE(desktop.windowServer().preflightScreenCaptureAccess());

    // A second click on the tile while the window shows opens no other.
    mouse.click(tile->center());
    EXPECT_EQ(page->application()->windows().size(), 1u);
}

TEST_F(PrivacySettingsTest, TheAutomationPageTurnsControlOfFinderAndOfEachScriptedBrowser) {
    // Only an application with BrowserScripting is one the program can script, so Chrome is listed
    // and Editor is not.
    auto chrome = setup.addApplication({.bundleIdentifier = "com.google.Chrome",
                                        .name = "Google Chrome",
                                        .browser = platform::BrowserScripting{}});
    (void)setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(chrome);
    auto page = open(SystemSettingsApplication::automationPageURL);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Privacy & Security › Automation");
    EXPECT_EQ(line(*page, "Editor"), "") << "an application the program does not script is not listed";

    // Chrome's control starts allowed, so this first click turns it off while Finder's control
    // stays allowed.
    mouse.clickElement(*page, "Google Chrome");
    EXPECT_FALSE(chrome->applicationSpec().browser->automationAllowed);
    EXPECT_TRUE(desktop.finder().isAutomationAllowed());
    EXPECT_NE(line(*page, "Google Chrome").find("○ Off"), std::string::npos);
    mouse.clickElement(*page, "Finder");
    EXPECT_FALSE(desktop.finder().isAutomationAllowed());
    // Turning Chrome back on leaves Finder off, so each row's switch keeps its own state.
    mouse.clickElement(*page, "Google Chrome");
    EXPECT_TRUE(chrome->applicationSpec().browser->automationAllowed);
    EXPECT_NE(line(*page, "Finder").find("○ Off"), std::string::npos);
}

}  // namespace
}  // namespace tallowmere::testing
