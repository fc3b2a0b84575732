// The sign the web panel shows while its engine starts, as the screen shows
// it: a ring with a gap and round ends, drawn thick enough to read at a
// glance, and gone once the engine has failed.
#include "webpanel/menu_bar_web_loading_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/desktop/screen.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/screen_pictures.h"

namespace tallowmere {
namespace {

using platform::Bitmap;
using platform::Pixel;
using platform::ScreenRect;

class MenuBarWebLoadingViewTest : public testing::DesktopTest {
protected:
    // The sign alone in a window of a plain colour, on screen.
    std::shared_ptr<MenuBarWebLoadingView> show() {
        window_ = platform::Window::make(ScreenRect{300, 300, 320, 240}, platform::WindowStyleMask{});
        window_->setBackgroundColor(platform::Color::sRGB(1, 1, 1));
        auto sign = MenuBarWebLoadingView::make("正在加载…");
        window_->setContentView(sign);
        window_->orderFront();
        runUntilIdle();
        sign->layoutSubtreeIfNeeded();
        return sign;
    }
    // What the screen shows over the sign above its line.
    Bitmap aboveTheLine(const MenuBarWebLoadingView& sign) {
        const auto& line = *sign.subviews().front();
        const ScreenRect lineOnScreen = line.convertToScreen(line.bounds());
        const ScreenRect frame = window_->frame();
        return testing::screenPicture(
            {frame.minX(), lineOnScreen.maxY() + 1, frame.width(), frame.maxY() - lineOnScreen.maxY() - 1});
    }
    static bool inked(const Pixel& p, const Pixel& paper) {
        return std::max({std::abs(p.red - paper.red), std::abs(p.green - paper.green), std::abs(p.blue - paper.blue)}) >
               24;
    }

    std::shared_ptr<platform::Window> window_;
};

TEST_F(MenuBarWebLoadingViewTest, TheRingShowsThreeQuartersThickOverItsLineAndGoesOnFailure) {
    auto sign = show();
    const Bitmap picture = aboveTheLine(*sign);
    ASSERT_GT(picture.pixelsWide(), 0);
    const Pixel paper = picture.pixel(0, 0);
    int left = picture.pixelsWide(), right = -1, top = picture.pixelsHigh(), bottom = -1;
    for (int y = 0; y < picture.pixelsHigh(); ++y)
        for (int x = 0; x < picture.pixelsWide(); ++x)
            if (inked(picture.pixel(x, y), paper)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no ring";
    const double scale = setup.primaryScreen()->backingScaleFactor();
    const double side = (right - left + 1) / scale;
    EXPECT_NEAR(side, 22, 1.5) << "the ring's size";
    EXPECT_NEAR((left + right + 1) / 2.0 / scale, 160, 1) << "not in the middle";

    // Across its left side, which no end of the arc reaches: its stroke.
    const int middleRow = (top + bottom) / 2;
    int run = 0;
    while (left + run < picture.pixelsWide() && inked(picture.pixel(left + run, middleRow), paper)) ++run;
    EXPECT_NEAR(run / scale, 3, 0.75) << "the stroke's width";

    // Three quarters inked, one open.
    std::array<int, 4> quarters{};
    const int midX = (left + right + 1) / 2, midY = (top + bottom + 1) / 2;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (inked(picture.pixel(x, y), paper)) ++quarters[(y >= midY) * 2 + (x >= midX)];
    std::sort(quarters.begin(), quarters.end());
    EXPECT_LT(quarters[0] * 4, quarters[1]) << "no gap";
    // Its ends are round: each pokes a half disc into the gap.
    EXPECT_GT(quarters[0] * 20, quarters[1]) << "square ends";

    sign->showFailure("The web engine could not start");
    runUntilIdle();
    sign->layoutSubtreeIfNeeded();
    EXPECT_EQ(testing::distinctPixels(aboveTheLine(*sign)), 1u)
        << "the ring stayed after the failure";
}

}  // namespace
}  // namespace tallowmere
