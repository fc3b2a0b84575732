#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

// Appends the context's current path in device space, exactly as cairo
// holds it; false when it cannot be read.
bool appendDevicePath(cairo_t* cr, std::string& to) {
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> laid(cairo_copy_path(cr), cairo_path_destroy);
    cairo_set_matrix(cr, &user);
    if (laid->status != CAIRO_STATUS_SUCCESS) return false;
    const auto append = [&](auto value) { to.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(laid->num_data);
    for (int i = 0; i < laid->num_data; i += laid->data[i].header.length) {
        const auto& header = laid->data[i].header;
        if (header.length < 1) return false;
        append(static_cast<int>(header.type));
        for (int k = 1; k < header.length; ++k) {
            append(laid->data[i + k].point.x);
            append(laid->data[i + k].point.y);
        }
    }
    return true;
}

}  // namespace

namespace cairo_internal {

namespace {

// How far a shadow's three box passes spread its coverage, in pixels.
int shadowSpread(const Target& target, const Shadow& shadow) {
    const double blur = shadow.blurRadius * target.scale;
    return blur >= 2 ? 3 * static_cast<int>(std::lround(std::min(blur, 512.0) / 2)) + 1 : 0;
}

// The margin a repaint needs so that a shadow cut at its edge is blurred
// from whole coverage: as far as the shadow spreads and is offset.
void noteCutShadow(const Target& target, const Shadow& shadow) {
    const int dx = static_cast<int>(std::ceil(std::abs(shadow.offset.width * target.scale)));
    const int dy = static_cast<int>(std::ceil(std::abs(shadow.offset.height * target.scale)));
    target.watch->margin = std::max(target.watch->margin, shadowSpread(target, shadow) + std::max(dx, dy) + 1);
}

}  // namespace

void noteShadowOutsideClip(const Target& target, const PixelBox& clip, const PixelBox& shape, const Shadow& shadow) {
    if (!target.watch || !target.watch->area || shape.isEmpty()) return;
    // The offset is given y up, so it is negated for the surface.
    const int dx = static_cast<int>(std::lround(shadow.offset.width * target.scale));
    const int dy = static_cast<int>(std::lround(-shadow.offset.height * target.scale));
    const PixelBox fallen =
        PixelBox{shape.x0 + dx, shape.y0 + dy, shape.x1 + dx, shape.y1 + dy}.outset(shadowSpread(target, shadow) + 1);
    if (!fallen.intersection(clip).isEmpty()) noteCutShadow(target, shadow);
}

// Paints the layer's coverage, blurred, in the shadow colour at the
// shadow's offset. The blur runs over `region` (what the layer covers) with
// room for its spread, not over the whole surface: the three box passes
// spread coverage by three radii, so past that margin the surface would
// only hold zeros, and at the surface's own edges the region ends where the
// surface does.
// `coverage` paints what casts the shadow into the mask's context (in
// surface pixels; the context is already moved to the mask's place).
// `covered`, when known, is a box of the surface the shape covers fully
// and is painted over opaquely afterwards: its shadow there is never seen.
// `throughClipCoverage`: the clip is curved, and the shadow is cut by the
// clip's coverage (see clipCoverage) where it falls on whole pixels.
// `shapeKey`, when given, names everything `coverage` paints into a mask
// over a box, so a small one's blur may be remembered under it.
void paintShadow(const Target& target, const std::function<void(cairo_t*)>& coverage,
                 const PixelBox& region, const PixelBox& shape, const Shadow& shadow, double alpha,
                 Appearance appearance, std::optional<PixelBox> covered,
                 bool throughClipCoverage, const ShapeKey& shapeKey) {
    cairo_t* cr = target.cr;
    const double blur = shadow.blurRadius * target.scale;
    const int spread = shadowSpread(target, shadow);
    if (target.watch && target.watch->area && !target.watch->area->contains(shape)) noteCutShadow(target, shadow);
    const PixelBox surface{0, 0, target.pixelsWide, target.pixelsHigh};
    const PixelBox box = region.outset(spread).intersection(surface);
    if (box.isEmpty()) return;
    std::optional<PixelBox> solid;
    if (covered) solid = PixelBox{covered->x0 - box.x0, covered->y0 - box.y0, covered->x1 - box.x0, covered->y1 - box.y0};
    const SurfacePtr mask =
        blurredCoverage(target, box, coverage, blur, solid, shapeKey ? shapeKey(box) : std::nullopt);
    if (!mask) return;
    // The offset is given y up, so it is negated for the surface.
    const double x = box.x0 + shadow.offset.width * target.scale, y = box.y0 - shadow.offset.height * target.scale;
    const double shadowAlpha = shadow.color.rgba(appearance).alpha * alpha;
    setSourceColor(cr, shadow.color.withAlphaComponent(shadowAlpha), appearance);
    cairo_save(cr);
    if (throughClipCoverage && x == std::floor(x) && y == std::floor(y) && std::abs(x) < 1e7 && std::abs(y) < 1e7 &&
        clipsAreMaskable(target)) {
        // The shadow stays where the clip covers, as much as it covers.
        const int atX = static_cast<int>(x), atY = static_cast<int>(y);
        multiplyByClipCoverage(target, mask.get(), {atX, atY, atX + box.width(), atY + box.height()});
        cairo_reset_clip(cr);
    }
    if (covered && !covered->isEmpty()) {
        // Whole pixels: the clip leaves every other pixel's coverage as it is.
        cairo_rectangle(cr, surface.x0, surface.y0, surface.width(), surface.height());
        cairo_rectangle(cr, covered->x0, covered->y0, covered->width(), covered->height());
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
    }
    cairo_mask_surface(cr, mask.get(), x, y);
    cairo_restore(cr);
}

// An opaque shape with a shadow casts its own coverage: the shadow's mask is
// the path filled within the clip (its rectangles copied, or its curved
// clips laid again), and the shape goes straight onto the surface, with no
// layer. False when not done.
bool fillCastingShadow(const Target& target, const cairo_matrix_t& matrix, const Path& path, cairo_fill_rule_t fillRule,
                       const GraphicsState& state, Appearance appearance) {
    if (!state.shadow || state.alpha < 1 || state.compositingOperation != CompositingOperation::sourceOver ||
        state.fillColor.rgba(appearance).alpha < 1)
        return false;
    cairo_t* cr = target.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)> clipBoxes(
        cairo_copy_clip_rectangle_list(cr), cairo_rectangle_list_destroy);
    const bool curvedClip = clipBoxes->status != CAIRO_STATUS_SUCCESS;
    const PixelBox shape = pathPixels(cr, matrix, path, nullptr);
    // Under a curved clip only a shape the clip leaves whole: its coverage
    // is then the path's alone, and only the shadow is cut.
    const auto leavesWhole = [&] {
        if (std::all_of(target.clips->begin(), target.clips->end(),
                        [&](const ClipShape& clip) { return coversFully(clip, shape); }))
            return true;
        // A round shape near the clip's edge leaves the corners of its box
        // empty: a small one's own pixels are looked at.
        if (static_cast<long>(shape.width()) * shape.height() > BlurredMasks::largestArea / 4) return false;
        const SurfacePtr touched(cairo_image_surface_create(CAIRO_FORMAT_A8, shape.width(), shape.height()));
        if (cairo_surface_status(touched.get()) != CAIRO_STATUS_SUCCESS) return false;
        cairo_t* m = cairo_create(touched.get());
        cairo_translate(m, -shape.x0, -shape.y0);
        cairo_transform(m, &matrix);
        setPath(m, path);
        cairo_set_fill_rule(m, fillRule);
        cairo_fill(m);
        cairo_destroy(m);
        return std::all_of(target.clips->begin(), target.clips->end(),
                           [&](const ClipShape& clip) { return coversFully(clip, shape, touched.get()); });
    };
    if (curvedClip && !(clipsAreMaskable(target) && leavesWhole())) {
        cairo_restore(cr);
        return false;
    }
    const PixelBox region = clipPixels(cr).intersection({0, 0, target.pixelsWide, target.pixelsHigh}).intersection(shape);
    std::optional<PixelBox> covered = fullyCoveredPixels(matrix, path);
    if (covered && !curvedClip && clipBoxes->num_rectangles == 1) {
        const auto& clip = clipBoxes->rectangles[0];
        covered = covered->intersection({static_cast<int>(std::ceil(clip.x)), static_cast<int>(std::ceil(clip.y)),
                                         static_cast<int>(std::floor(clip.x + clip.width)),
                                         static_cast<int>(std::floor(clip.y + clip.height))});
    } else {
        covered.reset();
    }
    if (covered && covered->isEmpty()) covered.reset();
    // A small, widely blurred shadow (a glow) falls on a quarter-pixel grid,
    // so that shapes alike cast the very same mask and its blur is
    // remembered. At most an eighth of a pixel from the shape, it moves its
    // soft edge by a level or two; a tight shadow's sharper edge would show
    // it, so those stay where they fall.
    constexpr double narrowestGlow = 8;  // blur, in pixels
    const bool glow = static_cast<long>(shape.width()) * shape.height() <= BlurredMasks::largestArea / 4 &&
                       state.shadow->blurRadius * target.scale >= narrowestGlow;
    Point shift{0, 0};
    if (glow) {
        const Rect bounds = path.bounds();
        double x = bounds.minX(), y = bounds.minY();
        cairo_matrix_transform_point(&matrix, &x, &y);
        shift = {std::round(x * 4) / 4 - x, std::round(y * 4) / 4 - y};
    }
    const auto coverage = [&](cairo_t* m) {
        cairo_save(m);
        if (!curvedClip) {
            for (int i = 0; i < clipBoxes->num_rectangles; ++i) {
                const auto& r = clipBoxes->rectangles[i];
                cairo_rectangle(m, r.x, r.y, r.width, r.height);
            }
            cairo_clip(m);
        }
        cairo_translate(m, shift.x, shift.y);
        cairo_transform(m, &matrix);
        setPath(m, path);
        cairo_set_fill_rule(m, fillRule);
        cairo_fill(m);
        cairo_restore(m);
    };
    // What `coverage` lays into a mask over `box`, as cairo holds it (fixed
    // point, in the mask's pixels): an equal key is an equal coverage.
    ShapeKey shapeKey;
    if (glow && target.blurredMasks) shapeKey = [&](const PixelBox& box) -> std::optional<std::string> {
        cairo_t* laid = target.blurredMasks->pathContext();
        std::string key(1, static_cast<char>(fillRule));
        cairo_identity_matrix(laid);
        cairo_translate(laid, -box.x0, -box.y0);
        cairo_new_path(laid);
        if (!curvedClip) {
            for (int i = 0; i < clipBoxes->num_rectangles; ++i) {
                const auto& r = clipBoxes->rectangles[i];
                cairo_rectangle(laid, r.x, r.y, r.width, r.height);
            }
        }
        const bool clipLaid = appendDevicePath(laid, key);
        cairo_translate(laid, shift.x, shift.y);
        cairo_transform(laid, &matrix);
        setPath(laid, path);
        const bool shapeLaid = appendDevicePath(laid, key);
        cairo_new_path(laid);
        if (!clipLaid || !shapeLaid) return std::nullopt;
        return key;
    };
    if (!region.isEmpty()) {
        paintShadow(target, coverage, region, shape, *state.shadow, 1, appearance, covered, curvedClip, shapeKey);
    } else {
        noteShadowOutsideClip(target, clipPixels(cr), shape, *state.shadow);
    }
    if (curvedClip) cairo_reset_clip(cr);  // it lets the whole shape through
    cairo_set_matrix(cr, &matrix);
    setPath(cr, path);
    cairo_set_fill_rule(cr, fillRule);
    setSourceColor(cr, state.fillColor, appearance);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace cairo_internal

void CairoCanvas::watchShadowsCutBy(std::optional<PixelBounds> area) {
    auto& watch = surface_->watch;
    watch.margin = 0;
    watch.area.reset();
    if (area) watch.area = PixelBox{area->x0, area->y0, area->x1, area->y1};
}

int CairoCanvas::marginOfCutShadows() const { return surface_->watch.margin; }

}  // namespace tallowmere::platform
