#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>

#include "platform/base/xml_property_list_reader.h"

namespace tallowmere::testing {

// A source giving `bytes` at most `piece` at a time, as a file read in small
// pieces does, so a reader's window ends everywhere in turn.
inline platform::ByteSource sourceInPieces(std::string bytes, std::size_t piece) {
    return [bytes = std::move(bytes), piece, given = std::size_t{0}](
               std::span<char> into) mutable -> platform::Result<std::size_t> {
        const std::size_t count = std::min({piece, into.size(), bytes.size() - given});
        std::memcpy(into.data(), bytes.data() + given, count);
        given += count;
        return count;
    };
}

// A source giving the first `failingAfter` bytes of `bytes`, then failing as
// a disk that went away does: "The disk went away."
inline platform::ByteSource sourceFailingAfter(std::string bytes, std::size_t failingAfter) {
    return [bytes = std::move(bytes), failingAfter, given = std::size_t{0}](
               std::span<char> into) mutable -> platform::Result<std::size_t> {
        if (given >= failingAfter) return platform::Error{platform::ErrorCode::ioFailed, "The disk went away."};
        const std::size_t count = std::min({into.size(), failingAfter - given, bytes.size() - given});
        std::memcpy(into.data(), bytes.data() + given, count);
        given += count;
        return count;
    };
}

}  // namespace tallowmere::testing
