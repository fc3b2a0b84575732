/*
 * Creates the cairo image surface behind a CairoCanvas over pixel memory it allocates itself, and
 * reads painted pixels back out. The device matrix maps canvas points (y up) to pixel rows (y
 * down) at the backing scale. Reads flush cairo first, then turn its premultiplied ARGB32 words
 * into unpremultiplied Pixels, for the whole surface or a box clamped to it. Save and restore pair
 * cairo's state stack with a record of each saved state's clip count, so a restore also drops the
 * clips laid since the matching save. The cairo_internal helpers convert colours, transforms and
 * clip extents for the other drawing files.
 */
#include "platform/gfx/cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gfx/cairo_canvas_internal.h"
#include "platform/gfx/png.h"

namespace tallowmere::platform {

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Pixels x0..x0+width, y0..y0+height of the surface, unpremultiplied.
Bitmap bitmapFromSurface(cairo_surface_t* surface, double scale, int x0, int y0, int width, int height) {
    cairo_surface_flush(surface);
    const int surfaceWidth = cairo_image_surface_get_width(surface);
    const int surfaceHeight = cairo_image_surface_get_height(surface);
    // The origin is clamped into the surface first, then the size is cut to what lies past it: x0
    // 90 and width 200 on a 100-pixel-wide surface leave width 10.
    x0 = std::clamp(x0, 0, surfaceWidth), y0 = std::clamp(y0, 0, surfaceHeight);
    width = std::clamp(width, 0, surfaceWidth - x0), height = std::clamp(height, 0, surfaceHeight - y0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Bitmap bitmap(width, height, scale);
    if (!data) return bitmap;
    Pixel* out = bitmap.pixels().data();
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, so the row is found on the byte pointer before the cast, and x0
        // is added in whole pixels afterwards; ptrdiff_t keeps row times stride from overflowing
        // int.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + y0) * stride) + x0;
        for (int x = 0; x < width; ++x, ++out) {
            const std::uint32_t v = row[x];
            // ARGB32 keeps each pixel as one native-endian 32-bit word with alpha in the top byte,
            // so shifts read the channels whatever the byte order.
            const std::uint32_t a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            // A screen is mostly opaque, and an opaque pixel needs no division.
            if (a == 255) {
                *out = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
            } else if (a == 0) {
                *out = {};
            } else {
                const auto un = [a](std::uint32_t c) {
                    // Rounds to nearest rather than down: c 64 at a 128 gives (16320 + 64) / 128 =
                    // 128; the min caps a channel that rounding pushes past 255.
                    return std::uint8_t(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
                };
                *out = {un(r), un(g), un(b), std::uint8_t(a)};
            }
        }
    }
    return bitmap;
}

Bitmap bitmapFromSurface(cairo_surface_t* surface, double scale) {
    return bitmapFromSurface(surface, scale, 0, 0, cairo_image_surface_get_width(surface),
                             cairo_image_surface_get_height(surface));
}

}  // namespace

namespace cairo_internal {

void setSourceColor(cairo_t* cr, const Color& color, Appearance appearance, double alpha) {
    const RGBA v = color.rgba(appearance);
    // std::clamp would hand a NaN straight back, so NaN is mapped to 0 first.
    auto unit = [](double c) { return std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0); };
    cairo_set_source_rgba(cr, unit(v.red), unit(v.green), unit(v.blue), unit(v.alpha) * alpha);
}

// User space of the current state to pixels.
cairo_matrix_t userMatrix(const cairo_matrix_t& device, const AffineTransform& transform) {
    const cairo_matrix_t user = toCairo(transform);
    cairo_matrix_t result;
    // cairo applies the first matrix before the second, so user coordinates go through the
    // transform and then into device pixels.
    cairo_matrix_multiply(&result, &user, &device);
    return result;
}

// A user space squashed flat (scale 0) shows nothing, and handing its matrix
// to cairo would put the context into a permanent error state.
bool drawable(const AffineTransform& transform) {
    const double determinant = transform.determinant();
    // An infinite or NaN determinant is refused as well.
    return std::isfinite(determinant) && determinant != 0;
}

// The clip's extents in pixels (the matrix must be the identity).
PixelBox clipPixels(cairo_t* cr) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // With the identity matrix these extents are already pixels; floor and ceil widen them to take
    // in partly covered pixels.
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
            static_cast<int>(std::ceil(y1))};
}

}  // namespace cairo_internal

Result<std::unique_ptr<CairoCanvas>> CairoCanvas::make(Size size, double scale) {
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(size.width) || !std::isfinite(size.height) ||
        size.width < 0 || size.height < 0)
        return Error{ErrorCode::invalidArgument, "A canvas needs a finite size and a positive scale"};
    // A partial pixel is rounded up, so 10.5 points at scale 2 give 21 pixels. The 1e-9 stops a
    // product that lands a hair above a whole number from gaining a pixel.
    const double wide = std::ceil(size.width * scale - 1e-9), high = std::ceil(size.height * scale - 1e-9);
    if (wide > maximumPixels || high > maximumPixels)
        return Error{ErrorCode::invalidArgument, "A canvas cannot be larger than 32767 pixels a side"};
    auto surface = std::make_unique<Surface>();
    surface->pixelsWide = static_cast<int>(wide);
    surface->pixelsHigh = static_cast<int>(high);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, surface->pixelsWide);
    // Multiplied in size_t so stride times rows cannot overflow int at large sizes.
    surface->pixels = PixelMemory::allocate(static_cast<std::size_t>(stride) * static_cast<std::size_t>(surface->pixelsHigh));
    if (!surface->pixels) return Error{ErrorCode::internal, "Cannot make a drawing surface"};
    surface->surface.reset(cairo_image_surface_create_for_data(surface->pixels->data(), CAIRO_FORMAT_ARGB32,
                                                               surface->pixelsWide, surface->pixelsHigh, stride));
    if (cairo_surface_status(surface->surface.get()) != CAIRO_STATUS_SUCCESS)
        return Error{ErrorCode::internal, "Cannot make a drawing surface"};
    surface->cr = cairo_create(surface->surface.get());
    // At height 10 and scale 2, canvas y 0 lands on pixel row 20 and y 10 on row 0.
    cairo_matrix_init(&surface->device, scale, 0, 0, -scale, 0, size.height * scale);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<CairoCanvas>(new CairoCanvas(size, scale, std::move(surface)));
}

CairoCanvas::CairoCanvas(Size size, double scale, std::unique_ptr<Surface> surface)
    : Canvas(size, scale), surface_(std::move(surface)) {}

CairoCanvas::~CairoCanvas() = default;

Bitmap CairoCanvas::bitmap() const { return bitmapFromSurface(surface_->surface.get(), backingScale()); }

Bitmap CairoCanvas::bitmap(int x, int y, int width, int height) const {
    return bitmapFromSurface(surface_->surface.get(), backingScale(), x, y, width, height);
}

PixelRows CairoCanvas::pixelRows() const {
    cairo_surface_t* surface = surface_->surface.get();
    cairo_surface_flush(surface);
    return {cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
}

Result<Data> CairoCanvas::pngData() const { return encodePng(bitmap()); }

void CairoCanvas::onSave() {
    cairo_save(surface_->cr);
    surface_->savedClipCounts.push_back(surface_->clips.size());
}

void CairoCanvas::onRestore() {
    cairo_restore(surface_->cr);
    // A restore with no recorded save leaves the clip list as it is.
    if (surface_->savedClipCounts.empty()) return;
    auto& clips = surface_->clips;
    // If the save saw 2 clips and 3 more were laid since, the list is cut back to its first 2.
    clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(surface_->savedClipCounts.back()), clips.end());
    surface_->savedClipCounts.pop_back();
}

}  // namespace tallowmere::platform
