// The hosts editor in full screen on the default scene, as a person takes it
// there and back: the menu bar and the Dock go while it fills the screen,
// come back with its title bar when the pointer goes to the top, and the
// full-screen button there, Control-Command-F or Command-W end it.
#include <memory>

#include "default_scene_fixture.h"
#include "hosts/hosts_editor_layout.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/window_frame_controls.h"

namespace tallowmere::testing {
namespace {

using platform::ModifierFlags;
using platform::ScreenPoint;
using platform::ScreenRect;
using Button = platform::WindowFrameControls::Button;

class FullScreenTest : public DefaultSceneTest {
protected:
    void SetUp() override {
        DefaultSceneTest::SetUp();
        chooseFromStatusMenu({"Hosts 编辑"});
        editor = windows.withTitle("Hosts 编辑");
        ASSERT_TRUE(editor);
        frameBefore = editor->frame();
    }

    ScreenRect screenFrame() { return desktop.screens().primaryScreen()->frame(); }
    // Along the top of the screen, where the menu bar is, over the
    // editor's pane (the sidebar lets what lies behind it show through).
    ScreenRect menuBarStrip() {
        auto sidebar = findView<HostsSidebarView>(editor->contentView());
        const double from = sidebar ? sidebar->convertToScreen(sidebar->bounds()).maxX() + 4 : screenFrame().midX();
        const ScreenRect screen = screenFrame();
        return {from, screen.maxY() - platform::ScreenArrangement::menuBarHeight, screen.maxX() - from - 4,
                platform::ScreenArrangement::menuBarHeight};
    }
    // Where the Dock is, along the bottom of the screen.
    ScreenRect dockStrip() {
        const ScreenRect screen = screenFrame();
        return {screen.midX() - 40, screen.minY() + 4, 80, 40};
    }
    void pressFullScreenButton(const ScreenRect& titleBar) {
        mouse.click(platform::WindowFrameControls::buttonCentre(titleBar, Button::fullScreen));
    }
    void expectBackAtItsFrame() {
        EXPECT_FALSE(editor->isFullScreen());
        EXPECT_EQ(editor->frame(), frameBefore);
        const auto visible = desktop.screens().primaryScreen()->visibleFrame();
        for (auto button : {Button::close, Button::miniaturize, Button::fullScreen}) {
            const auto centre = platform::WindowFrameControls::buttonCentre(editor->frame(), button);
            EXPECT_TRUE(visible.contains(centre)) << "a title-bar button is off screen";
            auto hit = desktop.windowServer().windowAt(centre);
            EXPECT_TRUE(hit && hit->windowNumber() == editor->windowNumber()) << "a title-bar button is covered";
        }
    }

    std::shared_ptr<platform::Window> editor;
    ScreenRect frameBefore;
};

TEST_F(FullScreenTest, TheFullScreenButtonHidesTheMenuBarAndControlCommandFBringsTheWindowBack) {
    pressFullScreenButton(frameBefore);
    ASSERT_TRUE(editor->isFullScreen());
    EXPECT_EQ(editor->frame(), screenFrame());

    const auto alone = pictureOfAlone(*editor);
    const auto shown = screenPicture();
    EXPECT_TRUE(sameIn(shown, alone, menuBarStrip())) << "the menu bar is drawn over the full-screen window";
    EXPECT_TRUE(sameIn(shown, alone, dockStrip())) << "the Dock is drawn over the full-screen window";

    keyboard.press('f', ModifierFlags{ModifierFlags::command | ModifierFlags::control});
    expectBackAtItsFrame();
}

TEST_F(FullScreenTest, ThePointerAtTheTopShowsTheMenuBarAndATitleBarWhoseButtonLeavesFullScreen) {
    const auto withMenuBar = screenPicture();
    pressFullScreenButton(frameBefore);
    ASSERT_TRUE(editor->isFullScreen());

    const ScreenRect screen = screenFrame();
    mouse.moveTo({screen.midX(), screen.maxY() - 2});
    EXPECT_TRUE(sameIn(screenPicture(), withMenuBar, menuBarStrip())) << "the menu bar did not come back";
    const auto titleBar = platform::WindowFrameControls::titleBar(*editor);
    ASSERT_TRUE(titleBar) << "no title bar under the menu bar";
    EXPECT_EQ(titleBar->maxY(), screen.maxY() - platform::ScreenArrangement::menuBarHeight);

    // Down from the menu bar to the button, as a hand goes.
    mouse.moveTo({titleBar->minX() + 200, titleBar->midY()});
    pressFullScreenButton(*titleBar);
    expectBackAtItsFrame();

    // Further down, a window in full screen lets the bars go again.
    pressFullScreenButton(frameBefore);
    mouse.moveTo({screen.midX(), screen.maxY() - 2});
    mouse.moveTo({screen.midX(), screen.midY()});
    EXPECT_FALSE(platform::WindowFrameControls::titleBar(*editor));
    EXPECT_TRUE(sameIn(screenPicture(), pictureOfAlone(*editor), menuBarStrip()));
}

TEST_F(FullScreenTest, CommandWClosesTheWindowInFullScreenAndItOpensAgainAtItsFrame) {
    const auto withMenuBar = screenPicture();
    keyboard.press('f', ModifierFlags{ModifierFlags::command | ModifierFlags::control});
    ASSERT_TRUE(editor->isFullScreen());
    keyboard.press('w', ModifierFlags{ModifierFlags::command});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(sameIn(screenPicture(), withMenuBar, menuBarStrip())) << "the menu bar stayed away";

    chooseFromStatusMenu({"Hosts 编辑"});
    ASSERT_TRUE(editor->isVisible());
    expectBackAtItsFrame();
}

}  // namespace
}  // namespace tallowmere::testing
