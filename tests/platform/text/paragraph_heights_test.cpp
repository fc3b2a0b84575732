#include "platform/text/paragraph_heights.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace tallowmere::platform {
namespace {

// Replacing, inserting and removing heights anywhere, over many blocks,
// leaves every top, the total and the paragraph at every height as a plain
// list of the same heights has them.
TEST(ParagraphHeightsTest, TopsTotalsAndLookupsFollowEveryChange) {
    std::vector<double> plain(3000);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = 10 + double(i % 7);
    ParagraphHeights heights;
    heights.assign(plain.size(), [&](std::size_t p) { return plain[p]; });
    std::mt19937 random(11);
    for (int step = 0; step < 300; ++step) {
        const std::size_t first = random() % (plain.size() + 1);
        const std::size_t removed = std::min<std::size_t>(random() % 3 == 0 ? random() % 1500 : random() % 3, plain.size() - first);
        const std::size_t inserted = random() % 4 == 0 ? random() % 2000 : random() % 3;
        std::vector<double> added(inserted);
        for (auto& height : added) height = 5 + double(random() % 40);
        heights.replace(first, removed, inserted, [&](std::size_t p) { return added[p - first]; });
        plain.erase(plain.begin() + std::ptrdiff_t(first), plain.begin() + std::ptrdiff_t(first + removed));
        plain.insert(plain.begin() + std::ptrdiff_t(first), added.begin(), added.end());
        if (!plain.empty()) {
            const std::size_t changed = random() % plain.size();
            plain[changed] = 17;
            heights.set(changed, 17);
        }

        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(heights.count(), plain.size());
        ASSERT_DOUBLE_EQ(heights.total(), std::accumulate(plain.begin(), plain.end(), 0.0));
        double top = 0;
        for (std::size_t p = 0; p < plain.size(); p += 1 + random() % 97) {
            top = std::accumulate(plain.begin(), plain.begin() + std::ptrdiff_t(p), 0.0);
            ASSERT_DOUBLE_EQ(heights.top(p), top) << p;
            ASSERT_EQ(heights.paragraphAt(top + plain[p] / 2), p);
            ASSERT_EQ(heights.paragraphAt(top), p);
        }
        // Past the last paragraph is the bottom (an edit at the text's end asks).
        ASSERT_DOUBLE_EQ(heights.top(plain.size()), heights.total());
    }
    EXPECT_EQ(heights.paragraphAt(-5), 0u);
    EXPECT_EQ(heights.paragraphAt(heights.total() + 5), plain.size() - 1);
}

}  // namespace
}  // namespace tallowmere::platform
