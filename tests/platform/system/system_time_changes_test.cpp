#include "platform/system/system_time_changes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "support/fixture.h"
#include "support/process_threads.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using SystemTimeChangesTest = testing::TallowmereTest;

// The zone link is replaced, as setting the zone does, or the zone it
// points to is rewritten in place, as an update of the zone rules does: the
// watcher thread reports either on the main queue.
TEST_F(SystemTimeChangesTest, AChangedZoneFileIsReportedOnTheMainQueue) {
    const fs::path zones = home() / "zones";
    fs::create_directories(zones);
    std::ofstream(zones / "Shanghai") << "first rules";
    std::ofstream(zones / "Pago_Pago") << "other rules";
    const fs::path link = home() / "localtime";
    fs::create_symlink(zones / "Shanghai", link);

    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"link replaced",
         [&] {
             fs::create_symlink(zones / "Pago_Pago", home() / "localtime.new");
             fs::rename(home() / "localtime.new", link);
         }},
        {"the new target rewritten", [&] { std::ofstream(zones / "Pago_Pago") << "updated rules"; }},
    };

    RealClock clock;
    MainQueue queue(clock);
    NotificationCenter notifications;
    int reported = 0;
    notifications.addObserver(SystemTimeChanges::timeZoneDidChangeNotification, nullptr,
                              [&](const Notification&) { ++reported; });
    SystemTimeChanges changes(queue, notifications, link.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reported = 0;
        c.change();
        bool late = false;
        auto deadline = queue.asyncAfter(10, [&] { late = true; });
        queue.runUntil([&] { return reported > 0 || late; });
        deadline->cancel();
        EXPECT_GT(reported, 0) << "the change was not reported within 10 s";
    }
}

// The watcher's thread waits for the queue's next turn, so a start does not
// wait for it; one that goes before that turn leaves nothing behind.
TEST_F(SystemTimeChangesTest, TheWatcherStartsOnTheQueuesNextTurnAndNotAtAllOnceGone) {
    const fs::path zone = home() / "localtime";
    std::ofstream(zone) << "rules";
    RealClock clock;
    MainQueue queue(clock);
    NotificationCenter notifications;
    const auto before = testing::threadsOfThisProcess();
    {
        SystemTimeChanges changes(queue, notifications, zone.string());
        EXPECT_EQ(testing::threadsOfThisProcess(), before) << "made before the queue's turn";
        queue.runUntilIdle();
        EXPECT_EQ(testing::threadsOfThisProcess(), before + 1);
    }
    {
        SystemTimeChanges gone(queue, notifications, zone.string());
    }
    queue.runUntilIdle();
    EXPECT_EQ(testing::threadsOfThisProcess(), before) << "a watcher gone before its turn still started";
}

}  // namespace
}  // namespace tallowmere::platform
