#pragma once

// The text of a TextField while it is edited (only the field's own files
// include this).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/text_layout.h"
#include "platform/text/text_editor.h"
#include "platform/text/text_geometry.h"
#include "platform/text/text_storage.h"
#include "platform/ui/caret_blink.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_selection_drag.h"

namespace tallowmere::platform {

// What is being edited and its one line as shown, placed in the field's
// text box: scrolled sideways to keep the caret in the box when the line is
// longer. As the editor's geometry it answers in the line's own space, in
// offsets of the text (the field maps them to what it shows).
class TextField::Editing final : public TextGeometry {
public:
    Editing(const TextField& field, std::string_view text);

    TextStorage storage;
    TextEditor editor{storage};
    CaretBlink blink;
    // What a press selected (a word for a double click), which a drag extends.
    TextRange pressed;
    bool pressedWords = false;
    // A press on the selection that may carry it elsewhere.
    std::optional<TextSelectionDrag> selectionDrag;
    // Whether a press came since editing began: the press that gives the
    // field the keys lands on the whole text selected, which it does not
    // carry.
    bool pressedWhileEditing = false;

    // The line laid out again (the text or the font changed) and the
    // caret brought into the box.
    void relay();
    void scrollToCaret();
    const TextLayout& line();
    // The line's top-left corner as shown, in the field's coordinates.
    Point lineOrigin();
    // A point of the field in the line's space.
    Point inLine(Point point);
    // In the field's coordinates: the caret, or one at `position`.
    Rect caretRect();
    Rect caretRect(TextPosition position);
    std::vector<Rect> selectionRects();

    CaretPlace caret(TextPosition position) override;
    TextPosition positionAt(Point point) override;
    std::optional<TextPosition> positionOnAdjacentLine(TextPosition position, int direction, double x) override;
    TextPosition lineBoundary(TextPosition position, bool end) override;
    std::optional<TextPosition> movedVisually(TextPosition position, bool right) override;

private:
    Rect textBox();
    // A rect of the line's space in the field's coordinates.
    Rect inField(Rect rect);
    TextPosition shown(TextPosition position) const;
    TextPosition fromShown(TextPosition position) const;

    const TextField& field_;
    std::unique_ptr<TextLayout> line_;
    double scrolled_ = 0;
};

}  // namespace tallowmere::platform
