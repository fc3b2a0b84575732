// The program's windows as a person moves them: by the title bar, or by
// the background of a window that asks for it, never by a control, never
// one that is not movable; the title bar stays where it can be taken; and
// the frame the person leaves comes back under the window's autosave name.
#include "platform/ui/window_mover.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_frame_descriptor.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

class WindowMoverTest : public testing::DesktopTest {
protected:
    static constexpr auto titled = WindowStyleMask::titled | WindowStyleMask::closable | WindowStyleMask::resizable;

    std::shared_ptr<Window> makeWindow(WindowStyleMask style = WindowStyleMask{titled}) {
        auto window = Window::make(ScreenRect{200, 200, 500, 300}, style);
        window->setContentView(View::make());
        window->setMinSize({300, 150});
        application.activate(true);
        window->makeKeyAndOrderFront();
        return window;
    }
    // The middle of the title bar, clear of its buttons.
    static ScreenPoint titleBarGrip(const Window& window) {
        return {window.frame().midX(), window.frame().maxY() - Window::titleBarHeight / 2};
    }
    // The person drags from `from` by (dx, dy), in steps, and lets go.
    void dragBy(ScreenPoint from, double dx, double dy) { mouse.drag(from, {from.x + dx, from.y + dy}); }
    // A button across the top of the content, under the title bar of a
    // window whose content fills it.
    // (Named in full: another test of this build unit calls the title
    // bar's buttons Button.)
    std::shared_ptr<platform::Button> addButtonUnderTheTitleBar(Window& window, int& pressed) {
        auto button = platform::Button::make("Share");
        const auto bounds = window.contentView()->bounds();
        button->setFrame({bounds.midX() - 60, bounds.maxY() - 26, 120, 24});
        button->onAction = [&pressed](Control&) { ++pressed; };
        window.contentView()->addSubview(button);
        return button;
    }
};

TEST_F(WindowMoverTest, ADragMovesAMovableWindowByItsTitleBarOrWhereItAsks) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Window>()> make;
        // Where the press goes, from the window.
        std::function<ScreenPoint(const Window&)> grip;
        bool moves;
    } cases[] = {
        {"a titled window, by its title bar", [&] { return makeWindow(); }, titleBarGrip, true},
        {"content under the title bar, by a part no view takes",
         [&] { return makeWindow(WindowStyleMask{titled | WindowStyleMask::fullSizeContentView}); }, titleBarGrip,
         true},
        {"a window that is not movable",
         [&] {
             auto window = makeWindow();
             window->isMovable = false;
             return window;
         },
         titleBarGrip, false},
        {"a titled window, by its content", [&] { return makeWindow(); },
         [](const Window& window) { return window.frame().center(); }, false},
        {"a window movable by its background, by its content",
         [&] {
             auto window = makeWindow();
             window->isMovableByWindowBackground = true;
             return window;
         },
         [](const Window& window) { return window.frame().center(); }, true},
        {"a window movable by its background but not movable",
         [&] {
             auto window = makeWindow();
             window->isMovableByWindowBackground = true;
             window->isMovable = false;
             return window;
         },
         [](const Window& window) { return window.frame().center(); }, false},
        {"a borderless window", [&] { return makeWindow(WindowStyleMask{WindowStyleMask::borderless}); },
         titleBarGrip, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = c.make();
        const ScreenRect before = window->frame();
        dragBy(c.grip(*window), 160, -90);
        EXPECT_EQ(window->frame(), c.moves ? before.offsetBy(160, -90) : before);
        window->close();
    }
}

TEST_F(WindowMoverTest, AControlUnderTheTitleBarTakesThePressAndTheWindowStays) {
    auto window = makeWindow(WindowStyleMask{titled | WindowStyleMask::fullSizeContentView});
    window->isMovableByWindowBackground = true;
    int pressed = 0;
    auto button = addButtonUnderTheTitleBar(*window, pressed);
    const ScreenRect before = window->frame();
    const ScreenPoint onButton = button->convertToScreen(button->bounds().center());
    mouse.drag(onButton, onButton.offsetBy(0, -3), 2);
    EXPECT_EQ(window->frame(), before) << "the press on the button moved the window";
    EXPECT_EQ(pressed, 1) << "the button did not get its click";

    dragBy(onButton, 100, -50);
    EXPECT_EQ(window->frame(), before) << "a drag that began on the button moved the window";
}

// Wherever the person drops it, the title bar stays on the screen under
// the pointer: below the menu bar, above the Dock and a grip's width of it
// over the screen; the rest of the window may hang off the screen.
TEST_F(WindowMoverTest, TheTitleBarStaysWhereAPersonCanTakeIt) {
    desktop.screens().setDock({.edge = DockEdge::bottom, .size = 64});
    const ScreenRect visible = desktop.screens().primaryScreen()->visibleFrame();
    const double grip = 40;
    struct Case {
        const char* where;
        ScreenPoint to;  // the pointer, holding the title bar 14 pt below its top
        ScreenRect expected;
    } cases[] = {
        {"onto the menu bar", {450, 895}, {200, visible.maxY() - 328, 500, 328}},
        {"down onto the Dock", {450, 10}, {200, visible.minY() + Window::titleBarHeight - 328, 500, 328}},
        {"half off the right edge", {1400, 500}, {1150, 186, 500, 328}},
        {"the pointer past the right edge", {2000, 500}, {visible.maxX() - grip, 186, 500, 328}},
        {"the pointer past the left edge", {-600, 500}, {visible.minX() + grip - 500, 186, 500, 328}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto window = makeWindow();
        window->setFrame({200, 300, 500, 328});
        mouse.drag(titleBarGrip(*window), {titleBarGrip(*window).x + c.to.x - 450, c.to.y});
        EXPECT_EQ(window->frame(), c.expected);
        window->close();
    }
}

// Past a screen's outer edge the pointer is over no screen: the title bar
// stays on the screen the window is on, and comes onto the main screen for
// a window the program left on none (taken there in one step: once on a
// screen, the window keeps to the screen it is on).
TEST_F(WindowMoverTest, ThePointerOffEveryScreenKeepsTheTitleBarOnTheWindowsOwnScreenOrTheMainOne) {
    auto right = setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false});
    ASSERT_TRUE(right);
    const ScreenRect mainVisible = desktop.screens().primaryScreen()->visibleFrame();
    struct Case {
        const char* where;
        ScreenRect frame;
        double expectedMinX;
    } cases[] = {
        {"on the right screen", {2200, 300, 500, 328}, right->visibleFrame().maxX() - 40},
        {"on no screen", {3600, 300, 500, 328}, mainVisible.maxX() - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto window = makeWindow();
        window->setFrame(c.frame);
        const ScreenPoint grip = titleBarGrip(*window);
        mouse.drag(grip, {5000, grip.y}, 1);
        EXPECT_EQ(window->frame().minX(), c.expectedMinX);
        EXPECT_EQ(window->frame().minY(), 300);
        window->close();
    }
}

TEST_F(WindowMoverTest, TheFrameAPersonGaveComesBackUnderTheAutosaveName) {
    const std::string key = WindowFrameDescriptor::preferencesKey("Test.Notes");
    auto& defaults = UserDefaults::standard();
    auto window = makeWindow();
    window->setFrameAutosaveName("Test.Notes");
    window->setFrame({300, 300, 500, 328});
    EXPECT_FALSE(defaults.string(key)) << "a frame the program gave was kept";

    dragBy(titleBarGrip(*window), -120, 70);
    const ScreenRect moved{180, 370, 500, 328};
    ASSERT_EQ(window->frame(), moved);
    EXPECT_EQ(defaults.string(key),
              (WindowFrameDescriptor{moved, desktop.screens().primaryScreen()->visibleFrame()}.text()));

    // Resized by its edge, the new size is kept as well.
    mouse.drag({moved.maxX() - 1, moved.midY()}, {moved.maxX() + 99, moved.midY()});
    const ScreenRect resized{180, 370, 600, 328};
    ASSERT_EQ(window->frame(), resized);

    auto again = makeWindow();
    EXPECT_TRUE(again->setFrameUsingName("Test.Notes"));
    EXPECT_EQ(again->frame(), resized);
    EXPECT_FALSE(again->setFrameUsingName("Test.Other")) << "a frame came from nothing kept";

    defaults.set(key, PropertyValue(std::string("180 370 wide 328")));
    const ScreenRect before = again->frame();
    EXPECT_FALSE(again->setFrameUsingName("Test.Notes"));
    EXPECT_EQ(again->frame(), before) << "an unreadable kept frame moved the window";
}

// Kept on a screen that is gone by the next showing, the window comes onto
// the main screen, whole, as far from its top-left corner as it was.
TEST_F(WindowMoverTest, AFrameKeptOnAScreenThatWentComesOntoTheMainScreen) {
    auto upper = setup.addScreen({.frame = {-240, 900, 1920, 1080}, .isBuiltIn = false});
    ASSERT_TRUE(upper);
    auto window = makeWindow();
    window->setFrameAutosaveName("Test.Notes");
    const ScreenPoint grip = titleBarGrip(*window);
    mouse.drag(grip, {grip.x, 1700});
    const ScreenRect up = window->frame();
    ASSERT_GT(up.minY(), 900) << "the window did not go onto the upper screen";

    desktop.screens().removeScreen(upper);
    auto again = makeWindow();
    ASSERT_TRUE(again->setFrameUsingName("Test.Notes"));
    const ScreenRect visible = desktop.screens().primaryScreen()->visibleFrame();
    EXPECT_TRUE(visible.contains(again->frame())) << "not whole on the main screen";
    EXPECT_EQ(again->frame().minX(), up.minX() + 240);
    EXPECT_EQ(visible.maxY() - again->frame().maxY(), 1980 - up.maxY());
}

TEST(WindowFrameDescriptorTest, ReadsFourOrEightNumbersForAFrameAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<ScreenRect> frame;
        std::optional<ScreenRect> screen;
    } cases[] = {
        {"120 80 900 600 0 64 1440 812 ", ScreenRect{120, 80, 900, 600}, ScreenRect{0, 64, 1440, 812}},
        {"-240 1200.5 900 600", ScreenRect{-240, 1200.5, 900, 600}, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"120 80 900", std::nullopt, std::nullopt},
        {"120 80 900 600 0", std::nullopt, std::nullopt},
        {"1 2 3 4 5 6 7 8 9", std::nullopt, std::nullopt},
        {"120 80 0 600", std::nullopt, std::nullopt},
        {"120 80 900 600 0 64 1440 -1", std::nullopt, std::nullopt},
        {"120,80,900,600", std::nullopt, std::nullopt},
        {"120 80-1 900 600", std::nullopt, std::nullopt},
        {"nan 80 900 600", std::nullopt, std::nullopt},
        {"1e12 80 900 600", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto kept = WindowFrameDescriptor::parse(c.text);
        ASSERT_EQ(kept.has_value(), c.frame.has_value());
        if (!kept) continue;
        EXPECT_EQ(kept->frame, *c.frame);
        EXPECT_EQ(kept->screenVisibleFrame, c.screen);
    }
    EXPECT_EQ((WindowFrameDescriptor{{120.4, 80, 900, 600}, ScreenRect{0, 64, 1440, 812}}.text()),
              "120 80 900 600 0 64 1440 812 ");
}

}  // namespace
}  // namespace tallowmere::platform
