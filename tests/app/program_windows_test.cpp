// The program's windows in a person's hands on the scenes it ships with:
// each moves by its title bar with the window-management switches off, and
// comes back where the person left it; and a screen that starts mirroring
// hands its windows, the program's and TextEdit's, to the one left.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;

// Every test calls start first, because the helpers below click the launched program's status item
// and drag its windows; openFromStatusMenu hands back the first of the visible windows after a
// choice, which these tests treat as the window just opened.
class ProgramWindowsTest : public AppDelegateTest {
protected:
    // The person starts on `scene` with the window-management switches off.
    void start(const char* scene) {
        // All three switches are written to the defaults before launch, so the program starts with
        // them already off and a title-bar drag is the only way a window moves.
        for (const char* key : {"gestureEnabled", "mouseEnabled", "edgeSnapEnabled"}) {
            defaults().set(key, platform::PropertyValue(false));
        }
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop" / scene, home()));
        launch();
        runUntilIdle();
        advance(1);  // the main window's slide in ends
        ASSERT_TRUE(mainWindowIsShown());
    }
    // Chooses the first status-menu item whose title starts with `title`, so an item with text
    // after that prefix still matches. Returns null when nothing matches, the choice fails or no
    // window is visible afterwards.
    std::shared_ptr<platform::Window> openFromStatusMenu(const std::string& title) {
        menuBar.click(*delegate().statusItem());
        const auto titles = menus.itemTitles();
        const auto found =
            std::find_if(titles.begin(), titles.end(), [&](const auto& t) { return t.starts_with(title); });
        // The failure is recorded with the title, and the null return then trips the caller's own
        // ASSERT_TRUE on the window.
        EXPECT_NE(found, titles.end()) << title;
        if (found == titles.end() || !menus.choose(*found)) return nullptr;
        advance(1);  // a window sliding into place settles
        return windows.visible().empty() ? nullptr : windows.visible().front();
    }
    // The person drags the title bar right 160 points and down 90.
    void dragTitleBar(const platform::Window& window) {
        // The grip is empty when no part of the title bar is on screen. With y counting up, the
        // offset (160, -90) is right 160 and down 90, the same offset the tests expect in the
        // frames.
        const auto grip = titleBarGrip(window);
        ASSERT_TRUE(grip) << "no part of the title bar of " << window.title() << " shows";
        mouse.drag(*grip, grip->offsetBy(160, -90));
    }
};

// The hosts editor is opened twice. The second time its isMovable is cleared before the drag, so
// the same drag must leave its frame as it was.
TEST_F(ProgramWindowsTest, TheTitleBarMovesEachWindowWithTheSwitchesOff) {
    start("default.json");
    struct Case {
        const char* what;
        std::function<std::shared_ptr<platform::Window>()> open;
        bool movable;
    } cases[] = {
        {"the main window", [&] { return mainWindow(); }, true},
        {"the hosts editor", [&] { return openFromStatusMenu("Hosts 编辑"); }, true},
        {"About", [&] { return openFromStatusMenu("关于"); }, true},
        {"the hosts editor, made not movable",
         [&] {
             auto editor = openFromStatusMenu("Hosts 编辑");
             if (editor) editor->isMovable = false;
             return editor;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = c.open();
        ASSERT_TRUE(window);
        // The frame is read again for each case because the earlier editor case may already have
        // moved that window.
        const ScreenRect before = window->frame();
        dragTitleBar(*window);
        EXPECT_EQ(window->frame(), c.movable ? before.offsetBy(160, -90) : before);
    }
}

// Centred until the person moves it; from then on "打开主界面" and
// "Hosts 编辑" bring their window back where the person left it.
TEST_F(ProgramWindowsTest, AWindowThePersonMovedComesBackWhereTheyLeftIt) {
    start("small-screen.json");
    struct Case {
        const char* what;
        std::function<std::shared_ptr<platform::Window>()> open;
    } cases[] = {
        {"the main window", [&] { return openFromStatusMenu("打开主界面"); }},
        {"the hosts editor", [&] { return openFromStatusMenu("Hosts 编辑"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = c.open();
        ASSERT_TRUE(window);
        // The first close and reopen shows that an unmoved window comes back centred. After the
        // drag, the reopened window must keep the moved frame rather than be centred again.
        const ScreenRect centred = window->frame();
        window->performClose();
        ASSERT_EQ(c.open()->frame(), centred);

        dragTitleBar(*window);
        const ScreenRect moved = window->frame();
        ASSERT_EQ(moved, centred.offsetBy(160, -90));
        window->performClose();
        EXPECT_EQ(c.open()->frame(), moved);
    }
}

// intersects being false means no overlap at all, so both windows start wholly off the primary
// screen that stands for the built-in one.
TEST_F(ProgramWindowsTest, MirroringBringsTheUpperScreensWindowsOntoTheBuiltInOne) {
    start("two-screens.json");
    auto& screens = desktop.screens();
    auto builtIn = screens.primaryScreen();
    auto textEdit = desktop.application(std::string("com.apple.TextEdit"));
    ASSERT_TRUE(textEdit);
    std::shared_ptr<platform::SimulatedWindow> notes;
    for (const auto& window : textEdit->windows()) {
        if (window->title() == "Notes.txt") notes = window;
    }
    ASSERT_TRUE(notes);
    ASSERT_FALSE(builtIn->frame().intersects(notes->screenFrame())) << "Notes.txt starts on the built-in screen";
    ASSERT_FALSE(builtIn->frame().intersects(mainWindow()->frame())) << "the main window starts on the built-in one";

    menuBar.click(*delegate().statusItem());
    // The menu path names the submenu first and then its item. runUntilIdle lets the change of
    // screens finish before the count is checked.
    ASSERT_TRUE(menus.choosePath({"投屏模式切换", "镜像显示"}));
    runUntilIdle();
    ASSERT_EQ(screens.screens().size(), 1u) << "the upper screen does not mirror";
    const ScreenRect visible = builtIn->visibleFrame();
    // contains asks that the whole frame lies inside the visible frame, which is stricter than any
    // overlap.
    EXPECT_TRUE(visible.contains(mainWindow()->frame())) << "the main window is not whole on the built-in screen";
    EXPECT_TRUE(visible.contains(notes->screenFrame())) << "Notes.txt is not whole on the built-in screen";

    const auto dock = desktop.dock().layout();
    ASSERT_TRUE(dock);
    // The tile index is TextEdit's position in the Dock layout's application list. Clicking its
    // centre should raise Notes.txt, which is checked by asking the window server which window is
    // at Notes.txt's centre.
    const auto tile = std::find(dock->applications.begin(), dock->applications.end(), textEdit);
    ASSERT_NE(tile, dock->applications.end());
    mouse.click(dock->tileFrame(static_cast<std::size_t>(tile - dock->applications.begin())).center());
    EXPECT_EQ(desktop.windowServer().windowAt(notes->screenFrame().center()), notes)
        << "Notes.txt does not show in front";
}

}  // namespace
}  // namespace tallowmere::testing
