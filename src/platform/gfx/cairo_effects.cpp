#include <cairo.h>

#include <algorithm>
#include <functional>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

cairo_operator_t toCairo(CompositingOperation operation) {
    switch (operation) {
    case CompositingOperation::sourceOver: return CAIRO_OPERATOR_OVER;
    case CompositingOperation::sourceAtop: return CAIRO_OPERATOR_ATOP;
    case CompositingOperation::sourceIn: return CAIRO_OPERATOR_IN;
    case CompositingOperation::sourceOut: return CAIRO_OPERATOR_OUT;
    case CompositingOperation::destinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case CompositingOperation::destinationIn: return CAIRO_OPERATOR_DEST_IN;
    case CompositingOperation::destinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case CompositingOperation::copy: return CAIRO_OPERATOR_SOURCE;
    case CompositingOperation::clear: return CAIRO_OPERATOR_CLEAR;
    case CompositingOperation::plusLighter: return CAIRO_OPERATOR_ADD;
    case CompositingOperation::multiply: return CAIRO_OPERATOR_MULTIPLY;
    }
    return CAIRO_OPERATOR_OVER;
}

// Operators under which a transparent source leaves the surface as it is,
// so a layer needs to reach no further than what was drawn into it.
bool transparentSourceKeepsSurface(CompositingOperation operation) {
    switch (operation) {
    case CompositingOperation::sourceOver:
    case CompositingOperation::sourceAtop:
    case CompositingOperation::destinationOver:
    case CompositingOperation::destinationOut:
    case CompositingOperation::plusLighter: return true;
    default: return false;
    }
}

}  // namespace

namespace cairo_internal {

// Whether a single paint goes straight onto the surface, with no layer.
bool paintsDirectly(const GraphicsState& state) {
    return !state.shadow && state.compositingOperation == CompositingOperation::sourceOver;
}

// Draws `paint` (which sets its own matrix and draws with OVER, applying
// the alpha it is handed) with the state's alpha, shadow and compositing.
// Source-over drawing without a shadow goes straight to the surface when
// `painting` allows; anything else is drawn into a layer first (handed
// alpha 1). `drawn`, when given, bounds what `paint` touches (asked only
// when a layer is needed): the layer and the shadow's blur then cover only
// that (with the clip), instead of the whole surface.
void withEffects(const Target& target, const GraphicsState& state, Appearance appearance, Painting painting,
                 const std::function<PixelBox()>& drawn, const std::function<void(cairo_t*, double alpha)>& paint) {
    cairo_t* cr = target.cr;
    const bool direct = paintsDirectly(state) &&
                        (state.alpha >= 1 ? painting != Painting::isolated : painting == Painting::singleOperation);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (direct) {
        paint(cr, std::min(state.alpha, 1.0));
        cairo_restore(cr);
        return;
    }
    // Identity before the push so the layer lines up with the surface when
    // painted back at identity.
    cairo_identity_matrix(cr);
    PixelBox region = clipPixels(cr).intersection({0, 0, target.pixelsWide, target.pixelsHigh});
    const bool bounded = drawn && transparentSourceKeepsSurface(state.compositingOperation);
    const PixelBox whole{0, 0, target.pixelsWide, target.pixelsHigh};
    const PixelBox shape = drawn ? drawn() : whole;
    if (bounded) region = region.intersection(shape);
    if (region.isEmpty() && bounded) {
        if (state.shadow) noteShadowOutsideClip(target, clipPixels(cr), shape, *state.shadow);
        cairo_restore(cr);
        return;
    }
    cairo_save(cr);
    if (bounded) {
        // Whole pixels, so the clip itself changes no pixel's coverage.
        cairo_rectangle(cr, region.x0, region.y0, region.width(), region.height());
        cairo_clip(cr);
    }
    cairo_push_group(cr);
    paint(cr, 1);
    PatternPtr layer(cairo_pop_group(cr));
    cairo_restore(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, toCairo(state.compositingOperation));
    if (state.shadow) {
        const auto coverage = [&](cairo_t* m) {
            cairo_set_source(m, layer.get());
            cairo_paint(m);
        };
        paintShadow(target, coverage, region, shape, *state.shadow, state.alpha, appearance);
    }
    cairo_set_source(cr, layer.get());
    cairo_paint_with_alpha(cr, state.alpha);
    cairo_restore(cr);
}

}  // namespace cairo_internal

}  // namespace tallowmere::platform
