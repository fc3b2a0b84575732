/*
 * Applies edits and caret moves to the text in storage_, snapping the selection onto character
 * boundaries. Offsets from outside pass through snapped. Each change goes through replace or
 * moveText, which store the new text, place the caret and, when undo is allowed, record the edits
 * with the selections before and after; undo and redo replay those records. perform turns a
 * TextCommand into these steps and asks the TextGeometry for whatever depends on layout: lines,
 * visual order and vertical moves. A selection made by words takes a space along when deleted, and
 * words put down get spaces through SmartSpacing.
 */
#include "platform/text/text_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/text/smart_spacing.h"

namespace tallowmere::platform {

// Rounds down to the start of the character that holds the offset, by going to the next grapheme
// boundary and back; an offset past the text becomes its end.
std::size_t TextEditor::snapped(std::size_t offset) const {
    offset = std::min(offset, storage_.length());
    const std::size_t paragraph = storage_.paragraphIndex(offset);
    const TextRange characters = storage_.paragraphRange(paragraph);
    // Inside a separator (between CR and LF) is the paragraph's end.
    if (offset >= characters.end()) return characters.end();
    const std::size_t local = offset - characters.location;
    // A paragraph's start is already a boundary.
    if (local == 0) return offset;
    const std::string_view text = storage_.paragraph(paragraph);
    return characters.location + Text::previousGraphemeBoundary(text, Text::nextGraphemeBoundary(text, local));
}

// Rounds up instead: an offset inside a character moves to that character's end. snapped is asked
// only to tell whether the offset already stands on a boundary.
std::size_t TextEditor::snappedForward(std::size_t offset) const {
    const std::size_t paragraph = storage_.paragraphIndex(offset);
    const TextRange characters = storage_.paragraphRange(paragraph);
    // Between CR and LF: after the separator.
    if (offset > characters.end()) return storage_.paragraphStart(paragraph + 1);
    const std::size_t start = snapped(offset);
    if (start == offset) return offset;
    return characters.location + Text::nextGraphemeBoundary(storage_.paragraph(paragraph), offset - characters.location);
}

void TextEditor::setSelection(TextSelection selection, bool byWords) {
    selection_ = {snapped(selection.anchor), snapped(selection.caret), selection.upstream};
    // Only a non-empty selection can be one of words, whose deletion takes a space along.
    selectsWords_ = byWords && !selection_.isEmpty();
    goalX_.reset();
    undo_.endGroup();
}

void TextEditor::selectRange(TextRange range, bool byWords) {
    const std::size_t start = snapped(range.location);
    // Capping the length first keeps the sum from overflowing for a huge length, so a range such
    // as {5, SIZE_MAX} selects to the end.
    const std::size_t end = std::min(range.location + std::min(range.length, storage_.length()), storage_.length());
    std::size_t caret = snapped(end);
    // Widened: a range that ends inside a character takes all of it.
    if (caret < end) {
        const std::size_t paragraph = storage_.paragraphIndex(caret);
        const TextRange characters = storage_.paragraphRange(paragraph);
        caret = caret < characters.end()
                    ? characters.location +
                          Text::nextGraphemeBoundary(storage_.paragraph(paragraph), caret - characters.location)
                    : storage_.paragraphStart(paragraph + 1);
    }
    setSelection({start, std::max(start, caret), false}, byWords);
}

void TextEditor::setAllowsUndo(bool allows) {
    allowsUndo_ = allows;
    // While undo is off no edits are recorded, so the old entries would no longer match the text.
    if (!allows) undo_.clear();
}

void TextEditor::setString(std::string_view text) {
    storage_.setString(text);
    undo_.clear();
    // A new text puts the caret at its end with an empty undo history.
    selection_ = {storage_.length(), storage_.length(), false};
    selectsWords_ = false;
    goalX_.reset();
}

void TextEditor::replace(TextRange range, std::string_view text, TextEditKind kind) {
    // Ill-formed UTF-8 is repaired before it is stored, so `clean` may differ in length from
    // `text`; the caret and the undo record use `clean`.
    const std::string clean = Text::isValidUtf8(text) ? std::string(text) : Text::repairUtf8(text);
    const TextSelection before = selection_;
    // The removed text is copied only when it will be recorded.
    std::string removed = allowsUndo_ ? storage_.substring(range) : std::string();
    storage_.replace(range, clean);
    // The text after may join the end of what was put in into one character
    // (it starts with an accent, a joiner, or LF after a CR put in): the
    // caret goes after that character, so what is typed next follows it.
    const std::size_t caret = snappedForward(range.location + clean.size());
    selection_ = {caret, caret, false};
    selectsWords_ = false;
    goalX_.reset();
    if (allowsUndo_) undo_.record({range.location, std::move(removed), clean}, kind, before, selection_);
}

void TextEditor::insertText(std::string_view text, TextEditKind kind) { replace(selectedRange(), text, kind); }

char32_t TextEditor::characterBefore(std::size_t offset) const {
    // A code point is at most four bytes.
    const std::size_t from = offset > 4 ? offset - 4 : 0;
    return SmartSpacing::lastCharacter(storage_.substring({from, offset - from}));
}

char32_t TextEditor::characterAfter(std::size_t offset) const {
    // At the text's end the length is 0, which gives the edge; `offset` must not pass the text's
    // length.
    const std::size_t length = std::min<std::size_t>(4, storage_.length() - offset);
    return SmartSpacing::firstCharacter(storage_.substring({offset, length}));
}

// Widens a range of words by the space SmartSpacing picks: in "a word b", "word" at 2..6 becomes
// 2..7. The space is encoded again only to learn its byte length, so a multi-byte blank is taken
// whole.
TextRange TextEditor::withDoubledSpace(TextRange range) const {
    const char32_t before = characterBefore(range.location), after = characterAfter(range.end());
    std::string space;
    switch (SmartSpacing::spaceToDeleteBeside(before, after)) {
    case 1: Text::appendUtf8(space, after); return {range.location, range.length + space.size()};
    case -1: Text::appendUtf8(space, before); return {range.location - space.size(), range.length + space.size()};
    default: return range;
    }
}

TextEditor::SpacedWords TextEditor::spacedWords(std::string_view text, TextRange range) const {
    using SmartSpacing::needsSpaceBetween;
    const bool before = needsSpaceBetween(characterBefore(range.location), SmartSpacing::firstCharacter(text));
    const bool after = needsSpaceBetween(SmartSpacing::lastCharacter(text), characterAfter(range.end()));
    // `leading` tells the caller where the words start in the returned text: "foo" put between "a"
    // and "b" becomes " foo ", leading 1.
    return {(before ? " " : "") + std::string(text) + (after ? " " : ""), before ? 1u : 0u};
}

void TextEditor::deleteSelection() {
    const TextRange selected = selectedRange();
    // An empty selection deletes nothing and leaves no undo entry.
    if (selected.length == 0) return;
    replace(selectsWords_ ? withDoubledSpace(selected) : selected, {}, TextEditKind::other);
}

void TextEditor::insertWords(std::string_view text) {
    const TextRange range = selectedRange();
    // Empty words are a plain deletion, with no space added or taken.
    replace(range, text.empty() ? std::string() : spacedWords(text, range).text, TextEditKind::other);
}

bool TextEditor::moveText(TextRange range, std::size_t destination, bool copy, bool words) {
    const std::size_t start = snapped(range.location), end = snapped(range.end());
    destination = snapped(destination);
    // An empty range, or a drop onto the range itself or its edges, leaves the text as it is, and
    // the caller gets false.
    if (start == end || (destination >= start && destination <= end)) return false;
    const TextSelection before = selection_;
    const std::string carried = storage_.substring({start, end - start});
    std::vector<TextUndo::Edit> edits;
    std::size_t at = destination;
    if (!copy) {
        const TextRange removed = words ? withDoubledSpace({start, end - start}) : TextRange{start, end - start};
        edits.push_back({removed.location, storage_.substring(removed), {}});
        storage_.replace(removed, {});
        // A destination after the range moves back by all that was removed, doubled space
        // included. Moving "cd" in "ab cd ef" to 8 as words removes "cd " and puts " cd" at 5 of
        // "ab ef". The result is "ab ef cd" with 6..8 selected.
        if (destination > start) at -= removed.length;
    }
    const SpacedWords put = words ? spacedWords(carried, {at, 0}) : SpacedWords{carried};
    storage_.replace({at, 0}, put.text);
    edits.push_back({at, {}, put.text});
    selection_ = {at + put.leading, at + put.leading + carried.size(), false};
    selectsWords_ = false;
    goalX_.reset();
    // Both edits form one group, so a single undo puts the moved text back.
    if (allowsUndo_) undo_.recordGroup(std::move(edits), before, selection_);
    return true;
}

bool TextEditor::undo() {
    auto group = undo_.takeUndo();
    if (!group) return false;
    // Reverse order: each edit's offsets hold only for the text as it was right after that edit.
    for (auto edit = group->edits.rbegin(); edit != group->edits.rend(); ++edit)
        storage_.replace({edit->location, edit->inserted.size()}, edit->removed);
    selection_ = group->before;
    selectsWords_ = false;
    goalX_.reset();
    return true;
}

bool TextEditor::redo() {
    auto group = undo_.takeRedo();
    if (!group) return false;
    // Forward order replays the edits as they were made.
    for (const auto& edit : group->edits) storage_.replace({edit.location, edit.removed.size()}, edit.inserted);
    selection_ = group->after;
    selectsWords_ = false;
    goalX_.reset();
    return true;
}

TextPosition TextEditor::moveStart(bool forward, bool extend) const {
    // Extending, or an empty selection, moves from the caret; otherwise the selection collapses
    // from its edge in the move's direction.
    if (extend || selection_.isEmpty()) return caretPosition();
    return {forward ? selectedRange().end() : selectedRange().location, false};
}

void TextEditor::moveCaret(TextPosition to, bool extend) {
    selection_.caret = snapped(to.offset);
    // `upstream` only means something at the offset it came with, so it is dropped when snapping
    // moved the caret.
    selection_.upstream = to.upstream && selection_.caret == to.offset;
    if (!extend) selection_.anchor = selection_.caret;
    selectsWords_ = false;
    // Any caret move ends the current undo group.
    undo_.endGroup();
}

std::size_t TextEditor::wordMoveTarget(std::size_t offset, bool forward) const {
    std::size_t paragraph = storage_.paragraphIndex(offset);
    TextRange characters = storage_.paragraphRange(paragraph);
    // An offset inside the separator counts as the paragraph's end.
    std::size_t local = std::min(offset, characters.end()) - characters.location;
    // At a paragraph's edge the move goes on into the next (previous) one.
    if (forward && local >= characters.length) {
        if (paragraph + 1 >= storage_.paragraphCount()) return characters.end();
        characters = storage_.paragraphRange(++paragraph);
        local = 0;
    } else if (!forward && local == 0) {
        if (paragraph == 0) return 0;
        characters = storage_.paragraphRange(--paragraph);
        local = characters.length;
    }
    // After crossing an edge, the word search starts from the new paragraph's near edge.
    const std::string_view text = storage_.paragraph(paragraph);
    return characters.location + (forward ? Text::nextWordEnd(text, local) : Text::previousWordStart(text, local));
}

TextRange TextEditor::wordRange(std::size_t offset) const {
    offset = snapped(offset);
    const std::size_t paragraph = storage_.paragraphIndex(offset);
    const TextRange characters = storage_.paragraphRange(paragraph);
    const auto [start, end] = Text::wordAround(storage_.paragraph(paragraph), std::min(offset, characters.end()) - characters.location);
    return {characters.location + start, end - start};
}

TextRange TextEditor::paragraphRangeWithSeparator(std::size_t offset) const {
    const std::size_t paragraph = storage_.paragraphIndex(offset);
    const std::size_t start = storage_.paragraphStart(paragraph);
    // The last paragraph has no separator and ends at the text's end.
    const std::size_t end = paragraph + 1 < storage_.paragraphCount() ? storage_.paragraphStart(paragraph + 1)
                                                                      : storage_.length();
    return {start, end - start};
}

// Gives the range a deletion command removes from a collapsed caret; the geometry is needed only
// to find the line start.
TextRange TextEditor::deletionRange(TextCommand command, TextGeometry& geometry) const {
    const std::size_t caret = selection_.caret;
    const auto between = [](std::size_t a, std::size_t b) { return TextRange{std::min(a, b), std::max(a, b) - std::min(a, b)}; };
    switch (command) {
    case TextCommand::deleteWordBackward: return between(wordMoveTarget(caret, false), caret);
    case TextCommand::deleteWordForward: return between(caret, wordMoveTarget(caret, true));
    case TextCommand::deleteToLineStart: {
        const std::size_t start = geometry.lineBoundary(caretPosition(), false).offset;
        if (start < caret) return between(start, caret);
        // A caret already at its line's start deletes backward instead, joining the line to the
        // one before.
        return deletionRange(TextCommand::deleteBackward, geometry);
    }
    case TextCommand::deleteForward: {
        const std::size_t paragraph = storage_.paragraphIndex(caret);
        const TextRange characters = storage_.paragraphRange(paragraph);
        if (caret < characters.end())
            return between(caret, characters.location +
                                      Text::nextGraphemeBoundary(storage_.paragraph(paragraph), caret - characters.location));
        // The separator: the next paragraph joins this one.
        if (paragraph + 1 >= storage_.paragraphCount()) return {caret, 0};
        return between(caret, storage_.paragraphStart(paragraph + 1));
    }
    default: {
        if (caret == 0) return {0, 0};
        const std::size_t paragraph = storage_.paragraphIndex(caret);
        const TextRange characters = storage_.paragraphRange(paragraph);
        // At a paragraph's start the previous separator goes whole, so CR LF is deleted in one
        // step.
        if (caret == characters.location) return between(storage_.paragraphRange(paragraph - 1).end(), caret);
        return between(characters.location + Text::previousGraphemeBoundary(storage_.paragraph(paragraph),
                                                                             caret - characters.location),
                       caret);
    }
    }
}

TextEditor::Outcome TextEditor::moveVertically(TextCommand command, bool extend, TextGeometry& geometry,
                                               double pageHeight) {
    const bool up = command == TextCommand::moveUp || command == TextCommand::movePageUp;
    const TextPosition from = moveStart(!up, extend);
    const CaretPlace place = geometry.caret(from);
    // The goal x is kept across a run of vertical moves, so the caret comes back to its column
    // after passing shorter lines; every other command resets it.
    const double x = goalX_.value_or(place.x);
    // With no line above (below), the caret goes to the text's start (end).
    TextPosition to{up ? 0 : storage_.length(), false};
    if (command == TextCommand::moveUp || command == TextCommand::moveDown) {
        if (auto target = geometry.positionOnAdjacentLine(from, up ? -1 : 1, x)) to = *target;
    } else {
        // A page move aims one page up or down from the middle of the caret, at the goal x; a
        // point above the text leaves the caret at the start.
        const double y = place.top + place.height / 2 + (up ? -pageHeight : pageHeight);
        if (y >= 0) to = geometry.positionAt({x, y});
    }
    moveCaret(to, extend);
    goalX_ = x;
    return Outcome::moved;
}

TextEditor::Outcome TextEditor::perform(TextCommand command, bool extend, TextGeometry& geometry, double pageHeight) {
    // Vertical moves are sent on first, since every other command resets the goal x below.
    const TextRange selected = selectedRange();
    switch (command) {
    case TextCommand::moveUp:
    case TextCommand::moveDown:
    case TextCommand::movePageUp:
    case TextCommand::movePageDown:
        return moveVertically(command, extend, geometry, pageHeight);
    default:
        break;
    }
    goalX_.reset();
    switch (command) {
    case TextCommand::moveLeft:
    case TextCommand::moveRight: {
        const bool right = command == TextCommand::moveRight;
        // An arrow without Shift collapses a selection to its edge in that direction and goes no
        // further.
        if (!extend && !selection_.isEmpty()) {
            moveCaret({right ? selected.end() : selected.location, false}, false);
        } else if (auto moved = geometry.movedVisually(caretPosition(), right)) {
            moveCaret(*moved, extend);
        }
        return Outcome::moved;
    }
    case TextCommand::moveWordLeft:
    case TextCommand::moveWordRight: {
        const bool right = command == TextCommand::moveWordRight;
        moveCaret({wordMoveTarget(moveStart(right, extend).offset, right), false}, extend);
        return Outcome::moved;
    }
    case TextCommand::moveToLineStart:
    case TextCommand::moveToLineEnd: {
        const bool end = command == TextCommand::moveToLineEnd;
        moveCaret(geometry.lineBoundary(moveStart(end, extend), end), extend);
        return Outcome::moved;
    }
    case TextCommand::moveToParagraphStart:
    case TextCommand::moveToParagraphEnd: {
        const bool end = command == TextCommand::moveToParagraphEnd;
        // A selection collapses to its end in the move's direction first,
        // and the move stops at that end's own paragraph edge.
        const bool collapses = !extend && !selection_.isEmpty();
        const std::size_t from = moveStart(end, extend).offset;
        std::size_t paragraph = storage_.paragraphIndex(from);
        TextRange characters = storage_.paragraphRange(paragraph);
        // A caret already there goes on to the previous paragraph's start
        // (the next one's end).
        if (!collapses && !end && from == characters.location && paragraph > 0)
            characters = storage_.paragraphRange(--paragraph);
        else if (!collapses && end && from == characters.end() && paragraph + 1 < storage_.paragraphCount())
            characters = storage_.paragraphRange(++paragraph);
        moveCaret({end ? characters.end() : characters.location, false}, extend);
        return Outcome::moved;
    }
    case TextCommand::moveToDocumentStart:
        moveCaret({0, false}, extend);
        return Outcome::moved;
    case TextCommand::moveToDocumentEnd:
        moveCaret({storage_.length(), false}, extend);
        return Outcome::moved;
    // The text's two ends are always character boundaries, so no snapping is needed.
    case TextCommand::selectAll:
        selection_ = {0, storage_.length(), false};
        selectsWords_ = false;
        undo_.endGroup();
        return Outcome::moved;
    case TextCommand::deleteBackward:
    case TextCommand::deleteForward:
    case TextCommand::deleteWordBackward:
    case TextCommand::deleteWordForward:
    case TextCommand::deleteToLineStart: {
        // With a selection, every deletion command removes just that selection, widened by a space
        // when it was made by words.
        const TextRange range = selected.length == 0 ? deletionRange(command, geometry)
                                : selectsWords_      ? withDoubledSpace(selected)
                                                     : selected;
        if (range.length == 0) return Outcome::none;
        const bool forward = command == TextCommand::deleteForward || command == TextCommand::deleteWordForward;
        // Caret deletions are recorded by their direction and selection deletions as other; the
        // kind goes along with the undo record.
        replace(range, {}, selected.length > 0 ? TextEditKind::other
                           : forward           ? TextEditKind::deletingForward
                                               : TextEditKind::deletingBackward);
        return Outcome::changed;
    }
    case TextCommand::insertNewline:
        insertText("\n", TextEditKind::typing);
        return Outcome::changed;
    case TextCommand::insertTab:
        insertText("\t", TextEditKind::typing);
        return Outcome::changed;
    // Scrolling, clipboard, undo, redo, cancel and backtab commands are not handled here and give
    // none.
    default:
        return Outcome::none;
    }
}

}  // namespace tallowmere::platform
