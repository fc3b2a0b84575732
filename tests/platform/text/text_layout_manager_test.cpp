#include "platform/text/text_layout_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/text.h"
#include "platform/gfx/text_layout.h"
#include "platform/text/paragraph_pieces.h"

namespace tallowmere::platform {
namespace {

constexpr double laidWidth = 300;

std::string wordsOfLength(std::size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < bytes) text += std::string(1 + random() % 10, char('a' + random() % 26)) + " ";
    return text.substr(0, bytes);
}

// A text laid out as an editor view lays it out, told of every change.
struct Laid {
    TextStorage storage;
    TextLayoutManager layout{storage};

    explicit Laid(std::string_view text) {
        storage.onChange = [this](const ParagraphChange& change) { layout.textDidChange(change); };
        layout.setFont(Font::monospacedSystemFont(14));
        layout.setWrapWidth(laidWidth);
        storage.setString(text);
    }
    // What each layout between `top` and `bottom` shows, top down.
    std::vector<std::string> shown(double top = 0, double bottom = 1e9) {
        std::vector<std::string> texts;
        layout.forEachLayoutBetween(top, bottom, [&](const TextLayout& laid, double) { texts.push_back(laid.text()); });
        return texts;
    }
    // What every layout shows, one after another; separators are in none.
    std::string shownText() {
        std::string text;
        for (const auto& each : shown()) text += each;
        return text;
    }
    // The paragraphs' text, without their separators: what `shownText` is.
    std::string paragraphsText() const {
        std::string text;
        for (std::size_t i = 0; i < storage.paragraphCount(); ++i) text += storage.paragraph(i);
        return text;
    }
    // Every line's top, from each layout's lines.
    std::vector<double> lineTops() {
        std::vector<double> tops;
        layout.forEachLayoutBetween(0, 1e9, [&](const TextLayout& laid, double top) {
            for (const auto& line : laid.lines()) tops.push_back(top + line.top);
        });
        return tops;
    }
    double lineHeight() { return layout.caret({0, false}).height; }

    struct Line {
        double top;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    // Every line, laid out, with its text.
    std::vector<Line> lines() {
        std::vector<Line> all;
        layout.forEachLayoutBetween(0, 1e9, [&](const TextLayout& laid, double top) {
            for (const auto& line : laid.lines())
                all.push_back({top + line.top, laid.text().substr(line.range.location, line.range.length)});
        });
        return all;
    }
};

// Each line an edit left outside what it says it changed is as it was.
void expectOnlyMarkedLinesChanged(const std::vector<Laid::Line>& before, const std::vector<Laid::Line>& after,
                                  const TextLayoutManager::ChangedLines& change) {
    for (const auto& line : after) {
        const bool above = line.top < change.top - 0.01;
        const bool below = !change.movedWhatFollows && line.top >= change.bottom - 0.01;
        if (!above && !below) continue;
        EXPECT_NE(std::find(before.begin(), before.end(), line), before.end())
            << "\"" << line.text << "\" at " << line.top << " is left out but changed";
    }
}

// Lines laid out before paragraphs are added or taken above them stay
// with their own text: each paragraph shows what it holds.
TEST(TextLayoutManagerTest, AParagraphAddedOrTakenLeavesEachLineWithItsText) {
    Laid laid("alpha\nbr\ncharlie\ndelta\necho");
    ASSERT_EQ(laid.shown(), (std::vector<std::string>{"alpha", "br", "charlie", "delta", "echo"}));
    laid.storage.replace({8, 0}, "\navo");
    EXPECT_EQ(laid.shown(), (std::vector<std::string>{"alpha", "br", "avo", "charlie", "delta", "echo"}));
    laid.storage.replace({0, 9}, "");
    EXPECT_EQ(laid.shown(), (std::vector<std::string>{"avo", "charlie", "delta", "echo"}));
    // As many paragraphs put in as were taken: each shows its new text.
    laid.storage.replace({2, 7}, "x\ny");
    EXPECT_EQ(laid.shown(), (std::vector<std::string>{"avx", "yie", "delta", "echo"}));
    // A click on a line lands in it.
    const double middle = laid.lineHeight() * 1.5;
    EXPECT_EQ(laid.layout.positionAt({laidWidth, middle}).offset, std::string("avx\nyie").size());
}

// What an edit says it changed: the lines it laid out anew, and whether
// the lines after them moved, as the view marks them to be drawn again.
// Every line it leaves out is where it was, with the text it had; it
// reaches no further up than the line above the edit.
TEST(TextLayoutManagerTest, AnEditSaysWhichLinesItChangedAndWhetherThoseBelowMoved) {
    const std::string wrapping = wordsOfLength(200, 5);  // several lines at this width
    const std::string text = "first\nsecond line\nthird\n" + wrapping + "\nlast";
    const std::size_t second = 6, third = 18, wrapped = 24;
    // Other letters in the same places: the text across a wrap changes, its
    // lines start where they did.
    std::string otherLetters = text.substr(wrapped + 10, 40);
    for (char& c : otherLetters) c = c == ' ' ? c : char('a' + (c - 'a' + 1) % 26);
    struct Case {
        const char* what;
        std::size_t at;
        std::size_t removed;
        std::string inserted;
        bool moved;
    } cases[] = {
        {"a letter typed in a line", second + 3, 0, "x", false},
        {"a letter deleted", second + 3, 1, "", false},
        {"a line broken in two", second + 3, 0, "\n", true},
        {"a line further down broken in two", third + 2, 0, "\n", true},
        {"two lines joined", second + 11, 1, "", true},
        {"words typed that wrap onto another line", wrapped + 6, 0, std::string(50, 'w') + " ", true},
        {"a letter typed at a wrapped paragraph's start", wrapped, 0, "x", false},
        {"a letter typed in its middle", wrapped + 100, 0, "x", false},
        {"a letter typed at the text's end", text.size(), 0, "x", false},
        {"letters across a wrap replaced by as many others", wrapped + 10, 40, otherLetters, false},
        {"two lines replaced by two others as long", second + 2, 11, "xxxxxxxxx\nx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Laid laid(text);
        const auto before = laid.lines();
        const double editedTop = laid.layout.caret({c.at, false}).top;
        laid.storage.replace({c.at, c.removed}, c.inserted);
        const auto change = laid.layout.lastChange();
        EXPECT_EQ(change.movedWhatFollows, c.moved);
        EXPECT_LE(change.top, editedTop + 0.01) << "the edited line is left out";
        EXPECT_GE(change.top, editedTop - laid.lineHeight() - 0.01) << "more than the line above the edit is in";
        expectOnlyMarkedLinesChanged(before, laid.lines(), change);
        if (!c.moved) {
            EXPECT_GT(change.bottom, editedTop) << "the edited line is left out";
            EXPECT_LT(change.bottom - change.top, 4 * laid.lineHeight()) << "more lines than changed";
            // Down to the line the edit's text ends in, and no further.
            const double endTop = laid.layout.caret({c.at + c.inserted.size(), false}).top;
            EXPECT_LE(change.bottom, endTop + laid.lineHeight() + 0.01) << "a line past the edit is marked";
        }
    }
}

// Where whole words wrap, a line holds fewer letters than its width has
// room for: an edit is judged by its lines as laid out, not as estimated
// from its letters, and whatever moved is said to have changed.
TEST(TextLayoutManagerTest, AnEditThatMovesWordsToOtherLinesSaysSo) {
    const Font font = Font::monospacedSystemFont(14);
    const double letter = TextLayout::make(std::string(10, 'a'), font)->size().width / 10;
    // Seven words of four letters fill a line, a letter more does not.
    std::string fourLetterWords;
    for (int word = 0; word < 7 * 3 + 3; ++word) fourLetterWords += std::string(word ? " " : "") + "abcd";
    const std::string word(18, 'w');  // two do not fit on a line
    struct Case {
        const char* what;
        std::string text;
        std::size_t at;
        std::string inserted;
        bool moved;
    } cases[] = {
        {"a letter that pushes a word down each line", fourLetterWords, 0, "x", false},
        {"a word typed that takes a line of its own", word + " " + word, 2 * word.size() + 1, " " + word, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Laid laid(c.text + "\nbelow");
        laid.layout.setWrapWidth(letter * 34.5);
        const auto before = laid.lines();
        laid.storage.replace({c.at, 0}, c.inserted);
        EXPECT_EQ(laid.layout.lastChange().movedWhatFollows, c.moved);
        expectOnlyMarkedLinesChanged(before, laid.lines(), laid.layout.lastChange());
    }
}

// A paragraph too long for one layout shows all of its text, in pieces
// stacked as its lines; the engine is never handed more than a piece.
TEST(TextLayoutManagerTest, ALongParagraphShowsAllItsTextInPieces) {
    const std::string line = wordsOfLength(100'000, 7);
    Laid laid("before\n" + line + "\nafter");
    const auto shown = laid.shown();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "before");
    EXPECT_EQ(shown.back(), "after");
    std::string joined;
    for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
        EXPECT_LE(shown[i].size(), ParagraphPieces::longestPiece);
        joined += shown[i];
    }
    EXPECT_EQ(joined, line);
    // As tall as its lines, every one of them shown.
    const auto tops = laid.lineTops();
    EXPECT_GT(tops.size(), line.size() * 8 / laidWidth) << "fewer lines than the text needs";
    for (std::size_t i = 1; i < tops.size(); ++i) ASSERT_GT(tops[i], tops[i - 1]) << "line " << i << " overlaps another";
    EXPECT_NEAR(laid.layout.height(), tops.back() + laid.lineHeight(), 0.01);

    // Taken away with the line break before it, the long paragraph leaves
    // nothing of itself: the paragraph that takes its number is itself.
    laid.storage.replace({6, line.size() + 1}, "");
    EXPECT_EQ(laid.shown(), (std::vector<std::string>{"before", "after"}));

    // A paragraph of a kilobyte is laid out whole; one byte more and it is cut.
    for (const auto& [bytes, whole] : {std::pair{std::size_t{1024}, true}, std::pair{std::size_t{1025}, false}}) {
        SCOPED_TRACE(bytes);
        const std::string paragraph = wordsOfLength(bytes, 3);
        EXPECT_EQ(Laid(paragraph).shown().size() == 1, whole);
    }

    // Below the text's end, as a view taller than its text draws there, the
    // last piece of the last paragraph is the last thing shown.
    Laid alone(line);
    (void)alone.layout.caret({line.size(), false});  // where its lines start, found down to its end
    const double end = alone.layout.height();
    const auto below = alone.shown(end + 10, end + 50);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_TRUE(line.ends_with(below.front())) << "a piece past the paragraph's end was shown";
}

// Another font or width lays a long paragraph out anew: it is then as tall,
// its caret as placed and its lines where they are in a text given that
// font or width from the start. Its first line starts at its top.
TEST(TextLayoutManagerTest, ALongParagraphTakesAnotherFontOrWidthWhole) {
    const std::string line = wordsOfLength(100'000, 9);
    const struct {
        const char* what;
        std::function<void(TextLayoutManager&)> change;
    } cases[] = {
        {"a larger font", [](TextLayoutManager& layout) { layout.setFont(Font::monospacedSystemFont(20)); }},
        {"half the width", [](TextLayoutManager& layout) { layout.setWrapWidth(laidWidth / 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Laid changed(line);
        (void)changed.shown();
        c.change(changed.layout);
        Laid fresh(line);
        c.change(fresh.layout);
        EXPECT_NEAR(changed.layout.height(), fresh.layout.height(), 0.5);
        EXPECT_NEAR(changed.layout.caret({50'000, false}).top, fresh.layout.caret({50'000, false}).top, 0.5);
        EXPECT_EQ(changed.lineTops(), fresh.lineTops());
    }
    Laid laid(line);
    EXPECT_EQ(laid.layout.caret({0, false}).top, 0);
    EXPECT_EQ(laid.lineTops().front(), 0);
}

// Asked first where a caret stands in it, a long paragraph is as tall as
// when it is first asked for its height: the pieces not laid out yet are
// estimated with the font's measures, not with none.
TEST(TextLayoutManagerTest, ALongParagraphAskedFirstForACaretHasItsHeight) {
    const std::string text = "before\n" + wordsOfLength(100'000, 3) + "\nafter";
    Laid heightFirst(text);
    const double height = heightFirst.layout.height();
    const double middle = heightFirst.layout.caret({50'000, false}).top;
    Laid caretFirst(text);
    EXPECT_NEAR(caretFirst.layout.caret({50'000, false}).top, middle, 0.05 * height);
    EXPECT_NEAR(caretFirst.layout.height(), height, 0.05 * height);
}

// A long paragraph's lines break where the whole paragraph's would, had
// it been laid out at once, and go on doing so as it is edited anywhere:
// words, Chinese without spaces, one long word, a wide view whose lines
// hold more than a piece.
TEST(TextLayoutManagerTest, ALongParagraphBreaksItsLinesAsTheWholeParagraphWould) {
    std::string chinese;
    while (chinese.size() < 3000) chinese += "会议进行中，请稍候片刻再来。";
    std::string mixed;
    for (std::mt19937 random(8); mixed.size() < 3000;) mixed += wordsOfLength(1 + random() % 40, random()) + " 中文👍🏽 ";
    struct Case {
        const char* what;
        std::string text;
        double width;
    } cases[] = {
        {"words", wordsOfLength(3000, 21), laidWidth},
        {"Chinese", chinese, laidWidth},
        {"one long word", std::string(3000, 'z'), laidWidth},
        {"words and pictures", mixed, laidWidth},
        {"words in a wide view", wordsOfLength(6000, 4), 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Laid laid(c.text);
        laid.layout.setWrapWidth(c.width);
        // The lines of the paragraph laid out whole, by their text.
        const auto whole = [&] {
            const auto layout = TextLayout::make(laid.storage.string(), laid.layout.font(), c.width);
            std::vector<std::string> lines;
            for (const auto& line : layout->lines()) lines.push_back(layout->text().substr(line.range.location, line.range.length));
            return lines;
        };
        const auto pieced = [&] {
            std::vector<std::string> lines;
            for (const auto& line : laid.lines()) lines.push_back(line.text);
            return lines;
        };
        ASSERT_EQ(pieced(), whole());
        std::mt19937 random(3);
        const std::string typed[] = {"x", " ", "word ", "中", std::string(700, 'q'), wordsOfLength(900, 6)};
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE("edit " + std::to_string(step));
            const auto boundaries = Text::graphemeBoundaries(laid.storage.string());
            const std::size_t at = boundaries[random() % boundaries.size()];
            const std::size_t end = *std::prev(std::upper_bound(
                boundaries.begin(), boundaries.end(), std::min(laid.storage.length(), at + random() % 3 * (random() % 300))));
            laid.storage.replace({at, end - at}, step % 3 == 2 ? "" : typed[random() % std::size(typed)]);
            (void)laid.shown(laid.layout.caret({at, false}).top - 50, laid.layout.caret({at, false}).top + 50);
            ASSERT_EQ(pieced(), whole());
            EXPECT_NEAR(laid.layout.height(), laid.lineTops().back() + laid.lineHeight(), 0.01);
        }
    }
}

// Where one piece ends and the next begins, the caret, clicks, selections
// and the keys behave as where a long line wraps.
TEST(TextLayoutManagerTest, ThePiecesOfALongParagraphAreMovedThroughAsOne) {
    const std::string line = wordsOfLength(3000, 9) + " 中文👍🏽 end";
    Laid laid("top\n" + line + "\nbottom");
    TextLayoutManager& layout = laid.layout;
    const std::string text = laid.storage.string();
    // Where each piece of the long paragraph after its first starts.
    const auto shown = laid.shown();
    ASSERT_EQ(shown.front(), "top");
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1, start = 4; i + 2 < shown.size(); ++i) cuts.push_back(start += shown[i].size());
    ASSERT_GE(cuts.size(), 4u);

    // Right and left walk every character in turn; where a line ends the
    // caret stands at its end, then at the next line's start.
    std::vector<std::size_t> walked{0};
    for (auto moved = layout.movedVisually({0, false}, true); moved; moved = layout.movedVisually(*moved, true))
        walked.push_back(moved->offset);
    auto boundaries = Text::graphemeBoundaries(text);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end())) << "the right arrow went back";
    auto visited = walked;
    visited.erase(std::unique(visited.begin(), visited.end()), visited.end());
    EXPECT_EQ(visited, boundaries) << "the right arrow skipped characters";
    EXPECT_LT(walked.size(), 2 * boundaries.size());
    std::vector<std::size_t> back{text.size()};
    for (auto moved = layout.movedVisually({text.size(), false}, false); moved; moved = layout.movedVisually(*moved, false))
        back.push_back(moved->offset);
    back.erase(std::unique(back.begin(), back.end()), back.end());
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, boundaries) << "the left arrow skipped characters";

    // Down and up go through every line once.
    const auto tops = laid.lineTops();
    std::vector<double> down{layout.caret({0, false}).top};
    for (auto below = layout.positionOnAdjacentLine({0, false}, 1, 40); below;
         below = layout.positionOnAdjacentLine(*below, 1, 40))
        down.push_back(layout.caret(*below).top);
    EXPECT_EQ(down, tops);
    std::vector<double> up{layout.caret({text.size(), false}).top};
    for (auto above = layout.positionOnAdjacentLine({text.size(), false}, -1, 40); above;
         above = layout.positionOnAdjacentLine(*above, -1, 40))
        up.push_back(layout.caret(*above).top);
    std::reverse(up.begin(), up.end());
    EXPECT_EQ(up, tops);

    for (const std::size_t cut : cuts) {
        SCOPED_TRACE("the start of the piece at " + std::to_string(cut));
        const CaretPlace downstream = layout.caret({cut, false});
        const CaretPlace upstream = layout.caret({cut, true});
        EXPECT_NEAR(downstream.x, 0, 0.01) << "the next line's start";
        EXPECT_NEAR(upstream.top + upstream.height, downstream.top, 0.01) << "the end of the line above";
        EXPECT_GT(upstream.x, 0);
        // A click right of the upper line's end lands at its end; at the
        // lower line's left, before its first character.
        EXPECT_EQ(layout.positionAt({laidWidth, upstream.top + upstream.height / 2}), (TextPosition{cut, true}));
        EXPECT_EQ(layout.positionAt({0, downstream.top + downstream.height / 2}), (TextPosition{cut, false}));
        // The ends of the two lines.
        EXPECT_EQ(layout.lineBoundary({cut - 2, false}, true), (TextPosition{cut, true}));
        EXPECT_EQ(layout.lineBoundary({cut, false}, false), (TextPosition{cut, false}));
        // A selection across the cut highlights the upper line on to its
        // end and the lower from its start.
        double upperRight = 0, lowerLeft = laidWidth;
        for (const Rect& rect : layout.selectionRects({cut - 2, 4}, 0, layout.height())) {
            if (std::abs(rect.minY() - upstream.top) < 0.01) upperRight = std::max(upperRight, rect.maxX());
            else if (std::abs(rect.minY() - downstream.top) < 0.01) lowerLeft = std::min(lowerLeft, rect.minX());
            else ADD_FAILURE() << "a box on another line, at " << rect.minY();
        }
        EXPECT_GE(upperRight, laidWidth - 0.5) << "a space at the line's end may hang past it";
        EXPECT_NEAR(lowerLeft, 0, 0.01);
    }
}

// A keystroke in a long paragraph lays out the piece it falls in again
// and says only its lines changed; the text on screen is the new text.
TEST(TextLayoutManagerTest, AKeystrokeInALongParagraphChangesOnlyItsPiece) {
    const std::string line = wordsOfLength(100'000, 13);
    Laid laid(line);
    const std::size_t middle = line.find(' ', 50'000) + 1;
    const double lineHeight = laid.lineHeight();
    const double shownAt = laid.layout.caret({middle, false}).top;
    (void)laid.shown(shownAt - 300, shownAt + 300);
    const double y = laid.layout.caret({middle, false}).top;
    // A space parts a word: its halves may send words on down a few lines
    // of the piece, until a line starts where one did.
    for (const auto& [typed, lines] : {std::pair{"x", 4}, std::pair{"y", 4}, std::pair{" ", 12}}) {
        SCOPED_TRACE(typed);
        laid.storage.replace({middle, 0}, typed);
        const auto& change = laid.layout.lastChange();
        EXPECT_FALSE(change.movedWhatFollows);
        EXPECT_LE(change.bottom - change.top, lines * lineHeight);
        EXPECT_LE(change.top, y + 0.01);
    }
    // At the paragraph's very start too.
    laid.storage.replace({0, 0}, "x");
    EXPECT_LE(laid.layout.lastChange().bottom - laid.layout.lastChange().top, 4 * lineHeight);
    (void)laid.shown(shownAt - 300, shownAt + 300);
    EXPECT_EQ(laid.layout.paragraphsPieced(), 1u) << "each look cut the paragraph into pieces again";
    // Text that makes its piece too long cuts it again: the lines above
    // stay as they were, every line of the new pieces is marked, and the
    // paragraph is as tall as its lines.
    const std::size_t pastedAt = middle + 1;  // the letter typed at the start moved it along
    laid.storage.replace({pastedAt, 0}, std::string(2000, 'z'));
    const auto grown = laid.layout.lastChange();
    EXPECT_GT(grown.top, y - 20 * lineHeight) << "lines above the pieces cut again are marked";
    EXPECT_GE(grown.bottom, laid.layout.caret({pastedAt + 2000, false}).top + lineHeight - 0.01)
        << "lines of the new pieces are left unmarked";
    EXPECT_EQ(laid.shownText(), laid.storage.string());
    EXPECT_NEAR(laid.layout.height(), laid.lineTops().back() + lineHeight, 0.01);
    // More pieces than are laid out at once: the text is taller by them,
    // and none of them is laid out before it is shown.
    const double before = laid.layout.height();
    const std::size_t laidBefore = laid.layout.layoutsMade();
    const std::string pasted = wordsOfLength(10'000, 4);
    laid.storage.replace({middle, 0}, pasted);
    EXPECT_EQ(laid.layout.layoutsMade(), laidBefore) << "the paste was laid out whole";
    EXPECT_GT(laid.layout.height() - before, 0.8 * Laid(pasted).layout.height());
}

// A keystroke lays out again only what it changed: the paragraphs above
// and below it, and the pieces of a long one around it, keep their layouts.
// A band of the text ends where its bottom is: a paragraph that starts
// there shows nothing in it, and is neither laid out nor drawn for it.
TEST(TextLayoutManagerTest, ABandEndingWhereAParagraphStartsLeavesThatParagraphOut) {
    Laid laid("one\ntwo\nthree\nfour");
    (void)laid.shown();
    EXPECT_EQ(laid.shown(0, laid.layout.paragraphTop(2)).size(), 2u);
    EXPECT_EQ(laid.shown(laid.layout.paragraphTop(1), laid.layout.paragraphTop(3)).size(), 2u);
}

TEST(TextLayoutManagerTest, AnEditLaysOutAgainOnlyWhatItChanged) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "paragraph " + std::to_string(i) + "\n";
    const std::string longParagraph = wordsOfLength(100'000, 17);
    text += longParagraph + "\nlast";
    struct Case {
        const char* what;
        std::size_t at;
        std::size_t removed;
        std::string inserted;
        std::size_t laidAgain;
    } cases[] = {
        {"a letter typed in the middle", text.find("paragraph 14"), 0, "x", 1},
        {"a line broken in two", text.find("paragraph 20") + 4, 0, "\n", 2},
        {"two lines joined", text.find("\nparagraph 6"), 1, "", 1},
        {"a letter typed in the last line", text.size(), 0, "s", 1},
        // Laid out on into the next piece, to find that its lines still end
        // there, then on its own.
        {"a letter typed in a long paragraph's middle piece", text.find(' ', text.find(longParagraph) + 50'000), 0, "y",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Laid laid(text);
        (void)laid.shown();
        const std::size_t before = laid.layout.layoutsMade();
        laid.storage.replace({c.at, c.removed}, c.inserted);
        (void)laid.shown();
        EXPECT_EQ(laid.layout.layoutsMade() - before, c.laidAgain);
    }
    // Words pasted into a piece of the long paragraph cut it into more
    // pieces: those are laid out again, and what lies after keeps its own.
    {
        Laid laid(text);
        (void)laid.shown();
        const std::size_t before = laid.layout.layoutsMade();
        laid.storage.replace({text.find(' ', text.find(longParagraph) + 50'000), 0}, " " + wordsOfLength(1500, 8));
        (void)laid.shown();
        EXPECT_LE(laid.layout.layoutsMade() - before, 8u) << "pieces the paste did not touch were laid out again";
    }
    // A long paragraph an edit brings is laid out piece by piece as it is
    // shown, not with the edit's short ones.
    {
        Laid laid(text);
        (void)laid.shown();
        const std::size_t before = laid.layout.layoutsMade();
        const std::size_t end = text.find("\nparagraph 15");
        laid.storage.replace({end, 0}, "\n" + wordsOfLength(5000, 5));
        EXPECT_EQ(laid.layout.layoutsMade() - before, 1u) << "only the paragraph typed in";
    }
    // A paste of many lines is estimated until its lines are shown: a
    // hosts file of a million lines is not laid out at once.
    Laid laid(text);
    (void)laid.shown(0, 100);
    std::string pasted;
    for (int i = 0; i < 1000; ++i) pasted += "0.0.0.0 pasted.example\n";
    const std::size_t before = laid.layout.layoutsMade();
    laid.storage.replace({text.find("paragraph 14"), 0}, pasted);
    EXPECT_EQ(laid.layout.layoutsMade() - before, 0u);
}

// The lines an edit brings are drawn next, so a few are laid out with it;
// more wait until they are shown, as a new text does.
TEST(TextLayoutManagerTest, AnEditLaysOutAFewOfTheLinesItBringsAtOnceAndLeavesMoreForLater) {
    for (const std::size_t brought : {std::size_t{8}, std::size_t{9}}) {
        SCOPED_TRACE(brought);
        Laid laid("first\nlast");
        (void)laid.shown();
        const std::size_t before = laid.layout.layoutsMade();
        std::string lines;
        for (std::size_t i = 1; i < brought; ++i) lines += "line\n";
        laid.storage.replace({0, 0}, lines);
        EXPECT_EQ(laid.layout.layoutsMade() - before, brought <= 8 ? brought : 0);
    }
    // So with the pieces a paste cuts in a long paragraph (a word of `z`s
    // is cut every 512 bytes): each is laid out on into the next, to find
    // where its last line starts, and on its own.
    for (const std::size_t brought : {std::size_t{8}, std::size_t{9}}) {
        SCOPED_TRACE(::testing::Message() << brought << " pieces");
        Laid laid(std::string(100 * 512, 'z'));
        const double shownAt = laid.layout.caret({10 * 512, false}).top;
        (void)laid.shown(shownAt, shownAt + 10);
        const std::size_t before = laid.layout.layoutsMade();
        laid.storage.replace({10 * 512, 0}, std::string((brought - 1) * 512, 'z'));
        const std::size_t made = laid.layout.layoutsMade() - before;
        if (brought <= 8) {
            EXPECT_GE(made, brought);
            EXPECT_LE(made, 2 * brought + 3);
        } else {
            EXPECT_EQ(made, 0u);
        }
    }
    // A new text, as a file opened, is no edit: none of it is laid out
    // before it is shown, however few its lines.
    Laid laid("first\nlast");
    (void)laid.shown();
    const std::size_t before = laid.layout.layoutsMade();
    laid.storage.setString("one\ntwo\nthree");
    EXPECT_EQ(laid.layout.layoutsMade() - before, 0u);
    EXPECT_EQ(laid.layout.lastChange().top, 0) << "the new text's first line is not drawn again";
    EXPECT_TRUE(laid.layout.lastChange().movedWhatFollows);
    EXPECT_EQ(laid.shown(), (std::vector<std::string>{"one", "two", "three"}));
}

// Paragraphs put in or taken above a long paragraph leave its pieces as
// edits made them: it is not cut again, and each piece shows its own text.
// An edit across its end is not one within it: the lines after it show
// their new text.
TEST(TextLayoutManagerTest, ALongParagraphKeepsItsPiecesAsTheLinesAroundItChange) {
    const std::string longParagraph = wordsOfLength(20'000, 23);
    Laid laid("intro\n" + longParagraph);
    (void)laid.shown();
    // Words pasted into a piece cut it where a fresh cut of the whole would not.
    laid.storage.replace({6 + longParagraph.find(' ', 10'000) + 1, 0}, wordsOfLength(1500, 8));
    (void)laid.shown();
    const std::size_t pieced = laid.layout.paragraphsPieced();
    for (const auto& [range, text] : {std::pair{TextRange{0, 0}, std::string("new\n")}, std::pair{TextRange{0, 4}, std::string()}}) {
        laid.storage.replace(range, text);
        EXPECT_TRUE(laid.shownText() == laid.paragraphsText()) << "the pieces show another text after \"" << text << "\"";
    }
    EXPECT_EQ(laid.layout.paragraphsPieced(), pieced) << "the long paragraph was cut again";

    // Text put in across its end and into the next line: each line shows
    // its new text, the one after it too.
    Laid across("intro\n" + longParagraph + "\nB\nafter");
    (void)across.shown();
    across.storage.replace({6 + longParagraph.size(), 2}, "x\nC");
    const auto shown = across.shown();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[shown.size() - 2], "C");
    EXPECT_TRUE(across.shownText() == across.paragraphsText()) << "the long paragraph shows its old text";
}

// An edit across three pieces of a long paragraph that cuts them again into
// three shows the new text in each (none keeps its old layout), and says it
// changed all of it.
TEST(TextLayoutManagerTest, PiecesCutAgainShowTheirNewText) {
    const std::string line = wordsOfLength(20'000, 17);
    const ParagraphPieces pieces(line);
    const std::size_t from = pieces.range(9).location + 100, to = pieces.range(11).location + 100;
    // As long as what it replaces, and so long or so short that the pieces
    // after it are numbered anew: each piece shows its own text.
    for (const std::size_t typedBytes : {to - from, 4 * (to - from), std::size_t{10}}) {
        SCOPED_TRACE(typedBytes);
        Laid laid(line);
        (void)laid.shown();  // every piece laid out
        const std::string typed = wordsOfLength(typedBytes, 99);
        laid.storage.replace({from, to - from}, typed);
        if (typedBytes == to - from) {
            // What it says it changed holds the new text, to its last line.
            const auto& change = laid.layout.lastChange();
            EXPECT_LE(change.top, laid.layout.caret({from, false}).top + 0.01);
            EXPECT_GE(change.bottom,
                      laid.layout.caret({from + typed.size(), false}).top + laid.lineHeight() - 0.01);
        }
        EXPECT_EQ(laid.shownText(), laid.storage.string());
    }
}

}  // namespace
}  // namespace tallowmere::platform
