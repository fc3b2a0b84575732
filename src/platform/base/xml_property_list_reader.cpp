#include "platform/base/xml_property_list_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <locale.h>

#include "platform/base/huge_pages.h"
#include "platform/base/iso8601.h"
#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

// Deeper lists are refused, as the binary reader refuses them: reading a
// value recurses once per level.
constexpr int deepestNesting = 512;
// The longest reference read: "&#x10FFFF;", "&#1114111;", "&apos;", with
// room for leading zeros.
constexpr std::size_t longestReferenceName = 12;

Error malformed(std::string message) { return Error{ErrorCode::parseFailed, std::move(message)}; }

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isNameCharacter(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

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

std::uint32_t fourBytes(const char* bytes) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

constexpr std::uint32_t fourBytes(char a, char b, char c, char d) {
    return std::bit_cast<std::uint32_t>(std::array<char, 4>{a, b, c, d});
}

// Resolves the references of [in, runEnd) into `out` (at or before `in`)
// and gives where the resolved text ends. A reference is always longer than
// the character it names ("&#65536;" is four bytes of UTF-8), so the text
// only shrinks. `runEnd` is the "<" that ends the run, so the four bytes
// after an "&" may be read whenever the "&" is four before it.
Result<char*> resolveReferences(const char* in, const char* const runEnd, char* out) {
    while (in < runEnd) {
        if (*in != '&') {
            const auto* ampersand = static_cast<const char*>(std::memchr(in, '&', static_cast<std::size_t>(runEnd - in)));
            const char* plainEnd = ampersand ? ampersand : runEnd;
            if (out != in) std::memmove(out, in, static_cast<std::size_t>(plainEnd - in));
            out += plainEnd - in;
            in = plainEnd;
            continue;
        }
        // Markup escaped whole is one reference after another: the three the
        // writer writes are read without a search, one after another.
        constexpr std::uint32_t amp = fourBytes('a', 'm', 'p', ';');
        constexpr std::uint32_t firstThree = fourBytes('\xFF', '\xFF', '\xFF', '\0');
        constexpr std::uint32_t lt = fourBytes('l', 't', ';', '\0');
        constexpr std::uint32_t gt = fourBytes('g', 't', ';', '\0');
        if (runEnd - in >= 4) {
            const char* const lastWithFourAfter = runEnd - 4;
            while (in <= lastWithFourAfter) {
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
                // (`runEnd` holds the "<", so may be read.)
                if (*in != '&') break;
            }
        }
        if (*in != '&') continue;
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
        std::memcpy(out, character->data(), character->size());
        out += character->size();
        in += semicolon + 1;
    }
    return out;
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

// One pass over the list's text, in place: markup is found with memchr, a
// text's references are resolved as it is read, and a text is copied once,
// into its value. Only the XML a property list is written in is read (no
// entity is declared or expanded); anything else is refused.
class Reader {
public:
    explicit Reader(std::span<char> text) : start_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

    Result<PropertyValue> document() {
        if (startsWith("\xEF\xBB\xBF")) at_ += 3;
        if (auto prolog = skipMisc(true); !prolog) return prolog.error();
        if (at_ == end_) return malformed("The XML property list holds no value.");
        auto root = openTag();
        if (!root) return root.error();
        auto value = root->name == "plist" ? plistContent(*root) : valueOf(*root, 1);
        if (!value) return value;
        if (auto epilogue = skipMisc(false); !epilogue) return epilogue.error();
        if (at_ != end_) return damaged("something follows the root element");
        return value;
    }

private:
    struct Tag {
        std::string_view name;
        bool empty = false;  // <name/>
    };
    // What follows a "<" in an element's content.
    enum class Markup { endTag, element, cdata, skipped };

    char* const start_;
    char* at_;
    char* const end_;

    Error damaged(std::string_view what) const {
        return malformed("The XML property list is damaged at byte " + std::to_string(at_ - start_) + ": " +
                         std::string(what) + ".");
    }

    bool startsWith(std::string_view text) const {
        return static_cast<std::size_t>(end_ - at_) >= text.size() && std::memcmp(at_, text.data(), text.size()) == 0;
    }

    // At `opening`: moves past it and past the next `closing`; false (and
    // at the end) without one.
    bool skipPast(std::string_view opening, std::string_view closing) {
        at_ += opening.size();
        const std::string_view rest(at_, static_cast<std::size_t>(end_ - at_));
        const std::size_t found = rest.find(closing);
        at_ = found == std::string_view::npos ? end_ : at_ + found + closing.size();
        return found != std::string_view::npos;
    }

    // At "<?": moves past the processing instruction, which is left out.
    Result<void> skipProcessingInstruction() {
        if (at_ + 2 == end_ || !isNameStart(at_[2])) return damaged("a processing instruction has no target");
        if (!skipPast("<?", "?>")) return damaged("a processing instruction is not closed");
        return {};
    }

    // At a quote: moves past the quoted text; false without its end.
    bool skipQuoted() {
        auto* quote = static_cast<char*>(std::memchr(at_ + 1, *at_, static_cast<std::size_t>(end_ - at_ - 1)));
        at_ = quote ? quote + 1 : end_;
        return quote != nullptr;
    }

    void skipSpace() {
        while (at_ < end_ && isXmlSpace(*at_)) ++at_;
    }

    // Moves to the next "<"; false (and at the end) without one.
    bool toNextMarkup() {
        auto* next = static_cast<char*>(std::memchr(at_, '<', static_cast<std::size_t>(end_ - at_)));
        at_ = next ? next : end_;
        return next != nullptr;
    }

    // White space, comments and processing instructions before or after the
    // root, and before it the DOCTYPE.
    Result<void> skipMisc(bool beforeRoot) {
        for (;;) {
            skipSpace();
            if (at_ == end_) return {};
            if (startsWith("<?")) {
                if (auto skipped = skipProcessingInstruction(); !skipped) return skipped;
            } else if (startsWith("<!--")) {
                if (!skipPast("<!--", "-->")) return damaged("a comment is not closed");
            } else if (beforeRoot && startsWith("<!DOCTYPE")) {
                if (auto doctype = skipDoctype(); !doctype) return doctype;
            } else if (*at_ != '<' || !beforeRoot) {
                return beforeRoot ? damaged("text stands before the root element") : Result<void>{};
            } else {
                return {};
            }
        }
    }

    // Skipped unread, its internal subset too: no entity it declares is
    // ever expanded. What is no DOCTYPE's is refused.
    Result<void> skipDoctype() {
        at_ += std::string_view("<!DOCTYPE").size();
        for (;;) {
            if (at_ == end_) return damaged("the DOCTYPE is not closed");
            if (*at_ == '>' || *at_ == '[') break;
            if (*at_ == '<') return damaged("the DOCTYPE is not understood");
            if (*at_ != '"' && *at_ != '\'') {
                ++at_;
            } else if (!skipQuoted()) {
                return damaged("the DOCTYPE is not closed");
            }
        }
        if (*at_ == '[') {
            ++at_;
            if (auto subset = skipInternalSubset(); !subset) return subset;
            skipSpace();
        }
        if (at_ == end_ || *at_ != '>') return damaged("the DOCTYPE is not closed");
        ++at_;
        return {};
    }

    // The declarations, comments, processing instructions and parameter
    // entity references between "[" and "]", and the "]".
    Result<void> skipInternalSubset() {
        for (;;) {
            skipSpace();
            if (at_ == end_) return damaged("the DOCTYPE is not closed");
            if (*at_ == ']') {
                ++at_;
                return {};
            }
            if (startsWith("<!--")) {
                if (!skipPast("<!--", "-->")) return damaged("a comment is not closed");
            } else if (startsWith("<?")) {
                if (auto skipped = skipProcessingInstruction(); !skipped) return skipped;
            } else if (startsWith("<!") && at_ + 2 < end_ && isNameStart(at_[2])) {
                at_ += 2;
                while (at_ < end_ && *at_ != '>') {
                    if (*at_ == '<') return damaged("the DOCTYPE is not understood");
                    if (*at_ == '"' || *at_ == '\'') {
                        if (!skipQuoted()) return damaged("the DOCTYPE is not closed");
                    } else {
                        ++at_;
                    }
                }
                if (at_ == end_) return damaged("the DOCTYPE is not closed");
                ++at_;
            } else if (*at_ == '%') {
                ++at_;
                if (name().empty() || at_ == end_ || *at_ != ';') return damaged("the DOCTYPE is not understood");
                ++at_;
            } else {
                return damaged("the DOCTYPE is not understood");
            }
        }
    }

    std::string_view name() {
        const char* first = at_;
        if (at_ < end_ && isNameStart(*at_)) {
            while (at_ < end_ && isNameCharacter(*at_)) ++at_;
        }
        return {first, static_cast<std::size_t>(at_ - first)};
    }

    // At the "<" of a start tag: its name, its attributes skipped.
    Result<Tag> openTag() {
        ++at_;
        Tag tag{name()};
        if (tag.name.empty()) return damaged("a tag has no name");
        for (;;) {
            const bool spaced = at_ < end_ && isXmlSpace(*at_);
            skipSpace();
            if (at_ == end_) return damaged("a start tag is not closed");
            if (*at_ == '>') {
                ++at_;
                return tag;
            }
            if (startsWith("/>")) {
                at_ += 2;
                tag.empty = true;
                return tag;
            }
            if (!spaced || name().empty()) return damaged("a start tag holds what is no attribute");
            skipSpace();
            if (at_ == end_ || *at_ != '=') return damaged("an attribute has no value");
            ++at_;
            skipSpace();
            if (at_ == end_ || (*at_ != '"' && *at_ != '\'')) return damaged("an attribute's value is not quoted");
            if (!skipQuoted()) return damaged("an attribute's value is not closed");
        }
    }

    // At "</": the end tag of `element`.
    Result<void> closeTag(std::string_view element) {
        at_ += 2;
        if (name() != element) return damaged("<" + std::string(element) + "> ends with another element's end tag");
        skipSpace();
        if (at_ == end_ || *at_ != '>') return damaged("an end tag is not closed");
        ++at_;
        return {};
    }

    // At a "<" in content: what it starts, past it unless an end tag or an
    // element; a CDATA section's text is then [cdataStart, at_ - 3).
    Result<Markup> markup(char*& cdataStart) {
        if (startsWith("</")) return Markup::endTag;
        if (startsWith("<!--")) {
            if (!skipPast("<!--", "-->")) return damaged("a comment is not closed");
            return Markup::skipped;
        }
        if (startsWith("<![CDATA[")) {
            cdataStart = at_ + std::string_view("<![CDATA[").size();
            if (!skipPast("<![CDATA[", "]]>")) return damaged("a CDATA section is not closed");
            return Markup::cdata;
        }
        if (startsWith("<?")) {
            if (auto skipped = skipProcessingInstruction(); !skipped) return skipped.error();
            return Markup::skipped;
        }
        if (startsWith("<!")) return damaged("an element holds a declaration");
        return Markup::element;
    }

    // The content of `tag` left out, checked as XML: what <true/> holds, and
    // what follows the value in <plist>.
    Result<void> skipContent(const Tag& tag, int depth) {
        if (tag.empty) return {};
        for (;;) {
            if (!toNextMarkup()) return damaged("<" + std::string(tag.name) + "> is not closed");
            char* cdata = nullptr;
            auto next = markup(cdata);
            if (!next) return next.error();
            if (*next == Markup::endTag) return closeTag(tag.name);
            if (*next != Markup::element) continue;
            if (depth >= deepestNesting) return malformed("The property list is nested too deeply.");
            auto inner = openTag();
            if (!inner) return inner.error();
            if (auto skipped = skipContent(*inner, depth + 1); !skipped) return skipped;
        }
    }

    // The text of `tag`, with its references resolved if `resolving`,
    // compacted where it lies (the text only shrinks, and nothing reads it
    // again), then copied once into its value. Comments between its runs
    // are left out, CDATA sections kept as they are.
    Result<std::string> textOf(const Tag& tag, bool resolving) {
        if (tag.empty) return std::string();
        char* const first = at_;
        char* out = at_;
        for (;;) {
            char* const run = at_;
            if (!toNextMarkup()) return damaged("<" + std::string(tag.name) + "> is not closed");
            if (resolving) {
                auto resolved = resolveReferences(run, at_, out);
                if (!resolved) return resolved.error();
                out = *resolved;
            } else {
                if (out != run) std::memmove(out, run, static_cast<std::size_t>(at_ - run));
                out += at_ - run;
            }
            char* cdata = nullptr;
            auto next = markup(cdata);
            if (!next) return next.error();
            if (*next == Markup::cdata) {
                const std::size_t length = static_cast<std::size_t>(at_ - 3 - cdata);
                std::memmove(out, cdata, length);
                out += length;
            } else if (*next == Markup::element) {
                ++at_;
                return malformed("<" + std::string(tag.name) + "> holds an element, <" + std::string(name()) + ">.");
            } else if (*next == Markup::endTag) {
                if (auto closed = closeTag(tag.name); !closed) return closed.error();
                break;
            }
        }
        // Memory a long text's allocation does not need is never touched,
        // and a start pays for first touches more than for anything else.
        std::string text;
        text.reserve(static_cast<std::size_t>(out - first));
        adviseHugePages(text.data(), text.capacity());
        text.append(first, out);
        return text;
    }

    // The elements `tag` holds, each handed to `visit`; text between them
    // may only be white space.
    template <typename Visit>
    Result<void> forEachElement(const Tag& tag, Visit visit) {
        if (tag.empty) return {};
        for (;;) {
            const char* run = at_;
            if (!toNextMarkup()) return damaged("<" + std::string(tag.name) + "> is not closed");
            const auto textOutside = [&] {
                return malformed("<" + std::string(tag.name) + "> holds text outside its values.");
            };
            if (!std::all_of(run, static_cast<const char*>(at_), isXmlSpace)) return textOutside();
            char* cdata = nullptr;
            auto next = markup(cdata);
            if (!next) return next.error();
            if (*next == Markup::cdata) return textOutside();
            if (*next == Markup::endTag) return closeTag(tag.name);
            if (*next != Markup::element) continue;
            auto child = openTag();
            if (!child) return child.error();
            if (auto visited = visit(*child); !visited) return visited;
        }
    }

    Result<PropertyValue> arrayOf(const Tag& tag, int depth) {
        PropertyValue::Array array;
        auto read = forEachElement(tag, [&](const Tag& child) -> Result<void> {
            auto item = valueOf(child, depth + 1);
            if (!item) return item.error();
            array.push_back(std::move(item).value());
            return {};
        });
        if (!read) return read.error();
        return PropertyValue(std::move(array));
    }

    Result<PropertyValue> dictionaryOf(const Tag& tag, int depth) {
        PropertyValue::Dictionary dictionary;
        std::optional<std::string> key;
        auto read = forEachElement(tag, [&](const Tag& child) -> Result<void> {
            if (child.name == "key") {
                if (key) return malformed("A <key> follows the <key> \"" + *key + "\", which has no value.");
                auto name = textOf(child, true);
                if (!name) return name.error();
                key = std::move(name).value();
                return {};
            }
            if (!key) return malformed("A dictionary holds a <" + std::string(child.name) + "> without a <key>.");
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

    // The value `tag` starts (its start tag read), to the end of its end tag.
    Result<PropertyValue> valueOf(const Tag& tag, int depth) {
        if (depth > deepestNesting) return malformed("The property list is nested too deeply.");
        const std::string_view name = tag.name;
        if (name == "dict") return dictionaryOf(tag, depth);
        if (name == "array") return arrayOf(tag, depth);
        if (name == "true" || name == "false") {
            if (auto skipped = skipContent(tag, depth); !skipped) return skipped.error();
            return PropertyValue(name == "true");
        }
        const bool isString = name == "string";
        if (!isString && name != "integer" && name != "real" && name != "date" && name != "data") {
            return malformed("A property list holds an unknown element, <" + std::string(name.substr(0, 40)) + ">.");
        }
        auto text = textOf(tag, isString);
        if (!text) return text.error();
        if (isString) return PropertyValue(std::move(text).value());
        if (name == "integer") return PropertyValue(integerOf(*text));
        if (name == "real") return PropertyValue(realOf(*text));
        if (name == "date") {
            auto date = dateOf(*text);
            if (!date) return date.error();
            return PropertyValue(*date);
        }
        auto bytes = dataOf(*text);
        if (!bytes) return bytes.error();
        return PropertyValue(std::move(bytes).value());
    }

    // The first element <plist> holds is the list's value; what follows it
    // there is left out, as it always was.
    Result<PropertyValue> plistContent(const Tag& plist) {
        if (!plist.empty) {
            for (;;) {
                if (!toNextMarkup()) return damaged("<plist> is not closed");
                char* cdata = nullptr;
                auto next = markup(cdata);
                if (!next) return next.error();
                if (*next == Markup::endTag) break;
                if (*next != Markup::element) continue;
                auto tag = openTag();
                if (!tag) return tag.error();
                auto value = valueOf(*tag, 1);
                if (!value) return value;
                if (auto rest = skipContent(plist, 1); !rest) return rest.error();
                return value;
            }
        }
        return malformed("The property list is empty.");
    }
};

// XML cannot hold U+0000.
std::optional<Error> holdsNul(std::string_view text) {
    if (text.find('\0') == std::string_view::npos) return std::nullopt;
    return malformed("The XML property list contains U+0000.");
}

}  // namespace

Result<PropertyValue> readXmlPropertyList(std::string_view text) {
    // Read in a copy of its own: reading resolves texts where they lie.
    const auto copy = std::make_unique_for_overwrite<char[]>(text.size());
    if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
    return readXmlPropertyListInPlace(std::span(copy.get(), text.size()));
}

Result<PropertyValue> readXmlPropertyListInPlace(std::span<char> text) {
    if (auto refused = holdsNul(std::string_view(text.data(), text.size()))) return *refused;
    return Reader(text).document();
}

}  // namespace tallowmere::platform
