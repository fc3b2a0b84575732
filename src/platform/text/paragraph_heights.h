#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace tallowmere::platform {

// The height of every paragraph of a text, and where each one's top lies:
// what a scroller needs of a long text without laying all of it out.
// Kept in blocks with their sums, so that changing, inserting or removing a
// few heights and finding the paragraph at a height cost a walk over the
// blocks' sums, not over the paragraphs.
class ParagraphHeights {
public:
    using HeightOf = std::function<double(std::size_t paragraph)>;

    std::size_t count() const { return count_; }
    double total() const;

    // `count` paragraphs, each as tall as `heightOf` says.
    void assign(std::size_t count, const HeightOf& heightOf);
    // Paragraphs [first, first + removed) become `inserted` new ones, each
    // as tall as `heightOf` says (numbered from `first`).
    void replace(std::size_t first, std::size_t removed, std::size_t inserted, const HeightOf& heightOf);
    void set(std::size_t paragraph, double height);

    double height(std::size_t paragraph) const;
    double top(std::size_t paragraph) const;
    // The paragraph that holds `y` (the first above 0, the last past the end).
    std::size_t paragraphAt(double y) const;

private:
    struct Block {
        std::vector<float> heights;
        double sum = 0;
    };
    struct Place {
        std::size_t block;
        std::size_t index;
    };

    Place placeOf(std::size_t paragraph) const;
    void updateTotals() const;
    void rebalance(std::size_t block);

    std::vector<Block> blocks_;
    std::size_t count_ = 0;
    // Per block: the first paragraph and its top, good up to `validBlocks_`.
    mutable std::vector<std::size_t> firstParagraph_;
    mutable std::vector<double> firstTop_;
    mutable std::size_t validBlocks_ = 0;
};

}  // namespace tallowmere::platform
