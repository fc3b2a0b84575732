/*
 * Converts colors to and from six-digit hex text. `format` brings a color into sRGB and writes
 * "#RRGGBB" in uppercase, dropping alpha. `parse` strips any number of '#' from either end, reads
 * six hex digits, and returns an opaque sRGB color.
 */
#include "screen/hex_color_text.h"

#include <algorithm>
#include <cmath>

#include "platform/base/text.h"

namespace tallowmere::HexColorText {

namespace {
constexpr std::string_view digits = "0123456789ABCDEF";

}  // namespace

// Clamps to [0, 1], then scales to 0–255 with rounding: 0.5 gives 127.5, which rounds to 128 and
// is written as "80".
int componentByte(double component) {
    // NaN fails this test too, so it never reaches the rounding.
    if (!(component >= 0)) return 0;
    return static_cast<int>(std::lround(std::min(component, 1.0) * 255));
}

std::string format(const platform::Color& color) {
    const auto rgba = color.usingColorSpace(platform::ColorSpace::sRGB).rgba();
    std::string text = "#";
    for (double component : {rgba.red, rgba.green, rgba.blue}) {
        const int byte = componentByte(component);
        text += digits[static_cast<std::size_t>(byte >> 4)];
        text += digits[static_cast<std::size_t>(byte & 0xF)];
    }
    return text;
}

std::optional<platform::Color> parse(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    while (!text.empty() && text.back() == '#') text.remove_suffix(1);
    if (text.size() != 6) return std::nullopt;
    int value = 0;
    for (char c : text) {
        const int digit = platform::Text::hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    // Example: "1A2B3C" builds 0x1A2B3C, whose top byte 0x1A gives red 26/255.
    return platform::Color::sRGB(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                 (value & 0xFF) / 255.0, 1);
}

}  // namespace tallowmere::HexColorText
