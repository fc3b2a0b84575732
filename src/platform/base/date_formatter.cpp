/*
 * Builds ICU date formatters from a pattern or from a skeleton, each holding one SimpleDateFormat
 * that owns its time zone. makeForSkeleton asks the locale's pattern generator for a pattern and
 * then goes through make, so both paths share the zone and pattern checks. Formatting turns the
 * Date's seconds into ICU's milliseconds and returns UTF-8.
 */
#include "platform/base/date_formatter.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tallowmere::platform {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

struct DateFormatter::Engine {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

Result<DateFormatter> DateFormatter::make(std::string_view pattern, std::string_view timeZoneIdentifier,
                                          std::string_view localeIdentifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(timeZoneIdentifier)));
    icu::UnicodeString zoneName;
    if (zone) zone->getID(zoneName);
    // ICU answers a name it does not know with a zone whose ID is Etc/Unknown rather than null, so
    // the ID is checked as well as the pointer.
    if (!zone || zoneName == icu::UnicodeString(u"Etc/Unknown")) {
        return Error{ErrorCode::notFound, "Unknown time zone: " + std::string(timeZoneIdentifier)};
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeIdentifier).c_str());
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), locale, status);
    if (U_FAILURE(status)) {
        return Error{ErrorCode::invalidArgument, "Unusable date pattern: " + std::string(pattern),
                     static_cast<int>(status)};
    }
    // The formatter takes ownership of the zone, so it is released from the unique_ptr here; this
    // happens only once the pattern has been accepted, and on the error paths above `zone` still
    // frees it.
    format->adoptTimeZone(zone.release());
    return DateFormatter(std::make_unique<Engine>(Engine{std::move(format)}));
}

Result<DateFormatter> DateFormatter::makeForSkeleton(std::string_view skeleton, std::string_view timeZoneIdentifier,
                                                     std::string_view localeIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeIdentifier).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return Error{ErrorCode::invalidArgument, "No date patterns for " + std::string(localeIdentifier),
                     static_cast<int>(status)};
    }
    // Turns the skeleton's fields into the locale's own pattern, with its order, punctuation and
    // literals.
    const icu::UnicodeString pattern = generator->getBestPattern(unicode(skeleton), status);
    if (U_FAILURE(status)) {
        return Error{ErrorCode::invalidArgument, "Unusable date skeleton: " + std::string(skeleton),
                     static_cast<int>(status)};
    }
    std::string utf8;
    pattern.toUTF8String(utf8);
    // The generated pattern goes through make, so it is checked again together with the zone.
    return make(utf8, timeZoneIdentifier, localeIdentifier);
}

DateFormatter::DateFormatter(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::string(Date date) const {
    icu::UnicodeString text;
    // Date counts seconds since 1970 while ICU's UDate counts milliseconds, so 1.5 seconds is
    // passed as 1500.0.
    engine_->format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace tallowmere::platform
