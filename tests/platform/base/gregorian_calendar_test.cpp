/*
 * Tests GregorianCalendar and DateFormatter: choosing the zone from TZ, host-zone detection racing
 * across threads, day boundaries and weekdays, instants that have no day, day and month
 * arithmetic, and formatting by pattern or skeleton. Instants are parsed from ISO 8601 text, and
 * results are compared as CalendarDay values or formatted text. ScopedTimeZone sets TZ for one
 * block.
 */
#include "platform/base/gregorian_calendar.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/date_formatter.h"
#include "platform/base/iso8601.h"
#include "support/scoped_time_zone.h"

namespace tallowmere::platform {
namespace {

using testing::ScopedTimeZone;

// value() fails the test if a table's text does not parse, so every literal here must be valid ISO
// 8601.
Date instant(const char* text) { return Iso8601::parse(text).value(); }

// Assumes every zone name passed in exists.
GregorianCalendar calendarIn(const char* zone) { return GregorianCalendar::inTimeZone(zone).value(); }

// Each block changes TZ and then makes a fresh calendar, so current() must read the environment on
// each call.
TEST(GregorianCalendarTest, ReadsTheZoneFromTheEnvironmentEachTimeOneIsMade) {
    {
        ScopedTimeZone zone("Asia/Shanghai");
        EXPECT_EQ(GregorianCalendar::current().timeZoneIdentifier(), "Asia/Shanghai");
    }
    {
        ScopedTimeZone zone("America/New_York");
        const GregorianCalendar calendar = GregorianCalendar::current();
        EXPECT_EQ(calendar.timeZoneIdentifier(), "America/New_York");
        // 23:30 on 1 October in New York is already 2 October in UTC.
        EXPECT_EQ(calendar.day(instant("2026-10-02T03:30:00Z")), (CalendarDay{2026, 10, 1}));
    }
    {
        ScopedTimeZone zone(":Europe/Berlin");  // POSIX allows the leading colon
        EXPECT_EQ(GregorianCalendar::current().timeZoneIdentifier(), "Europe/Berlin");
    }
    {
        // A TZ that names no zone falls back to the host's, never to nothing.
        ScopedTimeZone zone("Not/AZone");
        EXPECT_FALSE(GregorianCalendar::current().timeZoneIdentifier().empty());
    }
    // Unlike current(), inTimeZone has no fallback: an unknown name is a notFound error.
    EXPECT_EQ(GregorianCalendar::inTimeZone("Not/AZone").error().code, ErrorCode::notFound);
}

TEST(GregorianCalendarTest, CalendarsInTheHostsZoneAreMadeOnManyThreadsWhileTheZoneChanges) {
    // ICU's detection of the host's zone fills one static buffer; the
    // program's threads make calendars at once as its start shows the date.
    const char* set = std::getenv("TZ");
    // TZ is saved so it can be restored for later tests; if it was unset, it is simply left unset.
    const std::optional<std::string> previous = set ? std::optional<std::string>(set) : std::nullopt;
    ::unsetenv("TZ");
    GregorianCalendar::hostTimeZoneDidChange();  // detected again, without TZ
    const std::string host = GregorianCalendar::current().timeZoneIdentifier();
    std::atomic<int> disagreeing{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int calendar = 0; calendar < 25; ++calendar) {
                // Thread 0 keeps forcing detection again while all four threads read. Any reading
                // that differs from the host zone taken beforehand is counted.
                if (thread == 0) GregorianCalendar::hostTimeZoneDidChange();
                if (GregorianCalendar::current().timeZoneIdentifier() != host) ++disagreeing;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    if (previous) ::setenv("TZ", previous->c_str(), 1);
    EXPECT_EQ(disagreeing, 0);
}

// Weekdays count from Sunday as 1: Thursday 1 October 2026 is 5. At UTC+8, 16:30Z is 00:30 on 1
// October, while 15:59:59Z is still 30 September, so its day starts at 16:00Z the day before.
TEST(GregorianCalendarTest, DaysAndStartsOfDaysInTheCalendarsZone) {
    struct Case {
        const char* zone;
        const char* instant;
        CalendarDay day;
        int weekday;
        const char* startOfDay;
    } cases[] = {
        {"Asia/Shanghai", "2026-09-30T16:30:00Z", {2026, 10, 1}, 5, "2026-09-30T16:00:00Z"},
        {"Asia/Shanghai", "2026-09-30T15:59:59Z", {2026, 9, 30}, 4, "2026-09-29T16:00:00Z"},
        {"America/New_York", "2026-10-02T03:30:00Z", {2026, 10, 1}, 5, "2026-10-01T04:00:00Z"},
        // Clocks spring forward at 02:00 and fall back at 02:00: midnight stays.
        {"America/New_York", "2026-03-08T12:00:00Z", {2026, 3, 8}, 1, "2026-03-08T05:00:00Z"},
        {"America/New_York", "2026-11-01T12:00:00Z", {2026, 11, 1}, 1, "2026-11-01T04:00:00Z"},
        // Here the clock jumped from 00:00 to 01:00: the day starts at 01:00.
        {"America/Sao_Paulo", "2018-11-04T12:00:00Z", {2018, 11, 4}, 1, "2018-11-04T03:00:00Z"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.zone) + " " + item.instant);
        const GregorianCalendar calendar = calendarIn(item.zone);
        EXPECT_EQ(calendar.day(instant(item.instant)), item.day);
        EXPECT_EQ(calendar.weekday(instant(item.instant)), item.weekday);
        EXPECT_EQ(Iso8601::format(calendar.startOfDay(instant(item.instant))), item.startOfDay);
    }
}

// Infinity, NaN and 1e300 seconds still yield a valid CalendarDay.
TEST(GregorianCalendarTest, InstantsWithoutADayStayInsideTheCalendar) {
    const GregorianCalendar calendar = calendarIn("Asia/Shanghai");
    for (double seconds : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        SCOPED_TRACE(seconds);
        EXPECT_TRUE(calendar.day(Date::fromTimeIntervalSince1970(seconds)).isValid());
    }
}

TEST(GregorianCalendarTest, DayArithmeticCountsCalendarDaysAcrossClockChanges) {
    const GregorianCalendar newYork = calendarIn("America/New_York");
    // 7 March 2026 is 24 hours long, 8 March 23 hours, 1 November 25 hours.
    const Date saturday = newYork.startOfDay(CalendarDay{2026, 3, 7});
    // From midnight 7 March (05:00Z, UTC−5), one day on is midnight 8 March, still 05:00Z. Two
    // days on is 04:00Z under UTC−4, only 23 hours after the first, so days are calendar days
    // rather than 24-hour spans.
    EXPECT_EQ(Iso8601::format(newYork.addingDays(1, saturday).value()), "2026-03-08T05:00:00Z");
    EXPECT_EQ(Iso8601::format(newYork.addingDays(2, saturday).value()), "2026-03-09T04:00:00Z");
    // Midnight 2 November is 05:00Z at UTC−5, and one day back is midnight 1 November at UTC−4, 25
    // hours earlier.
    EXPECT_EQ(Iso8601::format(newYork.addingDays(-1, newYork.startOfDay(CalendarDay{2026, 11, 2})).value()),
              "2026-11-01T04:00:00Z");

    // daysBetween counts changes of New York calendar day, not elapsed time. 04:59Z is 23:59 on 7
    // March and 05:01Z is 00:01 on 8 March, giving 1. 04:59Z on 2 November is 23:59 on 1 November,
    // giving 0. An earlier end gives a negative count, and 2026 is not a leap year.
    struct Case {
        const char* from;
        const char* to;
        std::int64_t days;
    } cases[] = {
        {"2026-03-08T05:00:00Z", "2026-03-09T04:00:00Z", 1},   // 23 hours, one day
        {"2026-11-01T04:00:00Z", "2026-11-02T04:59:00Z", 0},   // 25 hours less a minute, same day
        {"2026-03-08T04:59:00Z", "2026-03-08T05:01:00Z", 1},   // two minutes over midnight
        {"2026-03-09T04:00:00Z", "2026-03-07T05:00:00Z", -2},
        {"2026-01-01T05:00:00Z", "2027-01-01T05:00:00Z", 365},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.from) + " to " + item.to);
        EXPECT_EQ(newYork.daysBetween(instant(item.from), instant(item.to)), item.days);
    }
}

// A day past the end of the target month clamps to its last day, 29 in the leap year 2024, and
// years roll over in both directions.
TEST(GregorianCalendarTest, AddingMonthsKeepsTheDayInsideShorterMonths) {
    const GregorianCalendar shanghai = calendarIn("Asia/Shanghai");
    struct Case {
        CalendarDay from;
        int months;
        CalendarDay to;
    } cases[] = {
        {{2026, 1, 31}, 1, {2026, 2, 28}}, {{2024, 1, 31}, 1, {2024, 2, 29}}, {{2026, 3, 31}, -1, {2026, 2, 28}},
        {{2026, 12, 15}, 1, {2027, 1, 15}}, {{2026, 1, 10}, -1, {2025, 12, 10}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.from.isoText());
        const auto moved = shanghai.addingMonths(item.months, shanghai.startOfDay(item.from));
        ASSERT_TRUE(moved);
        EXPECT_EQ(shanghai.day(*moved), item.to);
    }
}

// 02:00Z on 1 October is 22:00 on Wednesday 30 September at UTC−4. 16:00Z on 31 December is
// midnight on 1 January at UTC+8. The quoted-free CJK literals pass through unchanged even under
// en_US_POSIX.
TEST(DateFormatterTest, FormatsInTheZoneAndLocaleAsked) {
    struct Case {
        const char* pattern;
        const char* zone;
        const char* locale;
        const char* instant;
        const char* text;
    } cases[] = {
        {"M月d日 EEEE", "Asia/Shanghai", "zh_CN", "2026-09-30T16:30:00Z", "10月1日 星期四"},
        {"M月d日 EEEE", "America/New_York", "zh_CN", "2026-10-01T02:00:00Z", "9月30日 星期三"},
        {"M月d日", "Asia/Shanghai", "en_US_POSIX", "2026-12-31T16:00:00Z", "1月1日"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        const auto formatter = DateFormatter::make(item.pattern, item.zone, item.locale);
        ASSERT_TRUE(formatter);
        EXPECT_EQ(formatter->string(instant(item.instant)), item.text);
    }
    // An unknown zone is refused with the same notFound code the calendar uses.
    EXPECT_EQ(DateFormatter::make("M月d日", "Not/AZone").error().code, ErrorCode::notFound);
}

// The skeleton only names fields, and each locale supplies its own order, punctuation and names.
// 04:00Z is noon on Thursday 3 September at UTC+8.
TEST(DateFormatterTest, ASkeletonTakesTheLocalesOwnOrderAndNames) {
    struct Case {
        const char* locale;
        const char* text;
    } cases[] = {
        {"en-US", "Thursday, September 3"},
        {"zh-CN", "9月3日星期四"},
        {"de-DE", "Donnerstag, 3. September"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.locale);
        const auto formatter = DateFormatter::makeForSkeleton("EEEEMMMMd", "Asia/Shanghai", item.locale);
        ASSERT_TRUE(formatter);
        EXPECT_EQ(formatter->string(instant("2026-09-03T04:00:00Z")), item.text);
    }
}

}  // namespace
}  // namespace tallowmere::platform
