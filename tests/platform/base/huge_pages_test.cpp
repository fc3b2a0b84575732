#include "platform/base/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tallowmere::platform {
namespace {

constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;

struct Span {
    std::uintptr_t begin;
    std::uintptr_t end;
    bool operator==(const Span&) const = default;
};

// The mappings within [begin, end) the kernel marks for huge pages.
std::vector<Span> advisedWithin(std::uintptr_t begin, std::uintptr_t end) {
    std::vector<Span> spans;
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    Span current{};
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> from >> dash >> to && dash == '-') {
            current = {from, to};
        } else if (line.starts_with("VmFlags:") && line.find(" hg") != std::string::npos &&
                   current.begin >= begin && current.end <= end) {
            spans.push_back(current);
        }
    }
    return spans;
}

// Only whole huge pages inside the span are advised, never memory around
// it (which may be another owner's), and a span holding none is left alone.
TEST(HugePagesTest, OnlyTheWholeHugePagesInsideTheSpanAreAdvised) {
    const std::size_t mapped = 6 * hugePage;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const auto base = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (base + hugePage - 1) & ~(hugePage - 1);  // four whole pages follow

    struct Case {
        const char* what;
        std::uintptr_t start;
        std::size_t size;
        std::vector<Span> advised;
    } cases[] = {
        {"unaligned both ends", aligned + 5, 3 * hugePage, {{aligned + hugePage, aligned + 3 * hugePage}}},
        {"aligned both ends", aligned, 2 * hugePage, {{aligned, aligned + 2 * hugePage}}},
        {"less than a page inside", aligned + 1, hugePage, {}},
        {"exactly to a page's end", aligned + 1, 2 * hugePage - 1, {{aligned + hugePage, aligned + 2 * hugePage}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::madvise(mapping, mapped, MADV_NOHUGEPAGE), 0);
        adviseHugePages(reinterpret_cast<void*>(c.start), c.size);
        EXPECT_EQ(advisedWithin(base, base + mapped), c.advised);
    }
    ::munmap(mapping, mapped);
}

}  // namespace
}  // namespace tallowmere::platform
