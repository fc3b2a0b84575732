#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

CairoCanvas::SavedPixels CairoCanvas::savePixels(PixelBounds bounds) const {
    cairo_surface_t* surface = surface_->surface.get();
    cairo_surface_flush(surface);
    SavedPixels saved;
    saved.bounds = {std::clamp(bounds.x0, 0, surface_->pixelsWide), std::clamp(bounds.y0, 0, surface_->pixelsHigh),
                    std::clamp(bounds.x1, 0, surface_->pixelsWide), std::clamp(bounds.y1, 0, surface_->pixelsHigh)};
    const int width = std::max(0, saved.bounds.x1 - saved.bounds.x0);
    const int height = std::max(0, saved.bounds.y1 - saved.bounds.y0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    saved.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height && data; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y + saved.bounds.y0) * stride);
        std::copy(row + saved.bounds.x0, row + saved.bounds.x0 + width, saved.pixels.begin() + std::ptrdiff_t(y) * width);
    }
    return saved;
}

void CairoCanvas::restorePixels(const SavedPixels& saved, PixelBounds keep) {
    cairo_surface_t* surface = surface_->surface.get();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = std::max(0, saved.bounds.x1 - saved.bounds.x0);
    const int height = std::max(0, saved.bounds.y1 - saved.bounds.y0);
    for (int y = 0; y < height && data; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y + saved.bounds.y0) * stride);
        const auto* from = saved.pixels.data() + std::ptrdiff_t(y) * width;
        const int surfaceY = y + saved.bounds.y0;
        for (int x = 0; x < width; ++x) {
            const int surfaceX = x + saved.bounds.x0;
            const bool kept = surfaceX >= keep.x0 && surfaceX < keep.x1 && surfaceY >= keep.y0 && surfaceY < keep.y1;
            if (!kept) row[surfaceX] = from[x];
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace tallowmere::platform
