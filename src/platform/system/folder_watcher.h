#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

class MainQueue;

// Tells when a folder's entries change (an item made, removed or renamed,
// or its hidden list written), so whatever shows a folder reads it again
// only then. The kernel queues each change as it happens (inotify); the
// queue is read whenever a change count is asked for and, in the program,
// as soon as a change comes: a thread sleeps on the kernel's queue and
// wakes the main queue only then, so a program showing a folder that does
// not change never wakes. A deterministic context has no such thread: a
// change its test makes is seen at the next ask. One per AppContext; any
// thread may start watching a folder (`changeCount`), and a folder's
// reader does it where it reads. The rest is for the main thread.
class FolderWatcher : public std::enable_shared_from_this<FolderWatcher> {
public:
    static FolderWatcher& shared();
    static std::shared_ptr<FolderWatcher> makeShared();

    // `wakesQueue`: whether a thread wakes `queue` when a change comes.
    // `maxWatches`: how many folders are watched at most, as if the
    // kernel's limit of watches were reached there; tests stand it in for
    // that limit, which is far too high for them to reach.
    FolderWatcher(MainQueue& queue, bool wakesQueue, std::size_t maxWatches = SIZE_MAX);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // A count that differs from the last one given for `folder` once its
    // entries may have changed; `folder` is watched from the first ask.
    // None when it cannot be watched (it is not a folder, or the kernel's
    // limit of watches is reached): its reader then reads it afresh. Any
    // thread.
    std::optional<std::uint64_t> changeCount(const std::filesystem::path& folder);
    // The same for a folder being watched, without starting to: none for
    // one never asked for, one whose watch went with it (moved or removed)
    // and one that cannot be watched.
    std::optional<std::uint64_t> watchedChangeCount(const std::filesystem::path& folder);
    // Stops watching `folder`.
    void stopWatching(const std::filesystem::path& folder);

private:
    struct Watch {
        std::filesystem::path folder;
        int descriptor;
        std::uint64_t count;
        // The kernel's watch of the folder's hidden list, -1 while it has
        // none: the one file whose writing changes what the folder shows.
        int hiddenListDescriptor = -1;
    };
    // Takes every change the kernel queued and counts it against its
    // folder; with `mutex_` held.
    void readChanges();
    // The kernel's queue of changes, made at the first ask; with `mutex_` held.
    bool openChanges();
    std::optional<std::uint64_t> countOf(const std::filesystem::path& folder) const;
    void counted(int descriptor);
    // Watches the hidden list of the folders of `folderDescriptor` afresh,
    // after something of that name was made, moved or removed there.
    void watchHiddenList(int folderDescriptor);
    // Forgets the watches of `descriptor` (their folder went or moved away).
    void drop(int descriptor);
    void startWaking();
    void wakeOnChanges();

    MainQueue& queue_;
    bool wakesQueue_;
    std::size_t maxWatches_;
    // Held over the watches' bookkeeping, never over a folder's watch
    // being added.
    std::mutex mutex_;
    UniqueFd changes_;
    std::vector<Watch> watches_;
    std::uint64_t nextCount_ = 0;
    // Watches being added with no lock held, and the descriptors whose
    // folder went meanwhile, before their watch was counted.
    int addsUnderWay_ = 0;
    std::vector<int> goneUnclaimed_;
    // The waking thread, sleeping on the kernel's queue and `stop_`.
    UniqueFd stop_;
    std::thread waker_;
    std::atomic<bool> readPosted_{false};
};

}  // namespace tallowmere::platform
