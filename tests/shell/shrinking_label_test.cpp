/*
 * Checks that a shrinking label picks the same font as a reference search that tries every size,
 * for several texts and many frame widths. The test runs once with the fixture's default measurer
 * and once with a caching wrapper around a Pango measurer.
 */
#include "shell/shrinking_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/gfx/caching_text_measurer.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/gfx/text_measurer.h"
#include "support/fixture.h"

namespace tallowmere {
namespace {

using namespace platform;

using ShrinkingLabelTest = testing::TallowmereTest;

// The font the label is to take at `width`: the largest whole size, from
// its own down to the least, at which every line fits, found by trying each.
Font largestFitting(const Font& full, double smallest, const std::string& text, double room) {
    const auto fits = [&](const Font& font) {
        for (const auto line : Text::lines(text))
            if (TextMeasurer::shared().measure(line, font).width > room) return false;
        return true;
    };
    Font fitted = full;
    // The search starts at the font's own size, then whole sizes below it. For 22.5 with a
    // smallest of 10.5 it tries 22 down to 11. If no size fits, it returns 11, not the full font.
    for (double size = std::ceil(full.pointSize()) - 1; size >= smallest && !fits(fitted); --size)
        fitted = full.withSize(size);
    return fitted;
}

TEST_F(ShrinkingLabelTest, TakesTheLargestSizeAtWhichEveryLineFits) {
    struct Case {
        Font font;
        double smallest;
        const char* text;
    } cases[] = {
        {Font::boldSystemFont(30), 10, "1234"},
        {Font::systemFont(22), 10, "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"},
        {Font::systemFont(22.5), 10.5, "A line of Latin words\nand a short one"},
    };
    for (bool realFonts : {false, true}) {
        // The real measurer stays shared for every case measured after it.
        if (realFonts)
            context().setShared<TextMeasurer>(std::make_shared<CachingTextMeasurer>(std::make_shared<PangoTextMeasurer>()));
        for (const auto& c : cases) {
            auto label = ShrinkingLabel::make(c.font, c.smallest);
            label->setText(c.text);
            // A step of 3.7 gives widths that are not whole numbers (20, 23.7, 27.4 and so on).
            for (double width = 20; width < 400; width += 3.7) {
                SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(width) + (realFonts ? " in real fonts" : ""));
                label->setFrame({0, 0, width, 40});
                // The inset is taken off both sides, as the label leaves it.
                const double room = width - 2 * label->textInset().width;
                ASSERT_EQ(label->font(), largestFitting(c.font, c.smallest, c.text, room));
            }
        }
    }
}

}  // namespace
}  // namespace tallowmere
