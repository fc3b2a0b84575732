// Pictures a person can look at, written under the build folder:
//   renderings/toys/buddies.png     the nine creatures (rows, top to bottom) in
//                                   three styles of three columns each: flying,
//                                   alarmed, squashed
//   renderings/toys/light_show.png  one light-show frame on a 1440 × 900 screen
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/gfx/png.h"
#include "platform/ui/bundle_image.h"
#include "support/build_paths.h"
#include "support/fixture.h"
#include "toys/buddy_painter.h"
#include "toys/disco_light_show_view.h"

namespace tallowmere::testing {
namespace {
// Side of one cell in points. A buddy is painted 8 points in from each edge, into a 60 × 60 area.
constexpr double cell = 76;

class DeskToysRenderingTest : public TallowmereTest {
protected:
    // Each test gets a Pango text measurer as the shared TextMeasurer before painting.
    void SetUp() override {
        context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    }
    // Empty when the type has no illustration name. Otherwise it is whatever bundleImage finds for
    // that name.
    std::optional<platform::Image> illustration(int type) {
        const auto name = buddyIllustrationName(type);
        return name ? platform::bundleImage(*name, "png") : std::nullopt;
    }
    // One buddy alone in a cell, as its panel shows it.
    platform::Bitmap render(const BuddyLook& look) {
        // Scale 1, so the bitmap is 76 × 76 pixels.
        auto canvas = std::move(platform::CairoCanvas::make({cell, cell}, 1).value());
        const auto picture = illustration(look.type);
        paintBuddy(*canvas, {8, 8, cell - 16, cell - 16}, look, picture ? &*picture : nullptr);
        return canvas->bitmap();
    }
    // Counts pixels whose four channel differences add up to more than 48. For example, 13 in each
    // channel (52) counts, but 12 in each (48) does not. Only a's size is walked, so b must be at
    // least as large.
    static int differingPixels(const platform::Bitmap& a, const platform::Bitmap& b) {
        int differing = 0;
        for (int y = 0; y < a.pixelsHigh(); ++y) {
            for (int x = 0; x < a.pixelsWide(); ++x) {
                const auto p = a.pixel(x, y), q = b.pixel(x, y);
                differing += std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) +
                                     std::abs(p.alpha - q.alpha) > 48
                                 ? 1
                                 : 0;
            }
        }
        return differing;
    }
};

TEST_F(DeskToysRenderingTest, EveryCreatureTurnsAndLooksDifferentFlyingAlarmedAndSquashed) {
    // Nine cells square at scale 2: one row per type, nine columns.
    auto sheet = std::move(platform::CairoCanvas::make({cell * 9, cell * 9}, 2).value());
    sheet->setFillColor(platform::Color::sRGB(0.93, 0.94, 0.96));
    sheet->fillRect({0, 0, cell * 9, cell * 9});
    for (int type = 0; type < 9; ++type) {
        // A missing bundled picture is reported, but the loop goes on and paints without it.
        if (auto name = buddyIllustrationName(type)) {
            EXPECT_TRUE(illustration(type).has_value()) << "the bundle lacks " << *name;
        }
        for (int style = 0; style < 3; ++style) {
            SCOPED_TRACE("type " + std::to_string(type) + ", style " + std::to_string(style));
            // Heading 0 with all three flags off is the baseline. The flags are, in order, the
            // flying, alarmed and squashed states named below.
            const BuddyLook resting{type, style, 0, false, false, false};
            const BuddyLook looks[] = {
                {type, style, 0, true, false, false},
                {type, style, 0, false, true, false},
                {type, style, 0, false, false, true},
            };
            const auto still = render(resting);
            // A change of heading to 1.2 must change more than 20 of the 5776 pixels.
            EXPECT_GT(differingPixels(still, render(BuddyLook{type, style, 1.2, false, false, false})), 20)
                << "it does not turn with its heading";
            const char* states[] = {"flying", "alarmed", "squashed"};
            for (int state = 0; state < 3; ++state) {
                EXPECT_GT(differingPixels(still, render(looks[state])), 20) << states[state] << " looks as at rest";
                const auto picture = illustration(type);
                // The column is style × 3 + state, so each style takes three adjacent columns. The
                // inset of 8 matches render().
                paintBuddy(*sheet, platform::Rect{(style * 3 + state) * cell, (8 - type) * cell, cell, cell}.insetBy(8, 8),
                           looks[state], picture ? &*picture : nullptr);
            }
        }
    }
    EXPECT_TRUE(platform::writePng(sheet->bitmap(), tallowmere::testing::renderingsFolder("toys") / "buddies.png").ok());
}

TEST_F(DeskToysRenderingTest, LightShowFrameCoversTheScreenWithBeamsAndSpots) {
    auto canvas = std::move(platform::CairoCanvas::make({1440, 900}, 1).value());
    canvas->setFillColor(platform::Color::sRGB(0.12, 0.14, 0.2));
    canvas->fillRect({0, 0, 1440, 900});
    // The ball point sits at the horizontal centre, at y = 900 − 24 − 75 = 801.
    paintLightShow(*canvas, {1440, 900}, {720, 900 - 24 - 75}, 2.0, 0);
    const auto bitmap = canvas->bitmap();
    EXPECT_TRUE(platform::writePng(bitmap, tallowmere::testing::renderingsFolder("toys") / "light_show.png").ok());
    int lit = 0, sampled = 0;
    // A 30-point grid gives 30 rows × 48 columns = 1440 samples.
    for (int y = 0; y < 900; y += 30) {
        for (int x = 0; x < 1440; x += 30, ++sampled) {
            const auto p = bitmap.pixel(x, y);
            // The background 0.12, 0.14, 0.2 comes to about 31, 36, 51 in 8-bit. A sample counts
            // as lit when its channel sum beats that by more than 30.
            if (p.red + p.green + p.blue > 31 + 36 + 51 + 30) ++lit;
        }
    }
    // More than 288 of the 1440 samples must be lit, and at least one must stay dark.
    EXPECT_GT(lit, sampled / 5) << "the beams should light a good part of the screen";
    EXPECT_LT(lit, sampled) << "and leave dark gaps between them";
}

}  // namespace
}  // namespace tallowmere::testing
