#pragma once

#include <optional>
#include <string_view>

namespace tallowmere {

// Numbers in the CSS text a browser page reports for a selection's style.
// The page is anyone's, so any text may arrive.
namespace CssNumberText {

// A number such as "16px" or "400" ("px" anywhere is dropped); none when
// the rest is not one finite number.
std::optional<double> number(std::string_view text);
// A font weight: "normal" is 400, "bold" 700, else a number from 1 to 1000.
std::optional<double> fontWeight(std::string_view text);

}  // namespace CssNumberText

}  // namespace tallowmere
