#pragma once

#include <optional>

#include "platform/gfx/geometry.h"
#include "platform/gfx/text_layout.h"

namespace tallowmere::platform {

// Where the characters of a laid-out text stand, as an editor asks when it
// moves the caret by lines or to a point: a text view's paragraphs, a
// field's one line. Points are in the text's own space (y down from its
// first line's top).
class TextGeometry {
public:
    virtual ~TextGeometry() = default;

    virtual CaretPlace caret(TextPosition position) = 0;
    virtual TextPosition positionAt(Point point) = 0;
    // The position nearest to `x` on the line above (direction -1) or below
    // (+1); none from the first or the last line.
    virtual std::optional<TextPosition> positionOnAdjacentLine(TextPosition position, int direction, double x) = 0;
    // The start or the end of the line the position stands on.
    virtual TextPosition lineBoundary(TextPosition position, bool end) = 0;
    // One character to the left or right as shown; none at the text's ends.
    virtual std::optional<TextPosition> movedVisually(TextPosition position, bool right) = 0;
};

}  // namespace tallowmere::platform
