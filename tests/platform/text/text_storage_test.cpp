#include "platform/text/text_storage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tallowmere::platform {
namespace {

// Paragraphs as a plain reading of the text finds them: characters and
// separators, split at LF, CR, CR LF and U+2029.
struct PlainParagraph {
    std::size_t start;
    std::string characters;
};
std::vector<PlainParagraph> plainParagraphs(const std::string& text) {
    std::vector<PlainParagraph> paragraphs{{0, {}}};
    for (std::size_t i = 0; i < text.size();) {
        std::size_t separator = 0;
        if (text.compare(i, 2, "\r\n") == 0) separator = 2;
        else if (text[i] == '\n' || text[i] == '\r') separator = 1;
        else if (text.compare(i, 3, "\u2029") == 0) separator = 3;
        if (separator == 0) {
            paragraphs.back().characters += text[i++];
            continue;
        }
        i += separator;
        paragraphs.push_back({i, {}});
    }
    return paragraphs;
}

void expectSameParagraphs(const TextStorage& storage, const std::string& text) {
    ASSERT_EQ(storage.string(), text);
    ASSERT_EQ(storage.length(), text.size());
    const auto expected = plainParagraphs(text);
    ASSERT_EQ(storage.paragraphCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(storage.paragraph(i), expected[i].characters) << "paragraph " << i;
        ASSERT_EQ(storage.paragraphStart(i), expected[i].start) << "paragraph " << i;
        ASSERT_EQ(storage.paragraphIndex(expected[i].start), i);
        ASSERT_EQ(storage.paragraphIndex(expected[i].start + expected[i].characters.size()), i);
    }
}

TEST(TextStorageTest, FindsParagraphsAtEverySeparator) {
    struct Case {
        std::string text;
        std::vector<std::string> paragraphs;
    } cases[] = {
        {"", {""}},
        {"127.0.0.1 localhost", {"127.0.0.1 localhost"}},
        {"a\n", {"a", ""}},
        {"a\r\nb\rc\u2029d\u2028e", {"a", "b", "c", "d\u2028e"}},
        {"\n\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextStorage storage(c.text);
        ASSERT_EQ(storage.paragraphCount(), c.paragraphs.size());
        for (std::size_t i = 0; i < c.paragraphs.size(); ++i) EXPECT_EQ(storage.paragraph(i), c.paragraphs[i]);
    }
}

TEST(TextStorageTest, EditsAnywhereKeepTheParagraphsAndSayWhichChanged) {
    // Long enough for many chunks; the edits join and split paragraphs,
    // put CR before LF and take it away, and cross chunk edges.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "10.0.0." + std::to_string(i % 250) + (i % 7 == 0 ? " 中文\r\n" : " host\n");
    TextStorage storage(text);
    std::vector<ParagraphChange> told;
    storage.onChange = [&](const ParagraphChange& change) { told.push_back(change); };
    const std::string pieces[] = {"", "x", "\n", "\r", "\r\n", "ab\ncd", "\u2029", "é", std::string(5000, 'z') + "\n"};
    std::mt19937 random(7);
    for (int step = 0; step < 400; ++step) {
        const auto before = plainParagraphs(text);
        std::size_t location = random() % (text.size() + 1);
        std::size_t length = random() % 3 == 0 ? random() % 9000 : random() % 4;
        while (location > 0 && location < text.size() && (static_cast<unsigned char>(text[location]) & 0xC0) == 0x80) --location;
        length = std::min(length, text.size() - location);
        while (location + length < text.size() && (static_cast<unsigned char>(text[location + length]) & 0xC0) == 0x80) ++length;
        const std::string& inserted = pieces[random() % std::size(pieces)];
        const ParagraphChange change = storage.replace({location, length}, inserted);
        text.replace(location, length, inserted);
        SCOPED_TRACE("step " + std::to_string(step));
        expectSameParagraphs(storage, text);
        ASSERT_EQ(told.back(), change);
        ASSERT_EQ(change.location, location);
        ASSERT_EQ(change.removedBytes, length);
        ASSERT_EQ(change.insertedBytes, inserted.size());

        // Outside the change, the paragraphs are those of before.
        const auto after = plainParagraphs(text);
        ASSERT_EQ(after.size(), before.size() - change.removed + change.inserted);
        for (std::size_t i = 0; i < change.first; ++i) ASSERT_EQ(after[i].characters, before[i].characters);
        for (std::size_t i = change.first + change.removed; i < before.size(); ++i)
            ASSERT_EQ(after[i - change.removed + change.inserted].characters, before[i].characters) << i;
    }

    // A new text in place of the whole: every paragraph changed, from the first.
    const std::size_t count = storage.paragraphCount();
    storage.setString("one\ntwo");
    EXPECT_EQ(told.back(), (ParagraphChange{0, count, 2, 0, text.size(), 7}));
}

// A keystroke changes its chunk in place, however long the text; what adds
// or takes a paragraph, or would, rewrites the chunks it touches.
TEST(TextStorageTest, OnlyAnEditThatChangesParagraphsRewritesChunks) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += "10.0.0." + std::to_string(i % 250) + " host\n";
    text += "a\r";
    const std::size_t middle = text.find("host", text.size() / 2) + 1;
    struct Case {
        const char* what;
        TextRange range;
        std::string inserted;
        bool rewrites;
    } cases[] = {
        {"a letter typed", {middle, 0}, "x", false},
        {"a letter typed over another", {middle, 1}, "y", false},
        {"a letter deleted", {middle, 1}, "", false},
        {"a word pasted", {middle, 0}, "pasted words", false},
        {"a letter typed at the text's end", {text.size(), 0}, "z", false},
        {"a line break typed", {middle, 0}, "\n", true},
        {"lines pasted", {middle, 0}, "one\ntwo", true},
        {"a line break deleted", {text.find('\n', middle), 1}, "", true},
        {"a line feed typed after a carriage return", {text.size(), 0}, "\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextStorage storage(text);
        storage.replace(c.range, c.inserted);
        EXPECT_EQ(storage.chunksRewritten() > 0, c.rewrites);
        std::string edited = text;
        edited.replace(c.range.location, c.range.length, c.inserted);
        EXPECT_TRUE(storage.equals(edited));
    }
    // A chunk of several paragraphs grown past two pages (8 KB) is cut again.
    for (const std::size_t pasted : {std::size_t{8189}, std::size_t{8190}}) {
        TextStorage storage("a\nb");
        storage.replace({1, 0}, std::string(pasted, 'p'));
        EXPECT_EQ(storage.chunksRewritten() > 0, 3 + pasted > 8192) << pasted;
    }
}

// U+2029 separates paragraphs as a line feed does, also where separators
// are replaced by separators: the paragraphs are those of the new text.
TEST(TextStorageTest, SeparatorsReplacedBySeparatorsLeaveTheParagraphsOfTheNewText) {
    struct Case {
        std::string text;
        TextRange range;
        std::string inserted;
    } cases[] = {
        {"a\u2029b", {1, 3}, "\u2029c\u2029"},
        {"a\u2029b\u2029c", {1, 7}, "\u2029"},
        {"a\u2029b", {1, 3}, "\u2029"},
        {"a\u2029b", {0, 5}, "x\u2029y\u2029z"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text + " <- " + c.inserted);
        TextStorage storage(c.text);
        storage.replace(c.range, c.inserted);
        c.text.replace(c.range.location, c.range.length, c.inserted);
        expectSameParagraphs(storage, c.text);
    }
}

// CR then LF is one separator, also when the LF comes in after the CR and
// the CR ends a chunk (a page of text) of its own.
TEST(TextStorageTest, ALineFeedTypedAfterACarriageReturnJoinsIt) {
    for (const std::size_t before : {std::size_t{3}, std::size_t{4095}, std::size_t{4096}}) {
        SCOPED_TRACE(before);
        std::string text = std::string(before, 'x') + "\rb\n";
        TextStorage storage(text);
        const ParagraphChange change = storage.replace({before + 1, 0}, "\n");
        text.insert(before + 1, "\n");
        expectSameParagraphs(storage, text);
        EXPECT_EQ(change, (ParagraphChange{0, 2, 2, before + 1, 0, 1})) << "the CR's paragraph changed too";
    }
}

// Letters taken from between a CR and a LF make them one separator; a
// letter put between the two of one parts them.
TEST(TextStorageTest, AnEditBetweenACarriageReturnAndALineFeedJoinsOrPartsThem) {
    struct Case {
        const char* what;
        std::string text;
        TextRange range;
        std::string inserted;
    } cases[] = {
        {"letters taken from between them", "a\rXY\nb", {2, 2}, ""},
        {"letters taken from between them at the text's start", "\rX\nb", {1, 1}, ""},
        {"a letter put between them", "a\r\nb", {2, 0}, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextStorage storage(c.text);
        storage.replace(c.range, c.inserted);
        expectSameParagraphs(storage, std::string(c.text).replace(c.range.location, c.range.length, c.inserted));
    }
}

TEST(TextStorageTest, NeverHoldsBrokenText) {
    TextStorage storage(std::string("ok \xC3 \xFF\n"));
    EXPECT_EQ(storage.string(), "ok \uFFFD \uFFFD\n");
    storage.replace({1, 0}, "\xE4\xB8");
    EXPECT_EQ(storage.string(), "o\uFFFDk \uFFFD \uFFFD\n");
    // A range that cuts a character is moved to its start.
    storage.replace({2, 1}, "-");
    EXPECT_EQ(storage.string(), "o-k \uFFFD \uFFFD\n");
    EXPECT_TRUE(storage.equals("o-k \uFFFD \uFFFD\n"));
    EXPECT_FALSE(storage.equals("o-k \uFFFD \uFFFD?"));
}

// Whether edits brought the text back to the marked one, from the span
// they touched: exact while the span is within the bound, whatever the
// edits were (the separators and multi-byte letters included).
TEST(TextStorageTest, KnowsWhetherEditsLeftTheMarkedTextFromWhatTheyTouched) {
    const std::string marked = "ab\r\n塔a\nb";
    const std::vector<std::string> pieces = {"", "a", "b", "\n", "\r", "塔"};
    std::mt19937 random(7);
    int cameBack = 0;
    for (int round = 0; round < 200; ++round) {
        TextStorage storage(marked);
        ASSERT_TRUE(storage.unchangedSinceMark(marked)) << "set text is the marked one";
        for (int edit = 0; edit < 4; ++edit) {
            const std::size_t at = random() % (storage.length() + 1);
            const std::size_t length = random() % 3;
            storage.replace({at, length}, pieces[random() % pieces.size()]);
            const bool same = storage.string() == marked;
            cameBack += same;
            ASSERT_EQ(storage.unchangedSinceMark(marked), same) << "round " << round << ": " << storage.string();
        }
    }
    EXPECT_GT(cameBack, 20) << "the edits should often lead back";

    // Typed back far apart: more than the bound touched, so a change.
    const std::string page(10000, 'x');
    TextStorage wide(page);
    wide.replace({0, 0}, "y");
    wide.replace({wide.length(), 0}, "y");
    wide.replace({0, 1}, "");
    wide.replace({wide.length() - 1, 1}, "");
    EXPECT_TRUE(wide.unchangedSinceMark(page, 10000));
    EXPECT_FALSE(wide.unchangedSinceMark(page, 9999));
    // Unless told otherwise, edits up to 64 KB apart are compared.
    for (const std::size_t bytes : {std::size_t{64 * 1024}, std::size_t{64 * 1024 + 1}}) {
        const std::string text(bytes, 'x');
        TextStorage typedBack(text);
        typedBack.replace({0, 0}, "y");
        typedBack.replace({typedBack.length(), 0}, "y");
        typedBack.replace({0, 1}, "");
        typedBack.replace({typedBack.length() - 1, 1}, "");
        EXPECT_EQ(typedBack.unchangedSinceMark(text), bytes <= 64 * 1024) << bytes;
    }

    // Marked anew: the edits before count no more.
    wide.replace({5, 1}, "z");
    EXPECT_FALSE(wide.unchangedSinceMark(page));
    wide.markUnchanged();
    const std::string saved = wide.string();
    EXPECT_TRUE(wide.unchangedSinceMark(saved));
    wide.replace({5, 1}, "x");
    EXPECT_FALSE(wide.unchangedSinceMark(saved));
    EXPECT_TRUE(wide.unchangedSinceMark(page, 1)) << "only the one byte compared";

    // A new text set in place of the edited one is the marked one.
    wide.setString("loaded");
    EXPECT_TRUE(wide.unchangedSinceMark("loaded"));
}

}  // namespace
}  // namespace tallowmere::platform
