#include "platform/base/text.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace tallowmere::platform {
namespace {

TEST(TextTest, CountsAndCutsUserPerceivedCharacters) {
    const std::string thumbsUp = "\U0001F44D\U0001F3FD";       // with a skin-tone modifier
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // joined by ZWJ
    const std::string flag = "\U0001F1E8\U0001F1F3";
    const std::string accented = "e\u0301";  // e + combining acute
    struct Case {
        std::string text;
        std::size_t count;
        std::string firstTwo;
    } cases[] = {
        {"", 0, ""},
        {"abc", 3, "ab"},
        {"塔洛梅", 3, "塔洛"},
        {thumbsUp + "a", 2, thumbsUp + "a"},
        {family + flag + "x", 3, family + flag},
        {accented + accented + accented, 3, accented + accented},
        {"\r\nx", 2, "\r\nx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::graphemeCount(c.text), c.count);
        EXPECT_EQ(Text::prefixGraphemes(c.text, 2), c.firstTwo);
    }
    EXPECT_EQ(Text::graphemeCount(std::string(100, 'x')), 100u);
    EXPECT_EQ(Text::prefixGraphemes("  " + thumbsUp + "a", 3), "  " + thumbsUp);
}

TEST(TextTest, TrimsUnicodeWhitespaceAndLineBreaksOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"  name \t\n", "name"},
        {"\u3000全角\u3000", "全角"},                   // ideographic space
        {"\u00A0\u2028a b\u2029\u0085", "a b"},        // NBSP, line and paragraph separators, NEL
        {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not white space
        {" \r\n ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::trimmingWhitespaceAndNewlines(c.text), c.trimmed);
    }
}

TEST(TextTest, LowercasesAsciiLettersOnly) {
    EXPECT_EQ(Text::lowercasedAscii("Safari.APP"), "safari.app");
    EXPECT_EQ(Text::lowercasedAscii("ÄÖ@[`{ Zz"), "ÄÖ@[`{ zz");  // UTF-8 bytes and the neighbours of A-Z stay
}

TEST(TextTest, AppendsACharacterAsUtf8AtEachLength) {
    struct Case {
        char32_t character;
        std::string bytes;
    } cases[] = {
        {U'A', "A"}, {U'\x7F', "\x7F"},             // one byte, to its last
        {U'\u00E9', "\xC3\xA9"}, {U'\u07FF', "\xDF\xBF"},  // two bytes
        {U'\u0800', "\xE0\xA0\x80"}, {U'中', "中"},     // three bytes
        {U'\U0001F600', "\xF0\x9F\x98\x80"},           // four bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        std::string out = "x";
        Text::appendUtf8(out, c.character);
        EXPECT_EQ(out, "x" + c.bytes);
    }
}

TEST(TextTest, ComposesToNfc) {
    EXPECT_EQ(Text::nfc("e\u0301"), "\u00E9");
    EXPECT_EQ(Text::nfc("\u00E9"), "\u00E9");
    EXPECT_EQ(Text::nfc("한"), "한");
}

TEST(TextTest, SortsNamesAsAFileListDoes) {
    std::vector<std::string> names = {"file10.txt", "File2.txt", "file1.txt", "file2.txt", "abc", "Zeta", "ábc"};
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Text::compareNumeric(a, b) < 0; });
    const std::vector<std::string> expected = {"abc", "ábc", "file1.txt", "File2.txt", "file2.txt", "file10.txt",
                                               "Zeta"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Text::compareNumeric("FILE", "file"), std::weak_ordering::equivalent);
    EXPECT_EQ(Text::compareNumeric("abc", "ábc"), std::weak_ordering::less);
}

TEST(TextTest, TransliteratesSimplifiedToTraditional) {
    EXPECT_EQ(Text::simplifiedToTraditional("简体中文 设置 OK"), "簡體中文 設置 OK");
}

// Both conversions are compiled from ICU's rules directly; they must convert
// exactly as ICU's transliterators of the same names do, direction included.
TEST(TextTest, ScriptConversionsMatchIcusNamedTransliterators) {
    const auto throughIcu = [](const char* id, const std::string& text) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> named(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        EXPECT_TRUE(U_SUCCESS(status)) << id;
        icu::UnicodeString converted = icu::UnicodeString::fromUTF8(text);
        if (named) named->transliterate(converted);
        std::string bytes;
        return converted.toUTF8String(bytes);
    };
    const std::string texts[] = {
        "尔曹身与名俱灭，不废江河万古流。",
        "来日绮窗前，寒梅著花未。\n乾坤日夜浮",
        "於是發現簡體與繁體 里程 後來 OK",
        "简体中文 设置 干净 头发 面条",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Text::traditionalToSimplified(text), throughIcu("Hant-Hans", text));
        EXPECT_EQ(Text::simplifiedToTraditional(text), throughIcu("Hans-Hant", text));
    }
    EXPECT_EQ(Text::traditionalToSimplified("名俱灭 寒梅著花"), "名具灭 寒梅着花");
}

TEST(TextTest, ValidatesAndRepairsUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
        std::string repaired;
    } cases[] = {
        {"plain 中文 \U0001F600", true, "plain 中文 \U0001F600"},
        {"a\xFF" "b", false, "a\uFFFDb"},
        {"\xC0\xAF", false, "\uFFFD\uFFFD"},            // overlong "/"
        {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},  // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xE4\xB8", false, "\uFFFD"},                  // truncated 中, one maximal subpart
        {"\xE4\xB8x", false, "\uFFFDx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repaired);
        EXPECT_EQ(Text::isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(Text::repairUtf8(c.bytes), c.repaired);
    }
    EXPECT_EQ(Text::graphemeCount("a\xFF" "b"), 3u) << "ill-formed bytes still count, as U+FFFD";
}

TEST(TextTest, EscapesWhatWouldDriveATerminalAndKeepsOtherText) {
    struct Case {
        std::string bytes;
        std::string escaped;
    } cases[] = {
        {"tallowmere-finder://copy 中文 \U0001F600", "tallowmere-finder://copy 中文 \U0001F600"},
        {"a\x1b[2Jb\x07\n\t\x7f", "a\\x1b[2Jb\\x07\\x0a\\x09\\x7f"},
        {"\xC2\x9B" "31m", "\\u009b31m"},  // C1 CSI, as UTF-8
        {"\x9b" "31m\xE4\xB8", "\\x9b31m\\xe4\\xb8"},  // bytes that are no UTF-8
        {"C:\\x1b", "C:\\\\x1b"},  // a backslash cannot pass for an escape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(Text::escapingControlCharacters(c.bytes), c.escaped);
    }
}

TEST(TextTest, GivesEachCountItsLanguagesPluralCategory) {
    struct Case {
        const char* tag;
        long long count;
        const char* category;
    } cases[] = {
        {"en", 1, "one"},     {"en", 0, "other"},   {"en", 2, "other"},  {"fr", 0, "one"},    {"fr", 2, "other"},
        {"ru", 1, "one"},     {"ru", 3, "few"},     {"ru", 5, "many"},   {"ru", 11, "many"},  {"ru", 21, "one"},
        {"uk", 22, "few"},    {"ar", 0, "zero"},    {"ar", 2, "two"},    {"ar", 3, "few"},    {"ar", 11, "many"},
        {"ar", 100, "other"}, {"ja", 1, "other"},   {"zh-Hant-TW", 1, "other"}, {"zh-Hans-SD", 1, "other"},
        {"", 1, "other"},     {"not a tag", 1, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.count));
        EXPECT_EQ(Text::pluralCategory(c.tag, c.count), c.category);
    }
}

}  // namespace
}  // namespace tallowmere::platform
