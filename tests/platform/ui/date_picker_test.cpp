/*
 * Checks DatePicker stepping, input and drawing. The first test steps one element from a fixed
 * moment in a given time zone, then checks the displayed text and the clamp at maxDate. The second
 * drives the same changes through a click on the stepper, arrow keys and typed digits, and counts
 * action calls. The third draws the picker on a scale-2 Cairo canvas and measures inked pixel rows
 * to tell the two stepper arrows apart.
 */
#include "platform/ui/date_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/cairo_canvas.h"

#include "support/fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

class DatePickerTest : public testing::TallowmereTest {
protected:
    // 2024-01-31 12:00 in Shanghai (UTC+8).
    static Date lastOfJanuary() { return Date::fromTimeIntervalSince1970(1706673600); }
};

TEST_F(DatePickerTest, StepsTheSelectedPartInItsTimeZoneAndKeepsWithinRange) {
    auto picker = DatePicker::make(lastOfJanuary());
    picker->setTimeZone("Asia/Shanghai");
    EXPECT_EQ(picker->displayedText(), "2024/01/31");

    struct Case {
        DateElement element;
        int delta;
        std::string expected;
    } cases[] = {
        {DateElement::day, 1, "2024/02/01"},
        {DateElement::month, 1, "2024/02/29"},  // the 31st lands on February's last day
        {DateElement::year, -1, "2023/01/31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The date is reset before each case, so steps do not accumulate. A day step from the
        // month's last day rolls into the next month, and a year step keeps the month and day.
        picker->setDateValue(lastOfJanuary());
        picker->setSelectedElement(c.element);
        picker->step(c.delta);
        EXPECT_EQ(picker->displayedText(), c.expected);
    }

    picker->setDateValue(lastOfJanuary());
    // The maximum is one hour after the start, so a one-day step is clamped to that hour rather
    // than refused.
    picker->setMaxDate(lastOfJanuary().addingTimeInterval(3600));
    picker->setSelectedElement(DateElement::day);
    picker->step(1);
    EXPECT_EQ(picker->dateValue(), lastOfJanuary().addingTimeInterval(3600)) << "held at the maximum";
}

TEST_F(DatePickerTest, ArrowKeysTheStepperAndTypedDigitsChangeTheDateAndRunTheAction) {
    auto root = View::make({0, 0, 300, 40});
    testing::ViewDriver driver(root);
    auto picker = DatePicker::make(lastOfJanuary());
    picker->setTimeZone("Asia/Shanghai");
    picker->setFrame({0, 0, 200, 22});
    root->addSubview(picker);
    int actions = 0;
    picker->onAction = [&](Control&) { ++actions; };

    // The picker is 200 by 22. x 192 falls in the stepper at its right end, and y 16 lies above
    // the middle at 11.
    driver.click(picker->convertToWindow({192, 16}));  // the stepper's upper half
    EXPECT_EQ(picker->displayedText(), "2024/02/01");
    driver.key(123);  // left: to the month
    driver.key(125);  // down
    EXPECT_EQ(picker->displayedText(), "2024/01/01");
    // Two actions: one from the stepper click and one from the down key. Moving between elements
    // with the left key ran none.
    EXPECT_EQ(actions, 2);
    driver.key(124);  // right: to the day
    driver.type("15");
    EXPECT_EQ(picker->displayedText(), "2024/01/15");
    EXPECT_GE(actions, 3) << "a typed day ran no action";

    // Once disabled, the up-arrow key 126 neither changes the date nor runs the action.
    picker->setEnabled(false);
    const int before = actions;
    driver.key(126);
    EXPECT_EQ(actions, before);
}

// The stepper shows which way each half steps: an arrow up in its upper
// half, widening downwards, and one down in its lower half.
TEST_F(DatePickerTest, TheStepperShowsAnArrowUpAboveAndAnArrowDownBelow) {
    auto picker = DatePicker::make(lastOfJanuary());
    picker->setFrame({0, 0, 200, 22});
    // At scale 2 the bitmap is 400 by 44 pixels. The 32 pixel columns scanned at its right edge
    // cover the last 16 points, where the stepper sits.
    auto canvas = CairoCanvas::make(picker->frame().size, 2);
    ASSERT_TRUE(canvas);
    picker->display(**canvas);
    const Bitmap picture = (*canvas)->bitmap();
    // The widths of the inked rows of one half of the stepper, top down.
    const auto inkWidths = [&](int fromRow, int toRow) {
        std::vector<int> widths;
        for (int y = fromRow; y < toRow; ++y) {
            int left = picture.pixelsWide(), right = -1;
            for (int x = picture.pixelsWide() - 32; x < picture.pixelsWide(); ++x) {
                const Pixel p = picture.pixel(x, y);
                // A pixel counts as ink when it is mostly opaque and its red channel is under 160,
                // which picks out the dark marks.
                if (p.alpha > 128 && p.red < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            // Rows with no ink leave right at -1 and are skipped, so the list holds only the inked
            // rows, from the top down.
            if (right >= left) widths.push_back(right - left + 1);
        }
        return widths;
    };
    const int middle = picture.pixelsHigh() / 2;
    const auto upper = inkWidths(0, middle), lower = inkWidths(middle, picture.pixelsHigh());
    ASSERT_GE(upper.size(), 3u) << "no arrow in the upper half";
    ASSERT_GE(lower.size(), 3u) << "no arrow in the lower half";
    // An arrow pointing up widens downwards, so its first inked row is narrower than its last. The
    // lower arrow must show the reverse.
    EXPECT_LT(upper.front(), upper.back()) << "the upper arrow does not point up";
    EXPECT_GT(lower.front(), lower.back()) << "the lower arrow does not point down";
}

}  // namespace
}  // namespace tallowmere::platform
