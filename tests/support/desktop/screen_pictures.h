#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::testing {

// What the screen shows over `area` (screen space, on the primary screen),
// at the screen's own pixels per point: the picture a person sees there,
// and so what a capture of it must hold. Empty when it cannot be drawn.
platform::Bitmap screenPicture(platform::ScreenRect area);

// How many different pixels a picture holds: a plain area has one or two.
std::size_t distinctPixels(const platform::Bitmap& picture);

}  // namespace tallowmere::testing
