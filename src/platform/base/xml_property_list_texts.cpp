/*
 * Reads the texts inside an XML property list into values: it resolves character references in a
 * run of text, decodes the hexadecimal bytes of a bytes instruction, and reads integers, reals,
 * dates and Base64 data. resolveReferences writes its result as it reads, and what it writes never
 * outgrows what it has read, so its output may be the buffer it reads from. When told the run goes
 * on past its end, it stops before any reference that might be cut there and returns where it
 * stopped, so the caller can come back with more bytes. Integer and real texts that do not read
 * give 0 rather than an error; other faults become parseFailed through malformed.
 */
#include "platform/base/xml_property_list_texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <locale.h>

#include "platform/base/iso8601.h"
#include "platform/base/text.h"

namespace tallowmere::platform::xml_property_list {

namespace {

// The longest reference read: "&#x10FFFF;", "&#1114111;", "&apos;", with
// room for leading zeros.
constexpr std::size_t longestReferenceName = 12;

// All-space text becomes empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The character a numeric reference names ("#65", "#x41"), if it names one
// a text can hold.
std::optional<char32_t> referencedCharacter(std::string_view name) {
    // "#" alone, or "#x" with no digits, names nothing.
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t scalar = 0;
    // from_chars refuses signs, trailing letters and values past 32 bits, so "#-1" and "#65a" name
    // nothing.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), scalar, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // U+0000, the surrogates D800 to DFFF and anything past U+10FFFF are refused: "#xD800" gives
    // nothing.
    if (scalar == 0 || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(scalar);
}

// The character a reference names ("amp", "#65", "#x41"), if it names one a
// text can hold, as UTF-8.
std::optional<std::string> referencedText(std::string_view name) {
    // Only these five names are entities; any other name must be numeric.
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    const auto scalar = referencedCharacter(name);
    if (!scalar) return std::nullopt;
    std::string character;
    Text::appendUtf8(character, *scalar);
    return character;
}

// The word is in the machine's own byte order, as the constexpr overload builds its words, so the
// two compare alike on any endianness.
std::uint32_t fourBytes(const char* bytes) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

constexpr std::uint32_t fourBytes(char a, char b, char c, char d) {
    return std::bit_cast<std::uint32_t>(std::array<char, 4>{a, b, c, d});
}

}  // namespace

Error malformed(std::string message) { return Error{ErrorCode::parseFailed, std::move(message)}; }

Result<std::optional<std::string>> bytesOfInstruction(std::string_view instruction) {
    const auto targetEnd = static_cast<std::size_t>(
        std::find_if(instruction.begin(), instruction.end(), isXmlSpace) - instruction.begin());
    // Another target is not this instruction: an empty optional, not an error.
    if (instruction.substr(0, targetEnd) != bytesInstruction) return std::optional<std::string>();
    const std::string_view digits = trimmed(instruction.substr(targetEnd));
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    // Digits are taken in pairs, so "abc" decodes "ab", leaves the "c" unread and fails the length
    // check below.
    for (std::size_t at = 0; at + 1 < digits.size(); at += 2) {
        const int high = Text::hexDigitValue(digits[at]);
        const int low = Text::hexDigitValue(digits[at + 1]);
        if (high < 0 || low < 0) break;
        bytes += static_cast<char>(high << 4 | low);
    }
    // An instruction with no digits is refused as well.
    if (digits.empty() || bytes.size() * 2 != digits.size()) {
        return malformed("A text holds a <?" + std::string(bytesInstruction) + "?> whose bytes are not hexadecimal.");
    }
    return std::optional(std::move(bytes));
}

// Each reference is longer than what it writes: "&amp;" is 5 bytes for 1 and "&#x10000;" 9 bytes
// for 4, so out never passes in and memmove lets the two share a buffer.
Result<Resolution> resolveReferences(const char* in, const char* const runEnd, char* out, bool runGoesOn) {
    // How far from runEnd an "&" must be for its reference to be read here.
    const auto wholeWithin = [&](const char* ampersand) {
        // 14 bytes is "&", a name of up to 12 and ";", so any reference starting this far from
        // runEnd lies wholly in the run.
        return !runGoesOn || runEnd - ampersand >= static_cast<std::ptrdiff_t>(longestReferenceName + 2);
    };
    while (in < runEnd) {
        if (*in != '&') {
            const auto* ampersand = static_cast<const char*>(std::memchr(in, '&', static_cast<std::size_t>(runEnd - in)));
            const char* plainEnd = ampersand ? ampersand : runEnd;
            std::memmove(out, in, static_cast<std::size_t>(plainEnd - in));
            out += plainEnd - in;
            in = plainEnd;
            continue;
        }
        // Markup escaped whole is one reference after another: the three the
        // writer writes are read without a search, one after another.
        constexpr std::uint32_t amp = fourBytes('a', 'm', 'p', ';');
        // The mask keeps the first three bytes in memory order, so "lt;" and "gt;" match whatever
        // byte follows the ";".
        constexpr std::uint32_t firstThree = fourBytes('\xFF', '\xFF', '\xFF', '\0');
        constexpr std::uint32_t lt = fourBytes('l', 't', ';', '\0');
        constexpr std::uint32_t gt = fourBytes('g', 't', ';', '\0');
        if (runEnd - in >= 4) {
            const char* const lastWithFourAfter = runEnd - 4;
            // Each pass reads one whole reference as a single word, with no search for its ";".
            while (in <= lastWithFourAfter && wholeWithin(in)) {
                const std::uint32_t name = fourBytes(in + 1);
                if (name == amp) {
                    *out++ = '&';
                    in += 5;
                } else if ((name & firstThree) == lt) {
                    *out++ = '<';
                    in += 4;
                } else if ((name & firstThree) == gt) {
                    *out++ = '>';
                    in += 4;
                } else {
                    break;
                }
                // Plain text after a reference goes back to the memchr path above.
                if (*in != '&') break;
            }
        }
        if (in == runEnd || *in != '&') continue;
        // The reference is left wholly unread; the caller resumes at `in` with more of the run.
        if (!wholeWithin(in)) return Resolution{in, out};
        ++in;
        // Looked for only this far: a stray "&" must not send every later
        // one scanning the rest of the text for its ";".
        const std::string_view rest(in, std::min(static_cast<std::size_t>(runEnd - in), longestReferenceName + 1));
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos) return malformed("A text holds an \"&\" that starts no reference.");
        const auto character = referencedText(rest.substr(0, semicolon));
        if (!character) {
            return malformed("A text refers to \"&" + std::string(rest.substr(0, semicolon)) +
                             ";\", which names no character it may hold.");
        }
        // "&#x41;" writes one byte, "A", and moves `in` past all six.
        std::memcpy(out, character->data(), character->size());
        out += character->size();
        in += semicolon + 1;
    }
    return Resolution{in, out};
}

std::int64_t integerOf(std::string_view text) {
    // Leading "+" or "-" is taken off here and applied below by two's complement.
    std::string digits(trimmed(text));
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.erase(0, 1);
    // Base 0 reads "0x10" as 16 and "010" as 8; text that does not read gives 0.
    const std::uint64_t magnitude = std::strtoull(digits.c_str(), nullptr, 0);
    // "-5" has magnitude 5, and 0 - 5 wraps to 2^64 - 5, which casts to -5.
    return static_cast<std::int64_t>(negative ? std::uint64_t{0} - magnitude : magnitude);
}

double realOf(std::string_view text) {
    // The "C" locale keeps "." the decimal point whatever locale the process has; it is made once
    // and shared by every call.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string digits(trimmed(text));
    return strtod_l(digits.c_str(), nullptr, classic);
}

Result<Date> dateOf(std::string_view text) {
    // Whole seconds in UTC, the only form a property list holds.
    const std::string_view stamp = trimmed(text);
    // "2001-01-01T00:00:00Z" is exactly 20 characters; any other length or zone is refused before
    // parsing.
    auto date = stamp.size() == 20 && stamp.back() == 'Z' ? Iso8601::parse(stamp) : Result<Date>(Error{});
    if (!date) return malformed("A <date> does not read: \"" + std::string(stamp.substr(0, 40)) + "\".");
    return date;
}

Result<Data> dataOf(std::string_view text) {
    // Every byte outside the 64 letters maps to -1.
    static const std::array<std::int8_t, 256> sextets = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t index = 0; index < alphabet.size(); ++index) {
            table[static_cast<unsigned char>(alphabet[index])] = static_cast<std::int8_t>(index);
        }
        return table;
    }();
    Data bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int held = 0;
    bool padded = false;
    for (const char c : text) {
        if (isXmlSpace(c)) continue;
        // Once an "=" is seen, only white space and more "=" may follow.
        if (c == '=') {
            padded = true;
            continue;
        }
        const std::int8_t sextet = sextets[static_cast<unsigned char>(c)];
        if (sextet < 0 || padded) return malformed("A <data> holds what is not Base64.");
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        if (++held == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            held = 0;
        }
    }
    // The last group's two or three letters carry one or two bytes.
    if (held == 1) return malformed("A <data> ends in the middle of a byte.");
    // "QQ==" leaves held 2 and group 16 << 6 | 16 = 1040; its top eight of twelve bits, 1040 >> 4,
    // is 65, "A".
    if (held >= 2) bytes.push_back(static_cast<std::uint8_t>(group >> (held == 2 ? 4 : 10)));
    // Of three letters' 18 bits, the second byte is bits 2 to 9; the cast drops the bits above.
    if (held == 3) bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    return bytes;
}

}  // namespace tallowmere::platform::xml_property_list
