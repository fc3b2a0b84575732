#include "platform/base/xml_property_list_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/xml_property_list_texts.h"

namespace tallowmere::platform {

namespace {

using xml_property_list::dataOf;
using xml_property_list::dateOf;
using xml_property_list::integerOf;
using xml_property_list::isXmlSpace;
using xml_property_list::malformed;
using xml_property_list::realOf;
using xml_property_list::resolveReferences;

// Deeper lists are refused, as the binary reader refuses them: reading a
// value recurses once per level.
constexpr int deepestNesting = 512;

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isNameCharacter(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// One pass over the list's text: markup is found with memchr, and a text's
// references are resolved as it is copied, once, into its value. Only the
// XML a property list is written in is read (no entity is declared or
// expanded); anything else is refused.
//
// A list read from a source is read through a window of its bytes, so a
// large file is never held whole. Texts stream through the window. A piece
// of markup (a tag, a comment, a DOCTYPE) is parsed whole inside it: one the
// window's end cut short is parsed again from its start once more bytes are
// in, the window growing when the piece fills it.
class Reader {
public:
    explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()), ended_(true) {
        windowStart_ = at_;
    }

    Reader(const ByteSource& source, std::size_t expectedSize)
        : source_(&source), expectedSize_(expectedSize), window_(std::make_unique_for_overwrite<char[]>(firstWindow + 1)),
          windowCapacity_(firstWindow) {
        at_ = end_ = windowStart_ = window_.get();
        *window_.get() = '\0';
    }

    Result<PropertyValue> document() {
        auto value = readDocument();
        if (failure_) return *failure_;
        return value;
    }

private:
    struct Tag {
        std::string name;    // held: the window may move on before its end tag
        bool empty = false;  // <name/>
    };
    // What follows a "<" in an element's content.
    enum class Markup { endTag, element, cdata, instruction, skipped };

    static constexpr std::size_t firstWindow = 128 * 1024;
    static constexpr std::size_t resolvedSlice = 64 * 1024;
    // The farthest any markup looks ahead of where it stands ("<![CDATA[").
    static constexpr std::ptrdiff_t lookahead = 16;

    const ByteSource* source_ = nullptr;
    std::size_t expectedSize_ = 0;
    std::unique_ptr<char[]> window_;
    std::size_t windowCapacity_ = 0;
    // Bytes of the list that went before the window.
    std::size_t passed_ = 0;
    const char* windowStart_ = nullptr;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    // No byte is left to bring in.
    bool ended_ = false;
    // Why the source gave no more, when it failed.
    std::optional<Error> failure_;
    // An error was found where the window's end may have caused it.
    mutable bool cutShort_ = false;
    // Where a text's references are resolved before it is added to its value.
    std::unique_ptr<char[]> resolved_;

    Result<PropertyValue> readDocument() {
        ensure(3);
        if (startsWith("\xEF\xBB\xBF")) at_ += 3;
        if (auto prolog = skipMisc(true); !prolog) return prolog.error();
        if (at_ == end_) return malformed("The XML property list holds no value.");
        auto root = nextTag();
        if (!root) return root.error();
        auto value = root->name == "plist" ? plistContent(*root) : valueOf(*root, 1);
        if (!value) return value;
        if (auto epilogue = skipMisc(false); !epilogue) return epilogue.error();
        if (at_ != end_) return damaged("something follows the root element");
        return value;
    }

    // Brings in more of the list after what is left from at_, which moves to
    // the window's start; false when no more came.
    bool fill() {
        if (ended_) return false;
        const auto kept = static_cast<std::size_t>(end_ - at_);
        passed_ += static_cast<std::size_t>(at_ - windowStart_);
        if (kept == windowCapacity_) {
            windowCapacity_ *= 2;
            auto wider = std::make_unique_for_overwrite<char[]>(windowCapacity_ + 1);
            std::memcpy(wider.get(), at_, kept);
            window_ = std::move(wider);
        } else if (kept > 0) {
            std::memmove(window_.get(), at_, kept);
        }
        char* const window = window_.get();
        windowStart_ = at_ = window;
        end_ = window + kept;
        auto count = (*source_)(std::span(window + kept, windowCapacity_ - kept));
        if (count && *count > 0 && std::memchr(window + kept, '\0', *count)) {
            count = malformed("The XML property list contains U+0000.");
        }
        if (!count || *count == 0) {
            if (!count) failure_ = count.error();
            ended_ = true;
            return false;
        }
        end_ += *count;
        window[kept + *count] = '\0';  // a run cut at the end may read one byte past it
        return true;
    }

    // At least `count` bytes from at_ in the window, unless the list ends first.
    void ensure(std::ptrdiff_t count) {
        while (end_ - at_ < count && fill()) {
        }
    }

    bool more() { return at_ < end_ || fill(); }

    // Parses the markup at at_ whole: what the window's end cut short is
    // parsed again from its start with more of the list in.
    template <typename Parse>
    auto whole(Parse parse) -> decltype(parse()) {
        for (;;) {
            ensure(lookahead);
            const char* const start = at_;
            cutShort_ = false;
            auto parsed = parse();
            if (parsed || !cutShort_) return parsed;
            at_ = start;
            fill();
        }
    }

    Error damaged(std::string_view what) const {
        if (!ended_ && end_ - at_ < lookahead) cutShort_ = true;
        return malformed("The XML property list is damaged at byte " +
                         std::to_string(passed_ + static_cast<std::size_t>(at_ - windowStart_)) + ": " +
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
        const auto* quote = static_cast<const char*>(std::memchr(at_ + 1, *at_, static_cast<std::size_t>(end_ - at_ - 1)));
        at_ = quote ? quote + 1 : end_;
        return quote != nullptr;
    }

    void skipSpace() {
        while (at_ < end_ && isXmlSpace(*at_)) ++at_;
    }

    // Moves over the text to the next "<", handing each piece of it to
    // `take` as it passes through the window, with whether the text goes on
    // past it; false (and at the end) without one. `take` says how far it
    // took the piece (what it leaves comes again with more after it), or
    // nullptr to stop.
    template <typename Take>
    bool toNextMarkup(Take take) {
        for (;;) {
            const auto* next = static_cast<const char*>(std::memchr(at_, '<', static_cast<std::size_t>(end_ - at_)));
            if (!next && ended_) {
                at_ = end_;
                return false;
            }
            const char* const taken = take(at_, next ? next : end_, !next);
            if (!taken) return false;
            at_ = taken;
            if (next) return true;
            if (!fill()) {
                at_ = end_;
                return false;
            }
        }
    }

    bool toNextMarkup() {
        return toNextMarkup([](const char*, const char* to, bool) { return to; });
    }

    // White space, comments and processing instructions before or after the
    // root, and before it the DOCTYPE.
    Result<void> skipMisc(bool beforeRoot) {
        for (;;) {
            while (more() && isXmlSpace(*at_)) ++at_;
            if (at_ == end_) return {};
            bool atRoot = false;
            auto skipped = whole([&]() -> Result<void> {
                if (startsWith("<?")) return skipProcessingInstruction();
                if (startsWith("<!--")) {
                    if (!skipPast("<!--", "-->")) return damaged("a comment is not closed");
                    return {};
                }
                if (beforeRoot && startsWith("<!DOCTYPE")) return skipDoctype();
                if (*at_ != '<' || !beforeRoot) {
                    if (beforeRoot) return damaged("text stands before the root element");
                }
                atRoot = true;
                return {};
            });
            if (!skipped) return skipped;
            if (atRoot) return {};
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
        Tag tag{std::string(name())};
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

    // The name of the element whose "<" is at at_, however far it runs.
    std::string elementName() {
        for (;;) {
            const char* const start = at_;
            ++at_;
            const std::string_view found = name();
            if (at_ < end_ || ended_) return std::string(found);
            at_ = start;
            fill();
        }
    }

    Result<Tag> nextTag() {
        return whole([&] { return openTag(); });
    }

    Result<void> endOf(const Tag& tag) {
        return whole([&] { return closeTag(tag.name); });
    }

    // At a "<" in content: what it starts, past it unless an end tag or an
    // element; a CDATA section's text is then [inside, at_ - 3), a
    // processing instruction's [inside, at_ - 2), until the window moves.
    Result<Markup> markup(const char*& inside) {
        return whole([&]() -> Result<Markup> {
            if (startsWith("</")) return Markup::endTag;
            if (startsWith("<!--")) {
                if (!skipPast("<!--", "-->")) return damaged("a comment is not closed");
                return Markup::skipped;
            }
            if (startsWith("<![CDATA[")) {
                inside = at_ + std::string_view("<![CDATA[").size();
                if (!skipPast("<![CDATA[", "]]>")) return damaged("a CDATA section is not closed");
                return Markup::cdata;
            }
            if (startsWith("<?")) {
                inside = at_ + 2;
                if (auto skipped = skipProcessingInstruction(); !skipped) return skipped.error();
                return Markup::instruction;
            }
            if (startsWith("<!")) return damaged("an element holds a declaration");
            return Markup::element;
        });
    }

    // The content of `tag` left out, checked as XML: what <true/> holds, and
    // what follows the value in <plist>.
    Result<void> skipContent(const Tag& tag, int depth) {
        if (tag.empty) return {};
        for (;;) {
            if (!toNextMarkup()) return damaged("<" + tag.name + "> is not closed");
            const char* inside = nullptr;
            auto next = markup(inside);
            if (!next) return next.error();
            if (*next == Markup::endTag) return endOf(tag);
            if (*next != Markup::element) continue;
            if (depth >= deepestNesting) return malformed("The property list is nested too deeply.");
            auto inner = nextTag();
            if (!inner) return inner.error();
            if (auto skipped = skipContent(*inner, depth + 1); !skipped) return skipped;
        }
    }

    // [from, to) added to `text`, its references resolved if `resolving`:
    // how far it was taken. `goesOn` when more of the text follows past the
    // window; a reference that may end there is left for then.
    Result<const char*> append(std::string& text, const char* from, const char* to, bool resolving, bool goesOn = false) {
        const auto room = static_cast<std::size_t>(to - from);
        if (room == 0) return to;
        // Room for all of it at once, rather than a copy each time the text
        // outgrows its room: a run as long as it is before its references
        // are resolved, and a text longer than the window as long as the
        // rest of the list. What the text does not fill is never touched.
        const std::size_t read = passed_ + static_cast<std::size_t>(end_ - windowStart_);
        const std::size_t needed =
            goesOn ? static_cast<std::size_t>(end_ - from) + (expectedSize_ > read ? expectedSize_ - read : 0) : room;
        if (text.capacity() - text.size() < needed) text.reserve(text.size() + needed);
        if (!resolving) {
            text.append(from, room);
            return to;
        }
        // Resolved a slice at a time through a small buffer that stays in
        // the cache, so a text is only ever written where it ends up.
        if (!resolved_) resolved_ = std::make_unique_for_overwrite<char[]>(resolvedSlice);
        while (from < to) {
            const bool lastSlice = to - from <= static_cast<std::ptrdiff_t>(resolvedSlice);
            const char* const sliceEnd = lastSlice ? to : from + resolvedSlice;
            auto resolved = resolveReferences(from, sliceEnd, resolved_.get(), !lastSlice || goesOn);
            if (!resolved) return resolved.error();
            text.append(resolved_.get(), resolved->out);
            if (lastSlice || resolved->in == from) return resolved->in;
            from = resolved->in;
        }
        return to;
    }

    // The text of `tag`, with its references resolved if `resolving`, copied
    // once into its value. Comments between its runs are left out, CDATA
    // sections kept as they are; when `resolving`, the bytes a
    // <?tallowmere-bytes?> instruction stands for go in its place.
    Result<std::string> textOf(const Tag& tag, bool resolving) {
        if (tag.empty) return std::string();
        std::string text;
        std::optional<Error> refused;
        // A run refused is still looked through for its end: a text that
        // never ends is refused for that, as it is when read whole.
        const auto take = [&](const char* from, const char* to, bool goesOn) -> const char* {
            if (refused) return to;
            auto appended = append(text, from, to, resolving, goesOn);
            if (!appended) refused = appended.error();
            return appended ? *appended : to;
        };
        for (;;) {
            if (!toNextMarkup(take)) return damaged("<" + tag.name + "> is not closed");
            if (refused) return *refused;
            const char* inside = nullptr;
            auto next = markup(inside);
            if (!next) return next.error();
            if (*next == Markup::cdata) {
                if (auto appended = append(text, inside, at_ - 3, false); !appended) return appended.error();
            } else if (*next == Markup::instruction && resolving) {
                auto bytes = xml_property_list::bytesOfInstruction(
                    std::string_view(inside, static_cast<std::size_t>(at_ - 2 - inside)));
                if (!bytes) return bytes.error();
                if (*bytes) text += **bytes;
            } else if (*next == Markup::element) {
                return malformed("<" + tag.name + "> holds an element, <" + elementName() + ">.");
            } else if (*next == Markup::endTag) {
                if (auto closed = endOf(tag); !closed) return closed.error();
                return text;
            }
        }
    }

    // The elements `tag` holds, each handed to `visit`; text between them
    // may only be white space.
    template <typename Visit>
    Result<void> forEachElement(const Tag& tag, Visit visit) {
        if (tag.empty) return {};
        const auto textOutside = [&] { return malformed("<" + tag.name + "> holds text outside its values."); };
        for (;;) {
            bool spaceOnly = true;
            const auto take = [&](const char* from, const char* to, bool) {
                spaceOnly = spaceOnly && std::all_of(from, to, isXmlSpace);
                return to;
            };
            if (!toNextMarkup(take)) {
                return damaged("<" + tag.name + "> is not closed");
            }
            if (!spaceOnly) return textOutside();
            const char* inside = nullptr;
            auto next = markup(inside);
            if (!next) return next.error();
            if (*next == Markup::cdata) return textOutside();
            if (*next == Markup::endTag) return endOf(tag);
            if (*next != Markup::element) continue;
            auto child = nextTag();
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
                if (name->find('\0') != std::string::npos) {
                    return Error{ErrorCode::wrongShape, "A dictionary key contains U+0000."};
                }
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
                const char* inside = nullptr;
                auto next = markup(inside);
                if (!next) return next.error();
                if (*next == Markup::endTag) break;
                if (*next != Markup::element) continue;
                auto tag = nextTag();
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
    if (auto refused = holdsNul(text)) return *refused;
    return Reader(text).document();
}

Result<PropertyValue> readXmlPropertyList(const ByteSource& source, std::size_t expectedSize) {
    return Reader(source, expectedSize).document();
}

}  // namespace tallowmere::platform
