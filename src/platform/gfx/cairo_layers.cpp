#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

// A layer's picture and what it was drawn for: it is painted back only in
// the same user space, appearance and surface.
struct CairoLayer final : CanvasLayer {
    PatternPtr picture;  // none when the area fell outside the canvas
    cairo_matrix_t matrix{};
    Appearance appearance = Appearance::light;
    cairo_surface_t* surface = nullptr;
    PixelBox box;

    bool fits(const cairo_matrix_t& now, Appearance nowAppearance, cairo_surface_t* nowSurface) const {
        return now.xx == matrix.xx && now.yx == matrix.yx && now.xy == matrix.xy && now.yy == matrix.yy &&
               now.x0 == matrix.x0 && now.y0 == matrix.y0 && nowAppearance == appearance && nowSurface == surface;
    }
};

// Runs `draw` with the canvas's clips set aside, while cairo's clip is reset
// for drawing into a layer.
template <typename Surface>
void withClipsSetAside(Surface& surface, const std::function<void()>& draw) {
    auto clips = std::exchange(surface.clips, {});
    auto savedClipCounts = std::exchange(surface.savedClipCounts, {});
    draw();
    surface.clips = std::move(clips);
    surface.savedClipCounts = std::move(savedClipCounts);
}

// A fading page's picture covers the window: laid by bands of rows on
// several threads, as one paint of it with `alpha` over the clip would lay
// it. False, painting nothing, where the bands cannot stand in for it.
bool paintPictureByRowBands(cairo_t* cr, const CairoLayer& layer, double alpha) {
    cairo_surface_t* picture = nullptr;
    if (cairo_pattern_get_surface(layer.picture.get(), &picture) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_surface_flush(picture);
    unsigned char* data = cairo_image_surface_get_data(picture);
    if (!data) return false;
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    const int wide = cairo_image_surface_get_width(picture), high = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(picture, &offsetX, &offsetY);
    cairo_matrix_t matrix;
    cairo_pattern_get_matrix(layer.picture.get(), &matrix);
    const cairo_filter_t filter = cairo_pattern_get_filter(layer.picture.get());
    const cairo_extend_t extend = cairo_pattern_get_extend(layer.picture.get());
    return paintByRowBands(cr, layer.box, [&](cairo_t* band, const PixelBox&) {
        // The same pixels, but a surface and a pattern of the band's own:
        // cairo objects are not shared between threads.
        SurfacePtr pixels(cairo_image_surface_create_for_data(data, format, wide, high, stride));
        cairo_surface_set_device_offset(pixels.get(), offsetX, offsetY);
        PatternPtr source(cairo_pattern_create_for_surface(pixels.get()));
        cairo_pattern_set_matrix(source.get(), &matrix);
        cairo_pattern_set_filter(source.get(), filter);
        cairo_pattern_set_extend(source.get(), extend);
        cairo_set_source(band, source.get());
        cairo_paint_with_alpha(band, alpha);
    });
}

}  // namespace

std::unique_ptr<CanvasLayer> CairoCanvas::onMakeLayer(Rect area, const std::function<void()>& draw) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return nullptr;
    cairo_t* cr = surface_->cr;
    auto layer = std::make_unique<CairoLayer>();
    layer->matrix = userMatrix(surface_->device, st.transform);
    layer->appearance = appearance();
    layer->surface = cairo_get_group_target(cr);
    // The whole pixels the area touches.
    const PixelBox touched = pixelsCovering(layer->matrix, area.minX(), area.minY(), area.maxX(), area.maxY()).outset(-1);
    layer->box = touched.intersection({0, 0, surface_->pixelsWide, surface_->pixelsHigh});
    if (layer->box.isEmpty()) return layer;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, layer->box.x0, layer->box.y0, layer->box.width(), layer->box.height());
    cairo_clip(cr);
    cairo_push_group(cr);
    // Nothing in the layer is cut by the area being repainted, nor by the
    // clips cairo's were reset from.
    const auto watched = std::exchange(surface_->watch.area, std::nullopt);
    withClipsSetAside(*surface_, draw);
    surface_->watch.area = watched;
    cairo_identity_matrix(cr);
    layer->picture.reset(cairo_pop_group(cr));
    cairo_restore(cr);
    return layer;
}

bool CairoCanvas::onDrawLayer(const CanvasLayer& layer) {
    const auto* drawn = dynamic_cast<const CairoLayer*>(&layer);
    const GraphicsState& st = state();
    if (!drawn || !drawable(st.transform)) return false;
    cairo_t* cr = surface_->cr;
    if (!drawn->fits(userMatrix(surface_->device, st.transform), appearance(), cairo_get_group_target(cr))) return false;
    if (!drawn->picture) return true;
    if (paintsDirectly(st) && paintPictureByRowBands(cr, *drawn, std::min(st.alpha, 1.0))) return true;
    const auto box = [&] { return drawn->box; };
    withEffects(surface_->target(), st, appearance(), Painting::singleOperation, box, [&](cairo_t* target, double alpha) {
        cairo_identity_matrix(target);
        cairo_set_source(target, drawn->picture.get());
        cairo_paint_with_alpha(target, alpha);
    });
    return true;
}

bool CairoCanvas::onRedrawLayer(CanvasLayer& layer, const std::vector<Rect>& changed,
                                const std::function<void(Rect part)>& draw) {
    auto* kept = dynamic_cast<CairoLayer*>(&layer);
    const GraphicsState& st = state();
    if (!kept || !drawable(st.transform)) return false;
    cairo_t* cr = surface_->cr;
    if (!kept->fits(userMatrix(surface_->device, st.transform), appearance(), cairo_get_group_target(cr))) return false;
    if (!kept->picture || changed.empty()) return true;
    std::optional<PixelBox> area;
    for (const Rect& rect : changed) {
        const PixelBox box = pixelsCovering(kept->matrix, rect.minX(), rect.minY(), rect.maxX(), rect.maxY());
        area = area ? area->unionWith(box) : box;
    }
    area = area->intersection(kept->box);
    if (area->isEmpty()) return true;
    // Past half the layer, drawing it whole costs about the same.
    if (2 * static_cast<long>(area->width()) * area->height() > static_cast<long>(kept->box.width()) * kept->box.height())
        return false;
    cairo_surface_t* picture = nullptr;
    if (cairo_pattern_get_surface(kept->picture.get(), &picture) != CAIRO_STATUS_SUCCESS) return false;
    cairo_matrix_t toUser = kept->matrix;
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return false;
    const auto userRect = [&](const PixelBox& box) {
        double x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
        cairo_matrix_transform_point(&toUser, &x0, &y0);
        cairo_matrix_transform_point(&toUser, &x1, &y1);
        return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    };
    // As a partial repaint of the canvas: a shadow cut by the edge of what
    // is redrawn is wrong near the cut, so the part is redrawn with as much
    // room as such shadows spread, and only the part is kept.
    const ShadowWatch outerWatch = surface_->watch;
    int margin = 0;
    bool redrawn = false;
    for (int round = 0; round < 4 && !redrawn; ++round) {
        const PixelBox painted = area->outset(margin).intersection(kept->box);
        surface_->watch = {painted, 0};
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_reset_clip(cr);
        cairo_rectangle(cr, painted.x0, painted.y0, painted.width(), painted.height());
        cairo_clip(cr);
        cairo_push_group(cr);
        withClipsSetAside(*surface_, [&] { draw(userRect(painted)); });
        cairo_identity_matrix(cr);
        PatternPtr part(cairo_pop_group(cr));
        cairo_restore(cr);
        const int needed = surface_->watch.margin;
        if (needed <= margin || painted.contains(kept->box)) {
            cairo_t* into = cairo_create(picture);
            cairo_rectangle(into, area->x0, area->y0, area->width(), area->height());
            cairo_clip(into);
            cairo_set_source(into, part.get());
            cairo_set_operator(into, CAIRO_OPERATOR_SOURCE);
            cairo_paint(into);
            cairo_destroy(into);
            redrawn = true;
        }
        margin = needed;
    }
    surface_->watch = outerWatch;
    return redrawn;
}

}  // namespace tallowmere::platform
