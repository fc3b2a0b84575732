/*
 * Checks that allocateOnHugePages and large std::string reservations start on a hugePageSize
 * boundary and that the kernel marks their whole range for huge pages. advisedWithin reads
 * /proc/self/smaps, remembering the range from each mapping header line. On each VmFlags line
 * containing " hg" for a mapping that overlaps the queried range, it widens the result by the
 * overlap.
 */
#include "platform/base/huge_pages.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tallowmere::platform {
namespace {

// A half-open address range [begin, end).
struct Span {
    std::uintptr_t begin;
    std::uintptr_t end;
    bool operator==(const Span&) const = default;
};

// The part of [begin, end) the kernel keeps marked for huge pages.
Span advisedWithin(const void* start, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t end = begin + size;
    // Starts inverted so the first overlap sets both ends through min and max. If nothing is
    // advised, the result keeps begin equal to the range's end, which the small-vector check
    // relies on.
    Span advised{end, begin};
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    Span current{};
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        // Header lines start with "from-to" in hex. Every other line fails this parse or the dash
        // check and falls through to the VmFlags test.
        if (fields >> std::hex >> from >> dash >> to && dash == '-') {
            current = {from, to};
        } else if (line.starts_with("VmFlags:") && line.find(" hg") != std::string::npos && current.end > begin &&
                   current.begin < end) {
            advised = {std::min(advised.begin, std::max(current.begin, begin)),
                       std::max(advised.end, std::min(current.end, end))};
        }
    }
    return advised;
}

bool onHugePageBoundary(const void* memory) { return reinterpret_cast<std::uintptr_t>(memory) % hugePageSize == 0; }

TEST(HugePagesTest, LargeMemoryBeginsOnAHugePageAndIsAdvisedWhole) {
    // Five huge pages plus one byte round up to six.
    const std::size_t size = wholeHugePages(5 * hugePageSize + 1);
    ASSERT_EQ(size, 6 * hugePageSize);
    // Released with std::free, so the allocation must come from memory free can take back.
    std::unique_ptr<void, decltype(&std::free)> memory(allocateOnHugePages(size), &std::free);
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(onHugePageBoundary(memory.get()));
    const auto begin = reinterpret_cast<std::uintptr_t>(memory.get());
    EXPECT_EQ(advisedWithin(memory.get(), size), (Span{begin, begin + size}));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A long text read at the start, like any large allocation, gets the same
// as a buffer asked for outright; small ones stay where malloc puts them.
TEST(HugePagesTest, ALongTextIsMadeOnHugePages) {
    // An ordinary reservation of four huge pages should be aligned and advised up to the whole
    // pages covering its capacity.
    std::string text;
    text.reserve(4 * hugePageSize);
    EXPECT_TRUE(onHugePageBoundary(text.data()));
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    EXPECT_EQ(advisedWithin(text.data(), text.capacity()), (Span{begin, begin + wholeHugePages(text.capacity())}));

    // Just under one huge page: no part is advised, so the result's begin stays at the vector's
    // end.
    std::vector<char> small(hugePageSize - 64);
    EXPECT_EQ(advisedWithin(small.data(), small.size()).begin, reinterpret_cast<std::uintptr_t>(small.data()) + small.size());
}
#endif

}  // namespace
}  // namespace tallowmere::platform
