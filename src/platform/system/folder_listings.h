#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tallowmere::platform {

// The items a file viewer shows of a folder (`Files::shownItemsOfFolder`),
// read once and again only after the folder changed (`FolderWatcher`): a
// screen that draws a folder of many files many times a second reads it
// once. Keeps the last few folders asked for, and watches those only. One
// per AppContext; main thread only.
class FolderListings {
public:
    // How many folders are kept (and watched) at most: the few windows a
    // person has open on folders, and the ones just left.
    static constexpr std::size_t foldersKept = 8;

    struct Listing {
        std::filesystem::path folder;
        std::vector<std::filesystem::path> items;
        // Differs between any two listings that may differ.
        std::uint64_t version = 0;
    };

    static FolderListings& shared();

    FolderListings() = default;
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // What `folder` shows now; read again only when it changed since it was
    // last read.
    std::shared_ptr<const Listing> of(const std::filesystem::path& folder);

private:
    struct Kept {
        std::shared_ptr<const Listing> listing;
        // The watcher's change count when it was read; none when the folder
        // is not watched, and read on every ask.
        std::optional<std::uint64_t> changeCount;
    };
    std::vector<Kept> kept_;  // the last asked for first
    std::uint64_t nextVersion_ = 0;
};

}  // namespace tallowmere::platform
