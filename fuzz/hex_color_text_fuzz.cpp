// A colour pasted into the screen tools as "#RRGGBB": any text reads as a
// colour or none, and a colour read formats back to the digits it came
// from.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screen/hex_color_text.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto color = HexColorText::parse(text);
    if (!color) return 0;
    const auto digits = text.substr(text.find_first_not_of('#'), 6);
    std::string expected = "#";
    for (char c : digits) expected += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (HexColorText::format(*color) != expected) std::abort();
    return 0;
}
