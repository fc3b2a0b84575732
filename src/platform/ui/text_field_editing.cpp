/*
 * TextField::Editing holds the editor of a field being edited, the text laid out on one line and a
 * horizontal scroll offset. relay builds the line from the field's displayed text; the field calls
 * it after each change, and it runs again on its own when the font changes. The line is indexed by
 * displayed offsets and the editor by text offsets, so shown and fromShown convert between them.
 * lineOrigin, inLine and inField place the line in the field, and the answers to the editor about
 * positions, adjacent lines, line ends and visual moves treat the whole text as one line.
 */
#include "platform/ui/text_field_editing.h"

#include <algorithm>
#include <cmath>

namespace tallowmere::platform {

namespace {

// The text on one line: characters that would break it are shown as
// spaces of the same length in bytes, so offsets stay where they were.
std::string onOneLine(std::string text) {
    // Each replacement keeps the byte length, so `i` stays in step with the text while the loop
    // rewrites it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            text[i] = ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            // U+00A0 is two bytes in UTF-8, the same as the two it replaces.
            text.replace(i, 2, "\u00A0");  // next line
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
            // U+2007 is three bytes in UTF-8, so the offsets after it do not move.
            text.replace(i, 3, "\u2007");  // line and paragraph separators
        }
    }
    return text;
}

}  // namespace

TextField::Editing::Editing(const TextField& field, std::string_view text) : field_(field) {
    editor.setString(text);
    // The undo history lives in this object, so it lasts only for one round of editing.
    editor.setAllowsUndo(true);
    relay();
}

void TextField::Editing::relay() {
    // The line is laid out from the displayed text, so its offsets are displayed offsets.
    line_ = TextLayout::make(onOneLine(field_.displayedText()), field_.font());
    scrollToCaret();
}

const TextLayout& TextField::Editing::line() {
    // A font set while editing shows at once.
    if (!(line_->font() == field_.font())) relay();
    return *line_;
}

Rect TextField::Editing::textBox() {
    const Size inset = field_.textInset();
    return field_.bounds().insetBy(inset.width, inset.height);
}

void TextField::Editing::scrollToCaret() {
    // When the line fits, the scroll resets to 0. Otherwise the caret's x is kept within
    // [scrolled, scrolled + room - 1].
    const double room = textBox().width();
    const double width = line_->size().width;
    if (width <= room) {
        scrolled_ = 0;
        return;
    }
    const double x = line_->caret(shown(editor.caretPosition())).x;
    if (x < scrolled_) scrolled_ = x;
    if (x > scrolled_ + room - 1) scrolled_ = x - room + 1;
    // The clamp leaves 1 point past the end for the caret. For example, with room 100, a line
    // width of 300 and the caret at 250, the scroll becomes 151; it can never pass 201.
    scrolled_ = std::clamp(scrolled_, 0.0, width - room + 1);
}

Point TextField::Editing::lineOrigin() {
    const Rect box = textBox();
    const Size size = line().size();
    double x = box.minX() - scrolled_;
    // Alignment applies only to a line that fits; a longer line starts at the box's left edge
    // minus the scroll.
    if (size.width <= box.width()) {
        switch (field_.alignment()) {
        case TextAlignment::center: x = box.midX() - size.width / 2; break;
        case TextAlignment::right: x = box.maxX() - size.width; break;
        default: break;
        }
    }
    // The line is centred vertically, and never placed above the box when it is taller than the
    // box.
    const double down = std::max(0.0, (box.height() - size.height) / 2);
    return {x, field_.isFlipped() ? box.minY() + down : box.maxY() - down};
}

Point TextField::Editing::inLine(Point point) {
    const Point origin = lineOrigin();
    // In an unflipped view the y is inverted, so line coordinates always grow downward from the
    // line's top.
    return {point.x - origin.x, field_.isFlipped() ? point.y - origin.y : origin.y - point.y};
}

Rect TextField::Editing::inField(Rect rect) {
    const Point origin = lineOrigin();
    // This is the reverse of inLine: a rectangle in the line is placed back in the field's own
    // coordinates.
    const double y = field_.isFlipped() ? origin.y + rect.minY() : origin.y - rect.maxY();
    return {origin.x + rect.minX(), y, rect.width(), rect.height()};
}

Rect TextField::Editing::caretRect() { return caretRect(editor.caretPosition()); }

Rect TextField::Editing::caretRect(TextPosition position) {
    const CaretPlace place = line().caret(shown(position));
    // The caret is 1 wide at a floored x, so it falls on whole points.
    return inField({std::floor(place.x), place.top, 1, place.height});
}

std::vector<Rect> TextField::Editing::selectionRects() {
    const TextRange selected = editor.selectedRange();
    // The selection is converted to displayed offsets before asking the line for its rectangles.
    const std::size_t start = field_.displayedOffset(selected.location);
    const std::size_t end = field_.displayedOffset(selected.end());
    std::vector<Rect> rects;
    for (const Rect& rect : line().selectionRects({start, end - start})) rects.push_back(inField(rect));
    return rects;
}

TextPosition TextField::Editing::shown(TextPosition position) const {
    return {field_.displayedOffset(position.offset), position.upstream};
}

TextPosition TextField::Editing::fromShown(TextPosition position) const {
    return {field_.offsetOfDisplayed(position.offset), position.upstream};
}

CaretPlace TextField::Editing::caret(TextPosition position) { return line().caret(shown(position)); }

TextPosition TextField::Editing::positionAt(Point point) { return fromShown(line().positionAt(point)); }

std::optional<TextPosition> TextField::Editing::positionOnAdjacentLine(TextPosition position, int direction, double x) {
    (void)position;
    (void)direction;
    (void)x;
    // One line: up and down go to the text's start and end.
    return std::nullopt;
}

TextPosition TextField::Editing::lineBoundary(TextPosition position, bool end) {
    (void)position;
    // With one line, its ends are the ends of the whole text, whatever the position.
    return {end ? storage.length() : 0, false};
}

std::optional<TextPosition> TextField::Editing::movedVisually(TextPosition position, bool right) {
    auto moved = line().movedVisually(shown(position), right);
    // With no visual move available on the line, the editor is told there is none.
    if (!moved) return std::nullopt;
    return fromShown(*moved);
}

}  // namespace tallowmere::platform
