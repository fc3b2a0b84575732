/*
 * Tests the simulated workspace: which application is frontmost, launches, opening URLs and files,
 * hiding, file viewer requests and application icons, as seen through its notifications and the
 * state it reports. SetUp observes four workspace notifications and logs each one into posted as
 * its name plus the affected application's localized name, or "none". Tests clear posted before
 * the step they check and compare the exact sequence. Simulated time moves only through advance()
 * and runUntilIdle(), so launches, late windows and completions happen during those calls and not
 * before.
 */
#include "platform/desktop/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/desktop/simulated_desktop_test.h"
#include "support/pixel_matching.h"

namespace tallowmere::testing {
namespace {

using platform::RunningApplication;
using platform::Workspace;

class WorkspaceTest : public SimulatedDesktopTest {
  protected:
    void SetUp() override {
        for (const char* name : {Workspace::didActivateApplicationNotification,
                                 Workspace::didDeactivateApplicationNotification,
                                 Workspace::didLaunchApplicationNotification,
                                 Workspace::didTerminateApplicationNotification}) {
            workspace().notificationCenter().addObserver(
                name, nullptr, [this](const platform::Notification& n) {
                    // A missing application entry and an empty application pointer both log as
                    // "none", so a notification without an application still leaves a line.
                    auto* app =
                        n.info<std::shared_ptr<RunningApplication>>(Workspace::applicationKey);
                    posted.push_back(
                        n.name + " " +
                        (app && *app ? (*app)->localizedName().value_or("?") : "none"));
                });
        }
    }
    Workspace& workspace() { return desktop.workspace(); }

    std::vector<std::string> posted;
};

// The program itself starts out frontmost. Activating another application first posts that the
// program deactivated, then that Editor activated, in that order.
TEST_F(WorkspaceTest, ActivationPostsAndChangesTheFrontmostApplication) {
    auto editor =
        setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    auto back = editor->addWindow({.title = "Back"});
    auto front = editor->addWindow({.title = "Front"});
    auto program = workspace().frontmostApplication();
    ASSERT_TRUE(program);
    EXPECT_EQ(program->processIdentifier(), desktop.currentProcessIdentifier())
        << "the program starts in front";

    posted.clear();
    ASSERT_TRUE(editor->runningApplication()->activate());
    EXPECT_EQ(workspace().frontmostApplication(), editor->runningApplication());
    EXPECT_TRUE(editor->runningApplication()->isActive());
    EXPECT_EQ(posted,
              (std::vector<std::string>{"WorkspaceDidDeactivateApplication Tallowmere Sparkwell",
                                        "WorkspaceDidActivateApplication Editor"}));
    // Front was added after Back, so it is the main window that comes to the front of the window
    // server's order.
    EXPECT_EQ(desktop.windowServer().orderedWindows().front(), front)
        << "its main window comes forward";

    // Activating the frontmost application again posts nothing.
    posted.clear();
    // A second activation of the frontmost application changes nothing and posts nothing.
    ASSERT_TRUE(editor->runningApplication()->activate());
    EXPECT_TRUE(posted.empty());

    // When it quits, the program takes over again.
    ASSERT_TRUE(editor->runningApplication()->terminate());
    // Termination is handled on a later turn of the run loop. Only after it does the program
    // become frontmost again, posting after the termination.
    runUntilIdle();
    EXPECT_EQ(posted,
              (std::vector<std::string>{"WorkspaceDidTerminateApplication Editor",
                                        "WorkspaceDidActivateApplication Tallowmere Sparkwell"}));
    EXPECT_EQ(workspace().frontmostApplication()->processIdentifier(),
              desktop.currentProcessIdentifier());
    // With the editor gone and the program showing no windows, nothing is left on screen.
    EXPECT_TRUE(desktop.windowServer().orderedWindows().empty());
    (void)back;
}

// A launch of 2.0 seconds: after 1.9 seconds the completion has not run and only the program is
// running; the last 0.1 seconds completes the launch.
TEST_F(WorkspaceTest, OpeningAnApplicationWaitsForItsLaunch) {
    setup.addApplication({.bundleIdentifier = "com.example.mail",
                          .name = "Mail",
                          .bundlePath = "/System/Applications/Mail.app",
                          .running = false,
                          .launchDuration = 2.0,
                          .launchWindows = {{.title = "Inbox"}}});
    auto path = workspace().urlForApplication("com.example.mail");
    ASSERT_EQ(path, "/System/Applications/Mail.app");

    std::shared_ptr<RunningApplication> opened;
    workspace().openApplication(*path, {.arguments = {"--compose"}}, [&](auto result) {
        ASSERT_TRUE(result);
        opened = *result;
    });
    advance(1.9);
    EXPECT_FALSE(opened);
    EXPECT_EQ(workspace().runningApplications().size(), 1u) << "only the program runs yet";

    advance(0.1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->bundleIdentifier(), "com.example.mail");
    EXPECT_TRUE(opened->isActive());
    auto mail = desktop.application("com.example.mail");
    ASSERT_EQ(mail->windows().size(), 1u);
    EXPECT_EQ(mail->windows().front()->title(), "Inbox");
    // One list of arguments is recorded for each launch, here a single launch with --compose.
    EXPECT_EQ(mail->launchArguments(), (std::vector<std::vector<std::string>>{{"--compose"}}));
    EXPECT_EQ(posted.front(), "WorkspaceDidLaunchApplication Mail");
}

// onLaunched schedules the Late window 3.0 seconds after launch. At 0.5 seconds the application is
// running without windows; at 3.5 seconds the window is there.
TEST_F(WorkspaceTest, WindowsThatAppearLaterAndLaunchesThatAreCancelled) {
    auto slow = setup.addApplication(
        {.bundleIdentifier = "com.example.slow", .name = "Slow", .running = false});
    slow->onLaunched = [](platform::SimulatedApplication& app) {
        app.addWindowAfter(3.0, {.title = "Late"});
    };
    slow->launch();
    advance(0.5);
    EXPECT_TRUE(slow->isRunning());
    EXPECT_TRUE(slow->windows().empty());
    advance(3.0);
    EXPECT_EQ(slow->windows().size(), 1u);

    auto never = setup.addApplication(
        {.bundleIdentifier = "com.example.never", .name = "Never", .running = false});
    bool completed = false;
    // Terminated while still launching, the application never runs and its completion is never
    // called, even five simulated seconds later.
    never->launch([&](auto) { completed = true; });
    never->terminate();  // the person quits it from the Dock while it bounces
    advance(5);
    EXPECT_FALSE(never->isRunning());
    EXPECT_FALSE(completed);
}

// Browser is not running and takes 1.0 second to launch, so its URLs arrive only after
// advance(1.0). The editor is found through the txt extension.
TEST_F(WorkspaceTest, OpeningURLsAndFilesFindsTheirApplications) {
    auto browser = setup.addApplication({.bundleIdentifier = "com.example.browser",
                                         .name = "Browser",
                                         .running = false,
                                         .launchDuration = 1.0,
                                         .urlSchemes = {"http", "https"}});
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor",
                                        .name = "Editor",
                                        .documentExtensions = {"txt", "md"}});
    const std::filesystem::path notes = home() / "Notes.txt";
    std::ofstream(notes) << "hello";

    // Schemes match regardless of case. A file URL and a plain path to the same file both open it.
    // A missing file, an unknown scheme and text without a scheme are refused.
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://example.com/", true},
        {"HTTP://example.com/a", true},
        {"file://" + notes.string(), true},
        {notes.string(), true},
        {(home() / "Missing.txt").string(), false},
        {"x-unknown:thing", false},
        {"no scheme at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(workspace().openURL(c.url), c.opens);
    }
    // Every request is recorded, including the refused ones, so all seven cases count.
    EXPECT_EQ(workspace().openedURLs().size(), std::size(cases)) << "every request is recorded";

    advance(1.0);
    EXPECT_EQ(browser->openedURLs(),
              (std::vector<std::string>{"https://example.com/", "HTTP://example.com/a"}));
    // The same document opened twice has one window.
    EXPECT_EQ(editor->openedURLs().size(), 2u);
    ASSERT_EQ(editor->windows().size(), 2u);
    EXPECT_EQ(editor->windows().front()->title(), "Notes.txt");
    // The browser is chosen for a URL by its https scheme, not by having opened one.
    EXPECT_EQ(workspace().urlForApplicationToOpen("https://x.org"), browser->bundlePath());
}

TEST_F(WorkspaceTest, OpeningAnApplicationThatIsNotInstalledFails) {
    std::optional<platform::Error> failure;
    workspace().openApplication("/Applications/Nothing.app", {}, [&](auto result) {
        if (!result) failure = result.error();
    });
    // The completion never runs inside openApplication, even when it fails at once; runUntilIdle
    // delivers the notFound error.
    EXPECT_FALSE(failure) << "the completion comes on a later turn";
    runUntilIdle();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, platform::ErrorCode::notFound);
}

TEST_F(WorkspaceTest, InstallingRefusesApplicationsThatCannotExist) {
    // An empty identifier or an empty name is refused, and so is an identifier that is already
    // installed.
    EXPECT_FALSE(desktop.addApplication({.bundleIdentifier = "", .name = "Nameless"}));
    EXPECT_FALSE(desktop.addApplication({.bundleIdentifier = "com.example.a", .name = ""}));
    ASSERT_TRUE(desktop.addApplication({.bundleIdentifier = "com.example.a", .name = "A"}));
    EXPECT_FALSE(desktop.addApplication({.bundleIdentifier = "com.example.a", .name = "Again"}));
    // A second application named A would share the first one's bundle path, so it is refused
    // despite its new identifier.
    EXPECT_FALSE(desktop.addApplication({.bundleIdentifier = "com.example.b", .name = "A"}))
        << "same bundle path";
}

TEST_F(WorkspaceTest, HidingTakesWindowsOffScreenAndPassesTheFront) {
    auto editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                       {.title = "A"});
    auto viewer =
        setup.addApplication({.bundleIdentifier = "com.example.viewer", .name = "Viewer"});
    auto picture = viewer->addWindow({.title = "Picture"});
    // Hiding takes all of Editor's windows off screen and makes Viewer, the other application,
    // frontmost.
    editor->application()->runningApplication()->hide();
    EXPECT_TRUE(editor->application()->isHidden());
    EXPECT_EQ(desktop.windowServer().orderedWindows(),
              (std::vector<std::shared_ptr<platform::SimulatedWindow>>{picture}));
    EXPECT_EQ(workspace().frontmostApplication(), viewer->runningApplication());
    ASSERT_TRUE(editor->application()->runningApplication()->activate());
    EXPECT_FALSE(editor->application()->isHidden()) << "activating unhides";
}

TEST_F(WorkspaceTest, FileViewerSelectionsAreRecorded) {
    // An empty selection is refused and not recorded; only the one accepted request counts.
    EXPECT_FALSE(workspace().activateFileViewerSelecting({}));
    EXPECT_TRUE(workspace().activateFileViewerSelecting({"file:///Users/me/a.txt"}));
    EXPECT_EQ(workspace().fileViewerSelections().size(), 1u);
}

// An installed application that brings no icon of its own is shown by the
// first letter of its name on a tile, as the Dock shows it, so two of them
// are told apart where a person picks one (a quick-launch tile).
TEST_F(WorkspaceTest, AnApplicationWithoutAnIconShowsItsLetteredTile) {
    // Both applications are installed without their own icon and are not running.
    for (const auto& [identifier, name] : {std::pair{"com.google.Chrome", "Google Chrome"},
                                            std::pair{"com.apple.Terminal", "Terminal"}}) {
        ASSERT_TRUE(setup.addApplication({.bundleIdentifier = identifier, .name = name, .running = false}));
    }
    // A failed render is reported once and replaced by an empty Bitmap, so the comparisons below
    // still run.
    const auto picture = [](const platform::Image& icon) {
        auto rendered = icon.render(1);
        EXPECT_TRUE(rendered.ok());
        return rendered.ok() ? *rendered : platform::Bitmap{};
    };
    const auto chrome = picture(workspace().iconForFile(*workspace().urlForApplication("com.google.Chrome")));
    const auto terminal = picture(workspace().iconForFile(*workspace().urlForApplication("com.apple.Terminal")));
    // More than 50 differing pixels show that the two lettered tiles differ, and that each differs
    // from the icon shown for a path that is not installed.
    EXPECT_GT(differingPixels(chrome, terminal), 50) << "two applications show the same icon";
    EXPECT_GT(differingPixels(chrome, picture(workspace().iconForFile("/Applications/Gone.app"))), 50)
        << "an installed application shows the icon of one that is not";
}

}  // namespace
}  // namespace tallowmere::testing
