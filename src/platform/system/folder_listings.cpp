#include "platform/system/folder_listings.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/folder_watcher.h"

namespace tallowmere::platform {

FolderListings& FolderListings::shared() { return AppContext::current().shared<FolderListings>(); }

std::shared_ptr<FolderListings> FolderListings::makeShared() {
    auto& context = AppContext::current();
    return std::make_shared<FolderListings>(context.mainQueue(), context.clock(),
                                            FolderWatcher::shared().shared_from_this());
}

FolderListings::FolderListings(MainQueue& queue, const Clock& clock, std::shared_ptr<FolderWatcher> watcher)
    : queue_(queue),
      clock_(clock),
      watcher_(std::move(watcher)),
      reads_(std::make_unique<SerialQueue>("com.quenlow.tallowmere.folder-listings")) {}

FolderListings::~FolderListings() { reads_->stop(); }

std::shared_ptr<const FolderListings::Listing> FolderListings::of(const std::filesystem::path& asked) {
    // "/home/x/" and "/home/x" are one folder, read and watched once.
    std::filesystem::path folder = asked.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    // Whether it changed since it was read; the read watches it first.
    const auto changeCount = watcher_->watchedChangeCount(folder);
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.listing->folder == folder; });
    if (found == kept_.end()) {
        Kept fresh;
        fresh.listing = std::make_shared<const Listing>(Listing{folder, {}, ++nextVersion_, false});
        kept_.insert(kept_.begin(), std::move(fresh));
        if (kept_.size() > foldersKept) {
            watcher_->stopWatching(kept_.back().listing->folder);
            kept_.pop_back();
        }
    } else {
        std::rotate(kept_.begin(), found, found + 1);
    }
    Kept& kept = kept_.front();
    if (wantsRead(kept, changeCount)) startReading(kept);
    return kept.listing;
}

bool FolderListings::wantsRead(const Kept& kept, const std::optional<std::uint64_t>& changeCount) const {
    if (kept.reading) return false;
    if (!kept.listing->isListed) return true;
    if (changeCount) return kept.changeCount != changeCount;
    // Watched when read, and no longer: its watch went with it (it was
    // moved or removed), and whatever its name leads to now is read.
    if (kept.changeCount) return true;
    return clock_.uptime() - kept.readStartedAt >= unwatchedRereadSeconds;
}

void FolderListings::startReading(Kept& kept) {
    kept.reading = true;
    kept.readStartedAt = clock_.uptime();
    std::weak_ptr<FolderListings> weak = weak_from_this();
    MainQueue& queue = queue_;
    reads_->async([weak, &queue, watcher = watcher_, folder = kept.listing->folder] {
        // Watched before reading: a change while it is read counts after it.
        const auto changeCount = watcher->changeCount(folder);
        auto items = FolderItems::read(folder);
        // Stopped: the listings are going, and nobody waits for the items.
        if (SerialQueue::isStopRequested()) return;
        queue.async([weak, folder, changeCount, items = std::move(items)]() mutable {
            if (auto self = weak.lock()) self->listed(folder, changeCount, std::move(items));
        });
    });
}

void FolderListings::listed(const std::filesystem::path& folder, std::optional<std::uint64_t> changeCount,
                            FolderItems items) {
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.listing->folder == folder; });
    // Left since: a later ask reads it afresh, and watches it again.
    if (found == kept_.end()) {
        watcher_->stopWatching(folder);
        return;
    }
    found->listing = std::make_shared<const Listing>(Listing{folder, std::move(items), ++nextVersion_, true});
    found->changeCount = changeCount;
    found->reading = false;
}

}  // namespace tallowmere::platform
