#include "platform/system/system_time_changes.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/base/gregorian_calendar.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/work_item.h"

namespace tallowmere::platform {

namespace {

// Arms `timer` to expire at the end of time unless the clock is set before:
// only the cancellation on set is wanted, never an expiry.
void armForClockSets(int timer) {
    itimerspec farAway{};
    farAway.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAway, nullptr);
}

}  // namespace

// The kernel handles the watcher thread sleeps on.
struct SystemTimeChanges::Watch {
    std::string zoneFile;
    std::string zoneFolder = std::filesystem::path(zoneFile).parent_path().string();
    std::string zoneFileName = std::filesystem::path(zoneFile).filename().string();
    UniqueFd stop{eventfd(0, EFD_CLOEXEC)};
    UniqueFd zone{inotify_init1(IN_CLOEXEC | IN_NONBLOCK)};
    UniqueFd clock{timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK)};
    int zoneTargetWatch = -1;

    // The folder catches the link replaced (as setting the zone does); the
    // link's target catches the zone's rules rewritten in place.
    void watchZone() {
        if (!zone.isValid()) return;
        inotify_add_watch(zone.get(), zoneFolder.c_str(),
                          IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE | IN_ONLYDIR);
        if (zoneTargetWatch >= 0) inotify_rm_watch(zone.get(), zoneTargetWatch);
        zoneTargetWatch = inotify_add_watch(zone.get(), zoneFile.c_str(),
                                            IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
    }

    // True when one of the events read is about the zone file; drains them all.
    bool readZoneEvents() {
        alignas(inotify_event) char buffer[4096];
        bool aboutZone = false;
        for (;;) {
            const ssize_t length = read(zone.get(), buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->wd == zoneTargetWatch || (event->len > 0 && event->name == zoneFileName))
                    aboutZone = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return aboutZone;
    }

    // True when the clock was set since the timer was armed; arms it again.
    bool readClockSet() {
        std::uint64_t expirations = 0;
        const bool set = read(clock.get(), &expirations, sizeof expirations) < 0 && errno == ECANCELED;
        armForClockSets(clock.get());
        return set;
    }
};

SystemTimeChanges& SystemTimeChanges::shared() { return AppContext::current().shared<SystemTimeChanges>(); }

std::shared_ptr<SystemTimeChanges> SystemTimeChanges::makeShared() {
    auto& context = AppContext::current();
    return std::make_shared<SystemTimeChanges>(
        context.mainQueue(), context.notificationCenter(),
        context.isDeterministic() ? std::nullopt : std::optional<std::string>("/etc/localtime"));
}

SystemTimeChanges::SystemTimeChanges(MainQueue& queue, NotificationCenter& notifications,
                                     std::optional<std::string> zoneFile)
    : queue_(queue), notifications_(notifications) {
    if (!zoneFile) return;
    watch_ = std::make_unique<Watch>(Watch{.zoneFile = std::move(*zoneFile)});
    if (!watch_->stop.isValid()) return;
    watch_->watchZone();
    if (watch_->clock.isValid()) armForClockSets(watch_->clock.get());
    // Made during a start, the thread would hold it up (about a fifth of a millisecond on a virtual machine).
    startWatching_ = WorkItem::make([this] { watcher_ = std::thread([this] { watch(); }); });
    queue_.async(startWatching_);
}

SystemTimeChanges::~SystemTimeChanges() {
    if (startWatching_) startWatching_->cancel();
    if (!watcher_.joinable()) return;
    const std::uint64_t one = 1;
    (void)!write(watch_->stop.get(), &one, sizeof one);
    watcher_.join();
}

void SystemTimeChanges::timeZoneDidChange() {
    GregorianCalendar::hostTimeZoneDidChange();
    notifications_.post(timeZoneDidChangeNotification);
}

void SystemTimeChanges::clockDidChange() { notifications_.post(clockDidChangeNotification); }

void SystemTimeChanges::watch() {
    // The notification centre lives as long as the queue runs items; this
    // object may not, so what is posted holds only the centre.
    auto post = [this](const char* name) {
        queue_.async([&notifications = notifications_, name] { notifications.post(name); });
    };
    for (;;) {
        pollfd handles[] = {
            {watch_->stop.get(), POLLIN, 0}, {watch_->zone.get(), POLLIN, 0}, {watch_->clock.get(), POLLIN, 0}};
        if (poll(handles, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (handles[0].revents) return;
        if (handles[1].revents && watch_->readZoneEvents()) {
            // A replaced link has a new target to watch. Calendars made
            // once the observers hear of it are in the new zone.
            watch_->watchZone();
            GregorianCalendar::hostTimeZoneDidChange();
            post(timeZoneDidChangeNotification);
        }
        if (handles[2].revents && watch_->readClockSet()) post(clockDidChangeNotification);
    }
}

}  // namespace tallowmere::platform
