/*
 * Drives the title-bar buttons and window edges with the fixture's mouse. It then checks each
 * window's resulting state: full screen, miniaturized, closed, zoomed or resized.
 * WindowFrameControls supplies where each button sits for a frame and whether it is live for a
 * window. makeWindow gives every case the same 500 by 300 content at (200, 200) with a 300 by 150
 * minimum, and that minimum is what the resize test runs into. The zoom cases work out the
 * expected frame from the primary screen's visible frame and each case's size limit.
 */
#include "platform/ui/window_frame_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

using Button = WindowFrameControls::Button;

class WindowFrameControlsTest : public testing::DesktopTest {
protected:
    std::shared_ptr<Window> makeWindow(WindowStyleMask style) {
        auto window = Window::make(ScreenRect{200, 200, 500, 300}, style);
        auto content = View::make();
        window->setContentView(content);
        // The minimum size is what stops the left-edge drag in the resize test at 300 points wide.
        window->setMinSize({300, 150});
        window->orderFront();
        return window;
    }
    static constexpr auto everything = WindowStyleMask::titled | WindowStyleMask::closable |
                                       WindowStyleMask::miniaturizable | WindowStyleMask::resizable;
};

TEST_F(WindowFrameControlsTest, TheTitleBarButtonsCloseMinimiseAndFillTheScreen) {
    auto window = makeWindow(WindowStyleMask{everything});
    const auto before = window->frame();
    // The button's position comes from the window's current frame, so the click lands on that
    // window's own button.
    mouse.click(WindowFrameControls::buttonCentre(window->frame(), Button::fullScreen));
    EXPECT_TRUE(window->isFullScreen());
    // In full screen the title bar shows once the pointer goes to the top.
    mouse.moveTo({700, 899});
    const auto bar = WindowFrameControls::titleBar(*window);
    ASSERT_TRUE(bar);
    mouse.click(WindowFrameControls::buttonCentre(*bar, Button::fullScreen));
    EXPECT_FALSE(window->isFullScreen());
    // Leaving full screen must restore the exact frame the window had before entering it.
    EXPECT_EQ(window->frame(), before);

    mouse.click(WindowFrameControls::buttonCentre(window->frame(), Button::miniaturize));
    EXPECT_TRUE(window->isMiniaturized());
    // The window is brought back first, because a miniaturized window has no frame on screen to
    // click close in.
    window->deminiaturize();

    mouse.click(WindowFrameControls::buttonCentre(window->frame(), Button::close));
    EXPECT_FALSE(window->isVisible());
}

// Full screen is for a document window: one that asks for it, or a
// resizable window of the normal level that did not opt out. The others'
// full-screen button zooms them to the screen's free area, within their
// maximum size, and back.
TEST_F(WindowFrameControlsTest, TheFullScreenButtonZoomsAWindowThatCannotGoFullScreen) {
    using Behavior = WindowCollectionBehavior;
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Window>()> make;
        bool fullScreen;
        // Zoomed: as large as the screen's free area, within this.
        Size largest;
    } cases[] = {
        {"a resizable window", [&] { return makeWindow(WindowStyleMask{everything}); }, true, {}},
        {"a window asking for full screen",
         [&] {
             auto window = makeWindow(WindowStyleMask{everything});
             // This case asks for full screen at the floating level. Since it is expected to go
             // full screen, asking for it outweighs the raised level.
             window->setCollectionBehavior(Behavior{Behavior::fullScreenPrimary});
             window->setLevel(WindowLevel::floating);
             return window;
         },
         true, {}},
        {"an auxiliary window",
         [&] {
             auto window = makeWindow(WindowStyleMask{everything});
             // Opting out this way turns a resizable normal window's full-screen button into a
             // zoom.
             window->setCollectionBehavior(Behavior{Behavior::fullScreenAuxiliary});
             return window;
         },
         false, {10000, 10000}},
        {"a window of a higher level",
         [&] {
             auto window = makeWindow(WindowStyleMask{everything});
             window->setLevel(WindowLevel::floating);
             return window;
         },
         false, {10000, 10000}},
        {"a panel with a maximum size",
         [&] {
             // A panel built directly, not through makeWindow, so that it can have a maximum size.
             auto panel = Window::make<Panel>(ScreenRect{200, 200, 500, 300}, WindowStyleMask{everything});
             // The 800 by 600 maximum caps the zoom even where the free area is larger.
             panel->setMaxSize(Size{800, 600});
             panel->orderFront();
             return std::static_pointer_cast<Window>(panel);
         },
         false, {800, 600}},
    };
    // The visible frame leaves out the menu bar, so the zoomed frames stay below it.
    const ScreenRect free = desktop.screens().primaryScreen()->visibleFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = c.make();
        const auto before = window->frame();
        EXPECT_EQ(window->canEnterFullScreen(), c.fullScreen);
        mouse.click(WindowFrameControls::buttonCentre(window->frame(), Button::fullScreen));
        EXPECT_EQ(window->isFullScreen(), c.fullScreen);
        if (!c.fullScreen) {
            // The limit is taken per side. With a free area 1440 wide, the panel gets min(1440,
            // 800) = 800, and the 10000 cases get the whole 1440.
            const double width = std::min(free.width(), c.largest.width);
            const double height = std::min(free.height(), c.largest.height);
            EXPECT_EQ(window->frame(), (ScreenRect{free.minX(), free.maxY() - height, width, height}))
                << "zoomed from the top-left of the screen's free area";
            // A second click on the zoomed window's button must put back the frame from before the
            // zoom.
            mouse.click(WindowFrameControls::buttonCentre(window->frame(), Button::fullScreen));
            EXPECT_EQ(window->frame(), before) << "zoomed back";
        }
        // Every case makes its window at the same frame, so each is closed before the next case's
        // clicks.
        window->close();
    }
}

TEST_F(WindowFrameControlsTest, AWindowWithoutAnAbilityHasNoLiveButtonForIt) {
    // Titled alone leaves out closable, miniaturizable and resizable, so none of the three buttons
    // should act.
    auto window = makeWindow(WindowStyleMask{WindowStyleMask::titled});
    for (auto button : {Button::close, Button::miniaturize, Button::fullScreen}) {
        EXPECT_FALSE(WindowFrameControls::isAvailable(*window, button));
        // The click is still sent. The checks after the loop show that clicking a dead button
        // changes nothing.
        mouse.click(WindowFrameControls::buttonCentre(window->frame(), button));
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMiniaturized());
    EXPECT_FALSE(window->isFullScreen());
}

TEST_F(WindowFrameControlsTest, DraggingAnEdgeResizesDownToTheMinimumSize) {
    auto window = makeWindow(WindowStyleMask{everything});
    const double height = window->frame().height();  // the content and the title bar
    // The press is 1 point inside the right edge at x 700, and dragging it 100 right widens the
    // window from 500 to 600.
    mouse.drag({698, 350}, {798, 350});
    EXPECT_EQ(window->frame(), (ScreenRect{200, 200, 600, height})) << "the right edge follows the pointer";

    // The press is 1 point inside the left edge at x 200. Dragging it 500 right would leave 100
    // wide, but the 300 minimum stops the left edge at 800 - 300 = 500.
    mouse.drag({201, 350}, {701, 350});
    EXPECT_EQ(window->frame(), (ScreenRect{500, 200, 300, height})) << "the left edge stops at the minimum width";

    // The press is just inside the bottom edge at y 200, and it is dragged down to 151. minY
    // becomes 150 while the top stays, so the height grows by 50.
    mouse.drag({600, 201}, {600, 151});
    EXPECT_EQ(window->frame(), (ScreenRect{500, 150, 300, height + 50})) << "the bottom edge";

    auto fixed = makeWindow(WindowStyleMask{WindowStyleMask::titled});
    const auto before = fixed->frame();
    // The right edge is pressed 1 point inside and dragged 100 further out, as in the first drag.
    mouse.drag({before.maxX() - 1, before.midY()}, {before.maxX() + 100, before.midY()});
    EXPECT_EQ(fixed->frame(), before) << "a window that is not resizable keeps its size";
}

}  // namespace
}  // namespace tallowmere::platform
