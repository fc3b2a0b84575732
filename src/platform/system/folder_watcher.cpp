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

namespace tallowmere::platform {

namespace {

// What changes a folder's entries, and the folder itself going. Opening and
// reading it are left out: reading the folder again must not count as a
// change of it.
constexpr std::uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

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

std::optional<std::uint64_t> FolderWatcher::changeCount(const std::filesystem::path& folder) {
    if (!changes_.isValid()) {
        changes_.reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
        if (!changes_.isValid()) return std::nullopt;
        if (wakesQueue_) startWaking();
    }
    readChanges();
    const auto found = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.folder == folder; });
    if (found != watches_.end()) return found->count;
    if (watches_.size() >= maxWatches_) return std::nullopt;
    const int descriptor = inotify_add_watch(changes_.get(), folder.c_str(), watchedEvents);
    if (descriptor < 0) return std::nullopt;
    watches_.push_back({folder, descriptor, ++nextCount_});
    return watches_.back().count;
}

void FolderWatcher::stopWatching(const std::filesystem::path& folder) {
    const auto found = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.folder == folder; });
    if (found == watches_.end()) return;
    const int descriptor = found->descriptor;
    watches_.erase(found);
    // Two names of one folder share the kernel's watch.
    const bool shared = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.descriptor == descriptor; });
    if (!shared) inotify_rm_watch(changes_.get(), descriptor);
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
            }
        }
    }
}

void FolderWatcher::counted(int descriptor) {
    for (auto& watch : watches_) {
        if (watch.descriptor == descriptor) watch.count = ++nextCount_;
    }
}

void FolderWatcher::drop(int descriptor) {
    const auto dropped = std::erase_if(watches_, [&](const Watch& w) { return w.descriptor == descriptor; });
    if (dropped > 0) inotify_rm_watch(changes_.get(), descriptor);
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
                self->readChanges();
            });
        }
    }
}

}  // namespace tallowmere::platform
