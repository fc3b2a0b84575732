/*
 * Maps a saved window frame onto the current screens. It keeps the window's place relative to the
 * visible area of the screen it was saved on. The screen is the one with the saved display ID if
 * still attached, otherwise the current screen closest in position and size. The result is scaled,
 * clamped inside that screen's visible frame and rounded to whole points.
 */
#include "windows/layout_screen_mapping.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/desktop_link.h"
#include "windows/screen_geometry.h"

namespace tallowmere {

using platform::AXRect;
using platform::Screen;

namespace {

AXRect visibleFrameOf(const Screen& screen) { return ScreenGeometry::toAccessibility(screen.visibleFrame()); }

// How unlike the saved screen a current one is: its centre's distance plus
// half the difference in size, so a screen of the same size in the same
// place wins, and among far screens the one of the nearest size.
double distance(const AXRect& visible, const AXRect& saved) {
    // Example: a saved 1000×800 area centred at (500,400) against a 1000×800 screen centred at
    // (1500,400) scores 1000. A 2000×800 screen at the saved centre scores 500 and is chosen.
    return std::abs(visible.midX() - saved.midX()) + std::abs(visible.midY() - saved.midY()) +
           (std::abs(visible.width() - saved.width()) + std::abs(visible.height() - saved.height())) * 0.5;
}

std::shared_ptr<Screen> chooseScreen(const WindowSnapshot& window, const AXRect& saved,
                                     const std::vector<std::shared_ptr<Screen>>& screens,
                                     const std::shared_ptr<Screen>& mainScreen) {
    if (window.screenIdentifier) {
        for (const auto& screen : screens) {
            if (screen->displayID() == *window.screenIdentifier) return screen;
        }
    }
    // With no screens listed the main screen is used, which may itself be null.
    if (screens.empty()) return mainScreen;
    std::shared_ptr<Screen> nearest = screens.front();
    double nearestDistance = distance(visibleFrameOf(*nearest), saved);
    for (const auto& screen : screens) {
        const double d = distance(visibleFrameOf(*screen), saved);
        // Strict comparison: on a tie the earlier screen in the list stays chosen.
        if (d < nearestDistance) {
            nearest = screen;
            nearestDistance = d;
        }
    }
    return nearest;
}

}  // namespace

AXRect LayoutScreenMapping::targetFrame(const WindowSnapshot& window,
                                        const std::vector<std::shared_ptr<Screen>>& screens,
                                        const std::shared_ptr<Screen>& mainScreen) {
    const AXRect frame = window.frame.rect();
    // The negated comparisons also reject NaN sizes; such a window keeps its saved frame
    // unchanged.
    if (!window.screenFrame || !(window.screenFrame->width > 0) || !(window.screenFrame->height > 0)) return frame;
    const AXRect saved = window.screenFrame->rect();
    const auto screen = chooseScreen(window, saved, screens, mainScreen);
    if (!screen) return frame;

    const AXRect visible = visibleFrameOf(*screen);
    const double sx = visible.width() / saved.width();
    const double sy = visible.height() / saved.height();
    // Example: saved area 1000×800 at the origin, current 2000×1600, window 400×300 at (100,100).
    // Then sx=sy=2, giving an 800×600 window at (200,200). The size is never below the minimum or
    // above the visible area.
    const double w = std::min(std::max(sx * frame.width(), minimumWidth), visible.width());
    const double h = std::min(std::max(sy * frame.height(), minimumHeight), visible.height());
    double x = visible.minX() + sx * (frame.minX() - saved.minX());
    double y = visible.minY() + sy * (frame.minY() - saved.minY());
    // Since w never exceeds the visible width, maxX − w is at least minX, so the window is pushed
    // back inside without going past the left edge.
    x = std::min(std::max(x, visible.minX()), visible.maxX() - w);
    y = std::min(std::max(y, visible.minY()), visible.maxY() - h);

    // Left and top round down and right and bottom round up, so x=10.5, w=100.2 gives left 10 and
    // width 111−10=101.
    const double left = std::floor(x), top = std::floor(y);
    return {left, top, std::ceil(x + w) - left, std::ceil(y + h) - top};
}

AXRect LayoutScreenMapping::targetFrame(const WindowSnapshot& window) {
    return targetFrame(window, platform::DesktopLink::desktop().screens().screens(), ScreenGeometry::mainScreen());
}

}  // namespace tallowmere
