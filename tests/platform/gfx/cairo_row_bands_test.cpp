#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/cairo_canvas_internal.h"
#include "platform/gfx/gradient.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

using CairoRowBandsTest = testing::TallowmereTest;

// Large paints (a fading page's picture, a wash over a window, a window's
// background) are shared out over threads by bands of rows. Each leaves the
// pixels exactly as one paint of the whole does: here the same drawing under
// a curved clip that leaves the canvas whole, which keeps it in one piece.
TEST_F(CairoRowBandsTest, LargePaintsLeaveThePixelsOfOnePaint) {
    constexpr Size size{700, 520};
    const Color blue = Color::sRGB(0.1, 0.3, 0.9), pink = Color::sRGB(0.95, 0.4, 0.6);
    // Set while the paint is to be made in one piece: a layer draws into
    // pixels of its own, outside the canvas's clip, so it keeps itself whole.
    bool inOnePiece = false;
    const auto keepWhole = [&](Canvas& canvas) {
        if (inOnePiece) canvas.clip(Path::ellipse({-size.width, -size.height, 3 * size.width, 3 * size.height}));
    };
    struct Case {
        const char* name;
        std::function<void(Canvas&)> paint;
    } cases[] = {
        {"a translucent picture through a clip of whole pixels",
         [&](Canvas& canvas) {
             auto picture = canvas.makeLayer({13, 9, 640, 500}, [&] {
                 for (double x = 3; x < size.width; x += 97) {
                     canvas.setFillColor(blue.withAlphaComponent(0.4 + x / 2000));
                     canvas.fill(Path::roundedRect({x, x / 2, 80.3, 300.7}, 9));
                     canvas.setFillColor(pink);
                     canvas.fill(Path::ellipse({x + 5, 400 - x / 3, 61, 47}));
                 }
             });
             ASSERT_TRUE(picture);
             canvas.clipToRect({20, 10, 600, 480.5});
             canvas.clipToRect({0, 0, 350, 515});
             canvas.setAlpha(0.37);
             EXPECT_TRUE(canvas.drawLayer(*picture));
             canvas.setAlpha(0.0047);
             EXPECT_TRUE(canvas.drawLayer(*picture));
         }},
        {"a slanted translucent wash",
         [&](Canvas& canvas) {
             canvas.clipToRect({0, 12, size.width, 500});
             canvas.setAlpha(0.61);
             canvas.drawLinearGradient(Gradient(blue.withAlphaComponent(0.1), pink.withAlphaComponent(0.07)), {0, 520},
                                       {700, 0});
         }},
        {"a rectangle of whole pixels in a layer away from the canvas's corner",
         [&](Canvas& canvas) {
             auto layer = canvas.makeLayer({40, 30, 620, 470}, [&] {
                 keepWhole(canvas);
                 canvas.setFillColor(blue);
                 canvas.fillRect({60, 50, 500, 400});
             });
             ASSERT_TRUE(layer);
             EXPECT_TRUE(canvas.drawLayer(*layer));
         }},
        {"rectangles of whole pixels, opaque and translucent",
         [&](Canvas& canvas) {
             canvas.setFillColor(pink);
             canvas.fillRect({0, 0, size.width, size.height});
             canvas.setAlpha(0.45);
             canvas.setFillColor(blue);
             canvas.fillRect({10.5, 7, 650, 480.5});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](bool clippedWhole) {
            inOnePiece = clippedWhole;
            auto canvas = std::move(CairoCanvas::make(size, 2)).value();
            canvas->setFillColor(Color::sRGB(0.9, 0.92, 0.95).withAlphaComponent(0.8));
            canvas->fill(Path::ellipse({0, 0, size.width, size.height}));
            if (clippedWhole) canvas->clip(Path::ellipse({-size.width, -size.height, 3 * size.width, 3 * size.height}));
            c.paint(*canvas);
            return canvas->bitmap();
        };
        EXPECT_TRUE(draw(false) == draw(true)) << "bands of the paint show other colours than the paint whole";
    }
}

// A paint is shared out by what the clip leaves of it: a window's
// background repainted behind a caret is the caret's few pixels, painted
// on the spot, without waking a helper for them.
TEST_F(CairoRowBandsTest, PaintsAreSharedByWhatTheClipLeavesOfThem) {
    struct Case {
        const char* name;
        cairo_rectangle_t clip;
        bool shared;
    } cases[] = {
        {"a caret's sliver of a window", {700, 300, 2, 34}, false},
        {"a long line of text", {0, 300, 1400, 34}, false},
        {"most of the window", {100, 50, 1200, 900}, true},
    };
    const cairo_handles::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1400, 1040));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cairo_handles::ContextPtr cr(cairo_create(surface.get()));
        cairo_rectangle(cr.get(), c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        cairo_clip(cr.get());
        int bands = 0;
        const bool shared = cairo_internal::paintByRowBands(cr.get(), {0, 0, 1400, 1040},
                                                            [&](cairo_t*, const cairo_internal::PixelBox&) { ++bands; });
        EXPECT_EQ(shared, c.shared);
        EXPECT_EQ(bands > 0, c.shared);
    }
}

}  // namespace
}  // namespace tallowmere::platform
