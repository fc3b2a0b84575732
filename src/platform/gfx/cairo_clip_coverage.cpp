#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

// A clip's extent and coverage, made once for all that is drawn through it.
void prepareClip(const ClipShape& clip, const Target& target) {
    // The ball of a lamp at scale 2 fits; a window-sized card's rounded
    // corners would cost more to mask than cairo's own clip.
    constexpr int largestMask = 320 * 320;
    const PixelBox surface{0, 0, target.pixelsWide, target.pixelsHigh};
    if (clip.path.isEmpty()) {
        clip.extent = PixelBox{};
        return;
    }
    if (const auto* rect = clip.path.shape() ? std::get_if<Path::RectShape>(&*clip.path.shape()) : nullptr;
        rect && clip.matrix.xy == 0 && clip.matrix.yx == 0) {
        double x0 = rect->rect.minX(), y0 = rect->rect.minY(), x1 = rect->rect.maxX(), y1 = rect->rect.maxY();
        cairo_matrix_transform_point(&clip.matrix, &x0, &y0);
        cairo_matrix_transform_point(&clip.matrix, &x1, &y1);
        const auto whole = [](double v) { return std::abs(v) < 1e7 && v == std::round(v); };
        if (whole(x0) && whole(y0) && whole(x1) && whole(y1)) {
            clip.extent = PixelBox{static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
                                   static_cast<int>(std::max(x0, x1)), static_cast<int>(std::max(y0, y1))}
                              .intersection(surface);
            return;
        }
    }
    const PixelBox extent = pathPixels(target.cr, clip.matrix, clip.path, nullptr).intersection(surface);
    clip.extent = extent;
    if (extent.isEmpty()) return;
    if (static_cast<long>(extent.width()) * extent.height() > largestMask) {
        clip.maskable = false;
        return;
    }
    clip.coverage.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, extent.width(), extent.height()));
    if (cairo_surface_status(clip.coverage.get()) != CAIRO_STATUS_SUCCESS) {
        clip.coverage.reset();
        clip.maskable = false;
        return;
    }
    cairo_t* m = cairo_create(clip.coverage.get());
    cairo_translate(m, -extent.x0, -extent.y0);
    cairo_transform(m, &clip.matrix);
    setPath(m, clip.path);
    cairo_set_fill_rule(m, clip.rule);
    cairo_fill(m);
    cairo_destroy(m);
}

// A8 masks placed on the surface: `into` at `intoAt`, `by` at `byAt`. Over
// `area` (inside both), each pixel of `into` is multiplied by that of `by`,
// rounded as pixman rounds.
void multiplyAlpha(cairo_surface_t* into, Point intoAt, cairo_surface_t* by, Point byAt, const PixelBox& area) {
    cairo_surface_flush(into);
    cairo_surface_flush(by);
    unsigned char* to = cairo_image_surface_get_data(into);
    const unsigned char* from = cairo_image_surface_get_data(by);
    if (!to || !from) return;
    const int toStride = cairo_image_surface_get_stride(into), fromStride = cairo_image_surface_get_stride(by);
    const int ix = static_cast<int>(intoAt.x), iy = static_cast<int>(intoAt.y);
    const int bx = static_cast<int>(byAt.x), by0 = static_cast<int>(byAt.y);
    const int width = area.width();
    for (int y = area.y0; y < area.y1; ++y) {
        unsigned char* __restrict row = to + std::ptrdiff_t(y - iy) * toStride + (area.x0 - ix);
        const unsigned char* __restrict other = from + std::ptrdiff_t(y - by0) * fromStride + (area.x0 - bx);
        for (int x = 0; x < width; ++x) {
            const std::uint16_t t = static_cast<std::uint16_t>(row[x] * other[x] + 128);
            row[x] = static_cast<unsigned char>((t + (t >> 8)) >> 8);
        }
    }
    cairo_surface_mark_dirty(into);
}

// The clips' coverage over `box`, as an A8 mask the size of the box; null
// when a clip is too large for a mask.
SurfacePtr clipCoverage(const Target& target, const PixelBox& box) {
    if (!clipsAreMaskable(target) || box.isEmpty()) return nullptr;
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, box.width(), box.height()));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < box.height(); ++y) std::fill_n(data + std::ptrdiff_t(y) * stride, box.width(), 255);
    cairo_surface_mark_dirty(mask.get());
    multiplyByClipCoverage(target, mask.get(), box);
    return mask;
}

// Whether the clip has a curved or part-pixel edge, which cairo handles slowly.
bool clipIsCurved(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)> rectangles(
        cairo_copy_clip_rectangle_list(cr), cairo_rectangle_list_destroy);
    cairo_restore(cr);
    return rectangles->status != CAIRO_STATUS_SUCCESS;
}

}  // namespace

namespace cairo_internal {

bool clipsAreMaskable(const Target& target) {
    if (!target.clips) return false;
    for (const auto& clip : *target.clips) {
        if (!clip.extent) prepareClip(clip, target);
        if (!clip.maskable) return false;
    }
    return true;
}

// Whether the (prepared) clip lets all of `box` through.
bool coversFully(const ClipShape& clip, const PixelBox& box) {
    if (!clip.extent->contains(box)) return false;
    if (!clip.coverage) return true;
    cairo_surface_flush(clip.coverage.get());
    const unsigned char* data = cairo_image_surface_get_data(clip.coverage.get());
    const int stride = cairo_image_surface_get_stride(clip.coverage.get());
    for (int y = box.y0; y < box.y1; ++y) {
        const unsigned char* row = data + std::ptrdiff_t(y - clip.extent->y0) * stride + (box.x0 - clip.extent->x0);
        if (!std::all_of(row, row + box.width(), [](unsigned char v) { return v == 255; })) return false;
    }
    return true;
}

// Whether the (prepared) clip lets through whole every pixel of `box`
// that `touched` (an A8 mask over the box) covers at all.
bool coversFully(const ClipShape& clip, const PixelBox& box, cairo_surface_t* touched) {
    cairo_surface_flush(touched);
    const unsigned char* seen = cairo_image_surface_get_data(touched);
    const int seenStride = cairo_image_surface_get_stride(touched);
    if (!seen) return false;
    const unsigned char* coverage = clip.coverage ? cairo_image_surface_get_data(clip.coverage.get()) : nullptr;
    const int stride = clip.coverage ? cairo_image_surface_get_stride(clip.coverage.get()) : 0;
    if (clip.coverage) cairo_surface_flush(clip.coverage.get());
    for (int y = box.y0; y < box.y1; ++y) {
        const unsigned char* row = seen + std::ptrdiff_t(y - box.y0) * seenStride;
        for (int x = box.x0; x < box.x1; ++x) {
            if (row[x - box.x0] == 0) continue;
            if (x < clip.extent->x0 || x >= clip.extent->x1 || y < clip.extent->y0 || y >= clip.extent->y1) return false;
            if (coverage &&
                coverage[std::ptrdiff_t(y - clip.extent->y0) * stride + (x - clip.extent->x0)] != 255)
                return false;
        }
    }
    return true;
}

// Multiplies `mask` (an A8 mask over `box`, pixels of the surface) by the
// clips' coverage: zero past their extents, each clip's own mask within.
// cairo rasterises a curved clip again for every paint through it, at
// several times the cost of a small paint itself; the clips' masks are made
// once, by the same rasteriser, so each pixel keeps its coverage where one
// clip's edge crosses it. (Where two edges cross one pixel, cairo's own clip
// would take the area of their overlap, not the product.) The clips must be
// maskable.
void multiplyByClipCoverage(const Target& target, cairo_surface_t* mask, const PixelBox& box) {
    PixelBox reached = box;
    for (const auto& clip : *target.clips) reached = reached.intersection(*clip.extent);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    if (!data) return;
    for (int y = box.y0; y < box.y1; ++y) {
        unsigned char* row = data + std::ptrdiff_t(y - box.y0) * stride;
        if (reached.isEmpty() || y < reached.y0 || y >= reached.y1) {
            std::fill_n(row, box.width(), 0);
            continue;
        }
        std::fill_n(row, reached.x0 - box.x0, 0);
        std::fill_n(row + (reached.x1 - box.x0), box.x1 - reached.x1, 0);
    }
    cairo_surface_mark_dirty(mask);
    if (reached.isEmpty()) return;
    const Point at{double(box.x0), double(box.y0)};
    for (const auto& clip : *target.clips) {
        if (clip.coverage)
            multiplyAlpha(mask, at, clip.coverage.get(), {double(clip.extent->x0), double(clip.extent->y0)}, reached);
    }
}

// Paints the source `setSource` sets with `alpha` over the clip, through a
// mask of the clip's coverage with cairo's own clip set aside. False when
// not done: a clip of whole-pixel rectangles (cairo's fast case) or one too
// large for a mask.
bool paintThroughClipCoverage(const Target& target, double alpha, const std::function<void(cairo_t*)>& setSource) {
    cairo_t* cr = target.cr;
    // Through one curved clip cairo paints as fast as it fills the clip's
    // shape; only where curved clips cross it works the coverage out.
    if (!target.clips || target.clips->empty() || !clipIsCurved(cr) || !clipsAreMaskable(target)) return false;
    const auto curved = std::count_if(target.clips->begin(), target.clips->end(),
                                      [](const ClipShape& clip) { return clip.coverage != nullptr; });
    if (curved < 2) return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const PixelBox box = clipPixels(cr).intersection({0, 0, target.pixelsWide, target.pixelsHigh});
    if (box.isEmpty()) {
        cairo_restore(cr);
        return true;
    }
    // Edges of two clips crossing in the box: cairo's exact overlap.
    const auto cut = std::count_if(target.clips->begin(), target.clips->end(),
                                   [&](const ClipShape& clip) { return !coversFully(clip, box); });
    if (cut > 1) {
        cairo_restore(cr);
        return false;
    }
    const SurfacePtr mask = clipCoverage(target, box);
    if (!mask) {
        cairo_restore(cr);
        return false;
    }
    if (alpha < 1) {
        cairo_t* m = cairo_create(mask.get());
        cairo_set_operator(m, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_rgba(m, 0, 0, 0, alpha);
        cairo_paint(m);
        cairo_destroy(m);
    }
    setSource(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_mask_surface(cr, mask.get(), box.x0, box.y0);
    cairo_restore(cr);
    return true;
}

}  // namespace cairo_internal

}  // namespace tallowmere::platform
