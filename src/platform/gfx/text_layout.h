#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/attributed_string.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/text_alignment.h"

namespace tallowmere::platform {

// A place between two characters of a text, in UTF-8 bytes. Where a long
// line wraps, the place after the last character of the upper line and the
// one before the first of the lower line are the same offset: `upstream`
// says the caret stands at the end of the upper line.
struct TextPosition {
    std::size_t offset = 0;
    bool upstream = false;
    bool operator==(const TextPosition&) const = default;
};

// Where a caret is drawn: a vertical bar at `x` from `top`, `height` high.
struct CaretPlace {
    double x = 0;
    double top = 0;
    double height = 0;
    bool operator==(const CaretPlace&) const = default;
};

// One paragraph of plain text in one font, shaped and broken into lines by
// the layout engine once, then asked where its characters stand and drawn as
// it is (Canvas::drawTextLayout), never shaped again. Its own space has the
// origin at the top-left of its box, y down; with a wrap width, lines are
// placed across that width by the alignment. Positions are always at
// cursor positions (between user-perceived characters) and come from the
// engine's own hit-testing, right for combining marks, emoji, tabs and
// right-to-left runs.
class TextLayout {
public:
    struct Line {
        TextRange range;  // its characters, trailing spaces of a wrapped line included
        double top = 0;
        double height = 0;
        double baseline = 0;  // from the layout's top
        double left = 0;      // where its first glyph starts
        double width = 0;
    };

    // `text` must not hold paragraph separators; text that is not UTF-8 is
    // repaired first (one replacement character per bad sequence), so the
    // engine never sees broken text. A wrap width of none keeps each line
    // whole.
    static std::unique_ptr<TextLayout> make(std::string_view text, const Font& font,
                                            std::optional<double> wrapWidth = std::nullopt,
                                            TextAlignment alignment = TextAlignment::left);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::string& text() const { return text_; }
    const Font& font() const { return font_; }
    std::optional<double> wrapWidth() const { return wrapWidth_; }
    TextAlignment alignment() const { return alignment_; }
    // The lines' logical box: the widest line and all lines' height. An
    // empty text is one line high.
    Size size() const { return size_; }
    const std::vector<Line>& lines() const { return lines_; }
    // Where its glyphs' ink lies, in its own space, as the engine measures
    // it; an outline may stand a device pixel or two past it.
    Rect inkBounds() const { return ink_; }

    // The line a position stands on.
    std::size_t lineIndex(TextPosition position) const;
    CaretPlace caret(TextPosition position) const;
    // The position nearest to `point`; a point above or below the lines
    // counts on the first or last line.
    TextPosition positionAt(Point point) const;
    // The position nearest to `x` on that line.
    TextPosition positionOnLine(std::size_t line, double x) const;
    // One character to the left or right as shown (in a right-to-left run
    // that goes back in the text); none past the layout's first or last
    // position.
    std::optional<TextPosition> movedVisually(TextPosition position, bool right) const;
    // The boxes that highlight `range`, one or more per line it touches.
    // Where the range runs on past a line's end (to the next line, or
    // past the text when `range` ends beyond it) the box of that line
    // reaches `lineEnd` (a box's right edge) when given.
    std::vector<Rect> selectionRects(TextRange range, std::optional<double> lineEnd = std::nullopt) const;

    // For the canvas that draws it (a PangoLayout).
    void* engineLayout() const { return layout_; }

private:
    TextLayout() = default;
    std::size_t lineAt(double y) const;
    // The offset after the grapheme whose start Pango reports with `trailing` characters into it.
    std::size_t afterTrailing(int index, int trailing) const;
    TextPosition positionFromHit(std::size_t line, int index, int trailing) const;

    std::string text_;
    Font font_ = Font::systemFont(Font::systemFontSize);
    std::optional<double> wrapWidth_;
    TextAlignment alignment_ = TextAlignment::left;
    Size size_;
    Rect ink_;
    std::vector<Line> lines_;
    void* layout_ = nullptr;
};

}  // namespace tallowmere::platform
