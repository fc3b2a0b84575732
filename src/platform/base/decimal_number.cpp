/*
 * Parses a whole text as a double with std::from_chars, which ignores the process locale; any
 * leftover character makes it absent.
 */
#include "platform/base/decimal_number.h"

#include <charconv>

namespace tallowmere::platform {

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace tallowmere::platform
