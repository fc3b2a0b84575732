#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

// Three passes of a box blur each way over premultiplied ARGB pixels, a
// close stand-in for a Gaussian; `box` pixels each side of a pixel per
// pass. Edges repeat their last pixel.
void blurBackdropPixels(std::vector<std::uint32_t>& pixels, std::vector<std::uint32_t>& line, int width, int height,
                        int box) {
    if (box < 1 || width <= 0 || height <= 0) return;
    const int span = 2 * box + 1;
    line.resize(static_cast<std::size_t>(std::max(width, height)));
    const auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < length; ++k) line[static_cast<std::size_t>(k)] = at(i, k);
            std::uint32_t sums[4] = {};
            const auto clampedAt = [&](int k) { return line[static_cast<std::size_t>(std::clamp(k, 0, length - 1))]; };
            for (int k = -box; k <= box; ++k) {
                const std::uint32_t v = clampedAt(k);
                for (int c = 0; c < 4; ++c) sums[c] += (v >> (8 * c)) & 0xFF;
            }
            for (int k = 0; k < length; ++k) {
                std::uint32_t out = 0;
                for (int c = 0; c < 4; ++c) out |= ((sums[c] + span / 2) / span) << (8 * c);
                at(i, k) = out;
                const std::uint32_t leaving = clampedAt(k - box), entering = clampedAt(k + box + 1);
                for (int c = 0; c < 4; ++c) sums[c] += ((entering >> (8 * c)) & 0xFF) - ((leaving >> (8 * c)) & 0xFF);
            }
        }
    };
    const auto index = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); };
    for (int round = 0; round < 3; ++round) {
        pass(height, width, [&](int y, int x) -> std::uint32_t& { return pixels[index(x, y)]; });
        pass(width, height, [&](int x, int y) -> std::uint32_t& { return pixels[index(x, y)]; });
    }
}

}  // namespace

void CairoCanvas::onBlurBackdrop(const Path& path, double radius) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    cairo_t* cr = surface_->cr;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const PixelBox whole{0, 0, surface_->pixelsWide, surface_->pixelsHigh};
    const PixelBox shown = pathPixels(cr, matrix, path, nullptr).intersection(clipPixels(cr)).intersection(whole);
    cairo_restore(cr);
    if (shown.isEmpty()) return;
    // Three passes each reach `box` pixels: the blur reads that far around
    // what it changes. A repaint of part of the screen that cuts into that
    // reach must take in as much more.
    const int box = std::max(1, static_cast<int>(std::lround(radius * backingScale() / 6)));
    const int reach = 3 * box;
    auto& watch = surface_->watch;
    if (watch.area && !watch.area->contains(shown.outset(reach))) watch.margin = std::max(watch.margin, reach + 1);
    const PixelBox read = shown.outset(reach).intersection(whole);

    // What lies behind (the surface's own pixels, whatever layer this draws
    // in), taken at a fraction of the size: a blur this wide loses nothing
    // that way, and costs that fraction squared.
    const int shrink = std::max(1, box / 2);
    const int width = (read.width() + shrink - 1) / shrink, height = (read.height() + shrink - 1) / shrink;
    // Kept from one blur to the next: a frame that blurs does not wait for
    // fresh pages, nor clears pixels the shrinking paints over.
    auto& pixels = surface_->backdropPixels;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SurfacePtr small(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                         CAIRO_FORMAT_ARGB32, width, height, width * 4));
    if (cairo_surface_status(small.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_t* shrinking = cairo_create(small.get());
    cairo_scale(shrinking, 1.0 / shrink, 1.0 / shrink);
    cairo_set_source_surface(shrinking, surface_->surface.get(), -read.x0, -read.y0);
    cairo_pattern_set_filter(cairo_get_source(shrinking), CAIRO_FILTER_GOOD);
    cairo_set_operator(shrinking, CAIRO_OPERATOR_SOURCE);
    cairo_paint(shrinking);
    cairo_destroy(shrinking);
    cairo_surface_flush(small.get());
    blurBackdropPixels(pixels, surface_->backdropLine, width, height, std::max(1, box / shrink));
    cairo_surface_mark_dirty(small.get());

    cairo_save(cr);
    cairo_set_matrix(cr, &matrix);
    setPath(cr, path);
    cairo_identity_matrix(cr);
    cairo_clip(cr);
    cairo_translate(cr, read.x0, read.y0);
    cairo_scale(cr, shrink, shrink);
    cairo_set_source_surface(cr, small.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace tallowmere::platform
