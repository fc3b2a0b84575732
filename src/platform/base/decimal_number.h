#pragma once

#include <optional>
#include <string_view>

namespace tallowmere::platform {

// A number in machine text ("2.5", "-1e3", "16"): the whole text, with "."
// for the decimal point whatever the process locale says. Leading spaces,
// a "+" and hexadecimal are not numbers here; "inf" and "nan" are, for the
// caller to refuse.
std::optional<double> decimalNumber(std::string_view text);

}  // namespace tallowmere::platform
