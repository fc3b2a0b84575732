#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallowmere::platform {

// What one record of an unfinished copy says, and its bytes. A record is
// read back at the next start from a file anyone could have written, so
// reading it accepts only what the program writes:
//
// - a copy under way: the absolute path of its hidden copy
//   ("/…/.<name>.copying-<16 hex digits>"), alone;
// - a move whose copy is whole and on the disk, while its source is being
//   removed: "move", the source and the copy, each an absolute path,
//   separated by NUL bytes (a path may hold any other byte).
//
// Paths are absolute, without "." or ".." parts, and name an item (the
// root is none); a record holds at most `longest` bytes.
struct UnfinishedCopyRecord {
    enum class Kind { copy, sourceRemoval };

    Kind kind = Kind::copy;
    std::filesystem::path copy;    // the hidden copy, or the move's whole copy
    std::filesystem::path source;  // a move's source; empty for a copy

    static constexpr std::size_t longest = 8192;

    static UnfinishedCopyRecord copyUnderWay(std::filesystem::path hiddenCopy) {
        return {Kind::copy, std::move(hiddenCopy), {}};
    }
    static UnfinishedCopyRecord sourceBeingRemoved(std::filesystem::path source, std::filesystem::path copy) {
        return {Kind::sourceRemoval, std::move(copy), std::move(source)};
    }

    // The record `text` holds, if it holds one.
    static std::optional<UnfinishedCopyRecord> parse(std::string_view text);
    // The bytes that `parse` reads back as this record.
    std::string text() const;

    // Whether `name` is a hidden copy's: ".<name>.copying-<16 hex digits>".
    static bool isHiddenCopyName(std::string_view name);

    bool operator==(const UnfinishedCopyRecord&) const = default;
};

}  // namespace tallowmere::platform
