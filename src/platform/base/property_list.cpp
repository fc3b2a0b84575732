#include "platform/base/property_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <plist/plist.h>

#include "platform/base/binary_property_list_reader.h"
#include "platform/base/byte_buffer.h"
#include "platform/base/text.h"
#include "platform/base/xml_property_list_reader.h"
#include "platform/base/xml_property_list_writer.h"

namespace tallowmere::platform::PropertyList {

namespace {

// libplist recurses while building and freeing a binary list.
constexpr int maximumDepth = 512;

constexpr std::string_view binaryMagic = "bplist00";

Error parseError(std::string message) { return Error{ErrorCode::parseFailed, std::move(message)}; }

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// --- PropertyValue to libplist ----------------------------------------------

// Eight bytes at a time: a start sizes every text it restores, megabytes of
// a pasted page among them.
bool isAscii(std::string_view text) {
    std::uint64_t highBits = 0;
    std::size_t index = 0;
    for (; index + sizeof highBits <= text.size(); index += sizeof highBits) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + index, sizeof word);
        highBits |= word;
    }
    for (; index < text.size(); ++index) highBits |= static_cast<unsigned char>(text[index]);
    return (highBits & 0x8080808080808080) == 0;
}

// What a binary list keeps as it is.
bool isBinaryText(std::string_view text) {
    return text.find('\0') == std::string_view::npos && (isAscii(text) || Text::isValidUtf8(text));
}

// A binary list holds text as ASCII or UTF-16 and libplist takes it as a
// C string: bytes that are not UTF-8 and U+0000 go in as U+FFFD.
std::string binaryText(const std::string& text) {
    if (isBinaryText(text)) return text;
    std::string repaired = Text::repairUtf8(text);
    if (repaired.find('\0') == std::string::npos) return repaired;
    std::string stored;
    stored.reserve(repaired.size());
    for (const char c : repaired) c == '\0' ? stored.append("\xEF\xBF\xBD") : stored.append(1, c);
    return stored;
}

Result<PlistPointer> build(const PropertyValue& value, int depth) {
    if (depth > maximumDepth) return Error{ErrorCode::invalidArgument, "The value is nested too deeply to write."};
    switch (value.type()) {
    case PropertyType::string:
        return PlistPointer(plist_new_string(binaryText(*value.asString()).c_str()));
    case PropertyType::integer:
        return PlistPointer(plist_new_uint(static_cast<std::uint64_t>(*value.asInteger())));
    case PropertyType::real:
        return PlistPointer(plist_new_real(*value.asReal()));
    case PropertyType::boolean:
        return PlistPointer(plist_new_bool(*value.asBoolean() ? 1 : 0));
    case PropertyType::date: {
        if (!isStorableDate(*value.asDate())) {
            return Error{ErrorCode::invalidArgument, "The date is outside the range a property list can hold."};
        }
        const double interval = value.asDate()->timeIntervalSinceReferenceDate();
        double whole = std::floor(interval);
        double micro = std::round((interval - whole) * 1e6);
        if (micro >= 1e6) {
            whole += 1;
            micro = 0;
        }
        return PlistPointer(plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(micro)));
    }
    case PropertyType::data: {
        const Data& bytes = *value.asData();
        return PlistPointer(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case PropertyType::array: {
        PlistPointer array(plist_new_array());
        for (const PropertyValue& item : *value.asArray()) {
            auto node = build(item, depth + 1);
            if (!node) return node.error();
            plist_array_append_item(array.get(), node->release());
        }
        return array;
    }
    case PropertyType::dictionary: {
        PlistPointer dictionary(plist_new_dict());
        for (const auto& [key, item] : *value.asDictionary()) {
            if (key.find('\0') != std::string::npos) {
                return Error{ErrorCode::invalidArgument, "A property-list key cannot contain U+0000."};
            }
            auto node = build(item, depth + 1);
            if (!node) return node.error();
            plist_dict_set_item(dictionary.get(), binaryText(key).c_str(), node->release());
        }
        return dictionary;
    }
    }
    return Error{ErrorCode::internal, "Unknown property type."};
}

}  // namespace

std::optional<PropertyListFormat> detectFormat(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(binaryMagic)) return PropertyListFormat::binary;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (text.substr(first).starts_with("<") ||
                                            text.starts_with("\xEF\xBB\xBF<"))) {
        return PropertyListFormat::xml;
    }
    return std::nullopt;
}

Result<PropertyValue> read(std::span<const std::uint8_t> bytes) {
    const auto format = detectFormat(bytes);
    if (!format) return parseError("The data is not a property list.");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return parseError("The property list is too large.");
    }
    // libplist's XML reader takes time quadratic in the references a text
    // holds, and its binary reader copies every text twice; these are linear
    // and copy once.
    if (*format == PropertyListFormat::xml) {
        return readXmlPropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return readBinaryPropertyList(bytes);
}

Result<PropertyValue> read(std::string_view bytes) {
    return read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<PropertyValue> read(const ByteSource& source, std::size_t expectedSize) {
    // The first bytes tell the format.
    ByteBuffer bytes;
    bytes.resize(64);
    std::size_t held = 0;
    const auto readMore = [&]() -> Result<bool> {
        if (held == bytes.size()) bytes.resize(held * 2);
        auto count = source(std::span(bytes.data() + held, bytes.size() - held));
        if (!count) return count.error();
        held += *count;
        return *count > 0;
    };
    while (held < 64) {
        auto more = readMore();
        if (!more) return more.error();
        if (!*more) break;
    }
    const std::span<const std::uint8_t> start(reinterpret_cast<const std::uint8_t*>(bytes.data()), held);
    const auto format = detectFormat(start);
    if (format == PropertyListFormat::binary) {
        bytes.resize(std::max(expectedSize + 1, held));
        for (;;) {
            auto more = readMore();
            if (!more) return more.error();
            if (!*more) break;
        }
        return read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), held));
    }
    // Leading white space longer than what was looked at is the XML
    // reader's to judge.
    const bool onlySpace = std::string_view(bytes.data(), held).find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (!format && !(onlySpace && held == 64)) return parseError("The data is not a property list.");
    const ByteSource rest = [&, given = std::size_t{0}](std::span<char> into) mutable -> Result<std::size_t> {
        if (given == held) return source(into);
        const std::size_t count = std::min(into.size(), held - given);
        std::memcpy(into.data(), bytes.data() + given, count);
        given += count;
        return count;
    };
    return readXmlPropertyList(rest, expectedSize);
}

Result<Data> write(const PropertyValue& value, PropertyListFormat format) {
    if (format == PropertyListFormat::xml) return writeXmlPropertyList(value);
    auto root = build(value, 1);
    if (!root) return root.error();
    char* output = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root->get(), &output, &length);
    if (!output) return Error{ErrorCode::internal, "The property list could not be serialised."};
    Data bytes(output, output + length);
    plist_to_bin_free(output);
    return bytes;
}

namespace {

// Each object: a marker, a count of up to nine bytes, an offset-table entry
// and one reference to it, each of at most eight bytes. Shared objects are
// stored once, so counting one object a reference is never too few.
constexpr std::size_t boundPerObject = 1 + 9 + 8 + 8;

}  // namespace

bool binaryKeepsTexts(const PropertyValue& value) {
    if (const auto* text = value.asString()) return isBinaryText(*text);
    if (const auto* array = value.asArray()) {
        return std::all_of(array->begin(), array->end(), [](const PropertyValue& item) { return binaryKeepsTexts(item); });
    }
    if (const auto* dictionary = value.asDictionary()) {
        return std::all_of(dictionary->begin(), dictionary->end(), [](const auto& entry) {
            return isBinaryText(entry.first) && binaryKeepsTexts(entry.second);
        });
    }
    return true;
}

std::size_t binarySizeBound(std::string_view key) {
    // ASCII stays one byte a character; anything else becomes UTF-16, at
    // most two bytes for each byte of UTF-8 (U+FFFD for a stray byte or a
    // U+0000).
    return boundPerObject + (isAscii(key) && key.find('\0') == std::string_view::npos ? key.size() : 2 * key.size());
}

std::size_t binarySizeBound(const PropertyValue& value) {
    if (const auto* text = value.asString()) return binarySizeBound(std::string_view(*text));
    if (const auto* data = value.asData()) return boundPerObject + data->size();
    if (const auto* array = value.asArray()) {
        std::size_t bound = boundPerObject;
        for (const auto& element : *array) bound += binarySizeBound(element);
        return bound;
    }
    if (const auto* dictionary = value.asDictionary()) {
        std::size_t bound = boundPerObject;
        for (const auto& [key, element] : *dictionary) {
            bound += binarySizeBound(std::string_view(key)) + binarySizeBound(element);
        }
        return bound;
    }
    // An integer of up to sixteen bytes, a real or a date of eight, a
    // Boolean in its marker.
    return boundPerObject + 16;
}

}  // namespace tallowmere::platform::PropertyList
