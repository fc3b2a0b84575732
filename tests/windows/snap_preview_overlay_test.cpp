/*
 * Tests SnapPreviewOverlay, which shows a translucent, rounded outline over the frame a window
 * would snap to. The overlay creates its window on the first show, moves the same window on later
 * shows and keeps it after hide. It converts frames from top-left coordinates to bottom-left
 * screen coordinates using the primary screen's height, and reads the outline colour from
 * AppearancePreferences on each show. The tests cover the window's properties, coordinate
 * conversion across several screens, the UI trace of a quick show, move and hide, and clicks
 * passing through to the window underneath.
 */
#include "windows/snap_preview_overlay.h"

#include <gtest/gtest.h>

#include "platform/ui/animation.h"
#include "platform/ui/view.h"
#include "shell/appearance_preferences.h"
#include "support/desktop/desktop_fixture.h"
#include "support/geometry_printing.h"

namespace tallowmere {
namespace {

using platform::AXRect;
using platform::Color;
using platform::ScreenRect;

class SnapPreviewOverlayTest : public testing::DesktopTest {
protected:
    SnapPreviewOverlay overlay;
};

TEST_F(SnapPreviewOverlayTest, FirstPreviewMakesAClickThroughFloatingWindow) {
    // No window exists until the first show.
    EXPECT_EQ(overlay.overlayWindow(), nullptr);
    overlay.show({0, 24, 720, 876});
    const auto& window = overlay.overlayWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // With the primary screen 900 high, screen y = 900 − 24 − 876 = 0.
    EXPECT_EQ(window->frame(), (ScreenRect{0, 0, 720, 876}));
    EXPECT_TRUE(window->styleMask().isBorderless());
    EXPECT_FALSE(window->isOpaque());
    EXPECT_EQ(window->backgroundColor(), Color::clear());
    EXPECT_FALSE(window->hasShadow());
    EXPECT_TRUE(window->ignoresMouseEvents());
    EXPECT_EQ(window->level(), 3);
    EXPECT_EQ(window->collectionBehavior().rawValue, 273u);

    const auto& layer = window->contentView()->layer();
    const Color blue = Color::system(platform::SystemColor::blue);
    EXPECT_EQ(layer.cornerRadius, 14);
    EXPECT_TRUE(layer.continuousCorners);
    EXPECT_TRUE(layer.masksToBounds);
    EXPECT_EQ(layer.borderWidth, 2);
    // By default the border is the system blue at 0.72 alpha and the fill is the same colour at
    // 0.09 alpha.
    EXPECT_EQ(layer.borderColor, blue.withAlphaComponent(0.72));
    EXPECT_EQ(layer.backgroundColor, blue.withAlphaComponent(0.09));
    EXPECT_EQ(window->contentView()->frame(), (platform::Rect{0, 0, 720, 876}));
}

TEST_F(SnapPreviewOverlayTest, LaterPreviewsMoveTheSameWindowInTheColourOfTheMoment) {
    overlay.show({0, 24, 720, 876});
    const auto first = overlay.overlayWindow();

    // The colour changes in the settings while the preview is up.
    const Color orange = Color::deviceRGB(1, 0.5, 0, 1);
    // The colour is read again on each show, so a change made while the preview is up applies at
    // the next move.
    AppearancePreferences::setOutlineColor(orange);
    overlay.show({720, 24, 720, 438});
    EXPECT_EQ(overlay.overlayWindow(), first);
    EXPECT_TRUE(first->isVisible());
    // y = 900 − 24 − 438 = 438 for a target in the upper half on the right.
    EXPECT_EQ(first->frame(), (ScreenRect{720, 438, 720, 438}));
    const auto& layer = first->contentView()->layer();
    // The colours are compared by their RGBA components.
    EXPECT_EQ(layer.borderColor.rgba(), orange.withAlphaComponent(0.72).rgba());
    EXPECT_EQ(layer.backgroundColor->rgba(), orange.withAlphaComponent(0.09).rgba());

    overlay.hide();
    EXPECT_FALSE(first->isVisible());
    overlay.show({0, 24, 720, 876});
    EXPECT_EQ(overlay.overlayWindow(), first) << "hiding keeps the window for the next preview";
    EXPECT_TRUE(first->isVisible());
}

TEST_F(SnapPreviewOverlayTest, FramesOnScreensAboveOrLeftUseThePrimaryHeight) {
    // One screen sits above the primary and one to its left, reaching 100 points above the
    // primary's bottom.
    setup.addScreen({.frame = {0, 900, 1440, 900}, .isBuiltIn = false});
    setup.addScreen({.frame = {-1280, 100, 1280, 800}, .isBuiltIn = false});
    struct Case {
        const char* where;
        AXRect frame;
        ScreenRect expected;
    } cases[] = {
        {"left half of the screen above", {0, -900, 720, 900}, {0, 900, 720, 900}},
        {"screen to the left, shifted up", {-1280, 0, 640, 800}, {-1280, 100, 640, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        overlay.show(c.frame);
        EXPECT_EQ(overlay.overlayWindow()->frame(), c.expected);
    }
}

TEST_F(SnapPreviewOverlayTest, TheTraceEndsWithTheFrameOfTheLastTargetShown) {
    // A swipe previews the left half, then the right, and ends: the preview
    // is shown, moved and hidden within a few frames.
    for (double pause : {0.0, 1.0}) {
        SCOPED_TRACE(pause);
        // Only trace lines added in this iteration are examined.
        const auto before = uiTrace().size();
        overlay.show({0, 24, 720, 876});
        // One animation frame passes between the two shows, as in a quick swipe.
        advance(platform::Animation::frameInterval);
        overlay.show({720, 24, 720, 876});
        // With a pause of 0, hide follows the move at once; with 1, the move has a full second to
        // settle.
        advance(pause);
        overlay.hide();
        advance(1);
        std::vector<std::string> lines(uiTrace().begin() + static_cast<std::ptrdiff_t>(before), uiTrace().end());
        std::string last;
        for (const auto& line : lines)
            if (line.find(" at (") != std::string::npos) last = line;
        EXPECT_NE(last.find("at (720, 0, 720 × 876)"), std::string::npos) << ::testing::PrintToString(lines);
        ASSERT_FALSE(lines.empty());
        // The trace must end with the window hidden.
        EXPECT_NE(lines.back().find("hidden"), std::string::npos);
    }
}

TEST_F(SnapPreviewOverlayTest, ClicksReachTheWindowUnderneath) {
    auto window = setup.addFrontWindow({.bundleIdentifier = "com.example.notes", .name = "Notes"},
                                       {.title = "Notes", .frame = {100, 100, 800, 600}});
    overlay.show({0, 24, 1440, 876});
    auto other = setup.addApplication({.bundleIdentifier = "com.example.other", .name = "Other"});
    // Another application is made active, so Notes can only become frontmost if the click reaches
    // its window through the overlay.
    desktop.activate(*other);
    // AX point (400, 400) lies inside the Notes window and under the overlay.
    mouse.click(desktop.screens().toScreen(platform::AXPoint{400, 400}));
    EXPECT_EQ(desktop.frontmostApplication()->bundleIdentifier(), "com.example.notes");
    EXPECT_TRUE(window->isFocused());
}

}  // namespace
}  // namespace tallowmere
