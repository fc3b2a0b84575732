/*
 * Implements the dial view. It keeps the offered placements, the theme, the highlighted placement
 * and a display scale, and redraws through DialPainter only when one of them changes.
 * Accessibility and clicks depend on whether a theme-step handler is set. With none, the view
 * reports one button per placement and hands clicks to View. With one, it reports no elements and
 * turns each click into a step of -1 or +1.
 */
#include "windows/mouse_palette_view.h"

#include <cmath>
#include <numbers>
#include <string>

#include "shell/application_icon.h"
#include "windows/dial_geometry.h"
#include "windows/dial_painter.h"

namespace tallowmere {

using platform::Rect;

std::shared_ptr<MousePaletteView> MousePaletteView::make(Rect frame) {
    return std::shared_ptr<MousePaletteView>(new MousePaletteView(frame));
}

// Offers every entry of allSnapTargets except its final one, in the same order;
// accessibilityElements lists the buttons in this order too.
MousePaletteView::MousePaletteView(Rect frame)
    : View(frame),
      targets_(allSnapTargets.begin(), allSnapTargets.end() - 1),
      theme_(WindowDialThemePreference::stored()),
      icon_(ApplicationIcon::image()) {
    setWantsLayer(true);
}

void MousePaletteView::setTheme(WindowDialTheme theme) {
    if (theme == theme_) return;
    theme_ = theme;
    setNeedsDisplay();
}

void MousePaletteView::setSelectedTarget(std::optional<SnapTarget> target) {
    if (target == selectedTarget_) return;
    selectedTarget_ = target;
    setNeedsDisplay();
}

void MousePaletteView::setDisplayScale(double scale) {
    // NaN, infinity, zero, negative and unchanged scales are all ignored, so a bad value keeps the
    // last good scale and causes no redraw.
    if (!std::isfinite(scale) || scale <= 0 || scale == displayScale_) return;
    displayScale_ = scale;
    setNeedsDisplay();
}

void MousePaletteView::setOnThemeStep(std::function<void(int step)> handler) {
    onThemeStep_ = std::move(handler);
    // An empty handler clears the cursor override, so removing the step handler also drops the
    // pointing hand.
    setCursor(onThemeStep_ ? std::optional(platform::CursorShape::pointingHand) : std::nullopt);
}

void MousePaletteView::draw(platform::Canvas& canvas, Rect dirty) {
    View::draw(canvas, dirty);
    // The base view draws first and the painter draws over it, using the current scale and
    // selection.
    DialPainter(canvas, bounds(), theme_, displayScale_, icon_).paint(targets_, selectedTarget_);
}

std::vector<platform::View::AccessibilityElement> MousePaletteView::accessibilityElements() const {
    if (onThemeStep_) return {};
    const DialGeometry dial(bounds(), displayScale_);
    std::vector<AccessibilityElement> placements;
    for (const auto target : targets_) {
        // Maximize takes the larger centre hit radius; every other placement uses the ordinary hit
        // radius.
        const double radius = target == SnapTarget::maximize ? DialGeometry::centreHitRadius : DialGeometry::hitRadius;
        // The square inside its hit circle, centred on the placement.
        const double half = radius / std::numbers::sqrt2;
        // With radius 20, half is about 14.14, so each button is a 28.28-point square whose
        // corners touch the hit circle.
        const auto centre = dial.point(target);
        placements.push_back({"AXButton", std::string(rawValue(target)),
                              {centre.x - half, centre.y - half, 2 * half, 2 * half}});
    }
    return placements;
}

void MousePaletteView::mouseDown(const platform::Event& event) {
    if (!onThemeStep_) {
        View::mouseDown(event);
        return;
    }
    const auto local = locationInView(event);
    // In this unflipped view a larger y is higher up. With a height of 100, midY is 50, so a click
    // at y 50 or above steps -1 and a click below it steps +1.
    onThemeStep_(local.y >= bounds().midY() ? -1 : +1);
}

}  // namespace tallowmere
