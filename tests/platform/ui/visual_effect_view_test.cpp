/*
 * Checks that a translucent material panel hides the detail of what is behind it. A borderless
 * window of stripes is put behind a clear, non-opaque panel whose only content is a
 * popover-material VisualEffectView, and this is done once for each blending mode. Each screen
 * snapshot is written out as a PNG and then measured along one row inside the panel. The stripes
 * beside the panel are measured too, and they must stay sharp.
 */
#include "platform/ui/visual_effect_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/canvas.h"
#include "platform/gfx/png.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Black and white stripes two points wide, as a card's title behind a panel.
class Stripes final : public View {
public:
    explicit Stripes(Rect frame) : View(frame) {}
    // Columns change every 2 points: x % 4 is 0 for x = 0, 4, 8 (black) and 2 for x = 2, 6, 10
    // (white), so each stripe is 2 points wide and the pattern repeats every 4.
    void draw(Canvas& canvas, Rect) override {
        for (double x = 0; x < bounds().width(); x += 2) {
            canvas.setFillColor(static_cast<int>(x) % 4 == 0 ? Color::black() : Color::white());
            canvas.fillRect({x, 0, 2, bounds().height()});
        }
    }
};

// Written for a person to look at:
//   renderings/platform/frosted_material.png   a panel's material over stripes

using VisualEffectViewTest = testing::DesktopTest;

TEST_F(VisualEffectViewTest, NothingBehindTheMaterialReadsThroughIt) {
    // The stripes cover screen x 100 to 500 and y 100 to 400, so they reach under the panel and
    // out past its left edge.
    auto behind = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::borderless);
    behind->setContentView(View::make({0, 0, 400, 300}));
    behind->contentView()->addSubview(std::make_shared<Stripes>(Rect{0, 0, 400, 300}));
    behind->orderFront();
    auto panel = Window::make(ScreenRect{200, 150, 200, 150}, WindowStyleMask::borderless);
    // Without these two calls the panel's own background would hide the stripes whatever the
    // material did.
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    for (auto mode : {VisualEffectBlendingMode::behindWindow, VisualEffectBlendingMode::withinWindow}) {
        auto material = VisualEffectView::make({0, 0, 200, 150}, VisualEffectMaterial::popover);
        material->blendingMode = mode;
        // Each pass puts a fresh material in as the content view, replacing the one from the pass
        // before.
        panel->setContentView(material);
        panel->orderFront();
        auto picture = ScreenSnapshot::render();
        ASSERT_TRUE(picture);
        // Both passes write the same path, so the file left behind shows the last mode,
        // withinWindow.
        EXPECT_TRUE(writePng(*picture, testing::renderingsFolder("platform") / "frosted_material.png").ok());
        // Along a row across the panel (rows of the picture run down from 900).
        int darkest = 255, lightest = 0;
        // The panel spans screen x 200 to 400 and y 150 to 300, so x 240 to 359 at y 225 (the
        // panel's middle) stays well inside it.
        for (int x = 240; x < 360; ++x) {
            const int red = picture->pixel(x, 900 - 225).red;
            darkest = std::min(darkest, red);
            lightest = std::max(lightest, red);
        }
        // A spread of 4 out of 255 allows a little noise but no visible stripe.
        EXPECT_LE(lightest - darkest, 4) << "the stripes read through the panel";
        // Screen x 150 and 152 lie left of the panel, at stripe x 50 (50 % 4 = 2, white) and 52
        // (52 % 4 = 0, black), so unblurred pixels there must differ.
        EXPECT_NE(picture->pixel(150, 900 - 225).red, picture->pixel(152, 900 - 225).red)
            << "the stripes beside the panel are blurred too";
    }
}

}  // namespace
}  // namespace tallowmere::platform
