/*
 * Checks the month grid that CalendarMonthGrid::make builds from a shown instant, a today instant
 * and a CalendarDayLookup. Weeks begin on Monday, and the month is padded with days from the
 * months before and after it. Each cell gets day text, a lunar or festival text, current-month,
 * today, weekend and festival flags, and an optional rest or work kind. The fixture pins the zone
 * and passes instants inside their days, so the grid has to work from calendar days. Tests reach
 * cells by index, through firstVisibleDay and lastVisibleDay, and through cellIndex, which is
 * empty for days outside the grid.
 */
#include "time/calendar_month_grid.h"

#include <gtest/gtest.h>

#include "support/scoped_time_zone.h"

namespace tallowmere {
namespace {

using platform::CalendarDay;

class CalendarMonthGridTest : public ::testing::Test {
protected:
    testing::ScopedTimeZone zone_{"Asia/Shanghai"};
    // Supplies the Gregorian calendar both to the grids and to the expected start-of-day dates, so
    // expectations and grid share one calendar and zone.
    CalendarDayLookup days_;

    // Today is taken one hour into its day, so a grid that compared instants rather than days
    // would miss the today flag.
    CalendarMonthGrid gridOf(CalendarDay shown, CalendarDay today) const {
        // Any instant of the month will do: take the evening, not midnight.
        return CalendarMonthGrid::make(days_.gregorian().startOfDay(shown).addingTimeInterval(20 * 3600),
                                       days_.gregorian().startOfDay(today).addingTimeInterval(3600), days_);
    }
};

TEST_F(CalendarMonthGridTest, OctoberTwentyTwentySixCells) {
    const auto grid = gridOf({2026, 10, 15}, {2026, 9, 30});
    EXPECT_EQ(grid.monthLabel(), "2026年10月");
    // With a Monday-first week, a Thursday first leaves Monday 28 to Wednesday 30 September in
    // cells 0 to 2.
    EXPECT_EQ(grid.leadingDays, 3) << "1 October 2026 is a Thursday";

    // Bit values let one int per case carry any mix of the four flags, each checked on its own
    // below.
    enum Flag { current = 1, today = 2, weekend = 4, festival = 8 };
    // Index 0 is 28 September and index 41 is 8 November, six rows of seven. The weekend flag
    // follows Saturday and Sunday in any month, so trailing November cells carry it too.
    struct Case {
        int index;
        const char* dayText;
        const char* second;
        int flags;
        // Empty on ordinary days, rest on holiday days and work on make-up days; 10 October is a
        // Saturday and still work.
        std::optional<CalendarWorkdayKind> kind;
    } cases[] = {
        {0, "28", "十八", 0, std::nullopt},
        {2, "30", "二十", today, std::nullopt},
        {3, "1", "国庆节", current | festival, CalendarWorkdayKind::rest},
        {5, "3", "廿三", current | weekend, CalendarWorkdayKind::rest},
        {9, "7", "廿七", current, CalendarWorkdayKind::rest},
        {10, "8", "廿八", current, std::nullopt},
        // A make-up workday shows it, even on a Saturday.
        {12, "10", "调休上班", current | weekend, CalendarWorkdayKind::work},
        {13, "11", "初二", current | weekend, std::nullopt},
        {20, "18", "重阳", current | weekend | festival, std::nullopt},
        {33, "31", "廿二", current | weekend, std::nullopt},
        {34, "1", "廿三", weekend, std::nullopt},
        {41, "8", "三十", weekend, std::nullopt},
    };
    for (const auto& c : cases) {
        // Tags each failure with the cell index so the failing row can be told apart.
        SCOPED_TRACE(c.index);
        const auto& cell = grid.cells[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(cell.dayText, c.dayText);
        EXPECT_EQ(cell.lunarText, c.second);
        EXPECT_EQ(cell.isCurrentMonth, (c.flags & current) != 0);
        EXPECT_EQ(cell.isTodayDate, (c.flags & today) != 0);
        EXPECT_EQ(cell.isWeekend, (c.flags & weekend) != 0);
        EXPECT_EQ(cell.isFestival, (c.flags & festival) != 0);
        EXPECT_EQ(cell.workdayKind, c.kind);
        EXPECT_EQ(cell.date, days_.gregorian().startOfDay(cell.day)) << "a cell's date is the start of its day";
    }
}

TEST_F(CalendarMonthGridTest, LeadingDaysFollowTheFirstWeekday) {
    // Every visible range here spans 42 days, six Monday-first weeks even when five would do. For
    // example June 2026 runs from 1 June to 12 July, which is 1 June plus 41.
    struct Case {
        CalendarDay shown;
        int leading;
        CalendarDay firstCell;
        CalendarDay lastCell;
    } cases[] = {
        {{2026, 6, 20}, 0, {2026, 6, 1}, {2026, 7, 12}},    // begins on Monday
        {{2026, 2, 1}, 6, {2026, 1, 26}, {2026, 3, 8}},     // begins on Sunday
        {{2026, 10, 31}, 3, {2026, 9, 28}, {2026, 11, 8}},  // the last day still shows its own month
        {{2026, 12, 1}, 1, {2026, 11, 30}, {2027, 1, 10}},  // into the next year
        {{2024, 2, 29}, 3, {2024, 1, 29}, {2024, 3, 10}},   // a leap February
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.isoText());
        // Using the shown day as today keeps the flag inside the month; only the layout is under
        // test.
        const auto grid = gridOf(c.shown, c.shown);
        EXPECT_EQ(grid.leadingDays, c.leading);
        EXPECT_EQ(grid.firstVisibleDay(), c.firstCell);
        EXPECT_EQ(grid.lastVisibleDay(), c.lastCell);
        // The cell at index leading is the 1st of the month, and when leading is above zero the
        // cell before it belongs to the previous month.
        const auto first = grid.cells[static_cast<std::size_t>(c.leading)];
        EXPECT_EQ(first.dayText, "1");
        EXPECT_TRUE(first.isCurrentMonth);
        if (c.leading > 0) {
            EXPECT_FALSE(grid.cells[static_cast<std::size_t>(c.leading - 1)].isCurrentMonth);
        }
        // cellIndex maps a shown-month day to leading + day − 1, so 31 October 2026 with 3 leading
        // days gives 33.
        EXPECT_EQ(grid.cellIndex(c.shown), c.leading + c.shown.day - 1);
    }
}

TEST_F(CalendarMonthGridTest, FebruaryRestAndMakeUpDays) {
    // 1 February 2026 is a Sunday, so the grid runs from Monday 26 January to Sunday 8 March. 3
    // March, a trailing cell, still carries its festival text.
    const auto grid = gridOf({2026, 2, 1}, {2026, 2, 3});
    struct Case {
        CalendarDay day;
        const char* second;
        std::optional<CalendarWorkdayKind> kind;
    } cases[] = {
        {{2026, 2, 14}, "调休上班", CalendarWorkdayKind::work},
        {{2026, 2, 15}, "廿八", CalendarWorkdayKind::rest},
        {{2026, 2, 17}, "春节", CalendarWorkdayKind::rest},
        {{2026, 2, 23}, "初七", CalendarWorkdayKind::rest},
        {{2026, 2, 28}, "调休上班", CalendarWorkdayKind::work},
        {{2026, 3, 3}, "元宵", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.isoText());
        const auto index = grid.cellIndex(c.day);
        // Ends the whole test when a day has no cell, before *index would be read from an empty
        // optional.
        ASSERT_TRUE(index);
        const auto& cell = grid.cells[static_cast<std::size_t>(*index)];
        EXPECT_EQ(cell.lunarText, c.second);
        EXPECT_EQ(cell.workdayKind, c.kind);
    }
    EXPECT_FALSE(grid.cellIndex({2026, 3, 9})) << "past the last cell";
    EXPECT_FALSE(grid.cellIndex({2026, 1, 25})) << "before the first cell";
}

// Each day gets a grid on its own month. A month's first day shows the month's name, with 闰 before
// a leap month. 廿九 on 20 April 1917, the day before 三月, means that leap second month has 29 days;
// 1922 repeats this for the fifth month.
TEST_F(CalendarMonthGridTest, LeapMonthsOf1917And1922FollowTheSecondAndFifthMonths) {
    struct Case {
        CalendarDay day;
        const char* second;
    } cases[] = {
        {{1917, 2, 22}, "二月"},   {{1917, 3, 23}, "闰二月"}, {{1917, 4, 20}, "廿九"}, {{1917, 4, 21}, "三月"},
        {{1917, 5, 21}, "四月"},   {{1922, 5, 27}, "五月"},   {{1922, 6, 25}, "闰五月"}, {{1922, 7, 23}, "廿九"},
        {{1922, 7, 24}, "六月"},   {{1922, 8, 23}, "七月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.isoText());
        const auto grid = gridOf(c.day, c.day);
        const auto index = grid.cellIndex(c.day);
        ASSERT_TRUE(index);
        EXPECT_EQ(grid.cells[static_cast<std::size_t>(*index)].lunarText, c.second);
    }
}

}  // namespace
}  // namespace tallowmere
