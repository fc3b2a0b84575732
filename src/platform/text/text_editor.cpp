#include "platform/text/text_editor.h"

#include <algorithm>

#include "platform/base/text.h"

namespace tallowmere::platform {

std::size_t TextEditor::snapped(std::size_t offset) const {
    offset = std::min(offset, storage_.length());
    const std::size_t paragraph = storage_.paragraphIndex(offset);
    const TextRange characters = storage_.paragraphRange(paragraph);
    // Inside a separator (between CR and LF) is the paragraph's end.
    if (offset >= characters.end()) return characters.end();
    const std::size_t local = offset - characters.location;
    if (local == 0) return offset;
    const std::string_view text = storage_.paragraph(paragraph);
    return characters.location + Text::previousGraphemeBoundary(text, Text::nextGraphemeBoundary(text, local));
}

std::size_t TextEditor::snappedForward(std::size_t offset) const {
    const std::size_t paragraph = storage_.paragraphIndex(offset);
    const TextRange characters = storage_.paragraphRange(paragraph);
    // Between CR and LF: after the separator.
    if (offset > characters.end()) return storage_.paragraphStart(paragraph + 1);
    const std::size_t start = snapped(offset);
    if (start == offset) return offset;
    return characters.location + Text::nextGraphemeBoundary(storage_.paragraph(paragraph), offset - characters.location);
}

void TextEditor::setSelection(TextSelection selection) {
    selection_ = {snapped(selection.anchor), snapped(selection.caret), selection.upstream};
    goalX_.reset();
    undo_.endGroup();
}

void TextEditor::selectRange(TextRange range) {
    const std::size_t start = snapped(range.location);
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
    setSelection({start, std::max(start, caret), false});
}

void TextEditor::setAllowsUndo(bool allows) {
    allowsUndo_ = allows;
    if (!allows) undo_.clear();
}

void TextEditor::setString(std::string_view text) {
    storage_.setString(text);
    undo_.clear();
    selection_ = {storage_.length(), storage_.length(), false};
    goalX_.reset();
}

void TextEditor::replace(TextRange range, std::string_view text, TextEditKind kind) {
    const std::string clean = Text::isValidUtf8(text) ? std::string(text) : Text::repairUtf8(text);
    const TextSelection before = selection_;
    std::string removed = allowsUndo_ ? storage_.substring(range) : std::string();
    storage_.replace(range, clean);
    // The text after may join the end of what was put in into one character
    // (it starts with an accent, a joiner, or LF after a CR put in): the
    // caret goes after that character, so what is typed next follows it.
    const std::size_t caret = snappedForward(range.location + clean.size());
    selection_ = {caret, caret, false};
    goalX_.reset();
    if (allowsUndo_) undo_.record({range.location, std::move(removed), clean}, kind, before, selection_);
}

void TextEditor::insertText(std::string_view text, TextEditKind kind) { replace(selectedRange(), text, kind); }

bool TextEditor::undo() {
    auto group = undo_.takeUndo();
    if (!group) return false;
    for (auto edit = group->edits.rbegin(); edit != group->edits.rend(); ++edit)
        storage_.replace({edit->location, edit->inserted.size()}, edit->removed);
    selection_ = group->before;
    goalX_.reset();
    return true;
}

bool TextEditor::redo() {
    auto group = undo_.takeRedo();
    if (!group) return false;
    for (const auto& edit : group->edits) storage_.replace({edit.location, edit.removed.size()}, edit.inserted);
    selection_ = group->after;
    goalX_.reset();
    return true;
}

void TextEditor::moveCaret(TextPosition to, bool extend) {
    selection_.caret = snapped(to.offset);
    selection_.upstream = to.upstream && selection_.caret == to.offset;
    if (!extend) selection_.anchor = selection_.caret;
    undo_.endGroup();
}

std::size_t TextEditor::wordMoveTarget(std::size_t offset, bool forward) const {
    std::size_t paragraph = storage_.paragraphIndex(offset);
    TextRange characters = storage_.paragraphRange(paragraph);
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
    const std::size_t end = paragraph + 1 < storage_.paragraphCount() ? storage_.paragraphStart(paragraph + 1)
                                                                      : storage_.length();
    return {start, end - start};
}

TextRange TextEditor::deletionRange(TextCommand command, TextGeometry& geometry) const {
    const std::size_t caret = selection_.caret;
    const auto between = [](std::size_t a, std::size_t b) { return TextRange{std::min(a, b), std::max(a, b) - std::min(a, b)}; };
    switch (command) {
    case TextCommand::deleteWordBackward: return between(wordMoveTarget(caret, false), caret);
    case TextCommand::deleteWordForward: return between(caret, wordMoveTarget(caret, true));
    case TextCommand::deleteToLineStart: {
        const std::size_t start = geometry.lineBoundary(caretPosition(), false).offset;
        if (start < caret) return between(start, caret);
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
    TextPosition from = caretPosition();
    // A selection collapses to the end the move goes toward.
    if (!extend && !selection_.isEmpty()) from = {up ? selectedRange().location : selectedRange().end(), false};
    const CaretPlace place = geometry.caret(from);
    const double x = goalX_.value_or(place.x);
    TextPosition to{up ? 0 : storage_.length(), false};
    if (command == TextCommand::moveUp || command == TextCommand::moveDown) {
        if (auto target = geometry.positionOnAdjacentLine(from, up ? -1 : 1, x)) to = *target;
    } else {
        const double y = place.top + place.height / 2 + (up ? -pageHeight : pageHeight);
        if (y >= 0) to = geometry.positionAt({x, y});
    }
    moveCaret(to, extend);
    goalX_ = x;
    return Outcome::moved;
}

TextEditor::Outcome TextEditor::perform(TextCommand command, bool extend, TextGeometry& geometry, double pageHeight) {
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
        if (!extend && !selection_.isEmpty()) {
            moveCaret({right ? selected.end() : selected.location, false}, false);
        } else if (auto moved = geometry.movedVisually(caretPosition(), right)) {
            moveCaret(*moved, extend);
        }
        return Outcome::moved;
    }
    case TextCommand::moveWordLeft:
    case TextCommand::moveWordRight:
        moveCaret({wordMoveTarget(selection_.caret, command == TextCommand::moveWordRight), false}, extend);
        return Outcome::moved;
    case TextCommand::moveToLineStart:
    case TextCommand::moveToLineEnd: {
        const bool end = command == TextCommand::moveToLineEnd;
        TextPosition from = caretPosition();
        if (!extend && !selection_.isEmpty()) from = {end ? selected.end() : selected.location, false};
        moveCaret(geometry.lineBoundary(from, end), extend);
        return Outcome::moved;
    }
    case TextCommand::moveToParagraphStart:
    case TextCommand::moveToParagraphEnd: {
        const bool end = command == TextCommand::moveToParagraphEnd;
        std::size_t paragraph = storage_.paragraphIndex(selection_.caret);
        TextRange characters = storage_.paragraphRange(paragraph);
        // Already there: on to the previous paragraph's start (next one's end).
        if (!end && selection_.caret == characters.location && paragraph > 0)
            characters = storage_.paragraphRange(--paragraph);
        else if (end && selection_.caret == characters.end() && paragraph + 1 < storage_.paragraphCount())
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
    case TextCommand::selectAll:
        selection_ = {0, storage_.length(), false};
        undo_.endGroup();
        return Outcome::moved;
    case TextCommand::deleteBackward:
    case TextCommand::deleteForward:
    case TextCommand::deleteWordBackward:
    case TextCommand::deleteWordForward:
    case TextCommand::deleteToLineStart: {
        const TextRange range = selected.length > 0 ? selected : deletionRange(command, geometry);
        if (range.length == 0) return Outcome::none;
        const bool forward = command == TextCommand::deleteForward || command == TextCommand::deleteWordForward;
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
    default:
        return Outcome::none;
    }
}

}  // namespace tallowmere::platform
