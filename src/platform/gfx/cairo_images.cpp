/*
 * Draws an image onto the cairo canvas in one of two ways: by running the image's draw handler
 * inside an isolated layer, or by turning its bitmap into a premultiplied ARGB32 surface and
 * painting the chosen source part onto the destination. The source rectangle is first cut to the
 * image's bounds, and an empty result draws nothing. Both paths fold the opacity and the given
 * compositing operation into a copy of the state. They then hand the painting to withEffects, with
 * the destination's pixel bounds, so that any layer or shadow covers only that area.
 */
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

cairo_filter_t toCairo(ImageInterpolation interpolation) {
    switch (interpolation) {
    case ImageInterpolation::none: return CAIRO_FILTER_NEAREST;
    case ImageInterpolation::low: return CAIRO_FILTER_FAST;
    case ImageInterpolation::defaultQuality:
    case ImageInterpolation::medium: return CAIRO_FILTER_GOOD;
    case ImageInterpolation::high: return CAIRO_FILTER_BEST;
    }
    // Reached only for a value outside the enumerators; it falls back to the same filter as
    // default quality.
    return CAIRO_FILTER_GOOD;
}

// Premultiplied native-endian ARGB, as cairo wants it.
SurfacePtr surfaceFromBitmap(const Bitmap& bitmap) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.pixelsWide(), bitmap.pixelsHigh()));
    // A failed surface is still returned; callers check its status before use.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < bitmap.pixelsHigh(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.pixelsWide(); ++x) {
            const Pixel p = bitmap.pixel(x, y);
            // Premultiplies with rounding to nearest: for c = 255 and alpha = 128, (32640 + 127) /
            // 255 gives 128.
            auto pre = [&](std::uint8_t c) { return static_cast<std::uint32_t>((c * p.alpha + 127) / 255); };
            row[x] = (std::uint32_t{p.alpha} << 24) | (pre(p.red) << 16) | (pre(p.green) << 8) | pre(p.blue);
        }
    }
    // Needed because the pixels were written behind cairo's back after the flush.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

void CairoCanvas::onImage(const Image& image, Rect destination, std::optional<Rect> source, double opacity,
                          CompositingOperation operation) {
    const Size size = image.size();
    const Rect whole{0, 0, size.width, size.height};
    const Rect from = source ? source->intersection(whole) : whole;
    if (from.isEmpty()) return;

    GraphicsState st = state();
    if (!drawable(st.transform)) return;
    st.alpha *= opacity;
    st.compositingOperation = operation;

    if (const auto* handler = image.drawHandler()) {
        // A handler that is present but empty draws nothing.
        if (!*handler) return;
        // The handler draws in a layer of its own (so its compositing stays
        // within the image), mapped from the source part onto the destination.
        save();
        clipToRect(destination);
        translate(destination.minX(), destination.minY());
        // Maps the source part's size onto the destination's; for example, a 50-wide source part
        // into a 100-wide destination scales x by 2.
        scale(destination.width() / from.width(), destination.height() / from.height());
        translate(-from.minX(), -from.minY());
        const GraphicsState inner = state();
        GraphicsState layer = st;
        layer.transform = inner.transform;
        // Taken before the handler's mapping, because the destination is given in the outer user
        // space.
        const cairo_matrix_t outer = userMatrix(surface_->device, st.transform);
        const auto drawn = [&] {
            return pixelsCovering(outer, destination.minX(), destination.minY(), destination.maxX(), destination.maxY());
        };
        withEffects(surface_->target(), layer, appearance(), Painting::isolated, drawn, [&](cairo_t*, double) {
            // Inside the layer the handler starts from a clean state.
            setAlpha(1);
            setCompositingOperation(CompositingOperation::sourceOver);
            setShadow(std::nullopt);
            // Records the save depth so that saves the handler leaves open are undone before the
            // layer is popped.
            const int depth = saveDepth();
            (*handler)(*this, whole);
            while (saveDepth() > depth) restore();  // a handler that forgot a restore
        });
        restore();
        return;
    }

    const Bitmap* bitmap = image.bitmap();
    if (!bitmap || bitmap->isEmpty()) return;
    const SurfacePtr pixels = surfaceFromBitmap(*bitmap);
    if (cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS) return;
    // The source part in pixels (rows from the top).
    const double sx = bitmap->pixelsWide() / size.width, sy = bitmap->pixelsHigh() / size.height;
    // Source rows count from the top while the source rectangle does not: with a height of 10, a
    // bitmap 20 pixels high and a source part spanning y 2 to 5, py = (10 − 5) × 2 = 10.
    const double px = from.minX() * sx, py = (size.height - from.maxY()) * sy;
    const double pw = from.width() * sx, ph = from.height() * sy;
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    const auto drawn = [&] {
        return pixelsCovering(matrix, destination.minX(), destination.minY(), destination.maxX(), destination.maxY());
    };
    withEffects(surface_->target(), st, appearance(), Painting::singleOperation, drawn, [&](cairo_t* cr, double alpha) {
        cairo_set_matrix(cr, &matrix);
        cairo_rectangle(cr, destination.minX(), destination.minY(), destination.width(), destination.height());
        cairo_clip(cr);
        // Anchors at maxY and flips y, so the bitmap's top row lands at the destination's top edge
        // in these coordinates.
        cairo_translate(cr, destination.minX(), destination.maxY());
        cairo_scale(cr, destination.width() / pw, -destination.height() / ph);
        cairo_translate(cr, -px, -py);
        cairo_set_source_surface(cr, pixels.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), toCairo(st.imageInterpolation));
        // PAD repeats edge pixels, so filtering near the source part's border does not blend in
        // transparency; the clip keeps the result inside the destination.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(cr, alpha);
    });
}

}  // namespace tallowmere::platform
