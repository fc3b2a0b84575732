#pragma once

#include <optional>
#include <vector>

#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

// One shaped line of text reduced to what wrapping it needs: each
// character's advance, where a line may break and which characters are
// white space. A label is measured unwrapped for its natural width and then
// wrapped at the width it gets; shaping is the costly part, and this wraps
// the shaped line again at any width without shaping it anew.
//
// It wraps as the shaper does: each line ends at the last break that fits,
// the white space it breaks at not counting. Where that cannot be told for
// sure it answers nothing and the text is shaped again: a line's end within
// `tolerance` of the width (shaping the pieces apart may move it by a
// hair), a break after anything but white space (a hyphen may be added), a
// word wider than the width (broken inside).
class LineWrapProfile {
public:
    static constexpr double tolerance = 0.5;

    struct Character {
        double advance = 0;
        bool breakBefore = false;  // a line may start at this character
        bool white = false;
    };

    // Every line `lineHeight` high; a negative advance (overlapping marks)
    // leaves widths unordered, and the profile then answers nothing.
    LineWrapProfile(std::vector<Character> characters, double lineHeight);

    // The size of the text wrapped at `width`: all of it, or its first
    // `lines` lines when it has more (`lines` 0 or less: all).
    std::optional<Size> wrapped(double width, int lines) const;

private:
    std::vector<Character> characters_;
    std::vector<double> offsets_;  // x of each character's leading edge, and the end
    double lineHeight_;
    bool usable_;
};

}  // namespace tallowmere::platform
