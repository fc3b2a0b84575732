#include "platform/base/xml_property_list_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include <locale.h>
#include <pugixml.hpp>

#include "platform/base/huge_pages.h"
#include "platform/base/iso8601.h"
#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

// Deeper lists are refused, as the binary reader refuses them: reading and
// freeing a value recurses once per level.
constexpr int deepestNesting = 512;
// The longest reference read: "&#x10FFFF;", "&#1114111;", "&apos;", with
// room for leading zeros.
constexpr std::size_t longestReferenceName = 12;

Error malformed(std::string message) { return Error{ErrorCode::parseFailed, std::move(message)}; }

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The character a numeric reference names ("#65", "#x41"), if it names one
// a text can hold.
std::optional<char32_t> referencedCharacter(std::string_view name) {
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t scalar = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), scalar, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (scalar == 0 || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(scalar);
}

// The character a reference names ("amp", "#65", "#x41"), if it names one a
// text can hold, as UTF-8.
std::optional<std::string> referencedText(std::string_view name) {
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

// Resolves the references of `raw` where it lies, in one pass, and gives
// the resolved text's length: a reference is always longer than the
// character it names ("&#65536;" is four bytes of UTF-8), so the text only
// shrinks, and nothing but the text's own memory is touched.
Result<std::size_t> resolveReferencesInPlace(std::span<char> raw) {
    char* out = raw.data();
    const char* in = raw.data();
    const char* const end = raw.data() + raw.size();
    while (in < end) {
        if (*in != '&') {
            const auto* ampersand = static_cast<const char*>(std::memchr(in, '&', static_cast<std::size_t>(end - in)));
            const char* runEnd = ampersand ? ampersand : end;
            if (out != in) std::memmove(out, in, static_cast<std::size_t>(runEnd - in));
            out += runEnd - in;
            in = runEnd;
            continue;
        }
        // References one after another (markup escaped whole) are read
        // without a search between them.
        ++in;
        const auto left = static_cast<std::size_t>(end - in);
        // The three the writer writes, by far the most, without a search.
        if (left >= 4 && in[0] == 'a' && in[1] == 'm' && in[2] == 'p' && in[3] == ';') {
            *out++ = '&';
            in += 4;
            continue;
        }
        if (left >= 3 && (in[0] == 'l' || in[0] == 'g') && in[1] == 't' && in[2] == ';') {
            *out++ = in[0] == 'l' ? '<' : '>';
            in += 3;
            continue;
        }
        // Looked for only this far: a stray "&" must not send every later
        // one scanning the rest of the text for its ";".
        const std::string_view rest(in, std::min(left, longestReferenceName + 1));
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos) return malformed("A text holds an \"&\" that starts no reference.");
        const auto character = referencedText(rest.substr(0, semicolon));
        if (!character) {
            return malformed("A text refers to \"&" + std::string(rest.substr(0, semicolon)) +
                             ";\", which names no character it may hold.");
        }
        std::memcpy(out, character->data(), character->size());
        out += character->size();
        in += semicolon + 1;
    }
    return static_cast<std::size_t>(out - raw.data());
}

// Hands `piece` the runs of an element's text: its character data (with
// references resolved in a <string> or <key>, where the text lies, so an
// element's text is read once; numbers, dates and data are read as
// written, as they always were) and its CDATA sections as they are.
// Comments between them are left out.
template <typename Piece>
Result<void> forEachRun(const pugi::xml_node& element, bool resolvingReferences, Piece&& piece) {
    for (const pugi::xml_node& child : element.children()) {
        switch (child.type()) {
        case pugi::node_pcdata: {
            const std::string_view raw = child.value();
            if (!resolvingReferences || raw.empty()) {
                piece(raw);
                break;
            }
            // The parsed buffer holds the text, ours (read in place) or the
            // parser's own copy, and nothing reads it after this.
            auto length = resolveReferencesInPlace(std::span(const_cast<char*>(raw.data()), raw.size()));
            if (!length) return length.error();
            piece(raw.substr(0, *length));
            break;
        }
        case pugi::node_cdata: piece(child.value()); break;
        case pugi::node_element:
            return malformed("<" + std::string(element.name()) + "> holds an element, <" + child.name() + ">.");
        default: break;
        }
    }
    return {};
}

Result<std::string> textOf(const pugi::xml_node& element, bool resolvingReferences) {
    // Room for all of it at once (resolving only shortens it): memory a long
    // text does not fill is never touched, and a start pays for first
    // touches more than for anything else.
    std::size_t rawLength = 0;
    for (const pugi::xml_node& child : element.children()) rawLength += std::strlen(child.value());
    std::string text;
    text.reserve(rawLength);
    adviseHugePages(text.data(), text.capacity());
    if (auto read = forEachRun(element, resolvingReferences, [&](std::string_view run) { text += run; }); !read) {
        return read.error();
    }
    return text;
}

// As such lists were always read: a sign, then what the C library's
// strtoull reads (decimal, 0x hexadecimal, 0 octal), 64 bits taken as
// signed; what does not read is 0.
std::int64_t integerOf(std::string_view text) {
    std::string digits(trimmed(text));
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.erase(0, 1);
    const std::uint64_t magnitude = std::strtoull(digits.c_str(), nullptr, 0);
    return static_cast<std::int64_t>(negative ? std::uint64_t{0} - magnitude : magnitude);
}

double realOf(std::string_view text) {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string digits(trimmed(text));
    return strtod_l(digits.c_str(), nullptr, classic);
}

Result<Date> dateOf(std::string_view text) {
    // Whole seconds in UTC, the only form a property list holds.
    const std::string_view stamp = trimmed(text);
    auto date = stamp.size() == 20 && stamp.back() == 'Z' ? Iso8601::parse(stamp) : Result<Date>(Error{});
    if (!date) return malformed("A <date> does not read: \"" + std::string(stamp.substr(0, 40)) + "\".");
    return date;
}

Result<Data> dataOf(std::string_view text) {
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
    if (held >= 2) bytes.push_back(static_cast<std::uint8_t>(group >> (held == 2 ? 4 : 10)));
    if (held == 3) bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    return bytes;
}

bool isBlank(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata && trimmed(node.value()).empty();
}

Result<PropertyValue> valueOf(const pugi::xml_node& element, int depth);

// The elements of an array or dictionary: text between them may only be
// white space.
template <typename Visit>
Result<void> forEachElement(const pugi::xml_node& container, Visit visit) {
    for (const pugi::xml_node& child : container.children()) {
        if (child.type() == pugi::node_element) {
            if (auto visited = visit(child); !visited) return visited;
        } else if (child.type() == pugi::node_cdata || (child.type() == pugi::node_pcdata && !isBlank(child))) {
            return malformed("<" + std::string(container.name()) + "> holds text outside its values.");
        }
    }
    return {};
}

Result<PropertyValue> arrayOf(const pugi::xml_node& element, int depth) {
    PropertyValue::Array array;
    auto read = forEachElement(element, [&](const pugi::xml_node& child) -> Result<void> {
        auto item = valueOf(child, depth + 1);
        if (!item) return item.error();
        array.push_back(std::move(item).value());
        return {};
    });
    if (!read) return read.error();
    return PropertyValue(std::move(array));
}

Result<PropertyValue> dictionaryOf(const pugi::xml_node& element, int depth) {
    PropertyValue::Dictionary dictionary;
    std::optional<std::string> key;
    auto read = forEachElement(element, [&](const pugi::xml_node& child) -> Result<void> {
        if (std::strcmp(child.name(), "key") == 0) {
            if (key) return malformed("A <key> follows the <key> \"" + *key + "\", which has no value.");
            auto name = textOf(child, true);
            if (!name) return name.error();
            key = std::move(name).value();
            return {};
        }
        if (!key) return malformed("A dictionary holds a <" + std::string(child.name()) + "> without a <key>.");
        auto item = valueOf(child, depth + 1);
        if (!item) return item.error();
        // The last of equal keys wins.
        dictionary.insert_or_assign(std::move(*key), std::move(item).value());
        key.reset();
        return {};
    });
    if (!read) return read.error();
    return PropertyValue(std::move(dictionary));
}

Result<PropertyValue> valueOf(const pugi::xml_node& element, int depth) {
    if (depth > deepestNesting) return malformed("The property list is nested too deeply.");
    const std::string_view name = element.name();
    if (name == "dict") return dictionaryOf(element, depth);
    if (name == "array") return arrayOf(element, depth);
    if (name == "true" || name == "false") return PropertyValue(name == "true");
    const bool isString = name == "string";
    auto text = textOf(element, isString);
    if (!text) return text.error();
    if (isString) return PropertyValue(std::move(text).value());
    if (name == "integer") return PropertyValue(integerOf(*text));
    if (name == "real") return PropertyValue(realOf(*text));
    if (name == "date") {
        auto date = dateOf(*text);
        if (!date) return date.error();
        return PropertyValue(*date);
    }
    if (name == "data") {
        auto bytes = dataOf(*text);
        if (!bytes) return bytes.error();
        return PropertyValue(std::move(bytes).value());
    }
    return malformed("A property list holds an unknown element, <" + std::string(name.substr(0, 40)) + ">.");
}

// Text and CDATA as they are: no entities expanded (references are resolved
// above), no line ends changed, white space kept; the DOCTYPE, comments and
// processing instructions skipped.
constexpr unsigned parseOptions = pugi::parse_cdata | pugi::parse_ws_pcdata;

// XML cannot hold U+0000, and the parser would end a text there.
std::optional<Error> holdsNul(std::string_view text) {
    if (text.find('\0') == std::string_view::npos) return std::nullopt;
    return malformed("The XML property list contains U+0000.");
}

Result<PropertyValue> rootValue(const pugi::xml_document& document, const pugi::xml_parse_result& parsed) {
    if (!parsed) {
        return malformed(std::string("The XML property list is damaged at byte ") + std::to_string(parsed.offset) +
                         ": " + parsed.description());
    }
    pugi::xml_node root = document.document_element();
    if (!root) return malformed("The XML property list holds no value.");
    if (std::strcmp(root.name(), "plist") == 0) {
        root = root.find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
        if (!root) return malformed("The property list is empty.");
    }
    return valueOf(root, 1);
}

}  // namespace

Result<PropertyValue> readXmlPropertyList(std::string_view text) {
    if (auto refused = holdsNul(text)) return *refused;
    pugi::xml_document document;
    return rootValue(document, document.load_buffer(text.data(), text.size(), parseOptions, pugi::encoding_utf8));
}

Result<PropertyValue> readXmlPropertyListInPlace(std::span<char> text) {
    if (auto refused = holdsNul(std::string_view(text.data(), text.size()))) return *refused;
    pugi::xml_document document;
    return rootValue(document,
                     document.load_buffer_inplace(text.data(), text.size(), parseOptions, pugi::encoding_utf8));
}

}  // namespace tallowmere::platform
