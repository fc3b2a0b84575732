#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <variant>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

void applyStrokeStyle(cairo_t* cr, const GraphicsState& state) {
    cairo_set_line_width(cr, state.lineWidth);
    cairo_set_line_cap(cr, state.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                           : state.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, state.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                            : state.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, state.miterLimit);
    const auto& dash = state.lineDash;
    cairo_set_dash(cr, dash.pattern.data(), static_cast<int>(dash.pattern.size()), dash.phase);
}

bool isWholePixelRect(const cairo_matrix_t& matrix, const Path& path) {
    const auto& shape = path.shape();
    if (!shape || !std::holds_alternative<Path::RectShape>(*shape) || matrix.xy != 0 || matrix.yx != 0) return false;
    const Rect rect = std::get<Path::RectShape>(*shape).rect;
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_matrix_transform_point(&matrix, &x0, &y0);
    cairo_matrix_transform_point(&matrix, &x1, &y1);
    return std::ranges::all_of(std::array{x0, y0, x1, y1}, [](double v) { return std::nearbyint(v) == v; });
}

// The pixels of a box in user space `matrix` (without rotation), outward
// to whole pixels.
PixelBox outwardPixels(const cairo_matrix_t& matrix, double x0, double y0, double x1, double y1) {
    cairo_matrix_transform_point(&matrix, &x0, &y0);
    cairo_matrix_transform_point(&matrix, &x1, &y1);
    auto clamped = [](double v) { return std::clamp(v, -1e7, 1e7); };
    return {static_cast<int>(std::floor(clamped(std::min(x0, x1)))), static_cast<int>(std::floor(clamped(std::min(y0, y1)))),
            static_cast<int>(std::ceil(clamped(std::max(x0, x1)))), static_cast<int>(std::ceil(clamped(std::max(y0, y1))))};
}

// A clip as it is laid: its path in the space of `matrix`.
struct LaidClip {
    Path path;
    cairo_matrix_t matrix;
};

// What a clip of `path` must still cut of `current` (the pixels the clip
// in force lets through at all): nothing, when the shape covers them all;
// a rectangle of whole pixels, when that cuts them as the shape does, which
// cairo clips to without rasterising anything; else the path itself. A
// rounded view repainted in part (a line of a long text) would otherwise
// have cairo rasterise its shape again for every paint through it.
std::optional<LaidClip> clipStillCutting(const cairo_matrix_t& matrix, const Path& path, const PixelBox& current) {
    const LaidClip asItIs{path, matrix};
    if (current.isEmpty()) return asItIs;
    if (const auto inside = fullyCoveredPixels(matrix, path); inside && inside->contains(current)) return std::nullopt;
    if (!path.shape() || matrix.xy != 0 || matrix.yx != 0) return asItIs;
    Rect r;
    if (const auto* rect = std::get_if<Path::RectShape>(&*path.shape())) {
        r = rect->rect;
    } else if (const auto* rounded = std::get_if<Path::RoundedRectShape>(&*path.shape())) {
        // Past its corners a rounded rectangle cuts as its rectangle does.
        r = rounded->rect;
        const double rx = rounded->radiusX, ry = rounded->radiusY;
        const std::array corners{outwardPixels(matrix, r.minX(), r.minY(), r.minX() + rx, r.minY() + ry),
                                 outwardPixels(matrix, r.maxX() - rx, r.minY(), r.maxX(), r.minY() + ry),
                                 outwardPixels(matrix, r.minX(), r.maxY() - ry, r.minX() + rx, r.maxY()),
                                 outwardPixels(matrix, r.maxX() - rx, r.maxY() - ry, r.maxX(), r.maxY())};
        // A pixel more on each side for anti-aliasing.
        if (std::ranges::any_of(corners, [&](const PixelBox& c) { return !c.outset(1).intersection(current).isEmpty(); }))
            return asItIs;
    } else {
        return asItIs;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_matrix_transform_point(&matrix, &x0, &y0);
    cairo_matrix_transform_point(&matrix, &x1, &y1);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // An edge beyond `current` cuts nothing of it: it moves onto current's
    // edge, a whole pixel. A part-pixel edge within it stays.
    x0 = std::max<double>(x0, current.x0), y0 = std::max<double>(y0, current.y0);
    x1 = std::min<double>(x1, current.x1), y1 = std::min<double>(y1, current.y1);
    if (x0 == current.x0 && y0 == current.y0 && x1 == current.x1 && y1 == current.y1) return std::nullopt;
    const auto whole = [](double v) { return std::nearbyint(v) == v; };
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1)) return asItIs;
    cairo_matrix_t pixels;
    cairo_matrix_init_identity(&pixels);
    return LaidClip{Path::rect({x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)}), pixels};
}

}  // namespace

namespace cairo_internal {

void setPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const auto& element : path.elements()) {
        if (const auto* m = std::get_if<Path::MoveTo>(&element)) cairo_move_to(cr, m->to.x, m->to.y);
        else if (const auto* l = std::get_if<Path::LineTo>(&element)) cairo_line_to(cr, l->to.x, l->to.y);
        else if (const auto* c = std::get_if<Path::CurveTo>(&element))
            cairo_curve_to(cr, c->control1.x, c->control1.y, c->control2.x, c->control2.y, c->to.x, c->to.y);
        else cairo_close_path(cr);
    }
}

// The pixels a user-space box covers under `matrix`, with one pixel more on
// each side for anti-aliasing.
PixelBox pixelsCovering(const cairo_matrix_t& matrix, double ux0, double uy0, double ux1, double uy1) {
    double xs[4] = {ux0, ux1, ux0, ux1}, ys[4] = {uy0, uy0, uy1, uy1};
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&matrix, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
    }
    // Far beyond any surface: clamp before converting to int.
    auto clamped = [](double v) { return std::clamp(v, -1e7, 1e7); };
    return PixelBox{static_cast<int>(std::floor(clamped(minX))) - 1, static_cast<int>(std::floor(clamped(minY))) - 1,
                    static_cast<int>(std::ceil(clamped(maxX))) + 1, static_cast<int>(std::ceil(clamped(maxY))) + 1};
}

// Pixels a rectangle or rounded rectangle in user space `matrix` (without
// rotation) covers wholly, or none.
std::optional<PixelBox> fullyCoveredPixels(const cairo_matrix_t& matrix, const Path& path) {
    if (!path.shape() || matrix.xy != 0 || matrix.yx != 0) return std::nullopt;
    Rect inner;
    if (const auto* rect = std::get_if<Path::RectShape>(&*path.shape())) {
        inner = rect->rect;
    } else if (const auto* rounded = std::get_if<Path::RoundedRectShape>(&*path.shape())) {
        // Inside the corners' arcs at 45 degrees.
        constexpr double insideArc = 1 - 0.70710678118654752;
        inner = rounded->rect.insetBy(rounded->radiusX * insideArc, rounded->radiusY * insideArc);
    } else {
        return std::nullopt;
    }
    if (inner.isEmpty()) return std::nullopt;
    double x0 = inner.minX(), y0 = inner.minY(), x1 = inner.maxX(), y1 = inner.maxY();
    cairo_matrix_transform_point(&matrix, &x0, &y0);
    cairo_matrix_transform_point(&matrix, &x1, &y1);
    auto clamped = [](double v) { return std::clamp(v, -1e7, 1e7); };
    // Inward to whole pixels, and one more for anti-aliasing.
    const PixelBox box{static_cast<int>(std::ceil(clamped(std::min(x0, x1)))) + 1,
                       static_cast<int>(std::ceil(clamped(std::min(y0, y1)))) + 1,
                       static_cast<int>(std::floor(clamped(std::max(x0, x1)))) - 1,
                       static_cast<int>(std::floor(clamped(std::max(y0, y1)))) - 1};
    return box.isEmpty() ? std::nullopt : std::optional<PixelBox>(box);
}

// The pixels filling or stroking `path` in user space `matrix` can touch.
PixelBox pathPixels(cairo_t* cr, const cairo_matrix_t& matrix, const Path& path, const GraphicsState* strokeStyle) {
    if (!strokeStyle) {
        // A fill stays within its points' bounds; cairo would flatten the curves to find out.
        const Rect bounds = path.bounds();
        return pixelsCovering(matrix, bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY());
    }
    cairo_save(cr);
    cairo_set_matrix(cr, &matrix);
    setPath(cr, path);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    applyStrokeStyle(cr, *strokeStyle);
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_restore(cr);
    return pixelsCovering(matrix, x0, y0, x1, y1);
}

}  // namespace cairo_internal

void CairoCanvas::onFill(const Path& path, FillRule rule) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    const cairo_fill_rule_t fillRule = rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    if (fillCastingShadow(surface_->target(), matrix, path, fillRule, st, appearance())) return;
    const auto drawn = [&] { return pathPixels(surface_->cr, matrix, path, nullptr); };
    const auto fill = [&](cairo_t* cr, double alpha) {
        cairo_set_matrix(cr, &matrix);
        setPath(cr, path);
        cairo_set_fill_rule(cr, fillRule);
        setSourceColor(cr, st.fillColor, appearance(), alpha);
        cairo_fill(cr);
    };
    // A window's background is shared out over threads: a rectangle of
    // whole pixels covers each of them all or not at all, whichever band
    // paints it.
    if (paintsDirectly(st) && isWholePixelRect(matrix, path) &&
        paintByRowBands(surface_->cr, drawn(), [&](cairo_t* band, const PixelBox&) { fill(band, std::min(st.alpha, 1.0)); }))
        return;
    withEffects(surface_->target(), st, appearance(), Painting::singleOperation, drawn, fill);
}

void CairoCanvas::onFillAround(const Path& path, Rect coveredLater) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    // Left out as a hole: whole pixels inside both the shape (outside it,
    // an even-odd hole would be filled) and what covers them. A shadow
    // would fall on them.
    std::optional<PixelBox> hole;
    if (paintsDirectly(st)) {
        const auto inside = fullyCoveredPixels(matrix, path), covered = fullyCoveredPixels(matrix, Path::rect(coveredLater));
        if (inside && covered && !inside->intersection(*covered).isEmpty()) hole = inside->intersection(*covered);
    }
    if (!hole) {
        onFill(path, FillRule::nonZero);
        return;
    }
    const auto drawn = [&] { return pathPixels(surface_->cr, matrix, path, nullptr); };
    withEffects(surface_->target(), st, appearance(), Painting::singleOperation, drawn, [&](cairo_t* cr, double alpha) {
        cairo_set_matrix(cr, &matrix);
        setPath(cr, path);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, hole->x0, hole->y0, hole->width(), hole->height());
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setSourceColor(cr, st.fillColor, appearance(), alpha);
        cairo_fill(cr);
    });
}

void CairoCanvas::onStroke(const Path& path) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    if (st.lineWidth <= 0) return;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    const auto drawn = [&] { return pathPixels(surface_->cr, matrix, path, &st); };
    withEffects(surface_->target(), st, appearance(), Painting::singleOperation, drawn, [&](cairo_t* cr, double alpha) {
        cairo_set_matrix(cr, &matrix);
        setPath(cr, path);
        applyStrokeStyle(cr, st);
        setSourceColor(cr, st.strokeColor, appearance(), alpha);
        cairo_stroke(cr);
    });
}

void CairoCanvas::onClip(const Path& path, FillRule rule) {
    cairo_t* cr = surface_->cr;
    if (!drawable(state().transform)) {
        // Clipping to a flat shape leaves nothing.
        cairo_new_path(cr);
        cairo_clip(cr);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        surface_->clips.emplace_back(Path(), identity, CAIRO_FILL_RULE_WINDING);
        return;
    }
    cairo_save(cr);  // only to keep the matrix out of the saved state
    cairo_identity_matrix(cr);
    const auto cutting = clipStillCutting(userMatrix(surface_->device, state().transform), path, clipPixels(cr));
    cairo_restore(cr);
    if (!cutting) return;
    surface_->clips.emplace_back(cutting->path, cutting->matrix,
                                 rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_save(cr);
    cairo_set_matrix(cr, &cutting->matrix);
    setPath(cr, cutting->path);
    cairo_restore(cr);
    // The path survives cairo_restore (it is not part of the state).
    cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

}  // namespace tallowmere::platform
