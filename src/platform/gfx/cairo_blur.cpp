#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/cairo_canvas_internal.h"

namespace tallowmere::platform {

namespace {

// Three box blurs approximate a Gaussian; run over the alpha of an A8
// surface. Each pass averages 2r + 1 neighbours (the edge value repeated
// past the ends) and truncates. The passes run along rows, the vertical
// ones over whole rows at a time, so the memory is read in order; the
// division is an exact multiply by the reciprocal.
//
// `solid`, when known, is a box of the surface that is fully covered: a
// pass leaves a pixel whose whole window lies in it as it is, so the pass
// skips it, and the box shrinks by r along the pass. Under a large opaque
// shape only a band along its edge is blurred.
void blurAlpha(cairo_surface_t* surface, double radius, std::optional<PixelBox> solid = std::nullopt) {
    // Past a few hundred pixels a blur is a flat wash; the cap bounds the work.
    if (!(radius >= 2)) return;
    const int r = static_cast<int>(std::lround(std::min(radius, 512.0) / 2));
    const std::uint32_t span = static_cast<std::uint32_t>(2 * r + 1);
    // floor(sum / span) == (sum * reciprocal) >> 32 for every sum up to 255 * span.
    const std::uint64_t reciprocal = ((std::uint64_t{1} << 32) + span - 1) / span;
    const auto average = [reciprocal](std::uint32_t sum) {
        return static_cast<unsigned char>((sum * reciprocal) >> 32);
    };
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0) return;
    const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * stride; };
    // Empty when no part is known to be solid, or none is left of it; a box
    // that shrinks empty stays empty.
    PixelBox box = solid ? solid->intersection({0, 0, width, height}) : PixelBox{};

    std::vector<unsigned char> padded(static_cast<std::size_t>(width + 2 * r + 2));
    const auto horizontal = [&] {
        for (int y = 0; y < height; ++y) {
            unsigned char* line = row(y);
            if (std::all_of(line, line + width, [](unsigned char v) { return v == 0; })) continue;
            // padded[k + r + 1] is line[k]; the window of k is padded[k + 1 ... k + 2r + 1].
            int skipFrom = width, skipTo = width;
            if (!box.isEmpty() && y >= box.y0 && y < box.y1 && box.width() > 2 * r) {
                skipFrom = box.x0 + r;
                skipTo = box.x1 - r;
            }
            std::fill(padded.begin(), padded.begin() + r + 1, line[0]);
            if (skipFrom < width) {
                // Only the windows up to the skipped run and from its end are summed.
                std::copy(line, line + skipFrom + r + 1, padded.begin() + r + 1);
                std::copy(line + (skipTo - r), line + width, padded.begin() + skipTo + 1);
            } else {
                std::copy(line, line + width, padded.begin() + r + 1);
            }
            std::fill(padded.begin() + r + 1 + width, padded.end(), line[width - 1]);
            const auto windowSum = [&](int k) {
                std::uint32_t sum = 0;
                for (int j = k + 1; j <= k + 2 * r + 1; ++j) sum += padded[j];
                return sum;
            };
            std::uint32_t sum = windowSum(0);
            for (int k = 0; k < width; ++k) {
                if (k == skipFrom) {
                    k = skipTo;
                    if (k >= width) break;
                    sum = windowSum(k);
                }
                line[k] = average(sum);
                sum += padded[k + 2 * r + 2] - padded[k + 1];
            }
        }
        box = PixelBox{box.x0 + r, box.y0, box.x1 - r, box.y1};
    };
    // The rows as they were before the pass; what no window reads is left unset.
    const auto source = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(width) * height);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width));
    const auto vertical = [&] {
        // Rows read only by rows that skip the solid box's columns.
        const int middleFrom = box.isEmpty() ? height : std::max(box.y0 + 2 * r + 1, r + 1);
        const int middleTo = box.isEmpty() ? height : box.y1 - 2 * r - 1;
        for (int y = 0; y < height; ++y) {
            unsigned char* copy = source.get() + std::ptrdiff_t(y) * width;
            if (y >= middleFrom && y < middleTo) {
                std::copy(row(y), row(y) + box.x0, copy);
                std::copy(row(y) + box.x1, row(y) + width, copy + box.x1);
            } else {
                std::copy(row(y), row(y) + width, copy);
            }
        }
        const auto at = [&](int y) { return source.get() + std::ptrdiff_t(std::clamp(y, 0, height - 1)) * width; };
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = -r; k <= r; ++k) {
            const unsigned char* in = at(k);
            for (int x = 0; x < width; ++x) sums[x] += in[x];
        }
        for (int y = 0; y < height; ++y) {
            unsigned char* out = row(y);
            const unsigned char* entering = at(y + r + 1);
            const unsigned char* leaving = at(y - r);
            // Columns of the solid box whose window (and next window) lies in it keep 255 and their sums.
            const bool solidRow = !box.isEmpty() && y - r >= box.y0 && y + r + 1 < box.y1;
            const int gapFrom = solidRow ? box.x0 : width, gapTo = solidRow ? box.x1 : width;
            for (int x = 0; x < gapFrom; ++x) {
                out[x] = average(sums[x]);
                sums[x] += entering[x] - leaving[x];
            }
            for (int x = gapTo; x < width; ++x) {
                out[x] = average(sums[x]);
                sums[x] += entering[x] - leaving[x];
            }
        }
        box = PixelBox{box.x0, box.y0 + r, box.x1, box.y1 - r};
    };
    for (int round = 0; round < 3; ++round) {
        horizontal();
        vertical();
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

namespace cairo_internal {

BlurredMasks::~BlurredMasks() {
    if (pathContext_) cairo_destroy(pathContext_);
}

cairo_t* BlurredMasks::pathContext() {
    if (!pathContext_) {
        const SurfacePtr pixel(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
        pathContext_ = cairo_create(pixel.get());
    }
    return pathContext_;
}

// The blur of `coverage` (painted into an A8 mask over `box`, in surface
// pixels) as blurAlpha makes it. With a `shapeKey`, which names everything
// the coverage is painted from, a small mask's blur is remembered: a shape
// cast again at the same place within its box is neither painted nor
// blurred again.
SurfacePtr blurredCoverage(const Target& target, const PixelBox& box, const std::function<void(cairo_t*)>& coverage,
                           double radius, std::optional<PixelBox> solid, const std::optional<std::string>& shapeKey) {
    const int width = box.width(), height = box.height();
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const auto paintAndBlur = [&] {
        cairo_t* m = cairo_create(mask.get());
        cairo_translate(m, -box.x0, -box.y0);
        coverage(m);
        cairo_destroy(m);
        blurAlpha(mask.get(), radius, solid);
        cairo_surface_flush(mask.get());
    };
    if (!shapeKey || !target.blurredMasks || width * height > BlurredMasks::largestArea) {
        paintAndBlur();
        return mask;
    }
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    if (!data) return mask;
    // The key: the mask's size, the blur and the solid box, then the shape.
    const std::array<double, 7> header{double(width), double(height), radius, solid ? 1.0 : 0.0,
                                       solid ? double(solid->x0) : 0, solid ? double(solid->y0) : 0,
                                       solid ? double(solid->x1 * 65536 + solid->y1) : 0};
    std::string key(reinterpret_cast<const char*>(header.data()), sizeof header);
    key += *shapeKey;
    if (const auto* blurred = target.blurredMasks->find(key)) {
        for (int y = 0; y < height; ++y)
            std::copy_n(blurred->data() + std::ptrdiff_t(y) * width, width, data + std::ptrdiff_t(y) * stride);
        cairo_surface_mark_dirty(mask.get());
        return mask;
    }
    paintAndBlur();
    std::vector<unsigned char> blurred(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(data + std::ptrdiff_t(y) * stride, width, blurred.begin() + std::ptrdiff_t(y) * width);
    target.blurredMasks->insert(std::move(key), std::move(blurred));
    return mask;
}

}  // namespace cairo_internal

}  // namespace tallowmere::platform
