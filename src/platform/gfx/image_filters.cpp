/*
 * Colour filters over bitmaps, each returning a new bitmap and leaving its input untouched. Most
 * go through eachPixel, which copies the input and rewrites every pixel from its original value.
 * colorMatrix rewrites the copy in place, and crop builds a smaller bitmap. Channels are worked on
 * in 0 to 1 and rounded back to bytes with clamping. darkStrokesToAlpha chains three of the
 * filters.
 */
#include "platform/gfx/image_filters.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/color.h"

namespace tallowmere::platform {

namespace {

double unit(std::uint8_t channel) { return channel / 255.0; }
// Values outside 0 to 1 clamp first: 1.2 gives 255, -0.1 gives 0, and 0.5 rounds to 128.
std::uint8_t byte(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

template <class Change>
Bitmap eachPixel(const Bitmap& input, const Change& change) {
    // The copy keeps size and scale; change reads only input pixels, so earlier writes never feed
    // later ones.
    Bitmap output = input;
    for (int y = 0; y < input.pixelsHigh(); ++y) {
        for (int x = 0; x < input.pixelsWide(); ++x) output.setPixel(x, y, change(input.pixel(x, y)));
    }
    return output;
}

}  // namespace

Bitmap ImageFilters::colorControls(const Bitmap& input, double saturation, double brightness, double contrast) {
    return eachPixel(input, [&](Pixel p) {
        const double r = unit(p.red), g = unit(p.green), b = unit(p.blue);
        const double grey = luminance(r, g, b);
        auto adjust = [&](double channel) {
            // Saturation 0 collapses each channel to grey, 1 keeps it; contrast then scales about
            // mid-grey and brightness adds. E.g. saturated 0.8 with contrast 1.8: (0.8 - 0.5) *
            // 1.8 + 0.5 = 1.04, clamped to 255.
            const double saturated = grey + (channel - grey) * saturation;
            return (saturated - 0.5) * contrast + 0.5 + brightness;
        };
        return Pixel{byte(adjust(r)), byte(adjust(g)), byte(adjust(b)), p.alpha};
    });
}

Bitmap ImageFilters::colorInvert(const Bitmap& input) {
    return eachPixel(input, [](Pixel p) {
        return Pixel{static_cast<std::uint8_t>(255 - p.red), static_cast<std::uint8_t>(255 - p.green),
                     static_cast<std::uint8_t>(255 - p.blue), p.alpha};
    });
}

Bitmap ImageFilters::maskToAlpha(const Bitmap& input) {
    return eachPixel(input, [](Pixel p) {
        // Luminance is scaled by alpha, so a fully transparent pixel always gives alpha 0 whatever
        // its colour.
        const double level = luminance(unit(p.red), unit(p.green), unit(p.blue)) * unit(p.alpha);
        return Pixel{255, 255, 255, byte(level)};
    });
}

Bitmap ImageFilters::darkStrokesToAlpha(const Bitmap& input) {
    // Greys and boosts contrast, inverts so dark strokes turn bright, then turns brightness into
    // alpha.
    return maskToAlpha(colorInvert(colorControls(input, 0, 0, 1.8)));
}

Bitmap ImageFilters::colorMatrix(const Bitmap& input, const ColorMatrix& matrix) {
    Bitmap output = input;
    const auto channel = [](const std::array<double, 4>& vector, const double (&in)[4], double bias) {
        // Each output channel is its matrix row dotted with the input RGBA plus its bias; an
        // identity row with zero bias returns the byte unchanged.
        const double value = vector[0] * in[0] + vector[1] * in[1] + vector[2] * in[2] + vector[3] * in[3] + bias;
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    for (auto& pixel : output.pixels()) {
        const double in[4] = {pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0, pixel.alpha / 255.0};
        pixel = {channel(matrix.red, in, matrix.bias[0]), channel(matrix.green, in, matrix.bias[1]),
                 channel(matrix.blue, in, matrix.bias[2]), channel(matrix.alpha, in, matrix.bias[3])};
    }
    return output;
}

Bitmap ImageFilters::crop(const Bitmap& input, PixelRectBottomUp rect) {
    const int left = std::clamp(rect.x, 0, input.pixelsWide());
    // The rectangle is clamped to the bitmap, and a negative width or height gives an empty side.
    // E.g. a 10-pixel-high bitmap with y 2 and height 3 gives bottom 2, top 5.
    const int right = std::clamp(rect.x + std::max(rect.width, 0), 0, input.pixelsWide());
    const int bottom = std::clamp(rect.y, 0, input.pixelsHigh());
    const int top = std::clamp(rect.y + std::max(rect.height, 0), 0, input.pixelsHigh());
    Bitmap output(right - left, top - bottom, input.scale());
    // Rows are stored from the top.
    const int firstRow = input.pixelsHigh() - top;
    for (int y = 0; y < output.pixelsHigh(); ++y) {
        for (int x = 0; x < output.pixelsWide(); ++x) output.setPixel(x, y, input.pixel(left + x, firstRow + y));
    }
    return output;
}

}  // namespace tallowmere::platform
