#include "platform/system/folder_listings.h"

#include <algorithm>

#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/folder_watcher.h"

namespace tallowmere::platform {

FolderListings& FolderListings::shared() { return AppContext::current().shared<FolderListings>(); }

std::shared_ptr<const FolderListings::Listing> FolderListings::of(const std::filesystem::path& asked) {
    // "/home/x/" and "/home/x" are one folder, read and watched once.
    std::filesystem::path folder = asked.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    auto& watcher = FolderWatcher::shared();
    // Asked before reading: a change while the folder is read counts after it.
    const auto changeCount = watcher.changeCount(folder);
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.listing->folder == folder; });
    if (found != kept_.end() && found->changeCount && found->changeCount == changeCount) {
        std::rotate(kept_.begin(), found, found + 1);
        return kept_.front().listing;
    }
    if (found != kept_.end()) kept_.erase(found);
    auto listing = std::make_shared<const Listing>(Listing{folder, Files::shownItemsOfFolder(folder), ++nextVersion_});
    kept_.insert(kept_.begin(), {listing, changeCount});
    if (kept_.size() > foldersKept) {
        watcher.stopWatching(kept_.back().listing->folder);
        kept_.pop_back();
    }
    return listing;
}

}  // namespace tallowmere::platform
