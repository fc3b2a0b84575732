#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"

namespace tallowmere::testing {

// Whether a drawn pixel shows `color`, within the rounding of blending.
inline bool pixelNear(const platform::Pixel& pixel, const platform::Color& color) {
    const auto rgba = color.rgba();
    auto close = [](std::uint8_t value, double component) { return std::abs(value - component * 255) <= 3; };
    return close(pixel.red, rgba.red) && close(pixel.green, rgba.green) && close(pixel.blue, rgba.blue);
}

// Pixels of two pictures of one size whose colour differs by more than
// `tolerance` in any channel.
inline int differingPixels(const platform::Bitmap& a, const platform::Bitmap& b, int tolerance = 0) {
    const auto& first = a.pixels();
    const auto& second = b.pixels();
    // Most comparisons find none, and a byte comparison of whole pictures is
    // fast even in an unoptimized, sanitized build.
    if (a.pixelsWide() == b.pixelsWide() && first.size() == second.size() &&
        std::memcmp(first.data(), second.data(), first.size() * sizeof(platform::Pixel)) == 0)
        return 0;
    int count = 0;
    for (int y = 0; y < a.pixelsHigh(); ++y) {
        for (int x = 0; x < a.pixelsWide(); ++x) {
            const platform::Pixel p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(p.red - q.red), std::abs(p.green - q.green),
                                       std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
            count += most > tolerance;
        }
    }
    return count;
}

}  // namespace tallowmere::testing
