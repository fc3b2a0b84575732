/*
 * Converts points and rects between screen coordinates and Accessibility coordinates by mirroring
 * y about mainHeight(). It also picks the screen under a point or frame. Every call reads the
 * screen arrangement afresh, so a change of displays shows up at the next call.
 */
#include "windows/screen_geometry.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/desktop_link.h"

namespace tallowmere::ScreenGeometry {

using platform::AXPoint;
using platform::AXRect;
using platform::Screen;
using platform::ScreenPoint;
using platform::ScreenRect;

namespace {
platform::ScreenArrangement& arrangement() { return platform::DesktopLink::desktop().screens(); }
}  // namespace

// The primary screen is the one whose frame starts at (0, 0); the result is nullptr when no screen
// does.
std::shared_ptr<Screen> primaryScreen() {
    for (const auto& screen : arrangement().screens()) {
        if (screen->frame().origin == ScreenPoint{0, 0}) return screen;
    }
    return nullptr;
}

std::shared_ptr<Screen> mainScreen() { return arrangement().mainScreen(); }

// The reference height comes from the primary screen, then the main screen, then the first listed
// screen, and is 0 with no screens. With a primary screen 1080 tall, screen y 100 becomes
// Accessibility y 980.
double mainHeight() {
    if (auto primary = primaryScreen()) return primary->frame().maxY();
    if (auto main = mainScreen()) return main->frame().maxY();
    const auto screens = arrangement().screens();
    return screens.empty() ? 0 : screens.front()->frame().maxY();
}

AXPoint toAccessibility(ScreenPoint point) { return {point.x, mainHeight() - point.y}; }

ScreenPoint toScreen(AXPoint point) { return {point.x, mainHeight() - point.y}; }

// maxY is used so the rect's top edge becomes the Accessibility minY. With mainHeight 1080, a rect
// at y 0 with height 100 becomes y 980.
AXRect toAccessibility(const ScreenRect& rect) {
    return {rect.minX(), mainHeight() - rect.maxY(), rect.width(), rect.height()};
}

ScreenRect toScreen(const AXRect& rect) {
    return {rect.minX(), mainHeight() - rect.maxY(), rect.width(), rect.height()};
}

std::shared_ptr<Screen> screenContainingMousePoint(ScreenPoint point) {
    // Half-open containment: a pointer on a shared edge belongs to the screen
    // that starts there, and one on the outer top edge to no screen at all.
    for (const auto& screen : arrangement().screens()) {
        if (screen->frame().contains(point)) return screen;
    }
    // A point outside every screen gets the main screen, which may itself be nullptr.
    return mainScreen();
}

std::shared_ptr<Screen> screenContainingAccessibilityFrame(const AXRect& frame) {
    // Only the frame's centre decides, so a window spanning two screens belongs to the one holding
    // its middle.
    return screenContainingMousePoint(toScreen(frame.center()));
}

}  // namespace tallowmere::ScreenGeometry
