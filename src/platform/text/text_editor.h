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
    // `byWords`: made by whole words (a double click and the drag after it).
    void setSelection(TextSelection selection, bool byWords = false);
    // Clamped to the text and widened to whole characters; the caret at its end.
    void selectRange(TextRange range, bool byWords = false);
    // Whether the selection was made by whole words: deleted, cut or
    // carried away, it takes along the space it would leave doubled.
    bool selectsWords() const { return selectsWords_; }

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
    // Deletes the selection, with the space its words would leave doubled.
    void deleteSelection();
    // Puts whole words (a paste of words copied as such) in place of the
    // selection, with a space where they would touch a word (SmartSpacing).
    void insertWords(std::string_view text);
    // Moves the text of `range` to `destination`, an offset of the text as
    // it is (copies it there with `copy`), and selects it where it went; one
    // undo takes it back. Moved `words` keep single spaces between them and
    // their neighbours at both places. False, and nothing done, when the
    // destination lies within the range.
    bool moveText(TextRange range, std::size_t destination, bool copy, bool words = false);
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
    // Where a move starts: the caret when it extends the selection or there
    // is none; else the selection's end the move goes toward (its start for
    // a move backward), as a selection collapses there first.
    TextPosition moveStart(bool forward, bool extend) const;
    // Where a move by words from `offset` lands.
    std::size_t wordMoveTarget(std::size_t offset, bool forward) const;
    // The characters a delete command takes when nothing is selected.
    TextRange deletionRange(TextCommand command, TextGeometry& geometry) const;
    void replace(TextRange range, std::string_view text, TextEditKind kind);
    char32_t characterBefore(std::size_t offset) const;
    char32_t characterAfter(std::size_t offset) const;
    // `range` of words with the space beside it that deleting them would
    // leave doubled.
    TextRange withDoubledSpace(TextRange range) const;
    // `text` with the spaces it needs to stand at `range` among words, and
    // how many of them go before it.
    struct SpacedWords {
        std::string text;
        std::size_t leading = 0;
    };
    SpacedWords spacedWords(std::string_view text, TextRange range) const;
    Outcome moveVertically(TextCommand command, bool extend, TextGeometry& geometry, double pageHeight);

    TextStorage& storage_;
    TextSelection selection_;
    // Where up and down aim: the caret's x when the first of them began.
    std::optional<double> goalX_;
    bool selectsWords_ = false;
    bool allowsUndo_ = false;
    TextUndo undo_;
};

}  // namespace tallowmere::platform
