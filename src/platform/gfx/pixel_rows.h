#pragma once

#include <cstdint>

namespace tallowmere::platform {

// Painted pixels where they lie, lent for reading without a copy:
// premultiplied 32-bit ARGB words in native byte order (cairo's layout, and
// a 24-bit X display's with the alpha byte ignored), rows from the top,
// `stride` bytes apart. Valid until the next paint of what lent them.
struct PixelRows {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

}  // namespace tallowmere::platform
