// Preferences hold whatever another program or an older version stored: a
// switch as "YES", a count as text or a real. Any stored value reads as
// each type, and a number stored as its own text reads as the same number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/base/property_list.h"
#include "platform/system/preference_reading.h"

using namespace tallowmere::platform;

namespace {

void readAsEveryType(const PropertyValue& value, int depth) {
    (void)PreferenceReading::boolean(&value);
    const std::int64_t integer = PreferenceReading::integer(&value);
    const double real = PreferenceReading::real(&value);
    (void)PreferenceReading::stringArray(&value);
    if (auto text = PreferenceReading::string(&value); text && !value.asString()) {
        const PropertyValue stored(*text);
        if (value.asInteger() && PreferenceReading::integer(&stored) != integer) std::abort();
        if (std::isfinite(real) && PreferenceReading::real(&stored) != real) std::abort();
    }
    if (depth == 0) return;
    if (const auto* array = value.asArray()) {
        for (const auto& element : *array) readAsEveryType(element, depth - 1);
    } else if (const auto* dictionary = value.asDictionary()) {
        for (const auto& [key, element] : *dictionary) readAsEveryType(element, depth - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAsEveryType(PropertyValue(std::string(reinterpret_cast<const char*>(data), size)), 0);
    if (auto stored = PropertyList::read(std::span<const std::uint8_t>(data, size))) readAsEveryType(*stored, 4);
    return 0;
}
