/*
 * Implements the helpers declared in text.h over UTF-8 strings, with hand-written UTF-8 checks and
 * ICU for the rest. Validation, repair and escaping all use wellFormedLength, so they agree on
 * where one ill-formed piece ends. Grapheme and word queries wrap the caller's bytes in a UText,
 * so every offset ICU returns is a byte offset into the UTF-8 text. Those queries use break
 * iterators and a collator cached per thread. The Chinese script conversions share one
 * process-wide transliterator per direction, serialized by a mutex, and ICU failures fall back to
 * an unchanged or plain-byte answer.
 */
#include "platform/base/text.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/plurrule.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace tallowmere::platform::Text {

namespace {

// U+FFFD encoded in UTF-8; repairUtf8 emits it once per ill-formed piece.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `index`, or 0 when it is ill-formed;
// `subpart` receives how many bytes the ill-formed prefix spans.
std::size_t wellFormedLength(std::string_view text, std::size_t index, std::size_t& subpart) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    // Every ill-formed piece spans at least its lead byte, so callers that advance by `subpart`
    // always move forward.
    subpart = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong two-byte forms; F5 to FF and
    // lone continuation bytes fall to the else branch and return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlongs
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs a second byte of 90 or above so four-byte forms never encode what three bytes
        // could.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        // A sequence cut off by the end of the text is ill-formed, with `subpart` covering the
        // bytes that were present: for E2 82 at the end it is 2.
        if (index + offset >= text.size()) return 0;
        const unsigned char next = byte(index + offset);
        // Only the second byte has the narrowed range; later bytes are plain continuation bytes.
        // E0 80 fails here with subpart 1, so repairUtf8 writes U+FFFD and then rereads 80 as an
        // ill-formed piece of its own.
        const bool inRange = offset == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!inRange) return 0;
        // Each accepted byte extends the maximal subpart, so F0 90 80 41 fails at 41 with subpart
        // 3 and repairs to one U+FFFD followed by A.
        subpart = offset + 1;
    }
    return length;
}

icu::UnicodeString toUnicode(std::string_view text) {
    // fromUTF8 reads ill-formed input as U+FFFD; the size is narrowed to int32_t for ICU.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// ICU service objects are costly to create and not meant to be shared across
// threads, so each thread keeps its own.
icu::BreakIterator* characterBreaks() {
    // Built on a thread's first call and kept for that thread's life; null when ICU cannot build
    // it, which every caller checks before use.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

icu::BreakIterator* wordBreaks() {
    // The same per-thread caching as characterBreaks, with ICU's root-locale word rules.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

icu::Collator* numericCollator() {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>();
        // Secondary strength tells accents apart but treats case differences as equal, so "File"
        // and "file" are equivalent while "é" and "e" are not.
        made->setStrength(icu::Collator::SECONDARY);
        // Numeric collation compares runs of digits by value, putting "file2" before "file10".
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        // A collator whose numeric attribute failed is dropped, so compareNumeric falls back to
        // byte order.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return collator.get();
}

// Builds the transliterator by ID through ICU's registry; null on failure.
std::unique_ptr<icu::Transliterator> makeTransliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
}

// A transliterator ICU keeps as rules in its data, compiled from those rules
// alone: ICU's own lookup by name first registers every transliterator it
// has, about three times the work of compiling the one wanted. Falls back to
// that lookup when the data is not laid out as expected.
std::unique_ptr<icu::Transliterator> makeRuleBasedTransliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    using Bundle = std::unique_ptr<UResourceBundle, decltype(&ures_close)>;
    // ICU calls return at once when `status` already holds a failure, so one check after the chain
    // covers every lookup; unique_ptr skips ures_close for the null bundles a failed step leaves.
    const Bundle root(ures_openDirect(U_ICUDATA_NAME "-translit", "root", &status), &ures_close);
    const Bundle ids(ures_getByKey(root.get(), "RuleBasedTransliteratorIDs", nullptr, &status), &ures_close);
    const Bundle entry(ures_getByKey(ids.get(), id, nullptr, &status), &ures_close);
    const Bundle file(ures_getByKey(entry.get(), "file", nullptr, &status), &ures_close);
    int32_t rulesLength = 0, directionLength = 0;
    const UChar* rules = ures_getStringByKey(file.get(), "resource", &rulesLength, &status);
    const UChar* direction = ures_getStringByKey(file.get(), "direction", &directionLength, &status);
    // The length check keeps direction[0] from being read out of an empty string.
    if (U_FAILURE(status) || directionLength == 0) return makeTransliterator(id);
    UParseError parseError;
    // The read-only aliasing UnicodeString constructor wraps the resource's rules without copying
    // them; a direction starting with F compiles the rules forward, any other direction compiles
    // their reverse.
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createFromRules(
        id, icu::UnicodeString(true, rules, rulesLength), direction[0] == u'F' ? UTRANS_FORWARD : UTRANS_REVERSE,
        parseError, status));
    return U_SUCCESS(status) ? std::move(made) : makeTransliterator(id);
}

// A conversion compiled once per process. Compiling the rules takes
// milliseconds, ICU does not keep what createFromRules compiled, and a copy
// of a compiled transliterator costs as much as compiling again; so each
// thread converts with the one, in turn (ICU asks that a transliterator
// shared between threads be synchronized). Kept for the process's life: a
// thread may convert while the process exits.
struct SharedTransliterator {
    std::mutex turn;  // a leaf: nothing else is locked while it is held
    // Null when neither way of building it worked; transliterated then returns its input.
    const std::unique_ptr<icu::Transliterator> transliterator;
};

SharedTransliterator& hansToHant() {
    // Heap-allocated and never deleted, so no static destructor runs at exit; the static's
    // initialization runs once even when several threads call this together.
    static auto* const shared = new SharedTransliterator{{}, makeRuleBasedTransliterator("Hans-Hant")};
    return *shared;
}

SharedTransliterator& hantToHans() {
    static auto* const shared = new SharedTransliterator{{}, makeRuleBasedTransliterator("Hant-Hans")};
    return *shared;
}

// The text through the conversion; unchanged without one (ICU lacks the data).
std::string transliterated(SharedTransliterator& shared, std::string_view text) {
    if (!shared.transliterator) return std::string(text);
    icu::UnicodeString converted = toUnicode(text);
    {
        // Only the transliterate call is held under the lock; the UTF-8 and UTF-16 conversions
        // before and after it run unlocked on the caller's own copy.
        std::lock_guard lock(shared.turn);
        shared.transliterator->transliterate(converted);
    }
    return toUtf8(converted);
}

// Byte offset just past the first `count` grapheme clusters.
std::size_t graphemeBoundary(std::string_view text, std::size_t count, std::size_t* counted) {
    std::size_t clusters = 0;
    std::size_t end = 0;
    icu::BreakIterator* breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    // Given no UText to fill, ICU allocates one, which utext_close below releases.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (breaks && U_SUCCESS(status)) {
        breaks->setText(utext, status);
        // Stops after `count` clusters or at the text's end. For "e" plus U+0301 plus "x" (65 CC
        // 81 78) with count 1, the first break is at 3, so the accent stays with its letter.
        for (int32_t next = breaks->next(); next != icu::BreakIterator::DONE && clusters < count;
             next = breaks->next()) {
            ++clusters;
            end = static_cast<std::size_t>(next);
        }
    }
    utext_close(utext);
    // On ICU failure both the count and the offset stay 0.
    if (counted) *counted = clusters;
    return end;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    // Empty text is valid; the first ill-formed piece ends the scan.
    for (std::size_t index = 0; index < text.size();) {
        std::size_t subpart = 0;
        const std::size_t length = wellFormedLength(text, index, subpart);
        if (length == 0) return false;
        index += length;
    }
    return true;
}

std::size_t utf8CharacterLength(std::string_view text, std::size_t index, std::size_t& illFormed) {
    return wellFormedLength(text, index, illFormed);
}

std::string repairUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        std::size_t subpart = 0;
        const std::size_t length = wellFormedLength(text, index, subpart);
        // An ill-formed piece is replaced as a whole and skipped by its `subpart` length, so a
        // well-formed character after it is never swallowed.
        if (length == 0) {
            result += replacementCharacter;
            index += subpart;
        } else {
            result.append(text.substr(index, length));
            index += length;
        }
    }
    return result;
}

std::string escapingControlCharacters(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    char escape[8];
    for (std::size_t index = 0; index < text.size();) {
        const auto byte = static_cast<unsigned char>(text[index]);
        std::size_t subpart = 0;
        const std::size_t length = wellFormedLength(text, index, subpart);
        if (length == 0) {
            // Each byte of an ill-formed piece gets its own escape; a lone FF becomes \xff.
            for (std::size_t each = index; each < index + subpart; ++each) {
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[each]));
                result += escape;
            }
            index += subpart;
            continue;
        }
        // C0 controls and DEL are single bytes, so `length` is 1 here.
        if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            result += escape;
        } else if (byte == '\\') {
            result += "\\\\";
        } else if (byte == 0xc2 && static_cast<unsigned char>(text[index + 1]) < 0xa0) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[index + 1]));
            result += escape;
        } else {
            // Every other well-formed character, including each multibyte one, is copied as its
            // bytes.
            result.append(text.substr(index, length));
        }
        index += length;
    }
    return result;
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    // The leading 0 is always present, so empty text gives {0} and back() below never reads an
    // empty vector.
    std::vector<std::size_t> boundaries{0};
    icu::BreakIterator* breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (breaks && U_SUCCESS(status)) {
        breaks->setText(utext, status);
        // next() yields each boundary after 0 and ends at the text's size when ICU succeeds.
        for (int32_t next = breaks->next(); U_SUCCESS(status) && next != icu::BreakIterator::DONE;
             next = breaks->next())
            boundaries.push_back(static_cast<std::size_t>(next));
    }
    utext_close(utext);
    // A last boundary other than text.size() means ICU failed or stopped early.
    if (boundaries.back() != text.size()) {
        // ICU could not answer: fall back to code point starts, which at
        // least never split a character's bytes.
        boundaries.assign(1, 0);
        for (std::size_t i = 1; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) boundaries.push_back(i);
        boundaries.push_back(text.size());
    }
    return boundaries;
}

std::pair<std::size_t, std::size_t> wordAround(std::string_view text, std::size_t offset) {
    if (text.empty()) return {0, 0};
    // Clamping to the last byte makes an offset at or past the end select the word that ends the
    // text.
    offset = std::min(offset, text.size() - 1);
    icu::BreakIterator* breaks = wordBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::pair<std::size_t, std::size_t> word{offset, offset};
    if (breaks && U_SUCCESS(status)) {
        breaks->setText(utext, status);
        // following(offset) is the first boundary after `offset` and preceding() the one before
        // it, so [start, end) holds `offset`: in "ab cd", offset 3 gives {3, 5} and offset 2 gives
        // the space {2, 3}.
        const int32_t end = breaks->following(static_cast<int32_t>(offset));
        const int32_t start = end == icu::BreakIterator::DONE ? icu::BreakIterator::DONE : breaks->preceding(end);
        // If ICU fails, the empty range {offset, offset} is returned.
        if (U_SUCCESS(status) && end != icu::BreakIterator::DONE && start != icu::BreakIterator::DONE) {
            word = {static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
        }
    }
    utext_close(utext);
    return word;
}

namespace {

// Runs `ask` on `breaks` set to `text`; `fallback` when ICU cannot answer.
template <class Ask>
std::size_t askBreaks(icu::BreakIterator* breaks, std::string_view text, std::size_t fallback, Ask ask) {
    UErrorCode status = U_ZERO_ERROR;
    // A stack UText avoids the heap allocation utext_openUTF8 makes when handed nullptr.
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    std::size_t answer = fallback;
    if (breaks && U_SUCCESS(status)) {
        breaks->setText(&utext, status);
        if (U_SUCCESS(status)) answer = ask(*breaks);
    }
    utext_close(&utext);
    return answer;
}

// The boundary ICU gave, or `otherwise` when it gave none.
std::size_t boundaryOr(int32_t boundary, std::size_t otherwise) {
    return boundary == icu::BreakIterator::DONE ? otherwise : static_cast<std::size_t>(boundary);
}

// Rule statuses from UBRK_WORD_NONE_LIMIT up mark segments of letters, numbers, kana or
// ideographs; lower statuses mark spaces and punctuation.
bool endsWord(const icu::BreakIterator& breaks) { return breaks.getRuleStatus() >= UBRK_WORD_NONE_LIMIT; }

}  // namespace

std::size_t nextGraphemeBoundary(std::string_view text, std::size_t offset) {
    // Offsets at or past the end return text.size() without calling ICU.
    if (offset >= text.size()) return text.size();
    return askBreaks(characterBreaks(), text, text.size(), [&](icu::BreakIterator& breaks) {
        // following() gives the first cluster boundary strictly after `offset`, even when `offset`
        // falls inside a cluster.
        return boundaryOr(breaks.following(static_cast<int32_t>(offset)), text.size());
    });
}

std::size_t previousGraphemeBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0) return 0;
    // An offset past the end is clamped, so preceding() finds the last cluster's start.
    offset = std::min(offset, text.size());
    return askBreaks(characterBreaks(), text, 0, [&](icu::BreakIterator& breaks) {
        return boundaryOr(breaks.preceding(static_cast<int32_t>(offset)), 0);
    });
}

std::size_t nextWordEnd(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    return askBreaks(wordBreaks(), text, text.size(), [&](icu::BreakIterator& breaks) {
        // Walks forward boundary by boundary past space and punctuation segments. In "ab, cd" from
        // 2 it passes the boundaries at 3 (comma) and 4 (space) and returns 6.
        for (int32_t end = breaks.following(static_cast<int32_t>(offset)); end != icu::BreakIterator::DONE;
             end = breaks.next()) {
            if (endsWord(breaks)) return static_cast<std::size_t>(end);
        }
        return text.size();
    });
}

std::size_t previousWordStart(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return askBreaks(wordBreaks(), text, 0, [&](icu::BreakIterator& breaks) {
        // Steps back one segment at a time. In "ab, cd" from 4 it rejects the space [3, 4) and the
        // comma [2, 3), then returns 0 for "ab".
        for (int32_t end = static_cast<int32_t>(offset); end > 0;) {
            const int32_t start = breaks.preceding(end);
            if (start == icu::BreakIterator::DONE) return std::size_t{0};
            // The rule status belongs to the boundary that ends a segment.
            breaks.following(start);
            if (endsWord(breaks)) return static_cast<std::size_t>(start);
            end = start;
        }
        return std::size_t{0};
    });
}

std::size_t graphemeCount(std::string_view text) {
    std::size_t counted = 0;
    // text.size() is an upper bound on the count because each cluster has at least one byte, so
    // the whole text is counted.
    graphemeBoundary(text, text.size(), &counted);
    return counted;
}

std::string prefixGraphemes(std::string_view text, std::size_t count) {
    // If ICU fails the boundary is 0 and the prefix is empty; a count above the number of clusters
    // keeps the whole text.
    return std::string(text.substr(0, graphemeBoundary(text, count, nullptr)));
}

std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    // Any ICU failure returns the input unchanged rather than a partly normalized string.
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString normalized = normalizer->normalize(toUnicode(text), status);
    return U_SUCCESS(status) ? toUtf8(normalized) : std::string(text);
}

bool isWhitespaceOrNewline(char32_t character) {
    return u_hasBinaryProperty(static_cast<UChar32>(character), UCHAR_WHITE_SPACE);
}

std::string lowercasedAscii(std::string text) {
    // Adding 32 maps 'A' (65) to 'a' (97); bytes of 0x80 and above are left alone, so UTF-8 stays
    // intact.
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives C3 A9: 0xE9 >> 6 = 3 goes into the lead byte, and the low six bits, 0x29,
        // into the continuation byte.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        // Text after the last LF, if any, becomes the final line: "a\n\nb\n" gives "a", "", "b",
        // and empty text gives no lines.
        const auto end = text.find('\n');
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    // Scans code points with ICU's UTF-8 macros from both ends; an ill-formed sequence reads as a
    // negative value and stops the trim on that side, so such bytes are kept.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 character = 0;
        U8_NEXT(bytes, next, length, character);
        if (character < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(character))) break;
        start = next;
    }
    int32_t end = length;
    // `end` never passes `start`, so text made only of white space comes back empty.
    while (end > start) {
        int32_t previous = end;
        UChar32 character = 0;
        U8_PREV(bytes, 0, previous, character);
        if (character < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(character))) break;
        end = previous;
    }
    // For C2 A0 20 78 09 (no-break space, space, x, tab), start stops at 3 and end at 4, giving
    // "x".
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::weak_ordering compareNumeric(std::string_view left, std::string_view right) {
    icu::Collator* collator = numericCollator();
    // Without a collator, or when the comparison fails, plain byte order decides.
    if (!collator) return left.compare(right) <=> 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                              icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), status);
    if (U_FAILURE(status)) return left.compare(right) <=> 0;
    if (result == UCOL_LESS) return std::weak_ordering::less;
    if (result == UCOL_GREATER) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

std::string simplifiedToTraditional(std::string_view text) { return transliterated(hansToHant(), text); }

std::string traditionalToSimplified(std::string_view text) { return transliterated(hantToHans(), text); }

}  // namespace tallowmere::platform::Text

namespace tallowmere::platform::Text {

bool equalIgnoringCase(std::string_view left, std::string_view right) {
    // Both sides are converted to UTF-16 and compared with full case folding under the default
    // rules.
    return toUnicode(left).caseCompare(toUnicode(right), U_FOLD_CASE_DEFAULT) == 0;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // As many clusters of `text` as `prefix` has are cut off and compared whole: "Dell U2720Q"
    // against "dell" compares "Dell" with "dell".
    return equalIgnoringCase(prefixGraphemes(text, graphemeCount(prefix)), prefix);
}

}  // namespace tallowmere::platform::Text

namespace tallowmere::platform::Text {

std::string pluralCategory(std::string_view languageTag, long long count) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale =
        icu::Locale::forLanguageTag(icu::StringPiece(languageTag.data(), static_cast<int32_t>(languageTag.size())), status);
    // An unparsable tag or missing rules yields "other", the category every language's rules
    // include.
    if (U_FAILURE(status)) return "other";
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status) || !rules) return "other";
    std::string category;
    rules->select(static_cast<double>(count)).toUTF8String(category);
    // An empty keyword also falls back to "other".
    return category.empty() ? "other" : category;
}

}  // namespace tallowmere::platform::Text
