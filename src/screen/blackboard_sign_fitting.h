#pragma once

#include <functional>
#include <string>

#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::platform {
class TextMeasurer;
}

namespace tallowmere {

// The font a blackboard sign uses at `size`: the family's regular face,
// else the medium system font.
platform::Font blackboardSignFont(const std::string& family, double size);

// The largest size from `requested` down, in steps of 2, at which the
// wrapped, centred text fits `box`; never below 8. A size of 8 or less is
// taken as it is, unmeasured.
//
// A text takes more room at a larger size, so the sizes are searched rather
// than tried in turn: each try is guided by the room the last one took, and
// a handful of layouts find the size whatever the text's length. `stopped`,
// asked between layouts, ends the search early with nothing of use.
double fittedBlackboardFontSize(const std::string& text, const std::string& family, double requested,
                                platform::Size box, const platform::TextMeasurer& measurer,
                                const std::function<bool()>& stopped = {});

}  // namespace tallowmere
