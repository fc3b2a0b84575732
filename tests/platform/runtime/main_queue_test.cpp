#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/timer.h"
#include "support/fixture.h"
#include "support/patience.h"

namespace tallowmere::platform {
namespace {

using MainQueueTest = testing::TallowmereTest;

TEST_F(MainQueueTest, RunsInDueOrderThenPostingOrder) {
    std::string order;
    auto& queue = context().mainQueue();
    queue.asyncAfter(2.0, [&] { order += "c"; });
    queue.async([&] { order += "a"; });
    queue.asyncAfter(1.0, [&] { order += "b"; });
    queue.async([&] {
        order += "A";
        queue.async([&] { order += "n"; });  // posted for now: runs in the same idle pass
    });
    runUntilIdle();
    EXPECT_EQ(order, "aAn");
    advance(1.0);
    EXPECT_EQ(order, "aAnb");
    advance(5.0);
    EXPECT_EQ(order, "aAnbc");
}

TEST_F(MainQueueTest, CancelledWorkItemNeverRunsAndReleasesItsCaptures) {
    auto token = std::make_shared<int>(7);
    bool ran = false;
    auto item = context().mainQueue().asyncAfter(1.0, [&ran, token] { ran = true; });
    std::weak_ptr<int> watch = token;
    token.reset();
    item->cancel();
    EXPECT_TRUE(watch.expired());
    advance(10.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(context().mainQueue().pendingCount(), 0u);
}

TEST_F(MainQueueTest, RepeatingTimerFiresOncePerIntervalOnTheVirtualClock) {
    int fires = 0;
    auto timer = Timer::scheduledTimer(1.0, true, [&](Timer&) { ++fires; });
    advance(3.0);
    EXPECT_EQ(fires, 3);
    advance(0.5);
    EXPECT_EQ(fires, 3);
    timer->invalidate();
    advance(10.0);
    EXPECT_EQ(fires, 3);
}

TEST_F(MainQueueTest, ScheduledTimerIsKeptAliveByTheQueueUntilInvalidated) {
    int fires = 0;
    std::weak_ptr<Timer> watch;
    {
        auto timer = Timer::scheduledTimer(0.5, true, [&](Timer& t) {
            if (++fires == 4) t.invalidate();
        });
        watch = timer;
    }
    advance(1.0);
    EXPECT_EQ(fires, 2);
    EXPECT_FALSE(watch.expired());
    advance(5.0);
    EXPECT_EQ(fires, 4);
    EXPECT_TRUE(watch.expired());
}

TEST_F(MainQueueTest, APendingTimerIsFreedWithItsQueue) {
    std::weak_ptr<Timer> watch;
    {
        VirtualClock clock;
        MainQueue queue(clock);
        auto timer = Timer::scheduledTimer(queue, 5.0, true, [](Timer&) {});
        watch = timer;
    }
    EXPECT_TRUE(watch.expired()) << "a timer still scheduled when its queue went away was never freed";
}

TEST_F(MainQueueTest, OneShotTimerAtDateFiresOnceAndBecomesInvalid) {
    int fires = 0;
    auto when = clock().now().addingTimeInterval(90);
    auto timer = Timer::scheduledTimer(when, [&](Timer&) { ++fires; });
    advance(89.0);
    EXPECT_EQ(fires, 0);
    advance(1.0);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
    advance(100.0);
    EXPECT_EQ(fires, 1);
}

TEST_F(MainQueueTest, WorkRunsWithTheClockAtItsOwnDueTime) {
    std::vector<double> seen;
    const double start = clock().uptime();
    for (double delay : {0.25, 1.5, 0.75})
        context().mainQueue().asyncAfter(delay, [&] { seen.push_back(clock().uptime() - start); });
    advance(2.0);
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.75, 1.5}));
    EXPECT_DOUBLE_EQ(clock().uptime() - start, 2.0);
}

// A modal loop runs inside an item: it returns as soon as its condition
// holds, leaving later work to the outer loop, or when the queue is stopped.
TEST_F(MainQueueTest, NestedLoopEndsWhenDoneOrStopped) {
    auto& queue = context().mainQueue();
    std::string order;
    bool answered = false;
    queue.async([&] { order += "a"; });
    queue.async([&] {
        order += "b";
        answered = true;
    });
    queue.async([&] { order += "c"; });
    EXPECT_TRUE(queue.runUntil([&] { return answered; }));
    EXPECT_EQ(order, "ab") << "the loop ran past its answer";
    EXPECT_EQ(queue.pendingCount(), 1u);

    queue.async([&] { queue.stop(); });
    EXPECT_FALSE(queue.runUntil([] { return false; }));
    EXPECT_EQ(order, "abc");
}

// Counts its reads. A read by the queue's check of a wait shows the waiting
// thread holds the queue's lock, which it gives up only by waiting: a post
// made after that read comes while the wait waits.
class ReadCountingClock final : public Clock {
public:
    Date now() const override { return {}; }
    double uptime() const override {
        ++reads;
        return 0;
    }
    mutable std::atomic<int> reads = 0;
};

// A wait for work from another thread (a real engine's answer) ends when it
// comes, not when its time runs out, and sees nothing in an item that is not
// yet due or is cancelled.
TEST(MainQueueWaitTest, AWaitForADueItemEndsWhenAnotherThreadPostsOne) {
    ReadCountingClock clock;
    MainQueue queue(clock);
    queue.asyncAfter(5, [] {});
    EXPECT_FALSE(queue.waitForDueItem(0)) << "an item due in five seconds is not due";
    queue.asyncAfter(0, [] {})->cancel();
    EXPECT_FALSE(queue.waitForDueItem(0)) << "a cancelled item is no work";
    bool ran = false;
    const int readsBefore = clock.reads;
    std::thread poster([&] {
        while (clock.reads == readsBefore) std::this_thread::yield();
        queue.async([&] { ran = true; });
    });
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.waitForDueItem(testing::patienceSeconds()));
    EXPECT_LT(std::chrono::steady_clock::now() - began, testing::patience()) << "the post did not wake the wait";
    poster.join();
    EXPECT_FALSE(ran) << "the wait runs nothing";
    queue.runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(MainQueueTest, ItemPerformedHookFollowsEveryItemRun) {
    auto& queue = context().mainQueue();
    int performed = 0;
    queue.onItemPerformed = [&] { ++performed; };
    queue.async([] {});
    queue.asyncAfter(1.0, [] {});
    queue.asyncAfter(2.0, [] {})->cancel();
    runUntilIdle();
    EXPECT_EQ(performed, 1);
    advance(3.0);
    EXPECT_EQ(performed, 2) << "a cancelled item counted as work";
}

}  // namespace
}  // namespace tallowmere::platform
