#pragma once

#include <cmath>
#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"

namespace tallowmere::testing {

// Whether a drawn pixel shows `color`, within the rounding of blending.
inline bool pixelNear(const platform::Pixel& pixel, const platform::Color& color) {
    const auto rgba = color.rgba();
    auto close = [](std::uint8_t value, double component) { return std::abs(value - component * 255) <= 3; };
    return close(pixel.red, rgba.red) && close(pixel.green, rgba.green) && close(pixel.blue, rgba.blue);
}

}  // namespace tallowmere::testing
