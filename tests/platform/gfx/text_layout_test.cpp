#include "platform/gfx/text_layout.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <pango/pangocairo.h>

#include "platform/gfx/pango_text.h"

namespace tallowmere::platform {
namespace {

// What the text layout must never do: hand Pango bytes that are not UTF-8.
void handPangoBrokenText() {
    auto fonts = pango_text::lockFonts();
    PangoContext* context = pango_font_map_create_context(pango_text::sharedFontMap());
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "ab\xC3", 3);
    g_object_unref(layout);
    g_object_unref(context);
}

TEST(TextLayoutTest, TextThatIsNotUtf8IsRepairedBeforePangoSeesIt) {
    // Pango's warning about such text fails the test that caused it...
    EXPECT_NONFATAL_FAILURE(handPangoBrokenText(), "Invalid UTF-8");
    // ...and a layout repairs the text first, so nothing warns.
    const auto layout = TextLayout::make("ab\xC3", Font::systemFont(13));
    EXPECT_EQ(layout->text(), "ab\uFFFD");
    EXPECT_EQ(layout->positionAt({1000, 5}).offset, layout->text().size());
}

// A point on the edge between two lines belongs to the lower one, as the
// lines' boxes run from their top down to the next line's top.
TEST(TextLayoutTest, APointOnALinesTopEdgeIsOnThatLine) {
    const auto layout = TextLayout::make("one two three four five six", Font::systemFont(13), 40);
    const auto& lines = layout->lines();
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(layout->lineIndex(layout->positionAt({1, lines[line].top})), line);
        EXPECT_EQ(layout->lineIndex(layout->positionAt({1, lines[line].top + lines[line].height - 0.01})), line);
    }
}

}  // namespace
}  // namespace tallowmere::platform
