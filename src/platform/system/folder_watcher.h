#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

class MainQueue;

// Tells when a folder's entries change (an item made, removed, renamed or
// written), so whatever shows a folder reads it again only then. The
// kernel queues each change as it happens (inotify); the queue is read on
// the main thread whenever a change count is asked for and, in the program,
// as soon as a change comes: a thread sleeps on the kernel's queue and
// wakes the main queue only then, so a program showing a folder that does
// not change never wakes. A deterministic context has no such thread: a
// change its test makes is seen at the next ask. One per AppContext; main
// thread only, but for the thread it starts.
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
    // limit of watches is reached): its reader then reads it afresh.
    std::optional<std::uint64_t> changeCount(const std::filesystem::path& folder);
    // Stops watching `folder`.
    void stopWatching(const std::filesystem::path& folder);

private:
    struct Watch {
        std::filesystem::path folder;
        int descriptor;
        std::uint64_t count;
    };
    // Takes every change the kernel queued and counts it against its folder.
    void readChanges();
    void counted(int descriptor);
    // Forgets the watches of `descriptor` (their folder went or moved away).
    void drop(int descriptor);
    void startWaking();
    void wakeOnChanges();

    MainQueue& queue_;
    bool wakesQueue_;
    std::size_t maxWatches_;
    UniqueFd changes_;
    std::vector<Watch> watches_;
    std::uint64_t nextCount_ = 0;
    // The waking thread, sleeping on the kernel's queue and `stop_`.
    UniqueFd stop_;
    std::thread waker_;
    std::atomic<bool> readPosted_{false};
};

}  // namespace tallowmere::platform
