#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/gfx/attributed_string.h"

namespace tallowmere::platform {

// Where a paragraph too long to lay out at once is cut into pieces that are
// laid out one by one, stacked as the lines of one paragraph: after a space
// near every `preferredLength` bytes, or between two characters where no
// space comes (a line of one long word, Chinese without spaces). The layout
// engine's cost grows with a paragraph's length, and a piece's does not: a
// keystroke in a line of a megabyte lays out one piece again. Whoever lays
// the pieces out moves a cut to where a line of the whole paragraph starts
// (`moveStart`, `joinToPrevious`), so the lines break as the paragraph's.
//
// An edit changes only the piece it falls in, and the pieces whose cut it
// reached join it: those before keep their offsets and those after move
// along by what it added or took, so their layouts stay good. A piece an
// edit made too long is cut again; a piece it left small joins the next.
class ParagraphPieces {
public:
    // Paragraphs longer than this are cut, into pieces of at most
    // `preferredLength` bytes, at least half of that where a space allows;
    // edits let a piece grow to `longestPiece` before it is cut again.
    static constexpr std::size_t longParagraph = 1024;
    static constexpr std::size_t preferredLength = 512;
    static constexpr std::size_t longestPiece = 2 * preferredLength;
    static constexpr std::size_t shortestPiece = preferredLength / 4;
    static bool isLong(std::string_view paragraph) { return paragraph.size() > longParagraph; }

    // Which pieces an edit replaced: [first, first + removed) of the old
    // cut became [first, first + inserted); those after moved along.
    struct Change {
        std::size_t first = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
    };

    explicit ParagraphPieces(std::string_view paragraph);

    std::size_t count() const { return starts_.size(); }
    std::size_t length() const { return length_; }
    // A piece's bytes in the paragraph.
    TextRange range(std::size_t piece) const;
    // The piece that holds `offset`: the one it starts, or the one it ends
    // when `upstream` (a piece's end is the end of a line), and the last
    // one at the paragraph's end.
    std::size_t pieceAt(std::size_t offset, bool upstream = false) const;

    // The paragraph is now `paragraph`, where `removed` bytes at `location`
    // became `inserted` bytes.
    Change edit(std::string_view paragraph, std::size_t location, std::size_t removed, std::size_t inserted);

    // Where one piece ends and the next begins moves: `piece` (not the
    // first) now starts at `offset`, strictly between the starts around it.
    void moveStart(std::size_t piece, std::size_t offset);
    // `piece` (not the first) becomes the end of the one before it.
    void joinToPrevious(std::size_t piece);

private:
    // Appends the starts of the pieces of `paragraph` from `from` up to `end`
    // (a piece ends there).
    void cut(std::string_view paragraph, std::size_t from, std::size_t end);

    std::vector<std::size_t> starts_;
    std::size_t length_ = 0;
};

}  // namespace tallowmere::platform
