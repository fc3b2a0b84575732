#include "platform/text/text_layout_manager.h"

#include <algorithm>
#include <cmath>

namespace tallowmere::platform {

namespace {

// Layouts kept: several screens of lines, whatever the text's length.
constexpr std::size_t keptLayouts = 512;
// An edit that brings no more paragraphs or pieces than this has them laid
// out at once.
constexpr std::size_t fewPieces = 8;

// A paragraph's width in narrow characters: Chinese, Japanese, Korean and
// emoji count two. Only for estimates.
double narrowCharacters(std::string_view text) {
    double count = 0;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c & 0xC0) == 0x80) continue;
        count += c >= 0xE3 ? 2 : 1;
    }
    return count;
}

// What of a layout an edit changed, from its top, as it was `before` and
// is `after` the edit, where `removed` bytes at `at` became `inserted`: from
// the line before the edit's (a shorter word may fit up there now) down to
// the first line past the edit that starts where one started before, moved
// along; the text from there is as it was, and so are its lines.
std::pair<double, double> changedLines(const TextLayout& before, const TextLayout& after, std::size_t at,
                                       std::size_t removed, std::size_t inserted) {
    const auto& lines = after.lines();
    const auto& was = before.lines();
    const std::size_t edited = after.lineIndex({at, false});
    const double top = lines[edited > 0 ? edited - 1 : 0].top;
    // A piece cut elsewhere ends in other text.
    if (after.text().size() + removed != before.text().size() + inserted) return {top, after.size().height};
    for (std::size_t j = edited + 1; j < lines.size(); ++j) {
        const std::size_t start = lines[j].range.location;
        if (start <= at + inserted) continue;
        const std::size_t oldStart = start - inserted + removed;
        const auto same = std::lower_bound(was.begin(), was.end(), oldStart, [](const TextLayout::Line& line, std::size_t offset) {
            return line.range.location < offset;
        });
        if (same == was.end() || same->range.location != oldStart) continue;
        const bool inPlace = was.end() - same == std::ptrdiff_t(lines.size() - j) && same->top == lines[j].top &&
                             same->left == lines[j].left && same->width == lines[j].width;
        return {top, inPlace ? lines[j].top : after.size().height};
    }
    return {top, after.size().height};
}

}  // namespace

TextLayoutManager::TextLayoutManager(const TextStorage& storage) : storage_(storage) {}

void TextLayoutManager::setFont(const Font& font) {
    font_ = font;
    fontMeasured_ = estimated_ = false;
    laid_.clear();
    long_.clear();
}

void TextLayoutManager::setWrapWidth(double width) {
    width = std::isfinite(width) ? std::max(0.0, width) : 0;
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    estimated_ = false;
    laid_.clear();
    long_.clear();
}

void TextLayoutManager::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    laid_.clear();
}

void TextLayoutManager::measureFont() {
    if (fontMeasured_) return;
    lineHeight_ = TextLayout::make("", font_)->size().height;
    static constexpr std::string_view sample = "abcdefghijklmnopqrstuvwxyz0123456789";
    characterWidth_ = TextLayout::make(sample, font_)->size().width / double(sample.size());
    layoutsMade_ += 2;
    fontMeasured_ = true;
}

ParagraphHeights& TextLayoutManager::heights() {
    measureFont();
    if (!estimated_) {
        heights_.assign(storage_.paragraphCount(),
                        [this](std::size_t paragraph) { return estimatedParagraphHeight(paragraph); });
        estimated_ = true;
    }
    return heights_;
}

double TextLayoutManager::estimatedHeight(std::string_view text) const {
    if (wrapWidth_ <= 0) return lineHeight_;
    // No character is wider than two narrow ones, nor takes fewer than
    // two bytes for that: most paragraphs are known to fit from their length.
    if (double(text.size()) * characterWidth_ <= wrapWidth_) return lineHeight_;
    return std::max(1.0, std::ceil(narrowCharacters(text) * characterWidth_ / wrapWidth_)) * lineHeight_;
}

double TextLayoutManager::estimatedParagraphHeight(std::size_t paragraph) {
    if (auto* pieced = longParagraph(paragraph)) return pieced->total();
    return estimatedHeight(storage_.paragraph(paragraph));
}

// --- Long paragraphs ------------------------------------------------------------

void TextLayoutManager::LongParagraph::heightsChangedFrom(std::size_t piece) {
    tops.resize(heights.size() + 1);
    for (std::size_t i = piece; i < heights.size(); ++i) tops[i + 1] = tops[i] + heights[i];
}

std::size_t TextLayoutManager::LongParagraph::pieceAt(double y) const {
    // The pieces that end at or above `y` are above the one that holds it.
    const auto ends = std::upper_bound(tops.begin() + 1, tops.end() - 1, y);
    return static_cast<std::size_t>(ends - (tops.begin() + 1));
}

TextLayoutManager::LongParagraph* TextLayoutManager::longParagraph(std::size_t paragraph) {
    if (auto found = long_.find(paragraph); found != long_.end()) return &found->second;
    const std::string_view text = storage_.paragraph(paragraph);
    if (!ParagraphPieces::isLong(text)) return nullptr;
    measureFont();
    ++paragraphsPieced_;
    LongParagraph made{ParagraphPieces(text), {}, {0}};
    made.heights.reserve(made.pieces.count());
    for (std::size_t piece = 0; piece < made.pieces.count(); ++piece) {
        const TextRange range = made.pieces.range(piece);
        made.heights.push_back(estimatedHeight(text.substr(range.location, range.length)));
    }
    made.heightsChangedFrom(0);
    return &long_.emplace(paragraph, std::move(made)).first->second;
}

// --- Changes ----------------------------------------------------------------------

void TextLayoutManager::textDidChange(const ParagraphChange& change) {
    // A new text is estimated when it is first asked about.
    if (change.location == 0 && change.insertedBytes == storage_.length()) estimated_ = false;
    lastChange_ = {};
    if (estimated_ && editWithinLongParagraph(change)) return;
    const double top = estimated_ ? heights_.top(change.first) : 0;
    const double before = estimated_ ? heights_.top(change.first + change.removed) - top : 0;
    // An edit within a paragraph: what it was laid out as tells which of its lines changed.
    std::unique_ptr<TextLayout> was;
    if (change.removed == 1 && change.inserted == 1 && !long_.contains(change.first)) was = takeLayout({change.first, 0});
    renumber(change.first, change.removed, change.inserted);
    if (estimated_) {
        heights_.replace(change.first, change.removed, change.inserted,
                         [this](std::size_t paragraph) { return estimatedParagraphHeight(paragraph); });
    }
    lastChange_.top = top;
    // An edit's few paragraphs are drawn next anyway: laid out now, their
    // real heights say whether the text below them moves.
    if (!estimated_ || change.inserted > fewPieces) return;
    for (std::size_t i = 0; i < change.inserted; ++i) {
        if (longParagraph(change.first + i)) return;
        layout(Piece{change.first + i, 0});
    }
    lastChange_.bottom = heights_.top(change.first + change.inserted);
    lastChange_.movedWhatFollows = lastChange_.bottom - top != before;
    if (was) {
        narrowLastChange({change.first, 0}, *was, change.location - storage_.paragraphStart(change.first),
                         change.removedBytes, change.insertedBytes);
    }
}

std::unique_ptr<TextLayout> TextLayoutManager::takeLayout(const Piece& piece) {
    const auto found = laid_.find(piece);
    if (found == laid_.end()) return nullptr;
    auto taken = std::move(found->second.layout);
    laid_.erase(found);
    return taken;
}

void TextLayoutManager::narrowLastChange(const Piece& piece, const TextLayout& before, std::size_t at,
                                         std::size_t removed, std::size_t inserted) {
    const auto [top, bottom] = changedLines(before, layout(piece), at, removed, inserted);
    const double y = topOf(piece);
    lastChange_.top = y + top;
    if (!lastChange_.movedWhatFollows) lastChange_.bottom = y + bottom;
}

bool TextLayoutManager::editWithinLongParagraph(const ParagraphChange& change) {
    if (change.removed != 1 || change.inserted != 1) return false;
    const auto found = long_.find(change.first);
    if (found == long_.end()) return false;
    LongParagraph& paragraph = found->second;
    const std::string_view text = storage_.paragraph(change.first);
    const std::size_t start = storage_.paragraphStart(change.first);
    const std::size_t oldLength = paragraph.pieces.length();
    if (!ParagraphPieces::isLong(text) || change.location < start || change.removedBytes > oldLength ||
        oldLength - change.removedBytes + change.insertedBytes != text.size())
        return false;

    const std::size_t at = change.location - start;
    // An edit in the first line of a piece may let the line above, the last
    // of the piece before, take a shorter word: that piece is settled again.
    const std::size_t touched = paragraph.pieces.pieceAt(at);
    bool intoTheLineAbove = touched > 0;
    if (const auto laid = laid_.find({change.first, touched}); laid != laid_.end() && touched < paragraph.settled) {
        const std::size_t inPiece = at - paragraph.pieces.range(touched).location;
        intoTheLineAbove = touched > 0 && inPiece <= laid->second.layout->lines().front().range.end();
    }
    const double paragraphTop = heights_.top(change.first);
    const std::size_t oldSettled = paragraph.settled;
    const auto cut = paragraph.pieces.edit(text, at, change.removedBytes, change.insertedBytes);
    const std::size_t from = std::min(cut.first, intoTheLineAbove ? touched - 1 : touched);
    std::unique_ptr<TextLayout> was;
    if (cut.removed == 1 && cut.inserted == 1) was = takeLayout({change.first, cut.first});
    const std::size_t editedStart = paragraph.pieces.range(cut.first).location;
    const double editedBefore = paragraph.top(cut.first + cut.removed) - paragraph.top(cut.first);
    const double aboveBefore = paragraph.top(cut.first) - paragraph.top(from);
    // Where the pieces the edit did not touch begin.
    const std::size_t untouched =
        cut.first + cut.inserted < paragraph.pieces.count() ? paragraph.pieces.range(cut.first + cut.inserted).location
                                                            : text.size();
    piecesRecut(change.first, paragraph, cut.first, cut.removed, cut.inserted);
    paragraph.settled = std::min(oldSettled, from);
    paragraph.resyncFrom = cut.first + cut.inserted;
    paragraph.resyncTo = oldSettled > cut.first + cut.removed ? oldSettled - cut.removed + cut.inserted : 0;

    lastChange_.top = paragraphTop + paragraph.top(from);
    // Lines past those settled before were never shown: they are found as
    // they come into view, not with each keystroke.
    if (cut.inserted > fewPieces || from > oldSettled) return true;
    // The pieces it changed, settled and laid out again. The piece above is
    // among them only when its end moved; the lines after are as they were
    // when the last of them ends where it did.
    settleThroughOffset(change.first, paragraph, untouched - 1);
    std::size_t region = from;
    double regionBefore = aboveBefore + editedBefore;
    if (const std::size_t edited = paragraph.pieces.pieceAt(editedStart);
        from < cut.first && paragraph.pieces.range(edited).location == editedStart) {
        region = edited;
        regionBefore = editedBefore;
    }
    const std::size_t last = paragraph.pieces.pieceAt(untouched - 1);
    for (std::size_t piece = region; piece <= last; ++piece) layout(Piece{change.first, piece});
    const double top = paragraphTop + paragraph.top(region);
    const double after = paragraph.top(last + 1) - paragraph.top(region);
    const bool endsWhereItDid =
        last + 1 >= paragraph.pieces.count() || paragraph.pieces.range(last + 1).location == untouched;
    lastChange_.top = top;
    lastChange_.bottom = top + after;
    lastChange_.movedWhatFollows = after != regionBefore || !endsWhereItDid;
    if (was && region == last && endsWhereItDid && paragraph.pieces.range(region).location == editedStart) {
        narrowLastChange({change.first, region}, *was, at - editedStart, change.removedBytes, change.insertedBytes);
    }
    return true;
}

// --- Settling pieces ----------------------------------------------------------------

void TextLayoutManager::settleThrough(std::size_t paragraph, LongParagraph& pieced, std::size_t piece) {
    while (pieced.settled <= piece && pieced.settled < pieced.pieces.count()) settleNext(paragraph, pieced);
}

void TextLayoutManager::settleThroughOffset(std::size_t paragraph, LongParagraph& pieced, std::size_t offset) {
    // A cut settled may move back past `offset`: its piece is asked again.
    for (std::size_t piece = pieced.pieces.pieceAt(offset); piece >= pieced.settled;
         piece = pieced.pieces.pieceAt(offset)) {
        settleThrough(paragraph, pieced, piece);
    }
}

void TextLayoutManager::settleNext(std::size_t paragraph, LongParagraph& pieced) {
    const std::size_t piece = pieced.settled;
    const std::size_t count = pieced.pieces.count();
    // Unwrapped, a line is not broken anywhere but at the cuts.
    if (wrapWidth_ <= 0) {
        pieced.settled = count;
        return;
    }
    if (piece + 1 >= count) {
        pieced.settled = count;
        return;
    }
    const std::string_view text = storage_.paragraph(paragraph);
    const TextRange own = pieced.pieces.range(piece);
    const TextRange next = pieced.pieces.range(piece + 1);
    // Laid out from its start, a line's, on through the next piece: the
    // last line that starts by its end is where the next piece begins. The
    // trial's own last line is not one, unless it ends the paragraph: cut
    // short, its text may break elsewhere.
    const auto trial =
        TextLayout::make(text.substr(own.location, next.end() - own.location), font_, wrapWidth_, alignment_);
    ++layoutsMade_;
    const auto& lines = trial->lines();
    const std::size_t considered = piece + 2 >= count ? lines.size() : lines.size() - 1;
    std::size_t nextLine = 0;
    for (std::size_t i = 1; i < considered && lines[i].range.location <= own.length; ++i) nextLine = i;
    if (nextLine == 0) {
        // One line runs on past the cut: the next piece joins this one.
        pieced.pieces.joinToPrevious(piece + 1);
        piecesRecut(paragraph, pieced, piece, 2, 1);
        return;
    }
    const std::size_t lineStart = own.location + lines[nextLine].range.location;
    if (lineStart != own.end()) {
        pieced.pieces.moveStart(piece + 1, lineStart);
        piecesRecut(paragraph, pieced, piece, 2, 2);
    } else if (piece + 1 >= pieced.resyncFrom && pieced.resyncTo > piece + 1) {
        // It ends where it did, past an edit: the pieces after are as they were.
        pieced.settled = pieced.resyncTo;
        pieced.resyncTo = 0;
        return;
    }
    // Its lines are the trial's above the next piece's: its height is known.
    pieced.heights[piece] = lines[nextLine].top;
    pieced.heightsChangedFrom(piece);
    heights().set(paragraph, pieced.total());
    pieced.settled = piece + 1;
}

void TextLayoutManager::piecesRecut(std::size_t paragraph, LongParagraph& pieced, std::size_t first,
                                    std::size_t removed, std::size_t inserted) {
    const std::string_view text = storage_.paragraph(paragraph);
    std::vector<double> estimates;
    for (std::size_t i = 0; i < inserted; ++i) {
        const TextRange range = pieced.pieces.range(first + i);
        estimates.push_back(estimatedHeight(text.substr(range.location, range.length)));
    }
    const auto at = pieced.heights.begin() + std::ptrdiff_t(first);
    pieced.heights.insert(pieced.heights.erase(at, at + std::ptrdiff_t(removed)), estimates.begin(), estimates.end());
    pieced.heightsChangedFrom(first);
    for (std::size_t* index : {&pieced.resyncFrom, &pieced.resyncTo}) {
        if (*index >= first + removed) *index = *index - removed + inserted;
    }
    // The layouts of the pieces cut again go; those after are numbered along.
    const auto replaced = [&](const Piece& piece) {
        return piece.paragraph == paragraph && piece.index >= first && piece.index < first + removed;
    };
    if (removed == inserted) {
        std::erase_if(laid_, [&](const auto& entry) { return replaced(entry.first); });
    } else {
        std::unordered_map<Piece, Laid, PieceHash> kept;
        for (auto& [piece, laid] : laid_) {
            if (replaced(piece)) continue;
            const bool after = piece.paragraph == paragraph && piece.index >= first + removed;
            kept.emplace(after ? Piece{piece.paragraph, piece.index - removed + inserted} : piece, std::move(laid));
        }
        laid_ = std::move(kept);
    }
    heights().set(paragraph, pieced.total());
}

void TextLayoutManager::renumber(std::size_t first, std::size_t removed, std::size_t inserted) {
    const auto replaced = [&](std::size_t paragraph) { return paragraph >= first && paragraph < first + removed; };
    if (removed == inserted) {
        std::erase_if(laid_, [&](const auto& entry) { return replaced(entry.first.paragraph); });
        long_.erase(long_.lower_bound(first), long_.lower_bound(first + removed));
        return;
    }
    std::unordered_map<Piece, Laid, PieceHash> kept;
    for (auto& [piece, laid] : laid_) {
        if (piece.paragraph < first) kept.emplace(piece, std::move(laid));
        else if (!replaced(piece.paragraph))
            kept.emplace(Piece{piece.paragraph - removed + inserted, piece.index}, std::move(laid));
    }
    laid_ = std::move(kept);
    std::vector<decltype(long_)::node_type> following;
    for (auto at = long_.lower_bound(first + removed); at != long_.end();) following.push_back(long_.extract(at++));
    long_.erase(long_.lower_bound(first), long_.end());
    for (auto& node : following) {
        node.key() = node.key() - removed + inserted;
        long_.insert(std::move(node));
    }
}

// --- Pieces -------------------------------------------------------------------------

std::size_t TextLayoutManager::pieceCount(std::size_t paragraph) {
    const auto* pieced = longParagraph(paragraph);
    return pieced ? pieced->pieces.count() : 1;
}

TextRange TextLayoutManager::rangeOf(const Piece& piece) {
    const TextRange paragraph = storage_.paragraphRange(piece.paragraph);
    if (auto* pieced = longParagraph(piece.paragraph)) {
        settleThrough(piece.paragraph, *pieced, piece.index);
        const TextRange range = pieced->pieces.range(piece.index);
        return {paragraph.location + range.location, range.length};
    }
    return paragraph;
}

double TextLayoutManager::topOf(const Piece& piece) {
    const double top = heights().top(piece.paragraph);
    auto* pieced = longParagraph(piece.paragraph);
    return pieced ? top + pieced->top(piece.index) : top;
}

TextLayoutManager::Piece TextLayoutManager::pieceAt(double y) {
    // Settling a piece moves heights: the piece at `y` is found again until
    // it is one already settled.
    while (true) {
        auto& all = heights();
        const std::size_t paragraph = all.paragraphAt(y);
        auto* pieced = longParagraph(paragraph);
        if (!pieced) return {paragraph, 0};
        const std::size_t piece = pieced->pieceAt(y - all.top(paragraph));
        if (piece < pieced->settled) return {paragraph, piece};
        settleThrough(paragraph, *pieced, piece);
    }
}

std::optional<TextLayoutManager::Piece> TextLayoutManager::next(const Piece& piece) {
    if (!isLastPiece(piece)) return Piece{piece.paragraph, piece.index + 1};
    if (piece.paragraph + 1 >= storage_.paragraphCount()) return std::nullopt;
    return Piece{piece.paragraph + 1, 0};
}

std::optional<TextLayoutManager::Piece> TextLayoutManager::previous(const Piece& piece) {
    if (piece.index > 0) return Piece{piece.paragraph, piece.index - 1};
    if (piece.paragraph == 0) return std::nullopt;
    return Piece{piece.paragraph - 1, pieceCount(piece.paragraph - 1) - 1};
}

void TextLayoutManager::forgetOldLayouts() {
    if (laid_.size() < keptLayouts) return;
    std::vector<std::uint64_t> uses;
    uses.reserve(laid_.size());
    for (const auto& [piece, laid] : laid_) uses.push_back(laid.used);
    auto middle = uses.begin() + std::ptrdiff_t(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    std::erase_if(laid_, [&](const auto& entry) { return entry.second.used < *middle; });
}

const TextLayout& TextLayoutManager::layout(const Piece& piece) {
    auto& all = heights();
    if (auto* pieced = longParagraph(piece.paragraph)) settleThrough(piece.paragraph, *pieced, piece.index);
    if (auto found = laid_.find(piece); found != laid_.end()) {
        found->second.used = ++uses_;
        return *found->second.layout;
    }
    const TextRange range = rangeOf(piece);
    const std::size_t paragraphStart = storage_.paragraphStart(piece.paragraph);
    auto made = TextLayout::make(storage_.paragraph(piece.paragraph).substr(range.location - paragraphStart, range.length),
                                 font_, wrapWidth_ > 0 ? std::optional(wrapWidth_) : std::nullopt, alignment_);
    if (auto* pieced = longParagraph(piece.paragraph)) {
        pieced->heights[piece.index] = made->size().height;
        pieced->heightsChangedFrom(piece.index);
        all.set(piece.paragraph, pieced->total());
    } else {
        all.set(piece.paragraph, made->size().height);
    }
    ++layoutsMade_;
    forgetOldLayouts();
    auto& entry = laid_[piece];
    entry = {std::move(made), ++uses_};
    return *entry.layout;
}

// --- Positions --------------------------------------------------------------------

std::pair<TextLayoutManager::Piece, TextPosition> TextLayoutManager::local(TextPosition position) {
    const std::size_t paragraph = storage_.paragraphIndex(position.offset);
    const TextRange characters = storage_.paragraphRange(paragraph);
    const std::size_t offset = std::min(position.offset, characters.end()) - characters.location;
    if (auto* pieced = longParagraph(paragraph)) {
        settleThroughOffset(paragraph, *pieced, offset);
        const std::size_t piece = pieced->pieces.pieceAt(offset, position.upstream);
        return {{paragraph, piece}, {offset - pieced->pieces.range(piece).location, position.upstream}};
    }
    return {{paragraph, 0}, {offset, position.upstream}};
}

TextPosition TextLayoutManager::global(const Piece& piece, TextPosition position) {
    const TextRange range = rangeOf(piece);
    // A piece's end is the end of a line the next piece goes on from.
    const bool endOfPiece = position.offset >= range.length && !isLastPiece(piece);
    return {range.location + position.offset, position.upstream || endOfPiece};
}

void TextLayoutManager::forEachLayoutBetween(double top, double bottom,
                                             const std::function<void(const TextLayout&, double)>& visit) {
    for (std::optional<Piece> piece = pieceAt(top); piece; piece = next(*piece)) {
        const double y = topOf(*piece);
        if (y >= bottom) return;
        visit(layout(*piece), y);
    }
}

CaretPlace TextLayoutManager::caret(TextPosition position) {
    const auto [piece, inPiece] = local(position);
    CaretPlace place = layout(piece).caret(inPiece);
    place.top += topOf(piece);
    return place;
}

TextPosition TextLayoutManager::positionAt(Point point) {
    // Below the last line is the end of the text, as a click there puts it.
    if (point.y >= height()) return {storage_.length(), false};
    const Piece piece = pieceAt(point.y);
    const TextLayout& laid = layout(piece);
    return global(piece, laid.positionAt({point.x, point.y - topOf(piece)}));
}

std::optional<TextPosition> TextLayoutManager::positionOnAdjacentLine(TextPosition position, int direction, double x) {
    const auto [piece, inPiece] = local(position);
    const TextLayout& laid = layout(piece);
    const std::size_t line = laid.lineIndex(inPiece);
    if (direction < 0) {
        if (line > 0) return global(piece, laid.positionOnLine(line - 1, x));
        const auto above = previous(piece);
        if (!above) return std::nullopt;
        const TextLayout& upper = layout(*above);
        return global(*above, upper.positionOnLine(upper.lines().size() - 1, x));
    }
    if (line + 1 < laid.lines().size()) return global(piece, laid.positionOnLine(line + 1, x));
    const auto below = next(piece);
    if (!below) return std::nullopt;
    return global(*below, layout(*below).positionOnLine(0, x));
}

TextPosition TextLayoutManager::lineBoundary(TextPosition position, bool end) {
    const auto [piece, inPiece] = local(position);
    const TextLayout& laid = layout(piece);
    const std::size_t index = laid.lineIndex(inPiece);
    const TextLayout::Line& line = laid.lines()[index];
    if (!end) return global(piece, {line.range.location, false});
    const bool lastLine = index + 1 == laid.lines().size();
    return global(piece, {line.range.end(), !lastLine});
}

std::optional<TextPosition> TextLayoutManager::movedVisually(TextPosition position, bool right) {
    const auto [piece, inPiece] = local(position);
    if (auto moved = layout(piece).movedVisually(inPiece, right)) return global(piece, *moved);
    // Off the piece's edge: on to the next piece's start, or back to the
    // previous one's end (before a paragraph's separator; at the end of a
    // piece's last line).
    if (right) {
        const auto after = next(piece);
        if (!after) return std::nullopt;
        return TextPosition{rangeOf(*after).location, false};
    }
    const auto before = previous(piece);
    if (!before) return std::nullopt;
    return TextPosition{rangeOf(*before).end(), before->paragraph == piece.paragraph};
}

std::vector<Rect> TextLayoutManager::selectionRects(TextRange range, double top, double bottom) {
    std::vector<Rect> rects;
    if (range.length == 0) return rects;
    const Piece first = std::max(local({range.location, false}).first, pieceAt(top));
    const Piece last = std::min(local({range.end(), false}).first, pieceAt(bottom));
    const std::optional<double> lineEnd = wrapWidth_ > 0 ? std::optional(wrapWidth_) : std::nullopt;
    for (std::optional<Piece> piece = first; piece && *piece <= last; piece = next(*piece)) {
        const TextRange characters = rangeOf(*piece);
        const std::size_t start = std::max(range.location, characters.location) - characters.location;
        // Past the characters: the separator is selected too, or the
        // selection goes on into the next piece's line.
        const std::size_t end = range.end() > characters.end() ? characters.length + 1 : range.end() - characters.location;
        if (end <= start && end <= characters.length) continue;
        const TextLayout& laid = layout(*piece);
        const double pieceTop = topOf(*piece);
        for (Rect rect : laid.selectionRects({start, end - start}, lineEnd)) {
            rect.origin.y += pieceTop;
            rects.push_back(rect);
        }
    }
    return rects;
}

}  // namespace tallowmere::platform
