#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/attributed_string.h"
#include "platform/text/text_command.h"
#include "platform/text/text_geometry.h"
#include "platform/text/text_storage.h"
#include "platform/text/text_undo.h"

namespace tallowmere::platform {

// Edits a TextStorage the way a person does: a selection that moves by
// characters, words, lines, paragraphs and pages, typing and deleting in
// its place, and undo. Offsets stay between user-perceived characters and
// never inside a paragraph separator. Moves that depend on how the text is
// laid out (lines, pages, left and right as shown) ask a TextGeometry.
class TextEditor {
public:
    // What a command did.
    enum class Outcome { none, moved, changed };

    explicit TextEditor(TextStorage& storage) : storage_(storage) {}

    const TextStorage& storage() const { return storage_; }
    const TextSelection& selection() const { return selection_; }
    TextRange selectedRange() const { return selection_.range(); }
    TextPosition caretPosition() const { return {selection_.caret, selection_.upstream}; }
    // Both ends moved to whole characters; ends the undo group under way.
    void setSelection(TextSelection selection);
    // Clamped to the text and widened to whole characters; the caret at its end.
    void selectRange(TextRange range);

    // Undo is recorded only while allowed.
    bool allowsUndo() const { return allowsUndo_; }
    void setAllowsUndo(bool allows);
    bool canUndo() const { return undo_.canUndo(); }
    bool canRedo() const { return undo_.canRedo(); }
    // Takes back (makes again) the last group of edits; false when none.
    bool undo();
    bool redo();
    // The next edit starts an undo group of its own.
    void endUndoGroup() { undo_.endGroup(); }

    // A new text: the caret at its end, nothing to undo.
    void setString(std::string_view text);
    // Puts `text` in place of the selection, the caret after it (and after
    // the character its end may make with the text that follows).
    void insertText(std::string_view text, TextEditKind kind = TextEditKind::other);
    // Runs a command of a key. `pageHeight` is how far a page moves.
    Outcome perform(TextCommand command, bool extend, TextGeometry& geometry, double pageHeight);

    // What a double click at `offset` selects: the word there.
    TextRange wordRange(std::size_t offset) const;
    // What a triple click selects: the paragraph with its separator.
    TextRange paragraphRangeWithSeparator(std::size_t offset) const;

private:
    // `offset`, or the start (the end) of the character it falls inside.
    std::size_t snapped(std::size_t offset) const;
    std::size_t snappedForward(std::size_t offset) const;
    void moveCaret(TextPosition to, bool extend);
    // Where a move by words from `offset` lands.
    std::size_t wordMoveTarget(std::size_t offset, bool forward) const;
    // The characters a delete command takes when nothing is selected.
    TextRange deletionRange(TextCommand command, TextGeometry& geometry) const;
    void replace(TextRange range, std::string_view text, TextEditKind kind);
    Outcome moveVertically(TextCommand command, bool extend, TextGeometry& geometry, double pageHeight);

    TextStorage& storage_;
    TextSelection selection_;
    // Where up and down aim: the caret's x when the first of them began.
    std::optional<double> goalX_;
    bool allowsUndo_ = false;
    TextUndo undo_;
};

}  // namespace tallowmere::platform
