#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

class MainQueue;
class NotificationCenter;
class WorkItem;

// Tells the program when the time zone or the wall clock changes, so what
// shows a date can wait for the next moment its text changes instead of
// asking again and again. The notifications are posted on the main queue's
// thread, object null.
//
// In the program a thread sleeps on the kernel's events until one comes: the
// zone file `/etc/localtime` replaced or its target rewritten (inotify), and
// the real-time clock set (a timer cancelled on set). The watches are set at
// once and the thread starts on the queue's next turn: what changes meanwhile
// waits in the kernel's handles. A deterministic context watches nothing;
// tests report changes themselves. One per AppContext.
class SystemTimeChanges {
public:
    static constexpr const char* timeZoneDidChangeNotification = "SystemTimeZoneDidChange";
    static constexpr const char* clockDidChangeNotification = "SystemClockDidChange";

    static SystemTimeChanges& shared();
    static std::shared_ptr<SystemTimeChanges> makeShared();

    // With a zone file (`/etc/localtime` in the program), watches it and
    // the clock, posting through `queue`; without one, watches nothing.
    SystemTimeChanges(MainQueue& queue, NotificationCenter& notifications, std::optional<std::string> zoneFile);
    ~SystemTimeChanges();
    SystemTimeChanges(const SystemTimeChanges&) = delete;
    SystemTimeChanges& operator=(const SystemTimeChanges&) = delete;

    // Post the notifications; on the main queue's thread. A zone change
    // first has the host's zone detected again.
    void timeZoneDidChange();
    void clockDidChange();

private:
    struct Watch;
    void watch();

    MainQueue& queue_;
    NotificationCenter& notifications_;
    std::unique_ptr<Watch> watch_;
    std::shared_ptr<WorkItem> startWatching_;
    std::thread watcher_;
};

}  // namespace tallowmere::platform
