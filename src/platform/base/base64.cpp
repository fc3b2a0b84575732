#include "platform/base/base64.h"

namespace tallowmere::platform {

// Made here rather than taken from libcrypto: only the hashes need that
// library, and the program runs on without it when it is broken.
std::string base64Encoded(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group = std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
        text += digits[group >> 18];
        text += digits[(group >> 12) & 63];
        text += digits[(group >> 6) & 63];
        text += digits[group & 63];
    }
    if (const std::size_t left = bytes.size() - at; left > 0) {
        const std::uint32_t group = std::uint32_t{bytes[at]} << 16 | (left == 2 ? std::uint32_t{bytes[at + 1]} << 8 : 0);
        text += digits[group >> 18];
        text += digits[(group >> 12) & 63];
        text += left == 2 ? digits[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

}  // namespace tallowmere::platform
