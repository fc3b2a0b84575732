#pragma once

#include "platform/gfx/bitmap.h"

namespace tallowmere::platform {

// A display's backlight over the picture it shows: turned down, every pixel
// shows darker, and at the lowest level the picture is still faintly there,
// as on a panel at its least brightness. Only what the person sees changes;
// the screen's pixels (a capture, a picked colour) stay as they are.
namespace Backlight {

// The share of a pixel's light that shows at `level` (0...1).
double share(double level);
// `picture` as it shows at `level`.
void dim(Bitmap& picture, double level);

}  // namespace Backlight

}  // namespace tallowmere::platform
