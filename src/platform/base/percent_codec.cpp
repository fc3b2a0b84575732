/*
 * Percent-encodes text for a chosen URL component and decodes escapes back, either strictly,
 * failing on a malformed escape or on a result that is not UTF-8, or leniently, keeping malformed
 * escapes as written.
 */
#include "platform/base/percent_codec.h"

#include <cstring>

#include "platform/base/text.h"

namespace tallowmere::platform::PercentCodec {

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Zero is excluded because strchr counts the terminating NUL of its set as a match.
bool isSubDelimiter(unsigned char byte) { return byte != 0 && std::strchr("!$&'()*+,;=", byte) != nullptr; }

// Byte value of a well-formed escape at `index`, or -1.
int escapeAt(std::string_view text, std::size_t index) {
    // An escape needs the percent sign and two hex digits after it: "%4" at the end of text, or
    // "%G1", gives -1.
    if (index + 2 >= text.size() || text[index] != '%') return -1;
    const int high = Text::hexDigitValue(text[index + 1]);
    const int low = Text::hexDigitValue(text[index + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

bool isAllowed(unsigned char byte, UrlComponent component) {
    if (isUnreserved(byte)) return true;
    switch (component) {
    case UrlComponent::user:
    case UrlComponent::host:
        return isSubDelimiter(byte);
    case UrlComponent::password:
        return isSubDelimiter(byte) || byte == ':';
    case UrlComponent::path:
        return isSubDelimiter(byte) || byte == ':' || byte == '@' || byte == '/';
    case UrlComponent::query:
    case UrlComponent::fragment:
        return isSubDelimiter(byte) || byte == ':' || byte == '@' || byte == '/' || byte == '?';
    // Inside one query item "&", "=" and "+" are escaped, unlike in a whole query.
    case UrlComponent::queryItem:
        return (isSubDelimiter(byte) && byte != '&' && byte != '=' && byte != '+') || byte == ':' || byte == '@' ||
               byte == '/' || byte == '?';
    }
    // Reached only for a value outside the listed components.
    return false;
}

std::string encode(std::string_view text, UrlComponent component) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (isAllowed(byte, component)) {
            result += character;
        } else {
            result += '%';
            // High nibble then low, in upper case: a space (0x20) becomes "%20", the bytes C3 A9
            // become "%C3%A9".
            result += digits[byte >> 4];
            result += digits[byte & 0x0F];
        }
    }
    return result;
}

std::optional<std::string> decode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            result += text[index];
            continue;
        }
        const int value = escapeAt(text, index);
        if (value < 0) return std::nullopt;
        result += static_cast<char>(value);
        // With the loop's own step this skips the percent sign and both digits.
        index += 2;
    }
    // "%FF" decodes to a lone 0xFF byte, which is not UTF-8, so it fails here.
    if (!Text::isValidUtf8(result)) return std::nullopt;
    return result;
}

std::string decodeBytes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        // A malformed escape such as the "%" of "100%" is copied as is.
        const int value = text[index] == '%' ? escapeAt(text, index) : -1;
        if (value < 0) {
            result += text[index];
        } else {
            result += static_cast<char>(value);
            index += 2;
        }
    }
    return result;
}

}  // namespace tallowmere::platform::PercentCodec
