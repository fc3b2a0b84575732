#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/gfx/color.h"

namespace tallowmere::platform {

// What a text field and a text view share: the colours they are drawn in
// (none: the system's) and what they tell while a person edits them.
// `Owner` is the view that derives from it.
template <typename Owner>
class TextControlCommon {
public:
    using TextCallback = std::function<void(Owner& owner)>;

    // The first change of a round of editing.
    TextCallback onTextDidBeginEditing;
    // Every change of the text by the person (not by setting it).
    TextCallback onTextDidChange;
    // A round of editing ended (when, the owner says).
    TextCallback onTextDidEndEditing;

    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) {
        if (color == textColor_) return;
        textColor_ = std::move(color);
        owner().setNeedsDisplay();
    }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) {
        if (color == backgroundColor_) return;
        backgroundColor_ = std::move(color);
        owner().setNeedsDisplay();
    }

protected:
    // A change of the text by the person: the first of a round also begins it.
    void noteEdit() {
        if (!changedThisRound_) {
            changedThisRound_ = true;
            if (onTextDidBeginEditing) onTextDidBeginEditing(owner());
        }
        if (onTextDidChange) onTextDidChange(owner());
    }

    std::optional<Color> textColor_;
    std::optional<Color> backgroundColor_;
    // Whether the round of editing under way has changed the text.
    bool changedThisRound_ = false;

private:
    Owner& owner() { return static_cast<Owner&>(*this); }
};

}  // namespace tallowmere::platform
