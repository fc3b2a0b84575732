#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::platform {

// The items a file viewer shows of a folder: dot files and what the
// folder's ".hidden" names left out, folders first, each group by name.
// Kept compactly, every name in one buffer and a few bytes beside each, so
// a folder of a million files costs about its names; an item's path is
// made only when it is asked for.
class FolderItems {
public:
    FolderItems() = default;
    // Reads `folder` once, its ".hidden" once. Empty when it cannot be read,
    // and when the serial queue running the read is asked to stop.
    static FolderItems read(const std::filesystem::path& folder);

    // False when the read found no folder at its path (nothing there, or
    // something else).
    bool foundFolder() const { return foundFolder_; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view name(std::size_t index) const {
        const Entry& entry = entries_[index];
        return std::string_view(names_).substr(entry.start, entry.length);
    }
    bool isFolder(std::size_t index) const { return entries_[index].isFolder != 0; }
    // `folder` / the item's name.
    std::filesystem::path path(std::size_t index) const;
    const std::filesystem::path& folder() const { return folder_; }
    // Where the item at `path` (in `folder()`, as spelt there) is in the
    // list, if it is one of them.
    std::optional<std::size_t> indexOf(const std::filesystem::path& path) const;

    // The bytes the items hold beyond the object itself.
    std::size_t heapBytes() const { return names_.capacity() + entries_.capacity() * sizeof(Entry); }

private:
    // 8 bytes: a name is at most NAME_MAX (255) bytes, and 2^40 bytes of
    // names is more than any folder holds.
    struct Entry {
        std::uint64_t start : 40;
        std::uint64_t length : 23;
        std::uint64_t isFolder : 1;
    };
    static_assert(sizeof(Entry) == 8);

    std::filesystem::path folder_;
    bool foundFolder_ = true;
    std::string names_;
    std::vector<Entry> entries_;
};

}  // namespace tallowmere::platform
