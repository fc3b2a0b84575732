/*
 * Wraps a Pango layout made once per text and answers geometry questions about it in points: line
 * boxes, caret places, hit tests, visual caret moves and selection rectangles. make() copies and
 * repairs the text, sets the font, wrapping and alignment, and records each line's byte range,
 * top, height, baseline, left and width in lines_. The later queries binary-search lines_ before
 * asking Pango for detail. Every Pango call, including the final unref, runs while holding the
 * lock from pango_text::lockFonts. Positions are byte offsets into the UTF-8 text, with an
 * upstream flag that picks the end of a wrapped line over the start of the next.
 */
#include "platform/gfx/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/gfx/pango_text.h"

namespace tallowmere::platform {

namespace {

// Pango units are 1/PANGO_SCALE of a point. Non-finite input becomes 0, and the rest is clamped to
// ±1e6 points so the scaled value stays within an int.
double points(int pangoUnits) { return pangoUnits / double(PANGO_SCALE); }
int pangoUnitsOf(double points) {
    return std::isfinite(points) ? static_cast<int>(std::lround(std::clamp(points, -1e6, 1e6) * PANGO_SCALE)) : 0;
}

// The context every text layout is made in, with the unhinted metrics the
// cairo canvas and the measurer use, so positions are the same at every
// scale. Made on first use, under the fonts' lock.
PangoContext* layoutContext() {
    // Made by a function-local static initializer, so the context and its font options are set up
    // once and shared by every layout.
    static PangoContext* const context = [] {
        PangoContext* made = pango_font_map_create_context(pango_text::sharedFontMap());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(made, options);
        cairo_font_options_destroy(options);
        return made;
    }();
    return context;
}

PangoLayout* engine(void* layout) { return static_cast<PangoLayout*>(layout); }

// The start of the UTF-8 sequence before `offset`, and the end of the one at it.
bool continuesSequence(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
std::size_t previousCharacter(std::string_view text, std::size_t offset) {
    // Steps back over continuation bytes: in "aé" (61 C3 A9), offset 3 steps to 2 (A9), then to 1
    // (C3), and returns 1.
    while (offset > 0 && continuesSequence(text[--offset])) {
    }
    return offset;
}
std::size_t nextCharacter(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    // From offset 1 in "aé", this passes the continuation byte A9 and returns 3.
    for (++offset; offset < text.size() && continuesSequence(text[offset]);) ++offset;
    return offset;
}

}  // namespace

std::unique_ptr<TextLayout> TextLayout::make(std::string_view text, const Font& font, std::optional<double> wrapWidth,
                                             TextAlignment alignment) {
    std::unique_ptr<TextLayout> made(new TextLayout());
    // Invalid UTF-8 is repaired first, so every stored offset falls in valid text.
    made->text_ = Text::isValidUtf8(text) ? std::string(text) : Text::repairUtf8(text);
    made->font_ = font;
    // A non-finite wrap width means no wrapping; a negative one becomes 0.
    made->wrapWidth_ = wrapWidth && std::isfinite(*wrapWidth) ? std::optional(std::max(0.0, *wrapWidth)) : std::nullopt;
    made->alignment_ = alignment;

    const auto fonts = pango_text::lockFonts();
    PangoLayout* layout = pango_layout_new(layoutContext());
    made->layout_ = layout;
    pango_layout_set_font_description(layout, pango_text::fontDescription(font).get());
    // Tabular figures are asked for only when the font is not already fixed pitch.
    if (font.isMonospacedDigit() && !font.isFixedPitch()) {
        PangoAttrList* list = pango_attr_list_new();
        pango_attr_list_insert(list, pango_attr_font_features_new("tnum"));
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
    }
    // Pango ends a text at its first NUL (a damaged hosts file holds some):
    // there it lays out another one-byte control character, so every offset
    // still names the same character.
    if (made->text_.find('\0') == std::string::npos) {
        pango_layout_set_text(layout, made->text_.data(), static_cast<int>(made->text_.size()));
    } else {
        // A replacement byte of the same length keeps every byte offset unchanged between text_
        // and Pango's copy.
        std::string laid = made->text_;
        std::replace(laid.begin(), laid.end(), '\0', '\x01');
        pango_layout_set_text(layout, laid.data(), static_cast<int>(laid.size()));
    }
    // Without a wrap width, alignment is never set on the layout and lines break only at the
    // text's own newlines.
    if (made->wrapWidth_) {
        pango_layout_set_width(layout, pangoUnitsOf(*made->wrapWidth_));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, pango_text::alignment(alignment));
    }

    PangoLayoutIter* lines = pango_layout_get_iter(layout);
    // A do-while fits because a Pango layout always has at least one line, even for empty text, so
    // lines_ is never empty afterwards.
    do {
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(lines, nullptr, &logical);
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(lines, &top, &bottom);
        made->lines_.push_back({{static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length)},
                                points(top),
                                points(bottom - top),
                                points(pango_layout_iter_get_baseline(lines)),
                                points(logical.x),
                                points(logical.width)});
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    // The last line reaches the end of the text (Pango leaves a trailing
    // empty line's range empty at the end).
    made->lines_.back().range.length = made->text_.size() - made->lines_.back().range.location;

    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // The size comes from the logical extents; the ink box can reach outside them, for example
    // with italic overhang.
    made->size_ = {points(logical.width), points(logical.height)};
    made->ink_ = {points(ink.x), points(ink.y), points(ink.width), points(ink.height)};
    return made;
}

TextLayout::~TextLayout() {
    if (!layout_) return;
    const auto fonts = pango_text::lockFonts();
    // Unref happens under the fonts' lock like every other Pango call. A layout whose make() never
    // set layout_ is skipped.
    g_object_unref(engine(layout_));
}

std::size_t TextLayout::lineIndex(TextPosition position) const {
    const auto after = std::upper_bound(lines_.begin() + 1, lines_.end(), position.offset,
                                        [](std::size_t offset, const Line& line) { return offset < line.range.location; });
    auto index = static_cast<std::size_t>(after - lines_.begin()) - 1;
    if (position.upstream && index > 0 && position.offset == lines_[index].range.location) --index;
    return index;
}

std::size_t TextLayout::lineAt(double y) const {
    const auto below = std::upper_bound(lines_.begin() + 1, lines_.end(), y,
                                        [](double value, const Line& line) { return value < line.top; });
    return static_cast<std::size_t>(below - lines_.begin()) - 1;
}

CaretPlace TextLayout::caret(TextPosition position) const {
    const std::size_t offset = std::min(position.offset, text_.size());
    const std::size_t index = lineIndex({offset, position.upstream});
    const Line& line = lines_[index];
    const auto fonts = pango_text::lockFonts();
    // This applies only to an upstream position at the end of a non-empty line that is followed by
    // another line.
    if (position.upstream && index + 1 < lines_.size() && offset == line.range.end() && offset > line.range.location) {
        // The end of a wrapped line: after its last character, not at the
        // next line's start.
        int lineNumber = 0, x = 0;
        // The trailing edge of the last character before the offset, which Pango places on this
        // line.
        pango_layout_index_to_line_x(engine(layout_), static_cast<int>(previousCharacter(text_, offset)), TRUE,
                                     &lineNumber, &x);
        return {points(x), line.top, line.height};
    }
    PangoRectangle strong;
    // Only the strong cursor is used; the weak one of bidirectional text is ignored.
    pango_layout_get_cursor_pos(engine(layout_), static_cast<int>(offset), &strong, nullptr);
    return {points(strong.x), line.top, line.height};
}

std::size_t TextLayout::afterTrailing(int index, int trailing) const {
    // Trailing counts whole characters past index, clamped to the text's end: index 1 with
    // trailing 1 in "aé" gives 3.
    std::size_t offset = static_cast<std::size_t>(std::max(0, index));
    for (int i = 0; i < trailing && offset < text_.size(); ++i)
        offset = nextCharacter(text_, offset);
    return std::min(offset, text_.size());
}

TextPosition TextLayout::positionFromHit(std::size_t line, int index, int trailing) const {
    const std::size_t offset = afterTrailing(index, trailing);
    // An offset at the end of any line but the last is marked upstream, so it stays on the line
    // that was hit.
    const bool wrappedEnd = line + 1 < lines_.size() && offset == lines_[line].range.end() && offset > lines_[line].range.location;
    return {offset, wrappedEnd};
}

TextPosition TextLayout::positionAt(Point point) const { return positionOnLine(lineAt(point.y), point.x); }

TextPosition TextLayout::positionOnLine(std::size_t line, double x) const {
    // Lines past the end are clamped to the last line.
    line = std::min(line, lines_.size() - 1);
    const Line& target = lines_[line];
    const auto fonts = pango_text::lockFonts();
    int index = 0, trailing = 0;
    // The hit is tested at the line's vertical middle, so it cannot slip onto a neighbouring line.
    pango_layout_xy_to_index(engine(layout_), pangoUnitsOf(x), pangoUnitsOf(target.top + target.height / 2), &index,
                             &trailing);
    // Pango keeps a hit on the trailing half of a wrapped line's last
    // character before it, as it has no place after it on that line; that
    // place is the line's end, upstream.
    const auto start = static_cast<std::size_t>(std::max(0, index));
    // This applies only when the hit character is the last grapheme of a wrapped line.
    if (trailing == 0 && line + 1 < lines_.size() && Text::nextGraphemeBoundary(text_, start) == target.range.end()) {
        PangoRectangle box;
        pango_layout_index_to_pos(engine(layout_), index, &box);
        const double middle = points(box.x) + points(box.width) / 2;
        // Pango gives right-to-left characters a negative width, so for them "past the middle"
        // lies to the left.
        if (box.width >= 0 ? x > middle : x < middle) return {target.range.end(), true};
    }
    return positionFromHit(line, index, trailing);
}

std::optional<TextPosition> TextLayout::movedVisually(TextPosition position, bool right) const {
    const std::size_t offset = std::min(position.offset, text_.size());
    int index = static_cast<int>(offset), trailing = 0;
    // An upstream position is passed as the trailing edge of the character before it, so the move
    // starts from the line where it is shown.
    if (position.upstream && offset > 0) {
        index = static_cast<int>(previousCharacter(text_, offset));
        trailing = 1;
    }
    const auto fonts = pango_text::lockFonts();
    int newIndex = 0, newTrailing = 0;
    pango_layout_move_cursor_visually(engine(layout_), TRUE, index, trailing, right ? 1 : -1, &newIndex, &newTrailing);
    // Pango returns -1 or G_MAXINT when the move would leave the start or end of the layout; the
    // result is then none.
    if (newIndex < 0 || newIndex == G_MAXINT) return std::nullopt;
    // A leading-edge result needs no conversion and is downstream.
    if (newTrailing == 0) return TextPosition{static_cast<std::size_t>(newIndex), false};
    return positionFromHit(lineIndex({static_cast<std::size_t>(newIndex), false}), newIndex, newTrailing);
}

std::vector<Rect> TextLayout::selectionRects(TextRange range, std::optional<double> lineEnd) const {
    std::vector<Rect> rects;
    const auto fonts = pango_text::lockFonts();
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const Line& line = lines_[index];
        const bool lastLine = index + 1 == lines_.size();
        // Lines that end before the range are skipped. On any line but the last, a range starting
        // exactly at the line's end belongs to the next line.
        if (range.location > line.range.end() || (!lastLine && range.location == line.range.end())) continue;
        // The loop stops at the first line past the range. A non-empty range ending exactly at a
        // line's start does not reach into that line.
        if (range.end() < line.range.location || (range.end() == line.range.location && range.length > 0)) break;
        const std::size_t start = std::max(range.location, line.range.location);
        const std::size_t end = std::min(range.end(), line.range.end());
        if (start < end) {
            int* ranges = nullptr;
            int count = 0;
            // Pango returns pairs of x positions, one per visual segment, so bidirectional text
            // can give several rects on one line.
            pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(engine(layout_), static_cast<int>(index)),
                                           static_cast<int>(start), static_cast<int>(end), &ranges, &count);
            for (int i = 0; i < count; ++i) {
                const double x0 = points(ranges[2 * i]), x1 = points(ranges[2 * i + 1]);
                rects.push_back({x0, line.top, x1 - x0, line.height});
            }
            g_free(ranges);
        }
        // When the range continues past this line, a rect fills the gap out to lineEnd, so a
        // multi-line selection reaches the edge.
        if (lineEnd && range.end() > line.range.end()) {
            const double x = line.left + line.width;
            if (*lineEnd > x) rects.push_back({x, line.top, *lineEnd - x, line.height});
        }
    }
    return rects;
}

}  // namespace tallowmere::platform
