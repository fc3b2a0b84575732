#include "platform/text/paragraph_pieces.h"

#include <algorithm>

#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

bool isCutSpace(char byte) { return byte == ' ' || byte == '\t'; }
bool insideUtf8Sequence(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where the piece that starts at `start` ends when the text runs to `end`.
std::size_t pieceEnd(std::string_view paragraph, std::size_t start, std::size_t end) {
    constexpr std::size_t preferred = ParagraphPieces::preferredLength;
    if (end - start <= preferred) return end;
    const std::size_t limit = start + preferred;
    // After the last space of the piece's second half: the engine would
    // break a line there anyway.
    for (std::size_t i = limit; i > start + preferred / 2; --i) {
        if (isCutSpace(paragraph[i - 1])) return i;
    }
    // Else between two characters, asked of the text near the limit only.
    const std::string_view near = paragraph.substr(start, std::min(end, limit + 32) - start);
    const std::size_t boundary =
        start + Text::previousGraphemeBoundary(near, Text::nextGraphemeBoundary(near, preferred));
    if (boundary > start) return boundary;
    // One character of hundreds of marks: cut between two code points.
    std::size_t at = limit;
    while (at > start && insideUtf8Sequence(paragraph[at])) --at;
    return at;
}

}  // namespace

ParagraphPieces::ParagraphPieces(std::string_view paragraph) : length_(paragraph.size()) {
    cut(paragraph, 0, paragraph.size());
}

void ParagraphPieces::cut(std::string_view paragraph, std::size_t from, std::size_t end) {
    for (std::size_t start = from;;) {
        starts_.push_back(start);
        const std::size_t next = pieceEnd(paragraph, start, end);
        if (next >= end) return;
        start = next;
    }
}

TextRange ParagraphPieces::range(std::size_t piece) const {
    const std::size_t end = piece + 1 < starts_.size() ? starts_[piece + 1] : length_;
    return {starts_[piece], end - starts_[piece]};
}

std::size_t ParagraphPieces::pieceAt(std::size_t offset, bool upstream) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    auto piece = static_cast<std::size_t>(after - starts_.begin()) - 1;
    if (upstream && piece > 0 && offset == starts_[piece]) --piece;
    return piece;
}

ParagraphPieces::Change ParagraphPieces::edit(std::string_view paragraph, std::size_t location, std::size_t removed,
                                              std::size_t inserted) {
    location = std::min(location, length_);
    removed = std::min(removed, length_ - location);
    const auto endOf = [&](std::size_t piece) { return piece + 1 < starts_.size() ? starts_[piece + 1] : length_; };
    // The pieces the edit falls in: a cut it took text from on either side
    // of joins them (text put in at a cut begins the piece after it).
    std::size_t first = pieceAt(location);
    std::size_t last = pieceAt(location + removed);
    const auto joined = [&] { return endOf(last) - starts_[first] - removed + inserted; };
    // A piece left empty or small joins its neighbour.
    if (joined() < shortestPiece && last + 1 < starts_.size()) ++last;
    if (joined() == 0 && first > 0) --first;
    const std::size_t runStart = starts_[first];
    const std::size_t newEnd = runStart + joined();

    std::vector<std::size_t> following(starts_.begin() + std::ptrdiff_t(last + 1), starts_.end());
    for (auto& start : following) start = start - removed + inserted;
    starts_.resize(first);
    length_ = paragraph.size();
    if (newEnd - runStart <= longestPiece) starts_.push_back(runStart);
    else cut(paragraph, runStart, newEnd);
    const Change change{first, last - first + 1, starts_.size() - first};
    starts_.insert(starts_.end(), following.begin(), following.end());
    return change;
}

void ParagraphPieces::moveStart(std::size_t piece, std::size_t offset) { starts_.at(piece) = offset; }

void ParagraphPieces::joinToPrevious(std::size_t piece) {
    starts_.erase(starts_.begin() + std::ptrdiff_t(piece));
}

}  // namespace tallowmere::platform
