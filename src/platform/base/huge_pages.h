#pragma once

#include <cstddef>

namespace tallowmere::platform {

inline constexpr std::size_t hugePageSize = std::size_t{2} << 20;

constexpr std::size_t wholeHugePages(std::size_t size) {
    return (size + hugePageSize - 1) / hugePageSize * hugePageSize;
}

// Memory for `size` bytes that begins on a huge-page boundary, asked to come
// as huge pages where the system offers them; nullptr when there is none.
// Freed with std::free. A large buffer filled at start-up then takes a fault
// for every 2 MB instead of one for every 4 KB, and on a busy machine each
// fault costs more than the filling. Give it whole huge pages
// (wholeHugePages), or the last one is left to 4 KB pages.
//
// Every allocation of a huge page or more made with `new` comes from here
// (huge_pages.cpp), so a long text or a large list gets the same.
void* allocateOnHugePages(std::size_t size);

}  // namespace tallowmere::platform
