#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/text_alignment.h"
#include "platform/gfx/text_layout.h"
#include "platform/text/paragraph_heights.h"
#include "platform/text/paragraph_pieces.h"
#include "platform/text/text_geometry.h"
#include "platform/text/text_storage.h"

namespace tallowmere::platform {

// Lays out a TextStorage paragraph by paragraph, stacked from the top, each
// wrapped to one width: a paragraph is laid out when it is first drawn or
// asked about, and again only when it or the width changes. The height of a
// paragraph not laid out yet is estimated from its length and replaced by
// the real one when it is, so the text's height is known at once and gets
// exact where the person looks. Only the layouts of recently used
// paragraphs are kept.
//
// A paragraph too long for one layout (ParagraphPieces) is laid out in
// pieces and is moved through as one. Its lines break as the whole
// paragraph's would: each piece is laid out from the start of a line of
// the paragraph, and the next begins where its last line does (found by
// laying it out on into the next piece, and settled from the top down), so
// where one ends, the next goes on as where a long line wraps (the end of
// the upper line is upstream). An edit settles again only the pieces whose
// lines it changed: from the one it fell in to one that ends where it did.
class TextLayoutManager final : public TextGeometry {
public:
    explicit TextLayoutManager(const TextStorage& storage);

    // What the paragraphs are laid out with; a change lays them out anew.
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    double wrapWidth() const { return wrapWidth_; }
    void setWrapWidth(double width);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);

    // The storage changed (its `onChange`). The lines it brings are laid
    // out at once when they are few, as an edit's are.
    void textDidChange(const ParagraphChange& change);
    // Where that change left lines to draw again: from `top` to `bottom`,
    // and everything below when it moved what follows (the lines it brought
    // are not as tall as those it took, or not known yet).
    struct ChangedLines {
        double top = 0;
        double bottom = 0;
        bool movedWhatFollows = true;
    };
    const ChangedLines& lastChange() const { return lastChange_; }
    // How many layouts have been made, the font's measuring included: what
    // an edit costs is the layouts it makes again.
    std::size_t layoutsMade() const { return layoutsMade_; }
    // How many times a long paragraph has been cut into pieces: once until
    // an edit cuts it anew, however often it is looked at.
    std::size_t paragraphsPieced() const { return paragraphsPieced_; }

    // Of all paragraphs, estimated where not laid out.
    double height() { return heights().total(); }
    double paragraphTop(std::size_t paragraph) { return heights().top(paragraph); }
    // Each layout with lines between `top` and `bottom`, top down, with
    // its top; the layout is good during the call.
    void forEachLayoutBetween(double top, double bottom,
                              const std::function<void(const TextLayout& layout, double top)>& visit);

    // The boxes that highlight `range` between `top` and `bottom`.
    std::vector<Rect> selectionRects(TextRange range, double top, double bottom);

    // TextGeometry
    CaretPlace caret(TextPosition position) override;
    TextPosition positionAt(Point point) override;
    std::optional<TextPosition> positionOnAdjacentLine(TextPosition position, int direction, double x) override;
    TextPosition lineBoundary(TextPosition position, bool end) override;
    std::optional<TextPosition> movedVisually(TextPosition position, bool right) override;

private:
    // What one layout holds: a paragraph, or a piece of a long one.
    struct Piece {
        std::size_t paragraph = 0;
        std::size_t index = 0;
        bool operator==(const Piece&) const = default;
        auto operator<=>(const Piece&) const = default;
    };
    struct PieceHash {
        std::size_t operator()(const Piece& piece) const { return piece.paragraph * 1'000'003u ^ piece.index; }
    };
    struct Laid {
        std::unique_ptr<TextLayout> layout;
        std::uint64_t used = 0;
    };
    // A long paragraph's pieces and their heights, estimated until laid
    // out; the paragraph is as tall as they are together.
    struct LongParagraph {
        ParagraphPieces pieces;
        std::vector<double> heights;
        std::vector<double> tops;  // of each piece and the end, from the paragraph's top
        // The pieces [0, settled) start and end where lines of the paragraph
        // do; the next starts at one.
        std::size_t settled = 0;
        // After an edit: a piece from `resyncFrom` on found to end where it
        // did settles those up to `resyncTo` again, as they were.
        std::size_t resyncFrom = 0;
        std::size_t resyncTo = 0;
        // Sums the tops again from `piece` down, after the heights changed there.
        void heightsChangedFrom(std::size_t piece);
        double top(std::size_t piece) const { return tops[piece]; }
        std::size_t pieceAt(double y) const;
        double total() const { return tops.back(); }
    };

    // The heights, estimated anew first when the font, width or text was
    // replaced (no font is opened before something is measured or drawn).
    ParagraphHeights& heights();
    void measureFont();
    double estimatedHeight(std::string_view text) const;
    double estimatedParagraphHeight(std::size_t paragraph);
    // The pieces of a paragraph too long for one layout, cut on first use;
    // none for another.
    LongParagraph* longParagraph(std::size_t paragraph);
    // Lays an edit within a long paragraph out again piece by piece; false
    // when the edit is not one.
    bool editWithinLongParagraph(const ParagraphChange& change);
    // Settles the pieces of a long paragraph through `piece`, or through the
    // one that holds `offset`.
    void settleThrough(std::size_t paragraph, LongParagraph& pieced, std::size_t piece);
    void settleThroughOffset(std::size_t paragraph, LongParagraph& pieced, std::size_t offset);
    // Moves the end of the first piece not settled to where a line of the
    // paragraph starts.
    void settleNext(std::size_t paragraph, LongParagraph& pieced);
    // Pieces [first, first + removed) became `inserted` others, their cuts
    // moved: they lose their layouts and are estimated again, those after
    // are numbered along.
    void piecesRecut(std::size_t paragraph, LongParagraph& pieced, std::size_t first, std::size_t removed,
                     std::size_t inserted);
    // Forgets the layouts and pieces of [first, first + removed), which
    // became `inserted` paragraphs; those after are numbered along.
    void renumber(std::size_t first, std::size_t removed, std::size_t inserted);
    // The layout of a piece, no longer kept; none when there was none.
    std::unique_ptr<TextLayout> takeLayout(const Piece& piece);
    // The last change's lines cut to those of `piece` that differ from
    // what it was laid out as `before` the edit (`removed` bytes at `at`
    // of it became `inserted`).
    void narrowLastChange(const Piece& piece, const TextLayout& before, std::size_t at, std::size_t removed,
                          std::size_t inserted);

    std::size_t pieceCount(std::size_t paragraph);
    bool isLastPiece(const Piece& piece) { return piece.index + 1 >= pieceCount(piece.paragraph); }
    // A piece's characters in the whole text.
    TextRange rangeOf(const Piece& piece);
    double topOf(const Piece& piece);
    Piece pieceAt(double y);
    std::optional<Piece> next(const Piece& piece);
    std::optional<Piece> previous(const Piece& piece);
    // The piece laid out (its height now exact). Good until the next call
    // that lays out another piece or a change.
    const TextLayout& layout(const Piece& piece);
    // The piece of a position and the position within it.
    std::pair<Piece, TextPosition> local(TextPosition position);
    TextPosition global(const Piece& piece, TextPosition position);
    void forgetOldLayouts();

    const TextStorage& storage_;
    Font font_ = Font::systemFont(Font::systemFontSize);
    double wrapWidth_ = 0;
    TextAlignment alignment_ = TextAlignment::left;
    // The font's measures that estimates use.
    double lineHeight_ = 0;
    double characterWidth_ = 0;
    bool fontMeasured_ = false;
    bool estimated_ = false;
    ChangedLines lastChange_;

    ParagraphHeights heights_;
    std::map<std::size_t, LongParagraph> long_;
    std::unordered_map<Piece, Laid, PieceHash> laid_;
    std::uint64_t uses_ = 0;
    std::size_t layoutsMade_ = 0;
    std::size_t paragraphsPieced_ = 0;
};

}  // namespace tallowmere::platform
