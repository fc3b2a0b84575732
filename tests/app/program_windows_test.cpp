// The program's windows in a person's hands on the scenes it ships with:
// each moves by its title bar with the window-management switches off, and
// comes back where the person left it.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/window_server.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;

class ProgramWindowsTest : public AppDelegateTest {
protected:
    // The person starts on `scene` with the window-management switches off.
    void start(const char* scene) {
        for (const char* key : {"gestureEnabled", "mouseEnabled", "edgeSnapEnabled"}) {
            defaults().set(key, platform::PropertyValue(false));
        }
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop" / scene, home()));
        launch();
        runUntilIdle();
        advance(1);  // the main window's slide in ends
        ASSERT_TRUE(mainWindowIsShown());
    }
    std::shared_ptr<platform::Window> openFromStatusMenu(const std::string& title) {
        menuBar.click(*delegate().statusItem());
        const auto titles = menus.itemTitles();
        const auto found =
            std::find_if(titles.begin(), titles.end(), [&](const auto& t) { return t.starts_with(title); });
        EXPECT_NE(found, titles.end()) << title;
        if (found == titles.end() || !menus.choose(*found)) return nullptr;
        advance(1);  // a window sliding into place settles
        return windows.visible().empty() ? nullptr : windows.visible().front();
    }
    // The person drags the title bar right 160 points and down 90.
    void dragTitleBar(const platform::Window& window) {
        const auto grip = titleBarGrip(window);
        ASSERT_TRUE(grip) << "no part of the title bar of " << window.title() << " shows";
        mouse.drag(*grip, grip->offsetBy(160, -90));
    }
};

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

}  // namespace
}  // namespace tallowmere::testing
