#include "time/lunar_month_table.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/chinese_calendar.h"
#include "time/lunisolar_astronomy.h"

namespace tallowmere::resources {
extern const std::string_view lunarMonthsText;
}

namespace tallowmere {
namespace {

using platform::CalendarDay;
using platform::ErrorCode;

struct StartCorrection {
    CalendarDay icuStart;
    CalendarDay start;
};
// Months ICU starts a day off: the new moon is minutes from midnight.
const StartCorrection startCorrections[] = {
    {{1954, 2, 4}, {1954, 2, 3}},   {{1955, 2, 23}, {1955, 2, 22}}, {{1999, 1, 18}, {1999, 1, 17}},
    {{2012, 8, 18}, {2012, 8, 17}}, {{2018, 11, 7}, {2018, 11, 8}}, {{2027, 2, 7}, {2027, 2, 6}},
    {{2030, 2, 2}, {2030, 2, 3}},   {{2070, 3, 13}, {2070, 3, 12}},
};
// Leap months ICU puts one month late: a major term minutes after midnight
// on the first day of a month, which ICU puts on the day before.
const LunarMonthStart numberCorrections[] = {
    {{1917, 3, 23}, 2, true}, {{1917, 4, 21}, 3, false},  // the term at 30 degrees
    {{1922, 6, 25}, 5, true}, {{1922, 7, 24}, 6, false},  // the term at 120 degrees
    {{1987, 7, 26}, 6, true}, {{1987, 8, 24}, 7, false},  // the term at 150 degrees
};

// "1917-03-23 L2", as the table writes a month.
std::string text(const LunarMonthStart& month) {
    return month.firstDay.isoText() + (month.isLeapMonth ? " L" : " ") + std::to_string(month.month);
}

TEST(LunarMonthTableTest, ShippedTableCovers1901To2100) {
    const auto table = LunarMonthTable::parse(resources::lunarMonthsText);
    ASSERT_TRUE(table) << table.error().message;
    EXPECT_LE(table->firstDay(), (CalendarDay{1901, 1, 1}));
    EXPECT_GT(table->endDay(), (CalendarDay{2100, 12, 31}));
}

TEST(LunarMonthTableTest, EqualsIcuExceptAtTheListedCorrections) {
    const LunarMonthTable& table = LunarMonthTable::shipped();
    const platform::ChineseCalendar chinese;
    std::vector<LunarMonthStart> expected;
    for (std::int64_t number = table.firstDay().dayNumber(); number <= table.endDay().dayNumber(); ++number) {
        const auto lunar = chinese.lunarDate(CalendarDay::fromDayNumber(number));
        ASSERT_TRUE(lunar);
        if (lunar->day == 1) expected.push_back({CalendarDay::fromDayNumber(number), lunar->month, lunar->isLeapMonth});
    }
    for (const StartCorrection& correction : startCorrections) {
        const auto month = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto& start) { return start.firstDay == correction.icuStart; });
        ASSERT_NE(month, expected.end()) << "ICU now agrees at " << correction.start.isoText();
        month->firstDay = correction.start;
    }
    for (const LunarMonthStart& correction : numberCorrections) {
        const auto month = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto& start) { return start.firstDay == correction.firstDay; });
        ASSERT_NE(month, expected.end());
        ASSERT_NE(*month, correction) << "ICU now agrees at " << correction.firstDay.isoText();
        *month = correction;
    }
    ASSERT_EQ(table.months().size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        ASSERT_EQ(text(table.months()[index]), text(expected[index]));
    }
}

TEST(LunarMonthTableTest, EveryMonthFollowsTheNewMoonsAndMajorTermsInChina) {
    namespace astronomy = lunisolar_astronomy;
    // New moons whose day the table does not take from this computation,
    // with the day it starts the month on.
    struct ListedNewMoon {
        CalendarDay computed;  // the day this computation puts it on, at UTC+8
        CalendarDay start;
    } listed[] = {
        // The calendars in force before 1929 were reckoned at Beijing's
        // meridian, a quarter of an hour behind UTC+8, and began these months
        // on the day before (the Spring Festival of 1916 was on 3 February).
        {{1914, 11, 18}, {1914, 11, 17}},  // 00:02
        {{1916, 2, 4}, {1916, 2, 3}},      // 00:05
        {{1920, 11, 11}, {1920, 11, 10}},  // 00:05
        // Closer to midnight than this computation can tell apart. Past today
        // ΔT is a forecast, uncertain by a minute or more by the end of the
        // century; where the day hangs on that, ICU's day is kept.
        {{1924, 3, 5}, {1924, 3, 5}},    // 23:57:29
        {{2018, 11, 8}, {2018, 11, 8}},  // 00:02, observed ΔT: after midnight (ICU is off)
        {{2057, 9, 28}, {2057, 9, 29}},  // 23:59:58 with the fit's ΔT of 107 s; a smaller ΔT puts it after midnight
        {{2089, 9, 4}, {2089, 9, 4}},    // 23:57:36
        {{2097, 8, 7}, {2097, 8, 7}},    // 23:59:40
    };
    constexpr double margin = 3.0 / 1440.0;  // three minutes, about three times the error of the computation
    auto dayOf = [](astronomy::ChinaTime time) {
        return CalendarDay::fromDayNumber(static_cast<std::int64_t>(std::floor(time)));
    };
    auto nearMidnight = [&](astronomy::ChinaTime time) { return std::fabs(time - std::round(time)) < margin; };

    const LunarMonthTable& table = LunarMonthTable::shipped();
    // From a month before the table to the winter solstice after it, so
    // every month of the table lies between two solstices.
    const CalendarDay from = table.firstDay().addingDays(-60);
    const CalendarDay to = table.endDay().addingDays(400);

    std::vector<CalendarDay> starts;
    std::set<CalendarDay> seen;
    for (const astronomy::ChinaTime moon : astronomy::newMoons(from, to)) {
        const CalendarDay day = dayOf(moon);
        const auto entry = std::find_if(std::begin(listed), std::end(listed),
                                        [&](const ListedNewMoon& item) { return item.computed == day; });
        if (entry != std::end(listed)) {
            starts.push_back(entry->start);
            seen.insert(day);
            continue;
        }
        EXPECT_FALSE(nearMidnight(moon)) << "unlisted new moon near midnight on " << day.isoText();
        starts.push_back(day);
    }
    EXPECT_EQ(seen.size(), std::size(listed));

    std::vector<std::pair<CalendarDay, int>> termDays;
    for (const astronomy::MajorTerm& term : astronomy::majorTerms(from, to)) {
        const CalendarDay day = dayOf(term.time);
        const CalendarDay nearestMidnight = CalendarDay::fromDayNumber(std::llround(term.time));
        EXPECT_FALSE(nearMidnight(term.time) && std::binary_search(starts.begin(), starts.end(), nearestMidnight))
            << "the month holding the major term at " << term.longitude << " degrees near midnight on " << day.isoText()
            << " cannot be told";
        termDays.emplace_back(day, term.longitude);
    }

    const std::vector<LunarMonthStart> computed = astronomy::numberMonths(starts, termDays);
    const auto first = std::find_if(computed.begin(), computed.end(),
                                    [&](const LunarMonthStart& month) { return month.firstDay == table.firstDay(); });
    ASSERT_NE(first, computed.end()) << "no month begins on " << table.firstDay().isoText();
    ASSERT_GE(computed.end() - first, static_cast<std::ptrdiff_t>(table.months().size()));
    for (std::size_t index = 0; index < table.months().size(); ++index) {
        EXPECT_EQ(text(table.months()[index]), text(first[static_cast<std::ptrdiff_t>(index)]));
    }
}

TEST(LunarMonthTableTest, LooksUpDaysInsideTheTableOnly) {
    const auto table = LunarMonthTable::parse("# two months\n2025-06-25 6\n2025-07-25 L6\n2025-08-23 7\n").value();
    struct Case {
        CalendarDay day;
        std::optional<platform::LunarDate> lunar;
    } cases[] = {
        {{2025, 6, 24}, std::nullopt},
        {{2025, 6, 25}, platform::LunarDate{6, 1, false}},
        {{2025, 7, 24}, platform::LunarDate{6, 30, false}},
        {{2025, 7, 25}, platform::LunarDate{6, 1, true}},
        {{2025, 8, 22}, platform::LunarDate{6, 29, true}},
        {{2025, 8, 23}, std::nullopt},  // the closing line only ends the month before
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.day.isoText());
        EXPECT_EQ(table.lunarDate(item.day), item.lunar);
    }
}

TEST(LunarMonthTableTest, RejectsMalformedOrInconsistentTables) {
    struct Case {
        const char* text;
        ErrorCode code;
    } cases[] = {
        {"2025-06-25 6\n2025-07-25 7\n2025-08-23 13\n", ErrorCode::parseFailed},
        {"2025-06-25 6\n2025-07-25 L\n", ErrorCode::parseFailed},
        {"2025-06-25 6\n2025-07-25  7\n", ErrorCode::parseFailed},
        {"2025-06-25 6\n2025-07-25 7 \n", ErrorCode::parseFailed},
        {"2025-06-25 6\n2025-02-30 7\n", ErrorCode::parseFailed},
        {"2025-06-25 6\n2025/07/25 7\n", ErrorCode::parseFailed},
        {"2025-06-25 6\n2025-07-26 7\n", ErrorCode::wrongShape},    // 31 days
        {"2025-06-25 6\n2025-07-23 7\n", ErrorCode::wrongShape},    // 28 days
        {"2025-07-25 7\n2025-06-25 8\n", ErrorCode::wrongShape},    // backwards
        {"2025-06-25 6\n2025-07-25 8\n", ErrorCode::wrongShape},    // a month skipped
        {"2025-06-25 6\n2025-07-25 L7\n", ErrorCode::wrongShape},   // a leap month of another number
        {"2025-06-25 L6\n2025-07-25 L6\n", ErrorCode::wrongShape},  // two leap months running
        {"2025-06-25 12\n2025-07-25 13\n", ErrorCode::parseFailed},
        {"2025-06-25 6\n", ErrorCode::wrongShape},
        {"# nothing\n\n", ErrorCode::wrongShape},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        const auto parsed = LunarMonthTable::parse(item.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().code, item.code);
    }
    EXPECT_TRUE(LunarMonthTable::parse("2025-12-20 12\r\n2026-01-19 1\r\n"));  // twelfth to first, CRLF lines
}

}  // namespace
}  // namespace tallowmere
