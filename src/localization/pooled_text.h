#pragma once

#include <cstdint>
#include <string_view>

namespace tallowmere::resources {

// A text of a generated table, by its place in the table's pool of text.
// The tables hold places rather than pointers so that they stay read-only
// data: a pointer in a position-independent program is one more relocation
// for the loader at every start, and every page of such pointers one more
// page copied before main.
struct PooledText {
    std::uint32_t offset;
    std::uint32_t length;

    std::string_view in(std::string_view pool) const { return pool.substr(offset, length); }
};

}  // namespace tallowmere::resources
