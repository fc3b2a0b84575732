/*
 * Shows a translucent, rounded, outlined rectangle where a window would land, in a floating
 * pass-through window. The window is made on the first show and reused after that. show takes an
 * Accessibility frame, converts it to screen space, restyles the content layer and moves the
 * window there. hide only orders the window out, so the next show reuses it.
 */
#include "windows/snap_preview_overlay.h"

#include "platform/ui/view.h"
#include "shell/appearance_preferences.h"
#include "windows/pass_through_window.h"
#include "windows/screen_geometry.h"

namespace tallowmere {

using platform::Color;
using platform::ScreenRect;
using platform::View;

namespace {

// The outline colour is read afresh for every preview, so a colour chosen in
// the settings shows at the next preview without a new window.
void applyStyle(View& view) {
    const Color outline = AppearancePreferences::outlineColor();
    auto& layer = view.mutableLayer();
    layer.cornerRadius = SnapPreviewOverlay::cornerRadius;
    layer.continuousCorners = true;
    layer.masksToBounds = true;
    layer.borderColor = outline.withAlphaComponent(SnapPreviewOverlay::borderAlpha);
    layer.backgroundColor = outline.withAlphaComponent(SnapPreviewOverlay::fillAlpha);
}

}  // namespace

// The content view is sized to the first frame. The border width is set only here, while the
// colours and corners are reapplied at every show.
void SnapPreviewOverlay::makeWindow(const ScreenRect& frame) {
    overlayWindow_ = makePassThroughWindow(frame, platform::WindowLevel::floating);

    auto content = View::make({0, 0, frame.width(), frame.height()});
    content->setWantsLayer(true);
    content->mutableLayer().borderWidth = borderWidth;
    overlayWindow_->setContentView(content);
}

void SnapPreviewOverlay::show(const platform::AXRect& frame) {
    const ScreenRect screenFrame = ScreenGeometry::toScreen(frame);
    if (!overlayWindow_) makeWindow(screenFrame);

    overlayWindow_->setBackgroundColor(Color::clear());
    // Styling needs the content view's layer, so a view without one is left unstyled.
    if (auto content = overlayWindow_->contentView(); content && content->wantsLayer()) applyStyle(*content);
    // The frame is set on every show, so a reused window moves to the new target.
    overlayWindow_->setFrame(screenFrame, true);
    overlayWindow_->orderFrontRegardless();
}

void SnapPreviewOverlay::hide() {
    // The window is kept rather than released, and before the first show there is nothing to hide.
    if (overlayWindow_) overlayWindow_->orderOut();
}

}  // namespace tallowmere
