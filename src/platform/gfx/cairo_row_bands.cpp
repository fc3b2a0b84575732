#include <cairo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/cairo_canvas_internal.h"
#include "platform/runtime/shared_work.h"

namespace tallowmere::platform {

namespace {

// Below this many pixels a paint costs less than handing it to helpers.
constexpr long smallestSharedArea = 512 * 512;
constexpr int rowsPerBand = 64;
constexpr int mostBands = 16;

// The clip of `cr` as boxes of whole pixels in its device space, the
// surface's edges included; none when the clip has a curved or fractional
// edge (cairo then works out coverage that boxes cannot carry).
std::optional<std::vector<PixelBox>> clipBoxes(cairo_t* cr, int pixelsWide, int pixelsHigh) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Without a clip of its own cairo gives no list: the surface's edges are one.
    cairo_rectangle(cr, 0, 0, pixelsWide, pixelsHigh);
    cairo_clip(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    std::optional<std::vector<PixelBox>> boxes;
    if (list->status == CAIRO_STATUS_SUCCESS) {
        boxes.emplace();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            boxes->push_back({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                              static_cast<int>(r.y + r.height)});
        }
    }
    cairo_rectangle_list_destroy(list);
    return boxes;
}

}  // namespace

namespace cairo_internal {

bool paintByRowBands(cairo_t* cr, const PixelBox& box,
                     const std::function<void(cairo_t* band, const PixelBox& rows)>& paintBand) {
    if (box.isEmpty() || static_cast<long>(box.width()) * box.height() < smallestSharedArea) return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0) return false;
    const int wide = cairo_image_surface_get_width(target), high = cairo_image_surface_get_height(target);
    const auto clip = clipBoxes(cr, wide, high);
    if (!clip) return false;
    // What the clip leaves of the box is the work: a window's background
    // repainted behind a caret is a few pixels, not the window.
    const PixelBox within = box.intersection({0, 0, wide, high});
    PixelBox area{};
    long leftPixels = 0;
    for (const PixelBox& part : *clip) {
        const PixelBox left = part.intersection(within);
        if (left.isEmpty()) continue;
        leftPixels += static_cast<long>(left.width()) * left.height();
        area = area.isEmpty() ? left : area.unionWith(left);
    }
    if (leftPixels < smallestSharedArea) return false;

    // Drawn into past cairo, so cairo lets go of any copy it keeps of the
    // pixels first, and learns after which ones changed.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const cairo_format_t format = cairo_image_surface_get_format(target);
    const auto paintRows = [&](int top, int bottom) {
        SurfacePtr rows(cairo_image_surface_create_for_data(data + static_cast<std::ptrdiff_t>(top) * stride, format,
                                                            wide, bottom - top, stride));
        // The band's own device space is the target's.
        cairo_surface_set_device_offset(rows.get(), 0, -top);
        ContextPtr band(cairo_create(rows.get()));
        for (const PixelBox& part : *clip) cairo_rectangle(band.get(), part.x0, part.y0, part.width(), part.height());
        cairo_clip(band.get());
        paintBand(band.get(), {area.x0, top, area.x1, bottom});
        band.reset();
        cairo_surface_finish(rows.get());
    };
    // More bands than threads: a thread that starts late finds fewer left.
    const int bands = std::clamp(area.height() / rowsPerBand, 2, mostBands);
    shareWork(bands, [&](int band) {
        paintRows(area.y0 + static_cast<int>(long(area.height()) * band / bands),
                  area.y0 + static_cast<int>(long(area.height()) * (band + 1) / bands));
    });
    cairo_surface_mark_dirty_rectangle(target, area.x0, area.y0, area.width(), area.height());
    return true;
}

}  // namespace cairo_internal

}  // namespace tallowmere::platform
