/*
 * Turns CSS value text reported by a page into numbers, and gives none for any text that does not
 * parse completely to one finite value.
 */
#include "selection/css_number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tallowmere::CssNumberText {

std::optional<double> number(std::string_view text) {
    std::string digits(text);
    // Every "px" is removed before parsing, so "16px" becomes "16" and gives 16.
    for (auto at = digits.find("px"); at != std::string::npos; at = digits.find("px")) digits.erase(at, 2);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars takes no leading space or "+", stops early on trailing text, and reads "inf" and
    // "nan", so all three end up as none.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> fontWeight(std::string_view text) {
    if (text == "normal") return 400;
    if (text == "bold") return 700;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "1e3" reads as 1000 and is kept; "0" and "1001" fall outside the range and give none.
    if (!std::isfinite(value) || value < 1 || value > 1000) return std::nullopt;
    return value;
}

}  // namespace tallowmere::CssNumberText
