/*
 * Saves the pixels of a surface box that lie outside an inner kept box, then writes them back
 * later. Both methods walk the same spans in the same order through forEachSpanOutside, so the
 * flat pixel list stores no positions: restore reads it back exactly as save filled it. Each
 * method flushes cairo before touching memory directly, and restore marks the surface dirty
 * afterwards so cairo rereads it.
 */
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

// Calls `span(y, x0, x1)` for each run of pixels of a row of `bounds` (well
// formed: x0 <= x1) that lies outside `keep`, rows from the top and runs
// from the left.
template <typename Span>
void forEachSpanOutside(const CairoCanvas::PixelBounds& bounds, const CairoCanvas::PixelBounds& keep, Span&& span) {
    // Keep's columns are clamped into bounds, so keepX0 <= keepX1 holds and a keep wider than
    // bounds leaves no side runs. For example, bounds x 0..10 with keep x -5..4 gives a right run
    // of 4..10 only.
    const int keepX0 = std::clamp(keep.x0, bounds.x0, bounds.x1);
    const int keepX1 = std::clamp(keep.x1, keepX0, bounds.x1);
    for (int y = bounds.y0; y < bounds.y1; ++y) {
        if (y < keep.y0 || y >= keep.y1) {
            span(y, bounds.x0, bounds.x1);
            continue;
        }
        if (bounds.x0 < keepX0) span(y, bounds.x0, keepX0);
        if (keepX1 < bounds.x1) span(y, keepX1, bounds.x1);
    }
}

}  // namespace

CairoCanvas::SavedPixels CairoCanvas::savePixels(PixelBounds bounds, PixelBounds keep) const {
    cairo_surface_t* surface = surface_->surface.get();
    cairo_surface_flush(surface);
    SavedPixels saved;
    // Clamping to the surface keeps every row and column read within its memory, and restorePixels
    // walks this clamped box.
    const int left = std::clamp(bounds.x0, 0, surface_->pixelsWide);
    const int top = std::clamp(bounds.y0, 0, surface_->pixelsHigh);
    saved.bounds = {left, top, std::clamp(bounds.x1, left, surface_->pixelsWide),
                    std::clamp(bounds.y1, top, surface_->pixelsHigh)};
    saved.keep = keep;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return saved;
    const int stride = cairo_image_surface_get_stride(surface);
    std::size_t count = 0;
    // Counting the pixels first lets a single reservation hold every span.
    forEachSpanOutside(saved.bounds, keep, [&](int, int x0, int x1) { count += std::size_t(x1 - x0); });
    saved.pixels.reserve(count);
    forEachSpanOutside(saved.bounds, keep, [&](int y, int x0, int x1) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        saved.pixels.insert(saved.pixels.end(), row + x0, row + x1);
    });
    return saved;
}

void CairoCanvas::restorePixels(const SavedPixels& saved) {
    cairo_surface_t* surface = surface_->surface.get();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return;
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t* from = saved.pixels.data();
    forEachSpanOutside(saved.bounds, saved.keep, [&](int y, int x0, int x1) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        std::copy(from, from + (x1 - x0), row + x0);
        from += x1 - x0;
    });
    cairo_surface_mark_dirty(surface);
}

}  // namespace tallowmere::platform
