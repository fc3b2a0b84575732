/*
 * Clamps the level to 0...1 and maps it linearly to the share of light kept: 0.12 at 0, 0.56 at
 * 0.5 and 1 at 1. dim scales each pixel's red, green and blue by that share, rounding, and leaves
 * alpha as it is.
 */
#include "platform/viewer/backlight.h"

#include <algorithm>
#include <cmath>

namespace tallowmere::platform::Backlight {

namespace {

// What the least level leaves of the picture.
constexpr double least = 0.12;

}  // namespace

double share(double level) {
    // A NaN or infinite level dims nothing.
    if (!std::isfinite(level)) return 1;
    return least + (1 - least) * std::clamp(level, 0.0, 1.0);
}

void dim(Bitmap& picture, double level) {
    const double kept = share(level);
    if (kept >= 1) return;
    const auto scaled = [kept](std::uint8_t value) { return static_cast<std::uint8_t>(std::lround(value * kept)); };
    for (Pixel& pixel : picture.pixels()) pixel = {scaled(pixel.red), scaled(pixel.green), scaled(pixel.blue), pixel.alpha};
}

}  // namespace tallowmere::platform::Backlight
