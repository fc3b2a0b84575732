#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

void addStops(cairo_pattern_t* pattern, const Gradient& gradient, Appearance appearance) {
    for (const auto& stop : gradient.stops()) {
        const RGBA v = stop.color.rgba(appearance);
        auto unit = [](double c) { return std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0); };
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, unit(v.red), unit(v.green), unit(v.blue),
                                          unit(v.alpha));
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// How fast any premultiplied channel of the gradient changes, in 8-bit
// levels per unit of the gradient's length; infinite at a hard step.
double steepestLevelsPerUnit(const Gradient& gradient, Appearance appearance) {
    const auto& stops = gradient.stops();
    const auto premultiplied = [&](const Color& color) {
        const RGBA v = color.rgba(appearance);
        auto unit = [](double c) { return std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0); };
        const double a = unit(v.alpha);
        return std::array<double, 4>{unit(v.red) * a * 255, unit(v.green) * a * 255, unit(v.blue) * a * 255, a * 255};
    };
    double steepest = 0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const auto from = premultiplied(stops[i - 1].color), to = premultiplied(stops[i].color);
        double change = 0;
        for (std::size_t c = 0; c < 4; ++c) change = std::max(change, std::abs(to[c] - from[c]));
        if (change == 0) continue;
        const double length = stops[i].location - stops[i - 1].location;
        if (!(length > 0)) return HUGE_VAL;
        steepest = std::max(steepest, change / length);
    }
    return steepest;
}

// pixman works out a linear gradient that runs across rows and columns at
// once pixel by pixel, ten times slower than one along a row or a column: a
// diagonal wash over a window at scale 2 took over 20 ms. Every row of such
// a gradient is the row above shifted sideways, so one long row is rendered
// by pixman (its colours exactly) and copied into each row, shifted to the
// nearest whole pixel, a band of rows at a time. The shift moves a pixel's
// colour by at most half a pixel's step along the gradient; the rows are
// used only where that stays under a quarter of a level, so a pixel differs
// from pixman's own by a rounding at most. `pattern` is the gradient in the
// user space `matrix`, painted with `alpha`; false when not done (a small
// area, a stepped or steep gradient, one along a row or column), for a
// direct paint.
bool paintLinearGradientByShiftedRows(cairo_t* cr, cairo_pattern_t* pattern, const cairo_matrix_t& matrix, Point start,
                                      Point end, double steepestLevels, const PixelBox& surface, double alpha) {
    constexpr int smallestArea = 128 * 128;
    constexpr double largestShiftPerRow = 16;
    constexpr int bandRows = 64;
    double sx = start.x, sy = start.y, ex = end.x, ey = end.y;
    cairo_matrix_transform_point(&matrix, &sx, &sy);
    cairo_matrix_transform_point(&matrix, &ex, &ey);
    const double dx = ex - sx, dy = ey - sy, lengthSquared = dx * dx + dy * dy;
    if (!(lengthSquared > 0) || !std::isfinite(lengthSquared)) return false;
    // Steps of the gradient's unit per pixel along a row and down a column.
    const double alongRow = dx / lengthSquared, downColumn = dy / lengthSquared;
    if (!(std::abs(downColumn) <= largestShiftPerRow * std::abs(alongRow)) || downColumn == 0) return false;
    if (!(0.5 * std::abs(alongRow) * steepestLevels <= 0.25)) return false;
    // Row y equals row y0 read `shiftPerRow` pixels further on for each row down.
    const double shiftPerRow = downColumn / alongRow;

    cairo_save(cr);
    cairo_identity_matrix(cr);
    const PixelBox box = clipPixels(cr).intersection(surface);
    if (box.isEmpty() || box.width() * box.height() < smallestArea) {
        cairo_restore(cr);
        return box.isEmpty();
    }
    const int width = box.width(), height = box.height();
    const long lastShift = std::lround(shiftPerRow * (height - 1));
    const int stripStart = box.x0 + static_cast<int>(std::min(0L, lastShift));
    const int stripLength = width + static_cast<int>(std::abs(lastShift));
    SurfacePtr strip(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, stripLength, 1));
    if (cairo_surface_status(strip.get()) != CAIRO_STATUS_SUCCESS) {
        cairo_restore(cr);
        return false;
    }
    cairo_t* s = cairo_create(strip.get());
    cairo_translate(s, -stripStart, -box.y0);
    cairo_transform(s, &matrix);
    cairo_set_source(s, pattern);
    cairo_set_operator(s, CAIRO_OPERATOR_SOURCE);
    cairo_paint(s);
    cairo_destroy(s);
    cairo_surface_flush(strip.get());
    const auto* stripPixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(strip.get()));

    // Rows `part.y0` to `part.y1` of the box, through `into`.
    const auto paintRows = [&](cairo_t* into, const PixelBox& part) {
        std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * std::min(bandRows, part.height()));
        for (int top = part.y0 - box.y0; top < part.y1 - box.y0; top += bandRows) {
            const int rows = std::min(bandRows, part.y1 - box.y0 - top);
            for (int row = 0; row < rows; ++row) {
                const long shift = std::lround(shiftPerRow * (top + row));
                const auto* from = stripPixels + (box.x0 - stripStart) + shift;
                std::copy(from, from + width, band.begin() + std::ptrdiff_t(row) * width);
            }
            SurfacePtr pixels(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(band.data()),
                                                                  CAIRO_FORMAT_ARGB32, width, rows,
                                                                  width * static_cast<int>(sizeof(std::uint32_t))));
            cairo_save(into);
            cairo_rectangle(into, box.x0, box.y0 + top, width, rows);
            cairo_clip(into);
            cairo_set_source_surface(into, pixels.get(), box.x0, box.y0 + top);
            cairo_paint_with_alpha(into, alpha);
            // The band's memory is written again next: cairo must let go of it.
            cairo_restore(into);
            cairo_surface_finish(pixels.get());
        }
    };
    if (!paintByRowBands(cr, box, paintRows)) paintRows(cr, box);
    cairo_restore(cr);
    return true;
}

}  // namespace

void CairoCanvas::onLinearGradient(const Gradient& gradient, Point start, Point end) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    const Target target = surface_->target();
    PatternPtr pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    addStops(pattern.get(), gradient, appearance());
    const auto setSource = [&](cairo_t* cr) {
        cairo_set_matrix(cr, &matrix);
        cairo_set_source(cr, pattern.get());
    };
    if (paintsDirectly(st) && paintThroughClipCoverage(target, st.alpha, setSource)) return;
    withEffects(target, st, appearance(), Painting::singleOperation, {}, [&](cairo_t* cr, double alpha) {
        cairo_set_matrix(cr, &matrix);
        const PixelBox surface{0, 0, target.pixelsWide, target.pixelsHigh};
        if (paintLinearGradientByShiftedRows(cr, pattern.get(), matrix, start, end,
                                             steepestLevelsPerUnit(gradient, appearance()), surface, alpha))
            return;
        cairo_set_source(cr, pattern.get());
        cairo_paint_with_alpha(cr, alpha);
    });
}

void CairoCanvas::onRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                   double endRadius) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    PatternPtr pattern(
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius));
    addStops(pattern.get(), gradient, appearance());
    const auto setSource = [&](cairo_t* cr) {
        cairo_set_matrix(cr, &matrix);
        cairo_set_source(cr, pattern.get());
    };
    if (paintsDirectly(st) && paintThroughClipCoverage(surface_->target(), st.alpha, setSource)) return;
    withEffects(surface_->target(), st, appearance(), Painting::singleOperation, {}, [&](cairo_t* cr, double alpha) {
        setSource(cr);
        cairo_paint_with_alpha(cr, alpha);
    });
}

}  // namespace tallowmere::platform
