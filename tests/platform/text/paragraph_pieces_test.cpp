/*
 * Checks how ParagraphPieces cuts a long paragraph's bytes into pieces, and how it keeps them cut
 * through edits. A fresh cut is checked on words, on runs without spaces, on emoji and on stacked
 * marks, and single pieces are looked up by offset. Random edits are then checked to replace only
 * a run of pieces, reported in the change that edit returns, by comparing the starts that startsOf
 * records before and after. expectWellCut is the shared check for cover and bounds, and it uses
 * Text::graphemeBoundaries to see that no piece starts inside a character.
 */
#include "platform/text/paragraph_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/base/text.h"

namespace tallowmere::platform {
namespace {

// The bound a fresh cut keeps; checks made after an edit pass longestPiece as the bound instead of
// this one.
constexpr std::size_t preferred = ParagraphPieces::preferredLength;

// Each piece's start offset in order, so one cut can be compared with another by place rather than
// by text.
std::vector<std::size_t> startsOf(const ParagraphPieces& pieces) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < pieces.count(); ++i) starts.push_back(pieces.range(i).location);
    return starts;
}

// The pieces cover the paragraph end to end, none longer than `longest`,
// each cut between two characters.
void expectWellCut(const ParagraphPieces& pieces, std::string_view paragraph, std::size_t longest = preferred) {
    ASSERT_EQ(pieces.length(), paragraph.size());
    // Offsets where characters start, searched with binary_search below and so taken as sorted.
    const auto boundaries = Text::graphemeBoundaries(paragraph);
    std::size_t end = 0;
    for (std::size_t i = 0; i < pieces.count(); ++i) {
        const TextRange range = pieces.range(i);
        // Each piece must begin where the one before it ended, so there is neither gap nor
        // overlap, and the first must begin at 0.
        ASSERT_EQ(range.location, end) << "piece " << i;
        ASSERT_GT(range.length, 0u) << "piece " << i;
        ASSERT_LE(range.length, longest) << "piece " << i;
        ASSERT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), range.location))
            << "piece " << i << " starts inside a character";
        end = range.end();
    }
    // The last piece must end at the paragraph's end; with no pieces `end` stays 0, which passes
    // only for an empty paragraph.
    ASSERT_EQ(end, paragraph.size());
}

// Words of 1 to 12 copies of one random letter, each followed by a space, cut to exactly `bytes`;
// the cut may split the last word or drop its space, so the text need not end in a space.
std::string randomWords(std::size_t bytes, std::mt19937& random) {
    std::string text;
    while (text.size() < bytes) text += std::string(1 + random() % 12, char('a' + random() % 26)) + " ";
    return text.substr(0, bytes);
}

// Only the words case has spaces to cut after, so only it is held to pieces ending in a space; the
// other cases are held only to pieces nearly as long as the preferred length.
TEST(ParagraphPiecesTest, CutsAfterASpaceOrBetweenTwoCharactersWhereThereIsNone) {
    std::mt19937 random(3);
    struct Case {
        const char* what;
        std::string paragraph;
        bool afterSpaces;
    } cases[] = {
        {"words", randomWords(5000, random), true},
        {"one long word", std::string(3000, 'x'), false},
        {"Chinese without spaces", [] {
             std::string text;
             for (int i = 0; i < 700; ++i) text += "中文";
             return text;
         }(), false},
        {"emoji with skin tones and joined families", [] {
             std::string text;
             for (int i = 0; i < 150; ++i) text += "👍🏽👨‍👩‍👧";
             return text;
         }(), false},
        {"letters of many marks each", [] {
             std::string text;
             for (int i = 0; i < 400; ++i) text += "e\u0301\u0302\u0303";
             return text;
         }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each paragraph must be long enough to be cut at all, or the checks below would test
        // nothing.
        ASSERT_TRUE(ParagraphPieces::isLong(c.paragraph));
        const ParagraphPieces pieces(c.paragraph);
        expectWellCut(pieces, c.paragraph);
        // Integer division: 3000 bytes over a preferred length of 1000 would ask for at least 3
        // pieces.
        EXPECT_GE(pieces.count(), c.paragraph.size() / preferred);
        // The last piece is left out, since it holds whatever is left over and may be short.
        for (std::size_t i = 0; i + 1 < pieces.count(); ++i) {
            const TextRange range = pieces.range(i);
            if (c.afterSpaces) {
                EXPECT_EQ(c.paragraph[range.end() - 1], ' ') << "piece " << i << " ends in a word";
                EXPECT_GT(range.length, preferred / 2) << "piece " << i << " is short";
            } else {
                EXPECT_GT(range.length, preferred - 32) << "piece " << i << " is short";
            }
        }
    }
}

// One character of a thousand marks has nowhere to cut between characters:
// it is cut between two of its code points, never inside one.
TEST(ParagraphPiecesTest, ACharacterLongerThanAPieceIsCutBetweenItsCodePoints) {
    // One character, an `e` followed by 1000 combining acute accents of two bytes each, 2001 bytes
    // in all, with no character boundary inside it.
    std::string paragraph = "e";
    for (int i = 0; i < 1000; ++i) paragraph += "\u0301";
    const ParagraphPieces pieces(paragraph);
    ASSERT_GT(pieces.count(), 1u);
    for (std::size_t i = 0; i < pieces.count(); ++i) {
        const TextRange range = pieces.range(i);
        // A piece that split a code point's bytes would not be valid UTF-8, so this checks that
        // each cut lands between code points.
        EXPECT_TRUE(Text::isValidUtf8(std::string_view(paragraph).substr(range.location, range.length))) << "piece " << i;
    }
}

// 3000 x's with no space give at least three pieces, so the cut between the first and the second
// has pieces on both sides.
TEST(ParagraphPiecesTest, APieceIsFoundByOffsetAndItsEndIsUpstream) {
    const std::string paragraph = std::string(3000, 'x');
    const ParagraphPieces pieces(paragraph);
    ASSERT_GE(pieces.count(), 3u);
    // `cut` is where the second piece begins; pieceAt puts it in the second piece unless asked
    // upstream, when it is the first piece's end. Offset 0 upstream has no piece before it and
    // stays in piece 0, and the paragraph's end, one past its last byte, falls in the last piece.
    const std::size_t cut = pieces.range(1).location;
    EXPECT_EQ(pieces.pieceAt(0), 0u);
    EXPECT_EQ(pieces.pieceAt(cut - 1), 0u);
    EXPECT_EQ(pieces.pieceAt(cut), 1u);
    EXPECT_EQ(pieces.pieceAt(cut, true), 0u) << "upstream, a cut is the end of the piece before";
    EXPECT_EQ(pieces.pieceAt(0, true), 0u);
    EXPECT_EQ(pieces.pieceAt(paragraph.size()), pieces.count() - 1);
}

// Edits anywhere, small and large, keep the pieces well cut, and change
// only those they touched: the ones before keep their places, the ones
// after move along by what the edit added or took.
TEST(ParagraphPiecesTest, AnEditCutsAgainOnlyThePiecesItTouched) {
    // Three hundred random edits on 20000 bytes of words, each checked against the pieces' starts
    // before it.
    std::mt19937 random(11);
    std::string paragraph = randomWords(20000, random);
    ParagraphPieces pieces(paragraph);
    const std::string inserts[] = {"", "x", " ", "word ", "中文", std::string(700, 'y'), randomWords(1500, random)};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::size_t location = random() % (paragraph.size() + 1);
        const auto boundaries = Text::graphemeBoundaries(paragraph);
        // Snapped down to the largest character boundary not above the random offset, so an edit
        // never starts inside a character.
        location = *std::prev(std::upper_bound(boundaries.begin(), boundaries.end(), location));
        // One edit in four removes up to 2000 bytes and the rest 0 to 2, with the end kept within
        // the paragraph.
        const std::size_t end = std::min(paragraph.size(), location + (random() % 4 == 0 ? random() % 2000 : random() % 3));
        // The end is snapped down to a boundary too, so `removed` covers whole characters and
        // comes out 0 when the end falls inside the character that starts at `location`.
        const std::size_t removed = *std::prev(std::upper_bound(boundaries.begin(), boundaries.end(), end)) - location;
        // The inserts range from nothing, through two characters of three bytes each, to 700 bytes
        // with no space and 1500 bytes of words.
        const std::string& inserted = inserts[random() % std::size(inserts)];
        const auto before = startsOf(pieces);
        // Looked up in the old pieces, before the edit: the pieces that hold the edit's start and
        // its end.
        const std::size_t firstTouched = pieces.pieceAt(location), lastTouched = pieces.pieceAt(location + removed);
        paragraph.replace(location, removed, inserted);

        // edit gets the new paragraph with the old offset and byte counts, and reports the run of
        // pieces it replaced: `first`, how many were removed and how many were put in their place.
        const auto change = pieces.edit(paragraph, location, removed, inserted.size());
        const auto after = startsOf(pieces);
        expectWellCut(pieces, paragraph, ParagraphPieces::longestPiece);
        // E.g. 40 pieces before, with 3 removed and 4 inserted, leave 41.
        ASSERT_EQ(after.size(), before.size() - change.removed + change.inserted);
        for (std::size_t i = 0; i < change.first; ++i) ASSERT_EQ(after[i], before[i]) << "a piece before the edit moved";
        // Pieces after the replaced run keep their places, shifted by the edit's net bytes: one at
        // 9000, after an edit that removed 10 and inserted 700, now starts at 9690.
        for (std::size_t i = change.first + change.removed; i < before.size(); ++i)
            ASSERT_EQ(after[i - change.removed + change.inserted], before[i] - removed + inserted.size())
                << "a piece after the edit was cut again";
        // The pieces it fell in, and a neighbour of one it left small.
        ASSERT_GE(change.first + 1, firstTouched) << "pieces before the edit were cut again";
        // The replaced run may begin one piece before the one the edit starts in and end two past
        // the one it ends in.
        ASSERT_LE(change.first + change.removed, lastTouched + 2) << "pieces after the edit were cut again";
        // Once edits shrink the paragraph below 2000 bytes, 20000 more bytes are added and it is
        // cut afresh, so later edits still fall in a paragraph of many pieces.
        if (paragraph.size() < 2000) paragraph += randomWords(20000, random), pieces = ParagraphPieces(paragraph);
    }
}

// Words typed inside each piece in turn, the last ones too, keep the pieces
// well cut: the piece they fell in still ends where the next one begins.
TEST(ParagraphPiecesTest, WordsTypedInsideEachPieceKeepThemWellCut) {
    std::mt19937 random(5);
    const std::string original = randomWords(3000, random);
    const std::string typed = randomWords(200, random);
    // Counted once from a fresh cut; each round below starts again from the original text, since
    // its edit changes the pieces.
    const std::size_t count = ParagraphPieces(original).count();
    ASSERT_GE(count, 4u);
    for (std::size_t piece = 0; piece < count; ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        std::string paragraph = original;
        ParagraphPieces pieces(paragraph);
        const TextRange range = pieces.range(piece);
        // The middle of the piece: one at 1000 and 500 bytes long takes the typed words at 1250.
        const std::size_t location = range.location + range.length / 2;
        paragraph.insert(location, typed);
        // Nothing removed and 200 bytes inserted; the loop reaches the last piece as well, whose
        // end is the paragraph's end.
        pieces.edit(paragraph, location, 0, typed.size());
        expectWellCut(pieces, paragraph, ParagraphPieces::longestPiece);
    }
}

// A piece an edit leaves shorter than `shortestPiece` joins the next one;
// one left just that long stays a piece of its own.
TEST(ParagraphPiecesTest, APieceLeftTooShortJoinsTheNext) {
    std::mt19937 random(7);
    const std::string original = randomWords(3000, random);
    // The second piece is shortened to exactly shortestPiece bytes, then to one byte fewer.
    for (const std::size_t left : {ParagraphPieces::shortestPiece, ParagraphPieces::shortestPiece - 1}) {
        SCOPED_TRACE("left " + std::to_string(left));
        std::string paragraph = original;
        ParagraphPieces pieces(paragraph);
        const std::size_t count = pieces.count();
        ASSERT_GE(count, 3u);
        const TextRange second = pieces.range(1);
        // Bytes erased from the second piece's start, so that `left` of its bytes remain.
        const std::size_t removed = second.length - left;
        paragraph.erase(second.location, removed);
        pieces.edit(paragraph, second.location, removed, 0);
        expectWellCut(pieces, paragraph, ParagraphPieces::longestPiece);
        // Only a piece left shorter than shortestPiece disappears by joining the third, so the
        // count drops by one only in that case.
        EXPECT_EQ(pieces.count(), left < ParagraphPieces::shortestPiece ? count - 1 : count);
        // Either way the second piece still begins where it did; when joined, it runs on through
        // what was the third.
        EXPECT_EQ(pieces.range(1).location, second.location);
    }
    // The last piece has no next to join: taken away whole, it leaves no empty piece behind.
    std::string paragraph = original;
    ParagraphPieces pieces(paragraph);
    const std::size_t count = pieces.count();
    const TextRange last = pieces.range(count - 1);
    // Erases from the last piece's start to the paragraph's end, which is the whole of that piece.
    paragraph.erase(last.location);
    pieces.edit(paragraph, last.location, last.length, 0);
    expectWellCut(pieces, paragraph, ParagraphPieces::longestPiece);
    // One piece fewer, and expectWellCut above found none of them empty.
    EXPECT_EQ(pieces.count(), count - 1);
}

}  // namespace
}  // namespace tallowmere::platform
