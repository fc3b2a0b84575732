// XML property lists arrive from disk (the configuration mirror): any bytes
// give a value or an error, a value read writes back as well-formed XML that
// reads again as the same, a list read in pieces (as a file is) reads as it
// does whole, and where libplist's reader, which stored lists were read
// with before, reads a small input too, both read the same value wherever
// the format says what it is.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include <plist/plist.h>

#include "platform/base/property_list.h"
#include "platform/base/text.h"
#include "platform/base/xml_property_list_reader.h"
#include "platform/base/xml_property_list_texts.h"

using namespace tallowmere::platform;

namespace {

// libplist's reader takes quadratic time; beyond this it only slows the run.
constexpr std::size_t comparedUpTo = 4096;
// libplist keeps a date in 32 bits of seconds around 2001.
constexpr double libplistDateRange = 2147483647.0;

// Whether every <data> in `text` holds base64 as the format has it: groups
// of four letters, "=" only to pad the last, white space between. Elsewhere
// the readers may differ: libplist drops a last group left unpadded
// ("<data>7E</data>"), which this reader reads as the byte it carries.
bool dataIsPadded(std::string_view text) {
    for (std::size_t at = text.find("<data"); at != std::string_view::npos; at = text.find("<data", at + 1)) {
        const std::size_t open = text.find('>', at);
        if (open == std::string_view::npos) return false;
        if (text[open - 1] == '/') continue;
        const std::size_t close = text.find('<', open);
        if (close == std::string_view::npos || text.substr(close, 7) != "</data>") return false;
        std::size_t letters = 0, padding = 0;
        for (const char c : text.substr(open + 1, close - open - 1)) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            const bool base64 = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
            if (c == '=') {
                ++padding;
            } else if (!base64 || padding > 0) {
                return false;
            }
            ++letters;
        }
        if (letters % 4 != 0 || padding > 2) return false;
    }
    return true;
}

// Whether `text` is made of characters XML 1.0 carries: UTF-8 without the
// control characters but tab, line feed and carriage return, U+FFFE and
// U+FFFF.
bool isXmlText(std::string_view text) {
    if (!Text::isValidUtf8(text)) return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return false;
        if (byte == 0xEF && text.substr(at + 1, 1) == "\xBF" && static_cast<unsigned char>(text[at + 2]) >= 0xBE) {
            return false;
        }
    }
    return true;
}

// Data are compared only where `compareData`.
bool sameValue(const PropertyValue& a, const PropertyValue& b, bool compareData = true) {
    if (a.type() != b.type()) return false;
    if (a.asData() && !compareData) return true;
    if (const auto real = a.asReal()) {
        const double other = *b.asReal();
        return *real == other || (std::isnan(*real) && std::isnan(other));
    }
    if (const auto date = a.asDate()) {
        const double seconds = date->timeIntervalSinceReferenceDate();
        return *date == *b.asDate() || std::fabs(seconds) > libplistDateRange;
    }
    if (const auto* array = a.asArray()) {
        const auto& other = *b.asArray();
        if (array->size() != other.size()) return false;
        for (std::size_t index = 0; index < array->size(); ++index) {
            if (!sameValue((*array)[index], other[index], compareData)) return false;
        }
        return true;
    }
    if (const auto* dictionary = a.asDictionary()) {
        const auto& other = *b.asDictionary();
        if (dictionary->size() != other.size()) return false;
        for (const auto& [key, value] : *dictionary) {
            const auto found = other.find(key);
            if (found == other.end() || !sameValue(value, found->second, compareData)) return false;
        }
        return true;
    }
    return a == b;
}

// What libplist's XML reader makes of `text`, by way of its binary writer
// and our binary reader.
Result<PropertyValue> readWithLibplist(std::string_view text) {
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &root);
    if (!root) return Error{ErrorCode::parseFailed, "libplist refused it"};
    char* binary = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    plist_free(root);
    if (!binary) return Error{ErrorCode::parseFailed, "libplist could not write it"};
    auto value = PropertyList::read(std::string_view(binary, length));
    plist_to_bin_free(binary);
    return value;
}

// `text` read from a source that gives at most `piece` bytes at a time.
Result<PropertyValue> readInPieces(std::string_view text, std::size_t piece) {
    std::size_t given = 0;
    const ByteSource source = [&](std::span<char> into) -> Result<std::size_t> {
        const std::size_t count = std::min({piece, into.size(), text.size() - given});
        std::memcpy(into.data(), text.data() + given, count);
        given += count;
        return count;
    };
    return readXmlPropertyList(source, text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = readXmlPropertyList(text);
    // Pieces of 1 to 8 bytes end the reader's window everywhere in turn.
    // The same value, or the same error; but read whole, U+0000 anywhere is
    // found before anything else, and in pieces only once it comes in.
    auto inPieces = readInPieces(text, 1 + size % 8);
    if (inPieces.ok() != value.ok()) std::abort();
    if (value && !sameValue(*inPieces, *value)) std::abort();
    if (!value && text.find('\0') == std::string_view::npos && inPieces.error().message != value.error().message) {
        std::abort();
    }
    if (value) {
        if (auto written = PropertyList::write(*value, PropertyListFormat::xml)) {
            const std::string_view xml(reinterpret_cast<const char*>(written->data()), written->size());
            if (!isXmlText(xml)) std::abort();
            auto again = readXmlPropertyList(xml);
            if (!again || !sameValue(*again, *value)) std::abort();
        }
    }
    // Compared on UTF-8 alone: libplist's binary writer, through which its
    // value comes back, mends other text. (U+0000 makes libplist abort; it
    // is refused here.) Nor where a text holds bytes XML cannot carry, in
    // the instruction only this reader reads.
    if (size <= comparedUpTo && value && Text::isValidUtf8(text) &&
        text.find(xml_property_list::bytesInstruction) == std::string_view::npos) {
        auto theirs = readWithLibplist(text);
        if (theirs && !sameValue(*value, *theirs, dataIsPadded(text))) std::abort();
    }
    return 0;
}
