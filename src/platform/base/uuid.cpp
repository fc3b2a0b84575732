/*
 * Makes random version 4 UUIDs, parses the 36-character hyphenated form and prints it. Random
 * bytes come from getrandom, and std::random_device takes over when that call fails for any reason
 * other than an interrupt. Parsing accepts upper- or lower-case hex, with hyphens only at the four
 * fixed positions. Printing always writes upper case, so lower-case input does not round-trip
 * character for character.
 */
#include "platform/base/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

// Hyphen indexes of the 8-4-4-4-12 layout.
constexpr std::array<std::size_t, 4> hyphenPositions = {8, 13, 18, 23};

bool isHyphenPosition(std::size_t index) {
    for (std::size_t position : hyphenPositions) {
        if (index == position) return true;
    }
    return false;
}

void fillRandom(Uuid::Bytes& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may fill fewer bytes than asked, so the loop resumes at `filled`; EINTR or a
        // zero count simply retries.
        const ssize_t count = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (count > 0) {
            filled += static_cast<std::size_t>(count);
        } else if (count < 0 && errno != EINTR) {
            // No getrandom (an old kernel or a sandbox): the library's
            // non-deterministic source still gives unpredictable identifiers.
            std::random_device device;
            for (; filled < bytes.size(); ++filled) bytes[filled] = static_cast<std::uint8_t>(device());
        }
    }
}

}  // namespace

Uuid Uuid::random() {
    Bytes bytes;
    fillRandom(bytes);
    // The low nibble of byte 6 is kept and its top nibble becomes 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (isHyphenPosition(index)) {
            if (text[index] != '-') return std::nullopt;
            continue;
        }
        const int value = Text::hexDigitValue(text[index]);
        if (value < 0) return std::nullopt;
        // Even nibbles fill a byte's high half: "a1" makes 0xA1.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t index = 0; index < bytes_.size(); ++index) {
        // A hyphen before bytes 4, 6, 8 and 10 lands at text indexes 8, 13, 18 and 23.
        if (index == 4 || index == 6 || index == 8 || index == 10) text += '-';
        text += digits[bytes_[index] >> 4];
        text += digits[bytes_[index] & 0x0F];
    }
    return text;
}

}  // namespace tallowmere::platform
