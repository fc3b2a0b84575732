#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/system/folder_items.h"

namespace tallowmere::platform {

class Clock;
class FolderWatcher;
class MainQueue;
class SerialQueue;

// The items a file viewer shows of a folder (`FolderItems`), read off the
// main thread: the first ask gives an empty listing at once and starts the
// read (which watches the folder first), whose items replace it on the
// main queue when it ends. A folder is read again only after it changed
// (`FolderWatcher`), and meanwhile shows what it held: a screen that draws
// a folder of many files many times a second reads it once. Keeps the last
// few folders asked for, and watches those only. One per AppContext; main
// thread only.
class FolderListings : public std::enable_shared_from_this<FolderListings> {
public:
    // How many folders are kept (and watched) at most: the few windows a
    // person has open on folders, and the ones just left.
    static constexpr std::size_t foldersKept = 8;
    // A folder the kernel cannot watch is read again at most this often,
    // when asked: no change can tell when to.
    static constexpr double unwatchedRereadSeconds = 1;

    struct Listing {
        std::filesystem::path folder;
        FolderItems items;
        // Differs between any two listings that may differ.
        std::uint64_t version = 0;
        // False until the folder's first read ended: nothing is known yet.
        bool isListed = false;
    };

    static FolderListings& shared();
    static std::shared_ptr<FolderListings> makeShared();

    FolderListings(MainQueue& queue, const Clock& clock, std::shared_ptr<FolderWatcher> watcher);
    // Stops a read in progress without waiting for its folder's end.
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // What `folder` shows now; a read starts when it changed since it was
    // last read (or was never read), and none is under way.
    std::shared_ptr<const Listing> of(const std::filesystem::path& folder);

private:
    struct Kept {
        std::shared_ptr<const Listing> listing;
        // The watcher's change count when what is shown was read; none when
        // the folder is not watched.
        std::optional<std::uint64_t> changeCount;
        // A read is under way, started at this uptime.
        bool reading = false;
        double readStartedAt = 0;
    };
    bool wantsRead(const Kept& kept, const std::optional<std::uint64_t>& changeCount) const;
    void startReading(Kept& kept);
    // On the main queue, once a read ended.
    void listed(const std::filesystem::path& folder, std::optional<std::uint64_t> changeCount, FolderItems items);

    MainQueue& queue_;
    const Clock& clock_;
    std::shared_ptr<FolderWatcher> watcher_;
    std::unique_ptr<SerialQueue> reads_;
    std::vector<Kept> kept_;  // the last asked for first
    std::uint64_t nextVersion_ = 0;
};

}  // namespace tallowmere::platform
