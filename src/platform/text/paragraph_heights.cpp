/*
 * Stores each paragraph's height as a float in blocks of about blockTarget, each with a double sum
 * of its heights. Two per-block prefix arrays, the first paragraph and its top, are rebuilt lazily
 * from validBlocks_ onward by updateTotals, which every lookup runs first; placeOf binary-searches
 * them to turn a paragraph into a block and an index. assign builds all blocks afresh. replace and
 * set change heights in place, keep the touched sums by adding and subtracting, and lower
 * validBlocks_ so only later totals are redone; replace then has rebalance split a block grown too
 * long or drop one left empty.
 */
#include "platform/text/paragraph_heights.h"

#include <algorithm>
#include <numeric>

namespace tallowmere::platform {

namespace {

// Heights to a block: a few kilobytes each, so a million paragraphs make a
// few thousand blocks to walk.
constexpr std::size_t blockTarget = 512;
constexpr std::size_t blockLargest = 2 * blockTarget;

}  // namespace

// Rebuilds the prefix sums from the first stale block on; entries before it depend only on earlier
// blocks and stay right. Blocks of 512, 512 and 100 heights summing to 10000, 9000 and 2000 give
// firstParagraph_ 0, 512, 1024 and firstTop_ 0, 10000, 19000, so total() is 21000.
void ParagraphHeights::updateTotals() const {
    if (validBlocks_ >= blocks_.size()) return;
    firstParagraph_.resize(blocks_.size());
    firstTop_.resize(blocks_.size());
    for (std::size_t i = validBlocks_; i < blocks_.size(); ++i) {
        firstParagraph_[i] = i == 0 ? 0 : firstParagraph_[i - 1] + blocks_[i - 1].heights.size();
        firstTop_[i] = i == 0 ? 0 : firstTop_[i - 1] + blocks_[i - 1].sum;
    }
    validBlocks_ = blocks_.size();
}

double ParagraphHeights::total() const {
    if (blocks_.empty()) return 0;
    updateTotals();
    return firstTop_.back() + blocks_.back().sum;
}

void ParagraphHeights::assign(std::size_t count, const HeightOf& heightOf) {
    blocks_.clear();
    for (std::size_t first = 0; first < count; first += blockTarget) {
        Block block;
        const std::size_t end = std::min(count, first + blockTarget);
        block.heights.reserve(end - first);
        for (std::size_t p = first; p < end; ++p) {
            block.heights.push_back(static_cast<float>(heightOf(p)));
            block.sum += block.heights.back();
        }
        blocks_.push_back(std::move(block));
    }
    count_ = count;
    // Zero makes the next lookup rebuild every block's totals.
    validBlocks_ = 0;
}

ParagraphHeights::Place ParagraphHeights::placeOf(std::size_t paragraph) const {
    updateTotals();
    // The last block whose first paragraph is not after `paragraph`: with firstParagraph_ 0, 512,
    // 1024, paragraph 600 finds block 1, index 88. Callers keep `paragraph` below count_.
    const auto after = std::upper_bound(firstParagraph_.begin(), firstParagraph_.end(), paragraph);
    const auto block = static_cast<std::size_t>(after - firstParagraph_.begin()) - 1;
    return {block, paragraph - firstParagraph_[block]};
}

void ParagraphHeights::replace(std::size_t first, std::size_t removed, std::size_t inserted, const HeightOf& heightOf) {
    // Clamped into the text: with 10 paragraphs, first 12 becomes 10 and nothing is removed, so
    // the new heights are appended.
    first = std::min(first, count_);
    removed = std::min(removed, count_ - first);
    // One empty block gives an insertion into an empty text a place to go.
    if (blocks_.empty()) blocks_.emplace_back();
    // Where `first` stands: past the end is the end of the last block.
    Place place = first < count_ ? placeOf(first) : Place{blocks_.size() - 1, blocks_.back().heights.size()};
    // Lowered before any block changes, so the next lookup recomputes from the block the edit
    // starts in.
    validBlocks_ = std::min(validBlocks_, place.block);

    std::size_t block = place.block, index = place.index;
    // Removal runs from `index` in the first block and from the start of each block after it: at
    // index 500 of a 512-height block, removing 30 takes 12 there and 18 from the next. `block`
    // ends one past the last block touched.
    for (std::size_t left = removed; left > 0; ++block, index = 0) {
        auto& heights = blocks_[block].heights;
        const std::size_t take = std::min(left, heights.size() - index);
        const auto from = heights.begin() + std::ptrdiff_t(index);
        blocks_[block].sum -= std::accumulate(from, from + std::ptrdiff_t(take), 0.0);
        heights.erase(from, from + std::ptrdiff_t(take));
        left -= take;
    }
    // Blocks emptied after the first are dropped; the first takes the new heights.
    if (block > place.block + 1) {
        const auto end = blocks_.begin() + std::ptrdiff_t(block);
        blocks_.erase(std::remove_if(blocks_.begin() + std::ptrdiff_t(place.block) + 1, end,
                                     [](const Block& b) { return b.heights.empty(); }),
                      end);
    }

    auto& target = blocks_[place.block];
    std::vector<float> added(inserted);
    for (std::size_t i = 0; i < inserted; ++i) {
        added[i] = static_cast<float>(heightOf(first + i));
        target.sum += added[i];
    }
    target.heights.insert(target.heights.begin() + std::ptrdiff_t(place.index), added.begin(), added.end());
    count_ = count_ - removed + inserted;
    // Only the block that took the new heights is split or dropped.
    rebalance(place.block);
}

void ParagraphHeights::rebalance(std::size_t block) {
    // An emptied block is erased unless it is the only one, so the list keeps at least one block.
    if (blocks_[block].heights.empty() && blocks_.size() > 1) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
        return;
    }
    if (blocks_[block].heights.size() <= blockLargest) return;
    std::vector<float> heights = std::move(blocks_[block].heights);
    std::vector<Block> pieces;
    // An oversized block is cut into blockTarget-sized pieces, each with its sum recomputed: 1100
    // heights become 512, 512 and 76.
    for (std::size_t start = 0; start < heights.size(); start += blockTarget) {
        Block piece;
        const auto from = heights.begin() + std::ptrdiff_t(start);
        piece.heights.assign(from, from + std::ptrdiff_t(std::min(blockTarget, heights.size() - start)));
        piece.sum = std::accumulate(piece.heights.begin(), piece.heights.end(), 0.0);
        pieces.push_back(std::move(piece));
    }
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(block), std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
}

void ParagraphHeights::set(std::size_t paragraph, double height) {
    if (paragraph >= count_) return;
    const Place place = placeOf(paragraph);
    auto& block = blocks_[place.block];
    const auto value = static_cast<float>(height);
    // The sum moves by the change in the stored float, so it keeps matching the float heights.
    block.sum += double(value) - double(block.heights[place.index]);
    block.heights[place.index] = value;
    // This block's own first paragraph and top stay right; only later blocks' totals change.
    validBlocks_ = std::min(validBlocks_, place.block + 1);
}

double ParagraphHeights::height(std::size_t paragraph) const {
    if (paragraph >= count_) return 0;
    const Place place = placeOf(paragraph);
    return blocks_[place.block].heights[place.index];
}

double ParagraphHeights::top(std::size_t paragraph) const {
    if (paragraph >= count_) return total();
    const Place place = placeOf(paragraph);
    const auto& heights = blocks_[place.block].heights;
    return firstTop_[place.block] + std::accumulate(heights.begin(), heights.begin() + std::ptrdiff_t(place.index), 0.0);
}

std::size_t ParagraphHeights::paragraphAt(double y) const {
    // Zero, negative and NaN heights all give the first paragraph.
    if (count_ == 0 || !(y > 0)) return 0;
    updateTotals();
    // With firstTop_ 0, 10000, 19000, y 15000 gives block 1, whose heights are then added up until
    // the running top passes y; a zero-height paragraph is never returned, since y must lie
    // strictly below its end.
    const auto after = std::upper_bound(firstTop_.begin(), firstTop_.end(), y);
    const auto block = static_cast<std::size_t>(after - firstTop_.begin()) - 1;
    double top = firstTop_[block];
    const auto& heights = blocks_[block].heights;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        top += heights[i];
        if (y < top) return firstParagraph_[block] + i;
    }
    // A y at or past the block's end, past the total or lost to rounding, gives the next block's
    // first paragraph, or the last paragraph.
    return block + 1 < blocks_.size() ? firstParagraph_[block + 1] : count_ - 1;
}

}  // namespace tallowmere::platform
