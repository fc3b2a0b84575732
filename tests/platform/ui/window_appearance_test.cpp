// Colours resolve against the appearance of what they are drawn on: a
// window's views and background against the window's, the status items'
// template images against the menu bar's, whatever the application's look.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Weights the channels by the Rec. 709 relative-luminance coefficients and scales to 0 to 1. White
// gives 1.0 and pure red 255 gives 0.2126.
double luminance(Pixel p) { return (0.2126 * p.red + 0.7152 * p.green + 0.0722 * p.blue) / 255; }

class WindowAppearanceTest : public testing::DesktopTest {
protected:
    // The screen as the viewer keeps it: its painter made at the start, in
    // the light look the program starts in.
    std::unique_ptr<ScreenPainter> painter = [] {
        // The painter is made at scale 1 for the primary screen as the fixture is built, before
        // any test body changes the application's appearance.
        auto made = ScreenPainter::make(Desktop::shared().screens().primaryScreen(), 1);
        EXPECT_TRUE(made);
        return made ? std::move(*made) : nullptr;
    }();

    // The pixel at a screen point (the screen's origin at its bottom-left).
    Pixel pixelAt(const Bitmap& picture, ScreenPoint point) {
        // Bitmap rows count down from the top, so the screen's y is flipped. On a picture 900
        // pixels high, y = 310 reads row 589.
        return picture.pixel(static_cast<int>(point.x), picture.pixelsHigh() - 1 - static_cast<int>(point.y));
    }
    // The lightest and darkest luminance inside a screen rectangle.
    std::pair<double, double> range(const Bitmap& picture, ScreenRect rect) {
        // Starting at the extremes means the first pixel read replaces both. A rectangle 2 points
        // or less across reads nothing and returns {0, 1}.
        double lightest = 0, darkest = 1;
        // One point is skipped on every side, so anti-aliased edges at the rectangle's border
        // don't count.
        for (double y = rect.minY() + 1; y < rect.maxY() - 1; ++y) {
            for (double x = rect.minX() + 1; x < rect.maxX() - 1; ++x) {
                const double l = luminance(pixelAt(picture, {x, y}));
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        }
        return {lightest, darkest};
    }
    // The painter is updated first, so the bitmap shows every change made since the last paint.
    Bitmap paint() {
        painter->update();
        return painter->bitmap();
    }
};

TEST_F(WindowAppearanceTest, AWindowsViewsAndBackgroundFollowItsOwnAppearance) {
    // Both cases run under a dark application. Only the window's own setting tells them apart.
    application.setAppearance(Appearance::dark);
    struct Case {
        const char* what;
        std::optional<Appearance> windowAppearance;
        bool darkBackground;
    } cases[] = {
        {"a window of the application's look", std::nullopt, true},
        {"a light window of a dark application", Appearance::light, false},
    };
    // Each window is 300 wide and the next starts 400 further right (100 to 400, then 500 to 800),
    // so no two cases overlap on screen.
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = Window::make(ScreenRect{x, 300, 300, 120}, WindowStyleMask{});
        // nullopt leaves the window to take the application's appearance; a value overrides it.
        window->setAppearance(c.windowAppearance);
        auto label = Label::make("WWWWWWWW");
        label->setFont(Font::systemFont(30, FontWeight::bold));
        label->setFrame({20, 40, 260, 40});
        auto content = View::make();
        content->addSubview(label);
        window->setContentView(content);
        window->orderFront();
        // The label's effective appearance is read through its window, so it shows what the window
        // resolved to.
        EXPECT_EQ(label->effectiveAppearance() == Appearance::dark, c.darkBackground);

        const Bitmap picture = paint();
        // The window's content starts at (x, 300). The point (x + 10, 310) is inside the content,
        // left of the label (which starts at x + 20) and below it (it starts at y 340), so it
        // shows bare background.
        const double background = luminance(pixelAt(picture, {x + 10, 310}));
        // This is the label's frame {20, 40, 260, 40} moved by the content's origin (x, 300), so
        // it measures only the text area.
        const auto [lightest, darkest] = range(picture, {x + 20, 340, 260, 40});
        if (c.darkBackground) {
            // The 0.4 gap between text and background keeps anti-aliased edges alone from passing
            // as readable text.
            EXPECT_LT(background, 0.35) << "the background is dark";
            EXPECT_GT(lightest, background + 0.4) << "its text is light on it";
        } else {
            EXPECT_GT(background, 0.8) << "the background is light";
            EXPECT_LT(darkest, background - 0.4) << "its text is dark on it";
        }
        x += 400;
    }
}

TEST_F(WindowAppearanceTest, StatusItemsTintTheirTemplatesForTheMenuBarNotTheApplication) {
    // An item 32 points long gives the 16-point image room to sit inside it, so the centre of the
    // item's frame lands on the image.
    auto item = StatusBar::shared().statusItem(32);
    // The handler fills the image's whole rectangle black, so any point of the image reads as the
    // tinted mark.
    Image square = Image::withHandler({16, 16}, [](Canvas& canvas, Rect rect) {
        canvas.setFillColor(Color::black());
        canvas.fillRect(rect);
        return true;
    });
    // A template image is drawn tinted for its background, not in its own black.
    square.setTemplate(true);
    item->button()->setImage(square);
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(rawValue(appearance));
        application.setAppearance(appearance);
        // The button is marked for redisplay so the painted bitmap shows it drawn under the new
        // appearance.
        item->button()->setNeedsDisplay();
        const Bitmap picture = paint();
        // Both application looks expect a dark mark, because the tint follows the menu bar, which
        // stays light here.
        EXPECT_LT(luminance(pixelAt(picture, item->frame().center())), 0.3)
            << "a dark mark on the light menu bar";
    }
}

}  // namespace
}  // namespace tallowmere::platform
