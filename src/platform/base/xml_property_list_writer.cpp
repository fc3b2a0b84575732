/*
 * Writes a property value as an XML property list. writeXmlPropertyList estimates the output size,
 * then an XmlWriter appends the header, walks the value recursively one element per line with one
 * tab per nesting level, and closes the plist. Strings and keys go through text(), which copies
 * what XML carries, turns "&", "<", ">" and carriage return into entities, and packs each stretch
 * of uncarriable characters into one bytes instruction in uppercase hexadecimal. Output owns the
 * growing buffer and hands it over by move at the end. The first error stops the walk, and only
 * that error is returned.
 */
#include "platform/base/xml_property_list_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "platform/base/base64.h"
#include "platform/base/iso8601.h"
#include "platform/base/text.h"
#include "platform/base/xml_property_list_texts.h"

namespace tallowmere::platform {

namespace {

// The reader refuses deeper lists, and writing recurses once per level.
constexpr int deepestWrittenNesting = 512;

// Written once before the root, which follows at depth 0 with no indentation.
constexpr std::string_view xmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// How each ASCII byte goes into a text.
enum class AsciiInText : std::uint8_t { plain, escaped, notXml };

// Built at compile time. Bytes below 0x20 other than tab and line feed cannot appear; carriage
// return and the three markup characters become entities. The zero-initialised rest, 0x20 up to
// 0x7F, stays plain.
constexpr std::array<AsciiInText, 128> asciiInXml = [] {
    std::array<AsciiInText, 128> kinds{};
    for (int byte = 0; byte < 0x20; ++byte) kinds[byte] = AsciiInText::notXml;
    kinds['\t'] = kinds['\n'] = AsciiInText::plain;
    kinds['\r'] = kinds['&'] = kinds['<'] = kinds['>'] = AsciiInText::escaped;
    return kinds;
}();

// Only reached for bytes asciiInXml marks escaped, so the default case is the carriage return.
std::string_view xmlEntityOf(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return "&#13;";
    }
}

// The character at `at` (one ill-formed piece of UTF-8 counts as one), and
// whether XML 1.0 carries it: not a control character but tab, line feed
// and carriage return, not U+FFFE or U+FFFF, nor what is not UTF-8.
struct Piece {
    std::size_t length;
    bool carried;
};

// For non-ASCII, a length of 0 marks an ill-formed piece, and its byte count comes back in
// illFormed, so the whole piece goes into hexadecimal at once. U+FFFE and U+FFFF encode as EF BF
// BE and EF BF BF, which the check on the third byte catches.
Piece pieceAt(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return {1, asciiInXml[byte] != AsciiInText::notXml};
    std::size_t illFormed = 0;
    const std::size_t length = Text::utf8CharacterLength(text, at, illFormed);
    if (length == 0) return {illFormed, false};
    const bool nonCharacter =
        length == 3 && byte == 0xEF && text[at + 1] == '\xBF' && static_cast<unsigned char>(text[at + 2]) >= 0xBE;
    return {length, !nonCharacter};
}

// About what `value` takes written, markup and indentation included.
std::size_t estimatedSize(const PropertyValue& value) {
    // Base64 takes four characters per three bytes, and one byte per 16 covers line breaks and
    // tabs: 300 bytes of data estimate 32 + 400 + 18 = 450.
    constexpr std::size_t perElement = 32;
    if (const auto* text = value.asString()) return perElement + text->size();
    if (const auto* data = value.asData()) return perElement + data->size() / 3 * 4 + data->size() / 16;
    std::size_t size = perElement;
    if (const auto* array = value.asArray()) {
        for (const auto& item : *array) size += estimatedSize(item);
    } else if (const auto* dictionary = value.asDictionary()) {
        for (const auto& [key, item] : *dictionary) size += perElement + key.size() + estimatedSize(item);
    }
    return size;
}

// Bytes written straight where the list ends up, with no copy at its end.
class Output {
public:
    // Reserving the estimate up front keeps appends from reallocating in the common case.
    explicit Output(std::size_t room) { bytes_.reserve(room); }
    Output& operator+=(std::string_view text) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
        bytes_.insert(bytes_.end(), first, first + text.size());
        return *this;
    }
    Output& operator+=(char c) {
        bytes_.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    void appendTabs(int count) { bytes_.insert(bytes_.end(), static_cast<std::size_t>(count), '\t'); }
    // Moves the buffer out; only document() calls it, as its last step.
    Data take() { return std::move(bytes_); }

private:
    Data bytes_;
};

class XmlWriter {
public:
    explicit XmlWriter(std::size_t room) : out_(room) {}

    // An error from value() leaves the partial output unused and is returned instead.
    Result<Data> document(const PropertyValue& root) {
        out_ += xmlHeader;
        if (auto written = value(root, 0); !written) return written.error();
        out_ += "</plist>\n";
        return out_.take();
    }

private:
    Output out_;

    void indent(int depth) { out_.appendTabs(depth); }

    void line(int depth, std::string_view text) {
        indent(depth);
        out_ += text;
        out_ += '\n';
    }

    // Content goes in unescaped, so callers pass only the texts of numbers and dates.
    void element(int depth, std::string_view name, std::string_view content) {
        indent(depth);
        ((((out_ += "<") += name) += ">") += content) += "</";
        (out_ += name) += ">\n";
    }

    // One pass, each run XML carries as it is copied whole.
    void text(std::string_view text) {
        // run marks the first byte not yet copied, and at scans ahead. "a\x01\x02b" copies "a",
        // writes "<?tallowmere-bytes 0102?>", then copies "b" at the end.
        std::size_t run = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (byte < 0x80 && asciiInXml[byte] == AsciiInText::plain) {
                ++at;
                continue;
            }
            if (byte < 0x80 && asciiInXml[byte] == AsciiInText::escaped) {
                (out_ += text.substr(run, at - run)) += xmlEntityOf(text[at]);
                // The escaped byte is skipped, since its entity already stands for it.
                run = ++at;
                continue;
            }
            Piece piece = pieceAt(text, at);
            if (piece.carried) {
                at += piece.length;
                continue;
            }
            // Every piece XML cannot carry that follows goes in the same
            // instruction.
            (((out_ += text.substr(run, at - run)) += "<?") += xml_property_list::bytesInstruction) += " ";
            // The loop condition computes piece for the next position, so the body uses that
            // piece's length; a carried piece or the end of the text closes the instruction.
            do {
                for (const char c : text.substr(at, piece.length)) {
                    // High nibble first, two digits per byte: 0x1E writes "1E".
                    static constexpr char digits[] = "0123456789ABCDEF";
                    out_ += digits[static_cast<unsigned char>(c) >> 4];
                    out_ += digits[static_cast<unsigned char>(c) & 0x0F];
                }
                at += piece.length;
            } while (at < text.size() && !(piece = pieceAt(text, at)).carried);
            out_ += "?>";
            run = at;
        }
        out_ += text.substr(run);
    }

    // Base64 in lines of 76 characters less eight for each tab before them,
    // with no more than eight tabs.
    void data(const Data& bytes, int depth) {
        line(depth, "<data>");
        const int tabs = std::min(depth, 8);
        // At depth 2 the lines are 60 characters wide. From depth 8 on they keep 8 tabs and 12
        // characters. Empty data writes no line between the tags.
        const std::size_t width = 76 - 8 * static_cast<std::size_t>(tabs);
        const std::string encoded = base64Encoded(bytes);
        for (std::size_t at = 0; at < encoded.size(); at += width) {
            line(tabs, std::string_view(encoded).substr(at, width));
        }
        line(depth, "</data>");
    }

    void real(double number, int depth) {
        // NaN and the infinities get fixed words before to_chars is reached.
        if (std::isnan(number)) return element(depth, "real", "nan");
        if (std::isinf(number)) return element(depth, "real", number > 0 ? "+infinity" : "-infinity");
        // The shortest text that reads back as the same number.
        std::array<char, 32> digits{};
        // to_chars with no format gives the shortest round-tripping text, for example "0.1" or
        // "1e+21"; 32 bytes hold any double's.
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        element(depth, "real", std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }

    // Depth counts from 0 at the root, so the deepest element written sits at depth 511.
    // Containers recurse at depth + 1 and pass the first error up unchanged.
    Result<void> value(const PropertyValue& value, int depth) {
        if (depth >= deepestWrittenNesting) {
            return Error{ErrorCode::invalidArgument, "The value is nested too deeply to write."};
        }
        switch (value.type()) {
        case PropertyType::string:
            indent(depth);
            out_ += "<string>";
            text(*value.asString());
            out_ += "</string>\n";
            return {};
        case PropertyType::integer: element(depth, "integer", std::to_string(*value.asInteger())); return {};
        case PropertyType::real: real(*value.asReal(), depth); return {};
        case PropertyType::boolean: line(depth, *value.asBoolean() ? "<true/>" : "<false/>"); return {};
        case PropertyType::date:
            // Checked before anything of the date is written, so a failure leaves no partial
            // element.
            if (!isStorableDate(*value.asDate())) {
                return Error{ErrorCode::invalidArgument, "The date is outside the range a property list can hold."};
            }
            element(depth, "date", Iso8601::format(*value.asDate()));
            return {};
        case PropertyType::data: data(*value.asData(), depth); return {};
        case PropertyType::array: {
            const auto& items = *value.asArray();
            // Empty containers are written as one self-closing tag.
            if (items.empty()) {
                line(depth, "<array/>");
                return {};
            }
            line(depth, "<array>");
            for (const PropertyValue& item : items) {
                if (auto written = this->value(item, depth + 1); !written) return written;
            }
            line(depth, "</array>");
            return {};
        }
        case PropertyType::dictionary: {
            const auto& entries = *value.asDictionary();
            if (entries.empty()) {
                line(depth, "<dict/>");
                return {};
            }
            line(depth, "<dict>");
            for (const auto& [key, item] : entries) {
                // Checked before the key is written; the key's other bytes go through text() like
                // any string.
                if (key.find('\0') != std::string::npos) {
                    return Error{ErrorCode::invalidArgument, "A property-list key cannot contain U+0000."};
                }
                indent(depth + 1);
                out_ += "<key>";
                text(key);
                out_ += "</key>\n";
                if (auto written = this->value(item, depth + 1); !written) return written;
            }
            line(depth, "</dict>");
            return {};
        }
        }
        // Reached only for a type outside the cases listed.
        return Error{ErrorCode::internal, "Unknown property type."};
    }
};

}  // namespace

bool isStorableDate(Date date) {
    const double interval = date.timeIntervalSinceReferenceDate();
    if (!std::isfinite(interval)) return false;
    // The binary format keeps microseconds, which may round up to the next second.
    const double whole = std::floor(interval) + (std::round((interval - std::floor(interval)) * 1e6) >= 1e6 ? 1 : 0);
    return whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max();
}

Result<Data> writeXmlPropertyList(const PropertyValue& value) {
    // Room for escapes beside the estimate: one list grown step by step is
    // copied at every step.
    const std::size_t estimate = xmlHeader.size() + estimatedSize(value);
    // A quarter more than the estimate: 1000 estimated bytes reserve 1250.
    return XmlWriter(estimate + estimate / 4).document(value);
}

}  // namespace tallowmere::platform
