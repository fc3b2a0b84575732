#include "platform/system/folder_watcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/system/hidden_flag.h"

namespace tallowmere::platform {

namespace {

// What changes a folder's entries, and the folder itself going. Writes to
// its files are left out: they change no entry, and asking for them has the
// kernel mark every entry of the folder it holds in memory, a tenth of a
// second for a million on one core that nothing else can use meanwhile
// (a frame of whatever thread waits there). Opening and reading are left
// out too: reading the folder again must not count as a change of it.
constexpr std::uint32_t folderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// The hidden list is the one file whose writing changes what is shown; a
// watch on one file costs the kernel nothing of the folder's size. Its
// making, replacing, moving and removal are the folder's own events.
constexpr std::uint32_t hiddenListEvents = IN_CLOSE_WRITE;

bool namesHiddenList(const inotify_event& event) {
    return event.len > 0 && HiddenFlag::listName == event.name;
}

}  // namespace

FolderWatcher& FolderWatcher::shared() { return AppContext::current().shared<FolderWatcher>(); }

std::shared_ptr<FolderWatcher> FolderWatcher::makeShared() {
    auto& context = AppContext::current();
    return std::make_shared<FolderWatcher>(context.mainQueue(), !context.isDeterministic());
}

FolderWatcher::FolderWatcher(MainQueue& queue, bool wakesQueue, std::size_t maxWatches)
    : queue_(queue), wakesQueue_(wakesQueue), maxWatches_(maxWatches) {}

FolderWatcher::~FolderWatcher() {
    if (!waker_.joinable()) return;
    const std::uint64_t one = 1;
    (void)!write(stop_.get(), &one, sizeof one);
    waker_.join();
}

bool FolderWatcher::openChanges() {
    if (changes_.isValid()) return true;
    changes_.reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!changes_.isValid()) return false;
    if (wakesQueue_) startWaking();
    return true;
}

std::optional<std::uint64_t> FolderWatcher::countOf(const std::filesystem::path& folder) const {
    const auto found = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.folder == folder; });
    if (found == watches_.end()) return std::nullopt;
    return found->count;
}

std::optional<std::uint64_t> FolderWatcher::changeCount(const std::filesystem::path& folder) {
    int changes = -1;
    {
        std::lock_guard lock(mutex_);
        if (!openChanges()) return std::nullopt;
        readChanges();
        if (const auto count = countOf(folder)) return count;
        if (watches_.size() >= maxWatches_) return std::nullopt;
        changes = changes_.get();
        ++addsUnderWay_;
    }
    // With no lock held: the main thread reads changes meanwhile.
    const int descriptor = inotify_add_watch(changes, folder.c_str(), folderEvents);
    int hiddenList = inotify_add_watch(changes, (folder / HiddenFlag::listName).c_str(), hiddenListEvents);
    std::lock_guard lock(mutex_);
    // Changes that came before the watch was counted were made before the
    // folder is read: what reads it sees them. But a folder that went
    // meanwhile has no watch any more.
    readChanges();
    // A hidden list made since was told of before the folder's watch was
    // kept: looked for again, while no change can be read.
    if (hiddenList < 0) {
        hiddenList = inotify_add_watch(changes, (folder / HiddenFlag::listName).c_str(), hiddenListEvents);
    }
    const bool wentMeanwhile = std::erase(goneUnclaimed_, descriptor) > 0;
    if (--addsUnderWay_ == 0) goneUnclaimed_.clear();
    const auto count = descriptor < 0 || wentMeanwhile ? std::nullopt : countOf(folder);
    if (descriptor < 0 || wentMeanwhile || count) {
        // Unwatchable, or another thread watched it meanwhile (with the
        // same hidden list's watch).
        const bool kept = std::any_of(watches_.begin(), watches_.end(),
                                      [&](const Watch& w) { return w.hiddenListDescriptor == hiddenList; });
        if (hiddenList >= 0 && !kept) inotify_rm_watch(changes, hiddenList);
        return count;
    }
    watches_.push_back({folder, descriptor, ++nextCount_, hiddenList});
    return watches_.back().count;
}

std::optional<std::uint64_t> FolderWatcher::watchedChangeCount(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    readChanges();
    return countOf(folder);
}

void FolderWatcher::stopWatching(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.folder == folder; });
    if (found == watches_.end()) return;
    const int descriptor = found->descriptor;
    const int hiddenList = found->hiddenListDescriptor;
    watches_.erase(found);
    // Two names of one folder share the kernel's watches.
    const bool shared = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.descriptor == descriptor; });
    if (shared) return;
    inotify_rm_watch(changes_.get(), descriptor);
    if (hiddenList >= 0) inotify_rm_watch(changes_.get(), hiddenList);
}

void FolderWatcher::readChanges() {
    if (!changes_.isValid()) return;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t length = read(changes_.get(), buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR) continue;
            return;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: any folder may have changed.
                for (auto& watch : watches_) watch.count = ++nextCount_;
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // The name no longer leads to the folder watched: the next
                // ask watches whatever it leads to then.
                drop(event->wd);
            } else {
                counted(event->wd);
                if (namesHiddenList(*event)) watchHiddenList(event->wd);  // whatever the name leads to now
            }
        }
    }
}

void FolderWatcher::counted(int descriptor) {
    for (auto& watch : watches_) {
        if (watch.descriptor == descriptor || watch.hiddenListDescriptor == descriptor) watch.count = ++nextCount_;
    }
}

void FolderWatcher::watchHiddenList(int folderDescriptor) {
    for (auto& watch : watches_) {
        if (watch.descriptor != folderDescriptor) continue;
        const int previous = watch.hiddenListDescriptor;
        watch.hiddenListDescriptor =
            inotify_add_watch(changes_.get(), (watch.folder / HiddenFlag::listName).c_str(), hiddenListEvents);
        // The list it had, replaced, moved aside or removed, is no longer
        // the folder's.
        if (previous >= 0 && previous != watch.hiddenListDescriptor) inotify_rm_watch(changes_.get(), previous);
    }
}

void FolderWatcher::drop(int descriptor) {
    // A hidden list that went: its folder's own events told of it.
    bool wasHiddenList = false;
    for (auto& watch : watches_) {
        if (watch.hiddenListDescriptor != descriptor) continue;
        watch.hiddenListDescriptor = -1;
        wasHiddenList = true;
    }
    if (wasHiddenList) return;
    const auto found = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.descriptor == descriptor; });
    const int hiddenList = found == watches_.end() ? -1 : found->hiddenListDescriptor;
    const auto dropped = std::erase_if(watches_, [&](const Watch& w) { return w.descriptor == descriptor; });
    if (dropped > 0) {
        inotify_rm_watch(changes_.get(), descriptor);
        if (hiddenList >= 0) inotify_rm_watch(changes_.get(), hiddenList);
    } else if (addsUnderWay_ > 0) {
        goneUnclaimed_.push_back(descriptor);
    }
}

void FolderWatcher::startWaking() {
    stop_.reset(eventfd(0, EFD_CLOEXEC));
    if (!stop_.isValid()) return;
    waker_ = std::thread([this] { wakeOnChanges(); });
}

void FolderWatcher::wakeOnChanges() {
    UniqueFd poller(epoll_create1(EPOLL_CLOEXEC));
    if (!poller.isValid()) return;
    // Edge-triggered: one wake-up for changes that come while the main
    // thread has not read the earlier ones yet, and none while it reads.
    epoll_event onChange{.events = EPOLLIN | EPOLLET, .data = {.fd = changes_.get()}};
    epoll_event onStop{.events = EPOLLIN, .data = {.fd = stop_.get()}};
    if (epoll_ctl(poller.get(), EPOLL_CTL_ADD, changes_.get(), &onChange) != 0 ||
        epoll_ctl(poller.get(), EPOLL_CTL_ADD, stop_.get(), &onStop) != 0)
        return;
    const std::weak_ptr<FolderWatcher> weak = weak_from_this();
    for (;;) {
        epoll_event ready[2];
        const int count = epoll_wait(poller.get(), ready, 2, -1);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return;
        for (int i = 0; i < count; ++i) {
            if (ready[i].data.fd == stop_.get()) return;
            if (readPosted_.exchange(true)) continue;
            queue_.async([weak] {
                auto self = weak.lock();
                if (!self) return;
                self->readPosted_ = false;
                std::lock_guard lock(self->mutex_);
                self->readChanges();
            });
        }
    }
}

}  // namespace tallowmere::platform
