/*
 * Checks ScreenOnWindow, which shows one screen's painter picture inside a window rectangle and
 * darkens it while the screen's panel brightness is below 1. Each table step sets the brightness
 * on the screen's device first and only then takes the changed areas, so a change of level shows
 * up in the next take. Colour picks map window points back into the painter's own undarkened
 * bitmap.
 */
#include "platform/viewer/screen_on_window.h"

#include <gtest/gtest.h>

#include "platform/desktop/screen.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

class ScreenOnWindowTest : public testing::DesktopTest {};

// A turned-down display goes to the window whole once, darker, and then
// only what changes; a pick reads its true colours and puts back darker ones.
TEST_F(ScreenOnWindowTest, TheWindowIsSentAScreenWholeOnceForEachChangeOfItsBacklight) {
    const auto screen = desktop.screens().primaryScreen();
    const PixelRect rect{{100, 20}, {1440, 900}};
    ScreenOnWindow shown(screen, rect, 1);
    ASSERT_TRUE(shown.painter());
    EXPECT_TRUE(shown.shows(screen, rect));
    EXPECT_FALSE(shown.shows(screen, {{0, 0}, {1440, 900}})) << "a new place starts the picture again";
    const ScreenPainter::PixelArea whole{0, 0, 1440, 900};
    const ScreenPainter::PixelArea corner{10, 10, 1, 1};

    struct Step {
        const char* what;
        double level;
        bool sentWhole;
    } steps[] = {
        {"the first frame", 1, true}, {"a frame with nothing new", 1, false}, {"turned down", 0.3, true},
        {"still turned down", 0.3, false}, {"turned further down", 0.1, true}, {"turned up again", 1, true},
        {"a frame with nothing new", 1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        screen->device()->setPanelBrightness(step.level);
        const auto areas = shown.takeChangedAreas();
        // A resend is exactly one area equal to the whole 1440 × 900 picture; a quiet frame must
        // give no area at all, not a smaller one.
        EXPECT_EQ(areas.size() == 1 && areas[0] == whole, step.sentWhole);
        if (!step.sentWhole) {
            EXPECT_TRUE(areas.empty());
        }
        EXPECT_EQ(shown.isDimmed(), step.level < 1);
        const Pixel seen = shown.seenPixels(corner).pixel(0, 0);
        const Pixel truly = shown.painter()->bitmap(corner).pixel(0, 0);
        if (step.level < 1) {
            EXPECT_LT(seen.red + seen.green + seen.blue, truly.red + truly.green + truly.blue) << "not darker";
        } else {
            EXPECT_EQ(seen, truly);
        }
        // Window point (110, 30) is (10, 10) past the rect's origin (100, 20), so it is the corner
        // pixel read above.
        EXPECT_EQ(shown.colorAt({110, 30}), shown.painter()->bitmap(corner).colorAt(0, 0))
            << "a pick took the darkened colour";
        // x = 99 is one column left of the rect, so there is nothing to pick.
        EXPECT_EQ(shown.colorAt({99, 30}), std::nullopt);
    }
}

}  // namespace
}  // namespace tallowmere::platform
