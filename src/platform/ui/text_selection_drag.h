#pragma once

#include <optional>

#include "platform/desktop/event.h"
#include "platform/gfx/geometry.h"
#include "platform/text/text_geometry.h"

namespace tallowmere::platform {

// A press on the selection of an editable text, which a drag turns into
// carrying the selected text to another place in the same text: released
// over the text, it goes where the pointer is, moved, or copied while
// Option is held. A press released before the pointer went further than a
// click would is a click: the caret goes where it went down. A press held
// still a while before the pointer moves selects from where it went down
// instead, so a person can still select inside a selection.
class TextSelectionDrag {
public:
    // How far the pointer goes from the press before the text is carried.
    static constexpr double threshold = 3;
    // How long after the press a drag may begin and still carry the text,
    // in seconds.
    static constexpr double carryDelay = 0.5;

    TextSelectionDrag(TextRange carried, bool carriesWords, const Event& press, Point pressedAt,
                      TextPosition pressedPosition)
        : carried_(carried), carriesWords_(carriesWords), pressedAt_(pressedAt), pressedTime_(press.timestamp),
          pressedPosition_(pressedPosition) {}

    TextRange carried() const { return carried_; }
    // Whether whole words are carried (the selection of a double click),
    // which keep their spaces where they go.
    bool carriesWords() const { return carriesWords_; }
    // Where the press put the caret, had it been a click.
    TextPosition pressedPosition() const { return pressedPosition_; }
    bool isCarrying() const { return carrying_; }
    // Where the carried text would go now, once it is carried.
    const std::optional<TextPosition>& target() const { return target_; }

    // The pointer dragged to `point` (in the press's coordinates), over
    // `position` of the text, by `drag`. False when the press held still
    // too long for that: it selects instead.
    bool follow(const Event& drag, Point point, TextPosition position) {
        if (!carrying_ && point.distanceTo(pressedAt_) > threshold) {
            if (drag.timestamp - pressedTime_ > carryDelay) return false;
            carrying_ = true;
        }
        if (carrying_) target_ = position;
        return true;
    }
    // Whether a release copies the text rather than moving it.
    static bool copies(const Event& release) {
        return release.modifierFlags.deviceIndependent().contains(ModifierFlags::option);
    }

private:
    TextRange carried_;
    bool carriesWords_;
    Point pressedAt_;
    double pressedTime_;
    TextPosition pressedPosition_;
    bool carrying_ = false;
    std::optional<TextPosition> target_;
};

}  // namespace tallowmere::platform
