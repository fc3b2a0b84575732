/*
 * Draws a material as a blurred backdrop under a translucent fill whose system colour and opacity
 * depend on the material, shaped to the view's bounds or their rounded corners.
 */
#include "platform/ui/visual_effect_view.h"

#include "platform/gfx/canvas.h"

namespace tallowmere::platform {

std::shared_ptr<VisualEffectView> VisualEffectView::make(Rect frame, VisualEffectMaterial material) {
    return std::shared_ptr<VisualEffectView>(new VisualEffectView(frame, material));
}

// draw reads material_ on every pass, so marking the view for display is enough to show the new
// material.
void VisualEffectView::setMaterial(VisualEffectMaterial material) {
    material_ = material;
    setNeedsDisplay();
}

void VisualEffectView::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    SystemColor base = SystemColor::windowBackground;
    double alpha = 0.92;
    // Materials not listed keep the window background colour at 0.92; for example, sidebar gives
    // the under-page background colour at 0.85.
    switch (material_) {
    case VisualEffectMaterial::sidebar:
    case VisualEffectMaterial::underWindowBackground: base = SystemColor::underPageBackground; alpha = 0.85; break;
    case VisualEffectMaterial::contentBackground: base = SystemColor::controlBackground; alpha = 0.95; break;
    case VisualEffectMaterial::hudWindow:
    case VisualEffectMaterial::fullScreenUI: base = SystemColor::shadow; alpha = 0.6; break;
    default: break;
    }
    // Saved and restored around the drawing so the fill colour set here does not carry over to
    // later drawing.
    canvas.save();
    const Rect b = bounds();
    const Path shape = layer().cornerRadius > 0 ? Path::roundedRect(b, layer().cornerRadius) : Path::rect(b);
    // Frosted: what lies behind shows through only as blurred light, so no
    // text behind the material can be read through it.
    canvas.blurBackdrop(shape, backdropBlurRadius);
    canvas.setFillColor(Color::system(base).withAlphaComponent(alpha));
    canvas.fill(shape);
    canvas.restore();
}

}  // namespace tallowmere::platform
