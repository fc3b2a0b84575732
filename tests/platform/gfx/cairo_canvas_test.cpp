#include "platform/gfx/cairo_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/symbol_image.h"
#include "support/fixture.h"
#include "support/inked_lines.h"

namespace tallowmere::platform {
namespace {

class CairoCanvasTest : public testing::TallowmereTest {
protected:
    std::unique_ptr<CairoCanvas> makeCanvas(Size size, double scale = 1) {
        auto made = CairoCanvas::make(size, scale);
        EXPECT_TRUE(made.ok());
        return std::move(made).value();
    }
    // The pixel under a point of the canvas's y-up point space.
    static Pixel pixelAt(const Bitmap& bitmap, double x, double y) {
        return bitmap.pixel(static_cast<int>(x * bitmap.scale()),
                            static_cast<int>(bitmap.pixelsHigh() - y * bitmap.scale()));
    }
    // A canvas covered in upright black and white stripes `stripe` points
    // wide, as text behind a panel.
    std::unique_ptr<CairoCanvas> makeStriped(Size size, double scale, double stripe) {
        auto canvas = makeCanvas(size, scale);
        for (int index = 0; index * stripe < size.width; ++index) {
            canvas->setFillColor(index % 2 == 0 ? Color::black() : Color::white());
            canvas->fillRect({index * stripe, 0, stripe, size.height});
        }
        return canvas;
    }
};

constexpr Pixel opaqueRed{255, 0, 0, 255};
constexpr Pixel transparent{0, 0, 0, 0};

// A screen-sized canvas takes huge-page-aligned pixels, a small one plain
// heap memory: both start clear, even where a freed canvas of the same size
// painted red before, and every row is the canvas's.
TEST_F(CairoCanvasTest, SmallAndScreenSizedCanvasesStartClearAndReachTheirLastPixel) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        for (Size size : {Size{40, 30}, Size{1512, 982}}) {
            {
                auto before = makeCanvas(size, scale);
                before->setFillColor(Color::sRGB(1, 0, 0));
                before->fillRect({0, 0, size.width, size.height});
            }
            auto canvas = makeCanvas(size, scale);
            canvas->setFillColor(Color::sRGB(1, 0, 0));
            canvas->fillRect({size.width - 1, 0, 1, 1});  // the bottom-right point
            const Bitmap bitmap = canvas->bitmap();
            EXPECT_EQ(bitmap.pixel(bitmap.pixelsWide() - 1, bitmap.pixelsHigh() - 1), opaqueRed);
            EXPECT_EQ(bitmap.pixel(0, 0), transparent);
            EXPECT_EQ(bitmap.pixel(bitmap.pixelsWide() / 2, bitmap.pixelsHigh() / 2), transparent);
            EXPECT_EQ(bitmap.pixel(0, bitmap.pixelsHigh() - 1), transparent);
        }
    }
}

// A repaint with room for cut shadows saves the ring around the area it
// keeps and puts it back: every pixel of the saved part outside what is
// kept comes back, nothing kept or outside the part does, and only the ring
// is held.
TEST_F(CairoCanvasTest, SavedPixelsComeBackOnlyOutsideWhatIsKept) {
    using Bounds = CairoCanvas::PixelBounds;
    const Bounds saved{2, 1, 10, 9};
    const struct {
        const char* name;
        Bounds keep;
    } cases[] = {
        {"inside", {4, 3, 7, 6}},       {"over the top-left corner", {0, 0, 6, 5}},
        {"along the left edge", {2, 1, 5, 9}}, {"nothing", {}},
        {"all of it", saved},           {"past every edge", {-5, -5, 50, 50}},
    };
    const auto inside = [](const Bounds& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = makeCanvas({12, 10});
        canvas->setFillColor(Color::sRGB(1, 0, 0));
        canvas->fillRect({0, 0, 12, 10});
        const auto pixels = canvas->savePixels(saved, c.keep);
        canvas->setFillColor(Color::sRGB(0, 0, 1));
        canvas->fillRect({0, 0, 12, 10});
        canvas->restorePixels(pixels);
        const Bitmap bitmap = canvas->bitmap();
        std::size_t ring = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool putBack = inside(saved, x, y) && !inside(c.keep, x, y);
                ring += putBack;
                EXPECT_EQ(bitmap.pixel(x, y), putBack ? opaqueRed : (Pixel{0, 0, 255, 255})) << x << "," << y;
            }
        }
        EXPECT_EQ(pixels.pixels.size(), ring);
    }
    // A part reaching past the canvas's top-left corner: its pixels on the
    // canvas come back, the first row and column too.
    auto canvas = makeCanvas({12, 10});
    canvas->setFillColor(Color::sRGB(1, 0, 0));
    canvas->fillRect({0, 0, 12, 10});
    const auto pixels = canvas->savePixels({-3, -2, 5, 4}, {2, 2, 3, 3});
    canvas->setFillColor(Color::sRGB(0, 0, 1));
    canvas->fillRect({0, 0, 12, 10});
    canvas->restorePixels(pixels);
    const Bitmap bitmap = canvas->bitmap();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool kept = x == 2 && y == 2;
            EXPECT_EQ(bitmap.pixel(x, y), kept ? (Pixel{0, 0, 255, 255}) : opaqueRed) << x << "," << y;
        }
    }
}

TEST_F(CairoCanvasTest, RoundedRectFillsItsCentreButNotItsCorners) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto canvas = makeCanvas({40, 30}, scale);
        canvas->setFillColor(Color::sRGB(1, 0, 0));
        canvas->fillRoundedRect({0, 0, 40, 30}, 10);
        const Bitmap bitmap = canvas->bitmap();
        EXPECT_EQ(bitmap.pixelsWide(), static_cast<int>(40 * scale));
        EXPECT_EQ(pixelAt(bitmap, 20, 15), opaqueRed);
        EXPECT_EQ(pixelAt(bitmap, 0.5, 0.5), transparent) << "bottom-left corner is rounded off";
        EXPECT_EQ(pixelAt(bitmap, 39.5, 29.5), transparent) << "top-right corner is rounded off";
        EXPECT_EQ(pixelAt(bitmap, 20, 0.5), opaqueRed) << "edge between the corners is filled";
    }
}

TEST_F(CairoCanvasTest, UserSpaceIsYUpUnlessTheCallerFlipsIt) {
    auto canvas = makeCanvas({10, 10});
    canvas->setFillColor(Color::sRGB(1, 0, 0));
    canvas->fillRect({0, 0, 10, 3});  // the bottom three points
    canvas->save();
    canvas->translate(0, 10);
    canvas->scale(1, -1);
    canvas->setFillColor(Color::sRGB(0, 0, 1));
    canvas->fillRect({0, 0, 10, 2});  // flipped: the top two points
    canvas->restore();
    const Bitmap bitmap = canvas->bitmap();
    EXPECT_EQ(bitmap.pixel(5, 9), opaqueRed) << "bitmap rows run from the top";
    EXPECT_EQ(bitmap.pixel(5, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(bitmap.pixel(5, 5), transparent);
}

TEST_F(CairoCanvasTest, AlphaClipAndCompositingShapeWhatIsPainted) {
    auto canvas = makeCanvas({20, 10});
    canvas->setFillColor(Color::sRGB(0, 0, 1));
    canvas->fillRect({0, 0, 10, 10});  // left half blue, right half empty
    canvas->save();
    canvas->setCompositingOperation(CompositingOperation::sourceAtop);
    canvas->setFillColor(Color::sRGB(1, 0, 0));
    canvas->fillRect({0, 0, 20, 10});
    canvas->restore();
    canvas->save();
    canvas->clipToRect({0, 0, 5, 10});
    canvas->setAlpha(0.5);
    canvas->setFillColor(Color::sRGB(0, 1, 0));
    canvas->fillRect({0, 0, 20, 10});
    canvas->restore();

    const Bitmap bitmap = canvas->bitmap();
    EXPECT_EQ(pixelAt(bitmap, 7, 5), opaqueRed) << "sourceAtop recolours what is there";
    EXPECT_EQ(pixelAt(bitmap, 15, 5), transparent) << "sourceAtop leaves empty pixels empty";
    const Pixel blended = pixelAt(bitmap, 2, 5);
    EXPECT_NEAR(blended.red, 128, 1);
    EXPECT_NEAR(blended.green, 128, 1);
    EXPECT_EQ(blended.alpha, 255);
}

TEST_F(CairoCanvasTest, EveryKindOfDrawingTakesTheCanvasAlpha) {
    const Color green = Color::sRGB(0, 1, 0);
    Bitmap greenPixels(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) greenPixels.setPixel(x, y, {0, 255, 0, 255});
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
    } cases[] = {
        {"fill", [&](Canvas& c) { c.setFillColor(green), c.fillRect({0, 0, 20, 20}); }},
        {"stroke",
         [&](Canvas& c) {
             c.setStrokeColor(green), c.setLineWidth(20);
             c.stroke(Path::rect({0, -10, 20, 20}));
         }},
        {"linear gradient", [&](Canvas& c) { c.drawLinearGradient(Gradient(green, green), {0, 0}, {20, 20}); }},
        {"radial gradient", [&](Canvas& c) { c.drawRadialGradient(Gradient(green, green), {10, 10}, 0, {10, 10}, 30); }},
        {"image", [&](Canvas& c) { c.drawImage(Image::fromBitmap(greenPixels), {0, 0, 20, 20}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = makeCanvas({20, 20});
        canvas->setFillColor(Color::sRGB(1, 0, 0));
        canvas->fillRect({0, 0, 20, 20});
        canvas->setAlpha(0.5);
        c.draw(*canvas);
        const Pixel blended = canvas->bitmap().pixel(5, 15);
        EXPECT_NEAR(blended.red, 128, 1);
        EXPECT_NEAR(blended.green, 128, 1);
        EXPECT_EQ(blended.alpha, 255);
    }
}

// A layer holds its whole area whatever the clip, is painted back as one
// piece at the canvas alpha, and only in the user space it was drawn in.
TEST_F(CairoCanvasTest, ALayerIsPaintedBackAsOnePieceWhereItWasDrawn) {
    auto canvas = makeCanvas({30, 10}, 2);
    canvas->save();
    canvas->clipToRect({0, 0, 5, 10});
    auto layer = canvas->makeLayer({0, 0, 20, 10}, [&] {
        canvas->setFillColor(Color::sRGB(1, 0, 0));
        canvas->fillRect({0, 0, 30, 10});
        canvas->setFillColor(Color::sRGB(0, 0, 1));
        canvas->fillRect({10, 0, 10, 10});
    });
    canvas->restore();
    ASSERT_TRUE(layer);
    EXPECT_EQ(pixelAt(canvas->bitmap(), 2, 5), transparent) << "making a layer paints nothing";

    canvas->setAlpha(0.5);
    EXPECT_TRUE(canvas->drawLayer(*layer));
    const Bitmap painted = canvas->bitmap();
    EXPECT_EQ(pixelAt(painted, 2, 5), (Pixel{255, 0, 0, 128}));
    EXPECT_EQ(pixelAt(painted, 15, 5), (Pixel{0, 0, 255, 128})) << "the red beneath shows through the blue";
    EXPECT_EQ(pixelAt(painted, 25, 5), transparent) << "drawing past the layer's area is cut off";

    canvas->translate(1, 0);
    EXPECT_FALSE(canvas->drawLayer(*layer)) << "painted in another user space";
    canvas->translate(-1, 0);
    canvas->setAppearance(Appearance::dark);
    EXPECT_FALSE(canvas->drawLayer(*layer)) << "painted in another appearance";
    EXPECT_EQ(canvas->bitmap(), painted);
}

// Nor is a layer cut by a curved clip around it: a glow drawn in the layer
// reaches past that clip.
TEST_F(CairoCanvasTest, ALayerKeepsItsGlowsPastACurvedClipAroundIt) {
    auto canvas = makeCanvas({40, 40}, 2);
    canvas->save();
    canvas->clip(Path::ellipse({12, 12, 16, 16}));
    auto layer = canvas->makeLayer({0, 0, 40, 40}, [&] {
        canvas->save();
        canvas->clip(Path::ellipse({1, 1, 38, 38}));
        canvas->setShadow(Shadow{{0, 0}, 6, Color::sRGB(1, 0, 0)});
        canvas->setFillColor(Color::sRGB(1, 0, 0));
        canvas->fillEllipse({16, 16, 8, 8});
        canvas->restore();
    });
    canvas->restore();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(canvas->drawLayer(*layer));
    EXPECT_GT(pixelAt(canvas->bitmap(), 20, 11).alpha, 0);
}

TEST_F(CairoCanvasTest, ABackdropBlurLeavesNothingBehindReadableInsideItsShapeAndTouchesNothingElse) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto canvas = makeStriped({100, 60}, scale, 2);
        const Bitmap before = canvas->bitmap();
        canvas->watchShadowsCutBy(CairoCanvas::PixelBounds{0, 0, static_cast<int>(50 * scale), static_cast<int>(60 * scale)});
        canvas->blurBackdrop(Path::rect({20, 10, 60, 40}), 12);
        const Bitmap after = canvas->bitmap();
        for (double x = 30; x < 70; x += 0.5) {
            const Pixel inside = pixelAt(after, x, 30);
            EXPECT_NEAR(inside.red, 128, 24) << "a stripe still reads at " << x;
            EXPECT_EQ(inside.alpha, 255);
        }
        EXPECT_EQ(pixelAt(after, 10, 30), pixelAt(before, 10, 30)) << "blurred beside the shape";
        EXPECT_EQ(pixelAt(after, 50, 55), pixelAt(before, 50, 55)) << "blurred above the shape";
        EXPECT_GT(canvas->marginOfCutShadows(), 0) << "a repaint of half the canvas must take in the blur's reach";
        canvas->watchShadowsCutBy(std::nullopt);
    }
}

TEST_F(CairoCanvasTest, AtAMaterialsRadiusLettersBehindShowOnlyAsAFaintRipple) {
    // Stripes as wide as the strokes and gaps of a 13-point label's letters,
    // under the materials' blur radius (24).
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto canvas = makeStriped({200, 60}, scale, 8);
        canvas->blurBackdrop(Path::rect({0, 0, 200, 60}), 24);
        const Bitmap after = canvas->bitmap();
        int darkest = 255, lightest = 0;
        for (double x = 60; x < 140; x += 0.5) {
            darkest = std::min<int>(darkest, pixelAt(after, x, 30).red);
            lightest = std::max<int>(lightest, pixelAt(after, x, 30).red);
        }
        EXPECT_LT(lightest - darkest, 50) << "the stripes behind still read";
    }
}

// A repaint of the canvas's lower half, clipped to it: a shape above the
// clip paints nothing there, but its shadow falls in, so the repaint must
// take the shape in; a shape out of the shadow's reach asks for nothing.
TEST_F(CairoCanvasTest, AShadowFallingIntoARepaintFromAShapeOutsideItAsksForAMargin) {
    struct Case {
        const char* what;
        double gapAboveTheClip;
        double alpha;
        bool needsMargin;
    } cases[] = {
        {"an opaque shape just above", 6, 1, true},
        {"a translucent shape just above", 6, 0.5, true},
        {"an opaque shape far above", 30, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto canvas = makeCanvas({100, 100});
        canvas->watchShadowsCutBy(CairoCanvas::PixelBounds{0, 50, 100, 100});
        canvas->clipToRect({0, 0, 100, 50});
        canvas->setShadow(Shadow{{0, -3}, 8, Color::black()});
        canvas->setFillColor(Color::white().withAlphaComponent(c.alpha));
        canvas->fillRect({20, 50 + c.gapAboveTheClip, 60, 20});
        EXPECT_EQ(canvas->marginOfCutShadows() > 0, c.needsMargin);
        canvas->watchShadowsCutBy(std::nullopt);
    }
}

TEST_F(CairoCanvasTest, DynamicColorsPaintInTheCanvasAppearance) {
    auto canvas = makeCanvas({4, 4});
    canvas->setAppearance(Appearance::dark);
    canvas->setFillColor(Color::system(SystemColor::textBackground));
    canvas->fillRect({0, 0, 4, 4});
    EXPECT_LT(canvas->bitmap().pixel(1, 1).red, 60) << "text background is dark in dark appearance";
}

TEST_F(CairoCanvasTest, LinearGradientRunsAlongItsAngle) {
    auto canvas = makeCanvas({100, 10});
    canvas->drawLinearGradient(Gradient(Color::sRGB(0, 0, 0), Color::sRGB(1, 1, 1)), Path::rect({0, 0, 100, 10}), 0);
    const Bitmap bitmap = canvas->bitmap();
    EXPECT_LT(bitmap.pixel(1, 5).red, 10);
    EXPECT_GT(bitmap.pixel(98, 5).red, 245);
    EXPECT_NEAR(bitmap.pixel(50, 5).red, 128, 3);
}

// A large slanted gradient is painted a different way from a small one;
// painted whole or tile by tile (small clips), it must look the same.
TEST_F(CairoCanvasTest, LargeSlantedGradientsMatchTheSameGradientPaintedInSmallTiles) {
    const Color blue = Color::sRGB(0.1, 0.3, 0.9), pink = Color::sRGB(0.95, 0.4, 0.6);
    struct Case {
        const char* name;
        Gradient gradient;
        Point start, end;
        double alpha;
    } cases[] = {
        {"down and right", Gradient(blue, pink), {0, 300}, {400, 0}, 1},
        {"up and right, translucent, in a layer", Gradient(blue.withAlphaComponent(0.6), pink), {0, 0}, {400, 300}, 0.5},
        {"nearly upright", Gradient(blue, pink), {0, 0}, {25, 300}, 1},
        {"short and sharp", Gradient({{0, blue}, {0.5, pink}, {0.5, blue}, {1, pink}}), {150.3, 150.1}, {170.2, 130.7}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On white, so the comparison is not of colours divided by a small alpha.
        const auto paint = [&](Canvas& canvas) {
            canvas.setFillColor(Color::white());
            canvas.fillRect({0, 0, 400, 300});
            canvas.setAlpha(c.alpha);
            canvas.drawLinearGradient(c.gradient, c.start, c.end);
        };
        auto whole = makeCanvas({400, 300}, 2);
        paint(*whole);
        auto tiled = makeCanvas({400, 300}, 2);
        for (double x = 0; x < 400; x += 40) {
            for (double y = 0; y < 300; y += 30) {
                tiled->save();
                tiled->clipToRect({x, y, 40, 30});
                paint(*tiled);
                tiled->restore();
            }
        }
        const Bitmap a = whole->bitmap(), b = tiled->bitmap();
        int worst = 0;
        for (int y = 0; y < a.pixelsHigh(); ++y) {
            for (int x = 0; x < a.pixelsWide(); ++x) {
                const Pixel p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(p.red - q.red), std::abs(p.green - q.green),
                                  std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
            }
        }
        EXPECT_LE(worst, 2) << "the whole gradient's colours stray from the tiles'";
    }
}

TEST_F(CairoCanvasTest, BitmapImagesScaleWithTheChosenInterpolation) {
    Bitmap checker(2, 2);
    checker.setPixel(0, 0, {255, 255, 255, 255});
    checker.setPixel(1, 1, {255, 255, 255, 255});
    checker.setPixel(1, 0, {0, 0, 0, 255});
    checker.setPixel(0, 1, {0, 0, 0, 255});
    const Image image = Image::fromBitmap(checker);

    auto canvas = makeCanvas({20, 20});
    canvas->setImageInterpolation(ImageInterpolation::none);
    canvas->drawImage(image, {0, 0, 20, 20});
    const Bitmap bitmap = canvas->bitmap();
    // Hard pixel edges: the top-left quarter is exactly white right up to the middle.
    EXPECT_EQ(bitmap.pixel(9, 9), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(bitmap.pixel(10, 9), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(bitmap.pixel(10, 10), (Pixel{255, 255, 255, 255}));
}

TEST_F(CairoCanvasTest, HandlerImagesDrawInALayerOfTheirOwn) {
    // A tinted template uses sourceAtop inside its handler; the blue already
    // on the canvas must not turn red.
    auto canvas = makeCanvas({20, 20});
    canvas->setFillColor(Color::sRGB(0, 0, 1));
    canvas->fillRect({0, 0, 20, 20});
    const Image dot = Image::withHandler({10, 10}, [](Canvas& c, Rect r) {
        c.fillEllipse(r.insetBy(3, 3));
        return true;
    });
    canvas->drawImage(dot.tinted(Color::sRGB(1, 0, 0)), {0, 0, 20, 20});
    const Bitmap bitmap = canvas->bitmap();
    EXPECT_EQ(pixelAt(bitmap, 10, 10), opaqueRed);
    EXPECT_EQ(pixelAt(bitmap, 1, 1), (Pixel{0, 0, 255, 255}));
}

TEST_F(CairoCanvasTest, TextPaintsInItsColourInsideItsMeasuredBox) {
    auto canvas = makeCanvas({120, 40});
    canvas->drawText("Hello", {10, 10}, Font::systemFont(20, FontWeight::bold), Color::sRGB(1, 0, 0));
    const Bitmap bitmap = canvas->bitmap();
    int inked = 0;
    for (int y = 0; y < bitmap.pixelsHigh(); ++y)
        for (int x = 0; x < bitmap.pixelsWide(); ++x) {
            const Pixel p = bitmap.pixel(x, y);
            if (p.alpha == 0) continue;
            ++inked;
            EXPECT_EQ(p.green, 0);
            EXPECT_GE(x, 10) << "text starts at its origin";
            EXPECT_LE(bitmap.pixelsHigh() - y, 40 - 2) << "text grows upward from a y-up origin";
            EXPECT_GE(bitmap.pixelsHigh() - y, 9);
        }
    EXPECT_GT(inked, 30);
}

TEST_F(CairoCanvasTest, WrappedLinesStandAcrossTheirBoxByTheAlignment) {
    // Lines of one letter, so each line's ink spans its whole advance alike.
    const AttributedString text("IIIIIIIIIIIIIIII\nII\nIIIIIII", {.font = Font::systemFont(16), .foregroundColor = Color::black()});
    const Rect box{20, 10, 200, 80};
    struct Case {
        TextAlignment alignment;
        const char* name;
    } cases[] = {{TextAlignment::left, "left"}, {TextAlignment::center, "center"}, {TextAlignment::right, "right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = makeCanvas({240, 100});
        canvas->drawText(text, box, c.alignment);
        const auto lines = testing::inkedLines(canvas->bitmap(), [](const Pixel& p) { return p.alpha >= 128; });
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_GT(lines[0].right - lines[0].left, 4 * (lines[1].right - lines[1].left)) << "the lines differ in length";
        for (const auto& line : lines) {
            switch (c.alignment) {
            case TextAlignment::center: EXPECT_NEAR(line.centreX(), box.midX(), 1.5); break;
            case TextAlignment::right: EXPECT_NEAR(line.right, box.maxX(), 3) << "every line ends at the box's right"; break;
            default: EXPECT_NEAR(line.left, box.minX(), 3) << "every line starts at the box's left"; break;
            }
        }
    }
}

// A wrapped text stands the same in points at every scale a screen is
// drawn at (a viewer shrinks a large arrangement of screens): a blank line
// keeps its height, so the last line stays inside the box it was measured
// for.
TEST_F(CairoCanvasTest, WrappedLinesStandAtTheSamePointsAtEveryScale) {
    const AttributedString text("选择文件要复制到的文件夹\n\n/Users/person/Documents/report.xlsx\n/Users/person/notes.txt",
                                {.font = Font::systemFont(13), .foregroundColor = Color::black()});
    const Rect box{0, 0, 400, 80};
    // Each inked line's top and bottom, in points from the canvas's top.
    const auto linesAt = [&](double scale) {
        auto canvas = makeCanvas({400, 80}, scale);
        canvas->drawText(text, box, TextAlignment::left);
        std::vector<std::pair<double, double>> lines;
        for (const auto& line : testing::inkedLines(canvas->bitmap(), [](const Pixel& p) { return p.alpha >= 64; }))
            lines.push_back({line.top / scale, (line.bottom + 1) / scale});
        return lines;
    };
    const auto atOne = linesAt(1);
    ASSERT_EQ(atOne.size(), 3u);
    for (const double scale : {2.0, 0.75, 0.53}) {
        SCOPED_TRACE(scale);
        const auto lines = linesAt(scale);
        ASSERT_EQ(lines.size(), atOne.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].first, atOne[i].first, 2.5) << "line " << i;
            EXPECT_NEAR(lines[i].second, atOne[i].second, 2.5) << "line " << i;
        }
    }
}

TEST_F(CairoCanvasTest, AttachedPictureStandsUprightBeforeItsText) {
    // Red over green, so a picture drawn upside down shows.
    const Image picture = Image::withHandler({10, 10}, [](Canvas& c, Rect r) {
        c.setFillColor(Color::sRGB(0, 1, 0));
        c.fillRect({r.minX(), r.minY(), r.width(), r.height() / 2});
        c.setFillColor(Color::sRGB(1, 0, 0));
        c.fillRect({r.minX(), r.midY(), r.width(), r.height() / 2});
        return true;
    });
    const Font font = Font::systemFont(14);
    AttributedString text = AttributedString::attachment(picture, {0, -2, 10, 10}, {.font = font});
    text.append("  Hi", {.font = font, .foregroundColor = Color::sRGB(0, 0, 1)});
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "y up");
        auto canvas = makeCanvas({80, 40});
        if (flipped) {
            canvas->translate(0, 40);
            canvas->scale(1, -1);
        }
        canvas->drawText(text, Point{5, 10});
        const Bitmap bitmap = canvas->bitmap();
        // Device rows from the top: the red half lies above the green half.
        std::vector<int> redRows, greenRows;
        for (int y = 0; y < bitmap.pixelsHigh(); ++y) {
            const Pixel p = bitmap.pixel(10, y);
            if (p == opaqueRed) redRows.push_back(y);
            if (p == Pixel{0, 255, 0, 255}) greenRows.push_back(y);
        }
        ASSERT_GE(redRows.size(), 4u);
        ASSERT_GE(greenRows.size(), 4u);
        EXPECT_LT(redRows.back(), greenRows.front()) << "the picture is upright";
        EXPECT_LE(greenRows.back() - redRows.front(), 10) << "the picture keeps its size";
        EXPECT_EQ(bitmap.pixel(5, redRows.front()), opaqueRed) << "the picture starts at the text's origin";
        for (int y = 0; y < bitmap.pixelsHigh(); ++y)
            for (int x = 0; x < 15; ++x) EXPECT_EQ(bitmap.pixel(x, y).blue, 0) << "the text comes after the picture";
    }
}

TEST_F(CairoCanvasTest, ShadowFallsAtItsOffset) {
    auto canvas = makeCanvas({40, 40});
    canvas->setShadow(Shadow{{6, -6}, 0, Color::sRGB(0, 0, 0, 1)});
    canvas->setFillColor(Color::sRGB(1, 0, 0));
    canvas->fillRect({10, 20, 10, 10});
    const Bitmap bitmap = canvas->bitmap();
    EXPECT_EQ(pixelAt(bitmap, 15, 25), opaqueRed);
    EXPECT_EQ(pixelAt(bitmap, 23, 17), (Pixel{0, 0, 0, 255})) << "shadow lies right and below";
    EXPECT_EQ(pixelAt(bitmap, 8, 32), transparent);
}

int largestDifference(const Bitmap& a, const Bitmap& b) {
    if (a.pixelsWide() != b.pixelsWide() || a.pixelsHigh() != b.pixelsHigh()) return 255;
    int largest = 0;
    for (int y = 0; y < a.pixelsHigh(); ++y) {
        for (int x = 0; x < a.pixelsWide(); ++x) {
            const Pixel p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(p.red - q.red), std::abs(p.green - q.green),
                                std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
        }
    }
    return largest;
}

// A shadowed opaque shape goes straight to the surface and its shadow is
// blurred only around it; drawn through a layer of the whole canvas (a
// handler image) the picture must be the same, wherever the shape and the
// clip fall.
TEST_F(CairoCanvasTest, ShadowsNearTheShapeMatchShadowsOfAWholeCanvasLayer) {
    struct Case {
        const char* name;
        Rect shape;
        std::optional<Path> clip;
        double alpha;
    } cases[] = {
        {"in the middle", {30, 20, 30, 20}, std::nullopt, 1},
        {"over the canvas edges", {-10, 50, 40, 40}, std::nullopt, 1},
        {"cut by a whole-pixel clip", {30, 20, 30, 20}, Path::rect({0, 0, 45, 70}), 1},
        {"cut by a rounded clip", {30, 20, 30, 20}, Path::roundedRect({10, 10, 40, 25}, 8), 1},
        {"shadow cut by a round clip, off the pixel grid", {30.3, 20.6, 30, 20}, Path::ellipse({22, 9, 48, 43}), 1},
        {"cut by a round clip, off the pixel grid", {40.45, 20.1, 30, 20}, Path::ellipse({0, 0, 70, 60}), 1},
        {"translucent", {30, 20, 30, 20}, Path::rect({0, 0, 45, 70}), 0.6},
    };
    const Shadow shadow{{2, -3}, 6, Color::black().withAlphaComponent(0.5)};
    const Color fill = Color::sRGB(0.2, 0.6, 0.9);
    for (const auto& c : cases) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            auto direct = makeCanvas({90, 70}, scale);
            auto layered = makeCanvas({90, 70}, scale);
            for (auto* canvas : {direct.get(), layered.get()}) {
                canvas->setFillColor(Color::white());
                canvas->fillRect({0, 0, 90, 70});
                // A clip taken back cuts no shadow.
                canvas->save();
                canvas->clip(Path::rect(c.shape.insetBy(-2, -2)));
                canvas->restore();
                if (c.clip) canvas->clip(*c.clip);
                canvas->setShadow(shadow);
                canvas->setAlpha(c.alpha);
            }
            direct->setFillColor(fill);
            direct->fillRoundedRect(c.shape, 5);
            const Image shape = Image::withHandler({90, 70}, [&](Canvas& canvas, Rect) {
                canvas.setFillColor(fill);
                canvas.fillRoundedRect(c.shape, 5);
                return true;
            });
            layered->drawImage(shape, {0, 0, 90, 70});
            // Anti-aliased edges may round one or two levels apart.
            EXPECT_LE(largestDifference(direct->bitmap(), layered->bitmap()), 2);
        }
    }
}

// Small shadows of alike shapes are blurred once and remembered: drawn on a
// canvas that has cast many shadows before, a picture must come out as on a
// fresh canvas, also where a hole in the clip makes a shape cast a shadow
// of its own.
TEST_F(CairoCanvasTest, RememberedShadowsLookAsShadowsBlurredAfresh) {
    const auto row = [](double from) {
        std::vector<Point> dots;
        for (int i = 0; i < 12; ++i) dots.push_back({from + 5.37 * i, 20 + 2.61 * i});
        return dots;
    };
    Path holed = Path::rect({0, 0, 90, 70});
    holed.append(Path::rect({22, 32, 2, 2}));
    struct Case {
        const char* name;
        Path clip;
        FillRule rule;
        std::vector<std::vector<Point>> before;
        std::vector<Point> picture;
    } cases[] = {
        {"dots in a curved clip", Path::ellipse({2, 2, 86, 66}), FillRule::nonZero,
         {row(11), row(12.13), row(12), row(13.5)}, row(12)},
        {"a dot through a hole in the clip", holed, FillRule::evenOdd, {{{60.5, 30}}}, {{20.5, 30}}},
    };
    for (const auto& c : cases) {
        const auto glowingDots = [&](Canvas& canvas, const std::vector<Point>& dots) {
            canvas.save();
            canvas.clip(c.clip, c.rule);
            for (const Point& dot : dots) {
                canvas.setShadow(Shadow{{0, 0}, 8, Color::sRGB(0.9, 0.2, 0.5, 0.85)});
                canvas.setFillColor(Color::sRGB(0.9, 0.2, 0.5));
                canvas.fillEllipse({dot.x, dot.y, 7.5, 7.5});
            }
            canvas.restore();
        };
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            auto fresh = makeCanvas({90, 70}, scale);
            glowingDots(*fresh, c.picture);
            auto used = makeCanvas({90, 70}, scale);
            for (const auto& dots : c.before) glowingDots(*used, dots);
            used->setCompositingOperation(CompositingOperation::clear);
            used->fillRect({0, 0, 90, 70});
            used->setCompositingOperation(CompositingOperation::sourceOver);
            glowingDots(*used, c.picture);
            EXPECT_EQ(largestDifference(fresh->bitmap(), used->bitmap()), 0);
        }
    }
}

// A glowing dot near a curved clip's edge, inside it or crossing it, is cut
// by the clip: no pixel of it is more opaque than the clip lets through.
TEST_F(CairoCanvasTest, AGlowingDotNearACurvedClipsEdgeIsCutByTheClip) {
    const Rect ball{10, 10, 60, 60};
    auto clipOnly = makeCanvas({80, 80}, 2);
    clipOnly->fillEllipse(ball);
    const Bitmap letThrough = clipOnly->bitmap();
    for (double reach : {26.0, 29.2, 29.6, 29.8, 29.9, 30.0, 30.1, 30.5, 33.0}) {  // of the dot's far edge from the ball's centre
        for (double angle : {0.0, 0.3, 0.785}) {
            SCOPED_TRACE(std::to_string(reach) + " at " + std::to_string(angle));
            auto canvas = makeCanvas({80, 80}, 2);
            canvas->clip(Path::ellipse(ball));
            const Point at{40 + (reach - 6) * std::cos(angle), 40 + (reach - 6) * std::sin(angle)};
            // A glow of no colour: only the dot itself shows.
            canvas->setShadow(Shadow{{0, 0}, 8, Color::sRGB(0.9, 0.2, 0.5, 0)});
            canvas->setFillColor(Color::sRGB(0.9, 0.2, 0.5));
            canvas->fillEllipse({at.x - 6, at.y - 6, 12, 12});
            const Bitmap bitmap = canvas->bitmap();
            EXPECT_EQ(pixelAt(bitmap, at.x, at.y).alpha, 255);
            int past = 0;
            for (int y = 0; y < bitmap.pixelsHigh(); ++y)
                for (int x = 0; x < bitmap.pixelsWide(); ++x) past += bitmap.pixel(x, y).alpha > letThrough.pixel(x, y).alpha;
            EXPECT_EQ(past, 0);
        }
    }
}

// Gradients through curved clips, one inside the other, are painted
// through a mask of the clips' coverage: each pixel must show the unclipped
// gradient times what the clips let through, as cairo's own clip paints it.
// A clip taken back by restore() cuts nothing.
TEST_F(CairoCanvasTest, GradientsThroughCurvedClipsShowTheClipsCoverage) {
    struct Case {
        const char* name;
        std::vector<Path> clips;
        double alpha;
    } cases[] = {
        {"a dot on a ball", {Path::ellipse({10, 8, 60, 50}), Path::ellipse({45.3, 30.7, 15, 15})}, 1},
        {"a ball in a rounded card, translucent",
         {Path::roundedRect({4, 4, 72, 54}, 9), Path::ellipse({20.5, 10.25, 40, 40})},
         0.5},
    };
    const Gradient gradient(Color::white(), Color::sRGB(0.1, 0.5, 0.9));
    for (const auto& c : cases) {
        for (const bool radial : {false, true}) {
            for (double scale : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(c.name) + (radial ? ", radial" : ", linear") + " at scale " +
                             std::to_string(scale));
                const auto paint = [&](Canvas& canvas) {
                    if (radial) canvas.drawRadialGradient(gradient, {10, 8, 60, 50}, {-0.35, 0.38});
                    else canvas.drawLinearGradient(gradient, Path::rect({0, 0, 80, 60}), -45);
                };
                auto plain = makeCanvas({80, 60}, scale);
                plain->setAlpha(c.alpha);
                paint(*plain);
                auto coverage = makeCanvas({80, 60}, scale);
                for (const auto& clip : c.clips) coverage->clip(clip);
                coverage->setFillColor(Color::white());
                coverage->fillRect({0, 0, 80, 60});
                auto clipped = makeCanvas({80, 60}, scale);
                clipped->save();
                clipped->clip(Path::ellipse({0, 0, 20, 20}));
                clipped->restore();
                for (const auto& clip : c.clips) clipped->clip(clip);
                clipped->setAlpha(c.alpha);
                paint(*clipped);

                const Bitmap p = plain->bitmap(), k = coverage->bitmap(), q = clipped->bitmap();
                int worst = 0;
                for (int y = 0; y < q.pixelsHigh(); ++y) {
                    for (int x = 0; x < q.pixelsWide(); ++x) {
                        const int expected = (p.pixel(x, y).alpha * k.pixel(x, y).alpha + 127) / 255;
                        worst = std::max(worst, std::abs(q.pixel(x, y).alpha - expected));
                        if (expected < 128) continue;
                        worst = std::max({worst, std::abs(q.pixel(x, y).red - p.pixel(x, y).red),
                                          std::abs(q.pixel(x, y).green - p.pixel(x, y).green),
                                          std::abs(q.pixel(x, y).blue - p.pixel(x, y).blue)});
                    }
                }
                EXPECT_LE(worst, 2);
            }
        }
    }
}

TEST_F(CairoCanvasTest, UndrawableInputLeavesTheCanvasWorking) {
    // cairo stops drawing for good after one NaN or singular matrix; the
    // canvas must keep such input away from it.
    auto canvas = makeCanvas({10, 10});
    canvas->setFillColor(Color::sRGB(1, 0, 0));
    canvas->save();
    canvas->scale(0, 0);
    canvas->fillRect({0, 0, 10, 10});
    canvas->drawText("x", {0, 0}, Font::systemFont(10), Color::black());
    canvas->clipToRect({0, 0, 10, 10});
    canvas->restore();
    // Squashed flat onto a line between pixel rows, still covering pixels.
    canvas->save();
    canvas->translate(0.5, 0.5);
    canvas->scale(1, 0);
    canvas->blurBackdrop(Path::rect({0, 0, 10, 10}), 12);
    canvas->fillRect({0, 0, 10, 10});
    canvas->restore();
    canvas->fillRect({0, 0, NAN, 10});
    canvas->strokeLine({0, 0}, {INFINITY, 3});
    canvas->drawLinearGradient(Gradient(Color::black(), Color::white()), {NAN, 0}, {1, 1});
    canvas->drawImage(Image::withHandler({4, 4}, [](Canvas&, Rect) { return true; }), {0, 0, NAN, 3});
    canvas->setShadow(Shadow{{NAN, 0}, 3});
    EXPECT_FALSE(canvas->state().shadow);
    canvas->setShadow(Shadow{{0, 0}, 1e12});  // huge blur: bounded work
    canvas->fillRect({2, 2, 6, 6});
    EXPECT_GT(canvas->bitmap().pixel(5, 5).alpha, 0);
    canvas->setShadow(std::nullopt);
    canvas->fillRect({0, 0, 10, 10});
    EXPECT_EQ(canvas->bitmap().pixel(0, 0), opaqueRed);
}

TEST_F(CairoCanvasTest, UnusableSizesAreRefused) {
    struct Case {
        Size size;
        double scale;
    } cases[] = {{{10, 10}, 0}, {{10, 10}, NAN}, {{-1, 10}, 1}, {{INFINITY, 10}, 1}, {{40000, 1}, 1}, {{20000, 1}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width << "x" << c.size.height << " @" << c.scale);
        const auto made = CairoCanvas::make(c.size, c.scale);
        ASSERT_FALSE(made.ok());
        EXPECT_EQ(made.error().code, ErrorCode::invalidArgument);
    }
    EXPECT_TRUE(CairoCanvas::make({0, 0}).ok()) << "an empty canvas is fine";
}

}  // namespace
}  // namespace tallowmere::platform
