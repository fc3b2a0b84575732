/*
 * Drives ScreenPick through WindowOverScreens, a ScreenPick::Surface whose screens and window are
 * two bitmaps. The pick reads pixels through shown and colorAt, draws its band or loupe with draw,
 * and reports through onAreaChosen or onColorPicked. Each test begins a pick and feeds it
 * ViewerInput with a ViewerGeometry that maps window pixels to screen points. It then checks what
 * the window shows before and after the answer. The fixture's InputState is handed to the pick, so
 * pointer moves must show up as its mouse location.
 */
#include "platform/viewer/screen_pick.h"

#include <X11/keysym.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/desktop/input_state.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

// The viewer's window over a screen whose every pixel has its own colour:
// red counts across, green down.
class WindowOverScreens final : public ScreenPick::Surface {
public:
    // With 200 × 100 pixels every x and y fits in a byte, so each pixel's colour is unique: (20,
    // 10) is {20, 10, 90, 255}. window_ starts as a copy, so nothing differs until the pick draws.
    WindowOverScreens(int width, int height) : screens_(width, height), window_(width, height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                screens_.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
        window_ = screens_;
    }
    // Reads from screens_, never window_, so a band or loupe already drawn never shows up in what
    // the pick reads next.
    Bitmap shown(PixelRect area) const override {
        Bitmap part(area.size.width, area.size.height);
        for (int y = 0; y < area.size.height; ++y)
            for (int x = 0; x < area.size.width; ++x) part.setPixel(x, y, screens_.pixel(area.origin.x + x, area.origin.y + y));
        return part;
    }
    // Outside the 200 × 100 screens there is no colour.
    std::optional<Color> colorAt(PixelPoint pixel) const override {
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= screens_.pixelsWide() || pixel.y >= screens_.pixelsHigh())
            return std::nullopt;
        return screens_.colorAt(pixel.x, pixel.y);
    }
    void draw(const Bitmap& picture, PixelPoint at) override {
        for (int y = 0; y < picture.pixelsHigh(); ++y)
            for (int x = 0; x < picture.pixelsWide(); ++x) window_.setPixel(at.x + x, at.y + y, picture.pixel(x, y));
    }
    // With nothing to flush, whatever draw wrote is at once what seen returns.
    void present() override {}

    // What the person sees at a pixel, and what the screens hold there.
    Pixel seen(int x, int y) const { return window_.pixel(x, y); }
    Pixel screen(int x, int y) const { return screens_.pixel(x, y); }
    // Compares every pixel, so it holds only once the pick has drawn the screens' own pixels back
    // over everything it covered.
    bool showsTheScreensUntouched() const { return window_ == screens_; }

private:
    Bitmap screens_;
    Bitmap window_;
};

class ScreenPickTest : public testing::TallowmereTest {
protected:
    ViewerInput at(ViewerInput::Kind kind, int x, int y) {
        ViewerInput input;
        input.kind = kind;
        input.pixel = {x, y};
        return input;
    }
    ViewerInput escape() {
        ViewerInput input;
        input.kind = ViewerInput::Kind::keyPressed;
        input.keysym = XK_Escape;
        return input;
    }

    InputState pointer{clock()};
    WindowOverScreens window{200, 100};
    // Declared after pointer and window, which it is handed, so both exist when it is built.
    ScreenPick pick{pointer, window};
};

TEST_F(ScreenPickTest, ADragOverPixelsTakesThatManyPixelsWorthOfPointsAndShowsItsBandMeanwhile) {
    using Kind = ViewerInput::Kind;
    struct Case {
        const char* what;
        double scale;
        PixelPoint press, release;
        // A missing area means the drag chose nothing.
        std::optional<ScreenRect> area;
    } cases[] = {
        // The window shows a 200 × 100 point screen, or a 400 × 200 one at half size.
        {"down and right", 1, {20, 10}, {80, 60}, ScreenRect{20, 40, 60, 50}},
        {"up and left", 1, {80, 60}, {20, 10}, ScreenRect{20, 40, 60, 50}},
        {"at half size", 0.5, {20, 10}, {80, 60}, ScreenRect{40, 80, 120, 100}},
        {"one pixel wide", 1, {20, 10}, {21, 60}, ScreenRect{20, 40, 1, 50}},
        {"one pixel high", 1, {20, 10}, {80, 11}, ScreenRect{20, 89, 60, 1}},
        {"a click", 1, {20, 10}, {20, 10}, std::nullopt},
        {"a line", 1, {20, 10}, {80, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen rect grows as the scale shrinks, so the window always spans the whole screen:
        // 200 / 0.5 = 400 points wide.
        const ViewerGeometry geometry({0, 0, 200 / c.scale, 100 / c.scale}, c.scale);
        // The outer optional says the callback ran and the inner one is its answer, so a choice of
        // nothing differs from no call.
        std::optional<std::optional<ScreenRect>> chosen;
        pick.onAreaChosen = [&](std::optional<ScreenRect> area) { chosen = area; };
        pick.begin(ScreenPick::Kind::area);
        pick.handle(at(Kind::buttonPressed, c.press.x, c.press.y), geometry);
        pick.handle(at(Kind::pointerMoved, c.release.x, c.release.y), geometry);
        EXPECT_EQ(pointer.mouseLocation(), geometry.screenPoint(c.release)) << "the pointer stood still on the desktop";
        if (c.area) {
            // Inside the band the screens show tinted, its first and last
            // rows and columns too; beside it as they are.
            const int left = std::min(c.press.x, c.release.x), right = std::max(c.press.x, c.release.x) - 1;
            // right and bottom stop one short of the release pixel. In the first case the band
            // covers columns 20 to 79 and rows 10 to 59, 60 × 50 pixels, matching the area's size.
            // Its y of 40 is 100 − 60 because screen points count up from the bottom.
            const int top = std::min(c.press.y, c.release.y), bottom = std::max(c.press.y, c.release.y) - 1;
            const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
            for (const PixelPoint p : {PixelPoint{middleX, middleY}, PixelPoint{middleX, top},
                                       PixelPoint{middleX, bottom}, PixelPoint{left, middleY},
                                       PixelPoint{right, middleY}})
                EXPECT_NE(window.seen(p.x, p.y), window.screen(p.x, p.y)) << "no band at " << p.x << "," << p.y;
            for (const PixelPoint p : {PixelPoint{middleX, top - 1}, PixelPoint{middleX, bottom + 1},
                                       PixelPoint{left - 1, middleY}, PixelPoint{right + 1, middleY}})
                EXPECT_EQ(window.seen(p.x, p.y), window.screen(p.x, p.y))
                    << "a band beside the area at " << p.x << "," << p.y;
        }
        // The band is live during the drag, but the choice is only reported on release.
        ASSERT_FALSE(chosen) << "chosen before the release";
        pick.handle(at(Kind::buttonReleased, c.release.x, c.release.y), geometry);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, c.area);
        EXPECT_TRUE(window.showsTheScreensUntouched()) << "the band stays after the release";
        EXPECT_FALSE(pick.isActive());
    }

    // A drag ended by Escape instead of a release reports no area and clears its band.
    const ViewerGeometry geometry({0, 0, 200, 100}, 1);
    std::optional<std::optional<ScreenRect>> chosen;
    pick.onAreaChosen = [&](std::optional<ScreenRect> area) { chosen = area; };
    pick.begin(ScreenPick::Kind::area);
    pick.handle(at(Kind::buttonPressed, 20, 10), geometry);
    pick.handle(at(Kind::pointerMoved, 80, 60), geometry);
    pick.handle(escape(), geometry);
    ASSERT_TRUE(chosen) << "Escape ends the choice";
    EXPECT_EQ(*chosen, std::nullopt);
    EXPECT_TRUE(window.showsTheScreensUntouched());
}

TEST_F(ScreenPickTest, TheLoupeEnlargesThePixelsAroundThePointerAndAClickTakesTheOneInItsMiddle) {
    using Kind = ViewerInput::Kind;
    const ViewerGeometry geometry({0, 0, 200, 100}, 1);
    std::optional<std::optional<Color>> picked;
    pick.onColorPicked = [&](std::optional<Color> color) { picked = color; };
    pick.begin(ScreenPick::Kind::color);
    // The first move draws the loupe at (30, 30); the second must both move it and restore what it
    // covered there.
    pick.handle(at(Kind::pointerMoved, 30, 30), geometry);
    pick.handle(at(Kind::pointerMoved, 100, 50), geometry);
    EXPECT_EQ(pointer.mouseLocation(), geometry.screenPoint({100, 50}));
    // The pixel under the pointer fills the loupe's middle cell; its
    // neighbour one to the right fills the next cell, a cell's width away.
    EXPECT_EQ(window.seen(100, 50), window.screen(100, 50));
    EXPECT_EQ(window.seen(100 + ScreenPick::loupeCell, 50), window.screen(101, 50)) << "not enlarged";
    EXPECT_EQ(window.seen(100 + 2 * ScreenPick::loupeCell, 50), window.screen(102, 50));
    EXPECT_EQ(window.seen(30, 30), window.screen(30, 30)) << "the loupe left behind where the pointer was";
    // The outline of the middle cell marks the pixel a click takes.
    EXPECT_EQ(window.seen(100 - 4, 50), (Pixel{255, 255, 255, 255}));

    // A press takes the colour.
    pick.handle(at(Kind::buttonPressed, 100, 50), geometry);
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, window.colorAt({100, 50})) << "not the pixel under the pointer";
    EXPECT_TRUE(window.showsTheScreensUntouched()) << "the loupe stays after the pick";

    picked.reset();
    // The same ScreenPick can be begun again after a pick; Escape there answers with no colour.
    pick.begin(ScreenPick::Kind::color);
    pick.handle(at(Kind::pointerMoved, 100, 50), geometry);
    pick.handle(escape(), geometry);
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, std::nullopt);
    EXPECT_TRUE(window.showsTheScreensUntouched());
}

}  // namespace
}  // namespace tallowmere::platform
