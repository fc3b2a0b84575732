#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gfx/pango_text.h"
#include "platform/text/text_layout_manager.h"
#include "platform/text/text_storage.h"

namespace tallowmere::platform {
namespace {

constexpr double wrapWidth = 260;
const Font font = Font::systemFont(14);

// A paragraph laid out by Pango itself, as the program's fonts and
// unhinted metrics make it: what the text system's positions are checked
// against.
class PangoParagraph {
public:
    explicit PangoParagraph(std::string_view text) {
        auto fonts = pango_text::lockFonts();
        context_ = pango_font_map_create_context(pango_text::sharedFontMap());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        layout_ = pango_layout_new(context_);
        pango_layout_set_font_description(layout_, pango_text::fontDescription(font).get());
        pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
        pango_layout_set_width(layout_, static_cast<int>(wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    ~PangoParagraph() {
        auto fonts = pango_text::lockFonts();
        g_object_unref(layout_);
        g_object_unref(context_);
    }
    // The caret's rectangle at an offset, in points.
    Rect cursor(std::size_t offset) const {
        PangoRectangle strong;
        pango_layout_get_cursor_pos(layout_, static_cast<int>(offset), &strong, nullptr);
        return {strong.x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0, strong.height / double(PANGO_SCALE)};
    }
    // The box of the character that starts at `offset`; its width is
    // negative in a right-to-left run (x is its leading edge).
    Rect box(std::size_t offset) const {
        PangoRectangle box;
        pango_layout_index_to_pos(layout_, static_cast<int>(offset), &box);
        return {box.x / double(PANGO_SCALE), box.y / double(PANGO_SCALE), box.width / double(PANGO_SCALE),
                box.height / double(PANGO_SCALE)};
    }

private:
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

// Every caret position of a mixed text, offset to point and point to
// offset, against Pango's own layout of each paragraph: ASCII, Chinese,
// emoji with a skin tone and a family joined by ZWJ, combining accents, a
// tab, an Arabic run, a paragraph long enough to wrap, and the empty line
// after the final newline.
TEST(TextPositionsTest, OffsetsAndPointsAgreeWithPangoBothWays) {
    const std::vector<std::string> paragraphs{
        "ASCII\ttab and text",
        "中文和English混排，标点。",
        "👍🏽 thumbs, 👨‍👩‍👧 family",
        "e\u0301te\u0301 combining marks",
        "مرحبا بالعالم and hello",
        "a paragraph long enough to wrap onto a second and a third line at this width",
        "",
    };
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) text += paragraphs[i] + (i + 1 < paragraphs.size() ? "\n" : "");
    TextStorage storage(text);
    TextLayoutManager layout(storage);
    layout.setFont(font);
    layout.setWrapWidth(wrapWidth);

    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        SCOPED_TRACE("paragraph " + std::to_string(p));
        const PangoParagraph pango(paragraphs[p]);
        const std::size_t start = storage.paragraphStart(p);
        const double top = layout.paragraphTop(p);
        const auto boundaries = Text::graphemeBoundaries(paragraphs[p]);
        for (std::size_t b = 0; b < boundaries.size(); ++b) {
            const std::size_t offset = boundaries[b];
            SCOPED_TRACE("offset " + std::to_string(offset));
            // Offset to point: the caret stands where Pango puts its cursor,
            // as tall as the line that holds it.
            const Rect expected = pango.cursor(offset);
            const CaretPlace caret = layout.caret({start + offset, false});
            EXPECT_NEAR(caret.x, expected.minX(), 0.01);
            EXPECT_LE(caret.top, top + expected.minY() + 0.01);
            EXPECT_GE(caret.top + caret.height, top + expected.maxY() - 0.01);
            if (b + 1 == boundaries.size()) continue;
            // Point to offset: a click in the leading quarter of a
            // character's box puts the caret before it, one in the trailing
            // quarter after it (leading is the right in a right-to-left run).
            const Rect box = pango.box(offset);
            if (box.size.width == 0) continue;  // a wrapped line's last space takes no room
            const double y = top + box.minY() + box.height() / 2;
            const double quarter = box.size.width / 4;
            EXPECT_EQ(layout.positionAt({box.origin.x + quarter, y}).offset, start + offset);
            EXPECT_EQ(layout.positionAt({box.origin.x + 3 * quarter, y}).offset, start + boundaries[b + 1]);
        }
    }
    // Below the last line is the end of the text.
    EXPECT_EQ(layout.positionAt({10, layout.height() + 30}).offset, text.size());
}

// Past the text's first and last lines: a click below the last line puts
// the caret at the text's end, wherever across it falls; there is no line
// to go up to from the first, nor down to from the last.
TEST(TextPositionsTest, BelowTheLastLineIsTheTextsEndAndPastTheEndLinesThereIsNoLine) {
    TextStorage storage("one\ntwo");
    TextLayoutManager layout(storage);
    layout.setFont(font);
    layout.setWrapWidth(wrapWidth);
    EXPECT_EQ(layout.positionAt({2, layout.height() + 5}).offset, storage.length());
    EXPECT_EQ(layout.positionOnAdjacentLine({5, false}, +1, 2), std::nullopt);
    EXPECT_EQ(layout.positionOnAdjacentLine({1, false}, -1, 2), std::nullopt);
    EXPECT_EQ(layout.positionOnAdjacentLine({1, false}, +1, 2)->offset, 4u);
}

// A selection that takes a line break is highlighted on to the line's end,
// as the Mac shows it; one that stops before the break ends at its last
// character.
TEST(TextPositionsTest, ASelectedLineBreakIsHighlightedToTheLinesEnd) {
    TextStorage storage("ab\ncd");
    TextLayoutManager layout(storage);
    layout.setFont(font);
    layout.setWrapWidth(wrapWidth);
    const auto reach = [&](TextRange range) {
        double right = 0;
        for (const Rect& rect : layout.selectionRects(range, 0, layout.height())) right = std::max(right, rect.maxX());
        return right;
    };
    const double afterB = layout.caret({2, false}).x;
    EXPECT_NEAR(reach({0, 2}), afterB, 0.5) << "the characters only";
    EXPECT_NEAR(reach({0, 3}), wrapWidth, 0.5) << "the line break too";
    EXPECT_NEAR(reach({1, 4}), wrapWidth, 0.5) << "across the break into the next line";
}

// A NUL in a line (a damaged file) is a character like another: the text
// after it is laid out, and the keys move over it (Pango would stop the
// text there and warn, which fails the test).
TEST(TextPositionsTest, ANulIsACharacterOfItsLine) {
    using namespace std::string_literals;
    const std::string line = "127.0.0.1\0\0 localhost"s;
    TextStorage storage(line);
    TextLayoutManager layout(storage);
    layout.setFont(font);
    EXPECT_GT(layout.caret({line.size(), false}).x, layout.caret({9, false}).x + 20) << "the text after the NULs";
    std::size_t offset = 0;
    for (int step = 0; step < 30; ++step) {
        const auto moved = layout.movedVisually({offset, false}, true);
        if (!moved) break;
        offset = moved->offset;
    }
    EXPECT_EQ(offset, line.size()) << "the right arrow walks the whole line";
}

}  // namespace
}  // namespace tallowmere::platform
