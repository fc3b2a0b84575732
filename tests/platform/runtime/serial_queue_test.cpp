/*
 * Tests SerialQueue in two modes. Under the test fixture, items wait for the main queue's next
 * turn and run in posting order. With a live AppContext, each queue runs its items in order on a
 * thread of its own, and sync waits for them. Work left on a queue that is destroyed never runs,
 * and a sync that would wait on its own queue, directly or through another queue, ends the
 * process. stop lets the running item see isStopRequested, waits for that item to end and drops
 * whatever is still queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/runtime/serial_queue.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

using SerialQueueTest = testing::TallowmereTest;

TEST_F(SerialQueueTest, DeterministicQueueRunsOnTheMainQueuesNextTurnInOrder) {
    SerialQueue queue("com.quenlow.tallowmere.test");
    std::string log;
    queue.async([&] {
        log += "a";
        EXPECT_TRUE(queue.isCurrent());
    });
    queue.async([&] { log += "b"; });
    // Nothing runs at post time: the fixture runs the items only when the main queue is run.
    EXPECT_EQ(log, "");
    runUntilIdle();
    EXPECT_EQ(log, "ab");
    // isCurrent is true only inside one of the queue's own items.
    EXPECT_FALSE(queue.isCurrent());
}

TEST_F(SerialQueueTest, WorkPostedBeforeTheQueueDiesDoesNotRunAfterIt) {
    bool ran = false;
    {
        SerialQueue queue("com.quenlow.tallowmere.test");
        queue.async([&] { ran = true; });
    }
    // Running the main queue here would run the item if the queue's death had left it pending.
    runUntilIdle();
    EXPECT_FALSE(ran);
}

TEST_F(SerialQueueTest, SyncFromItsOwnQueueIsAProgrammingError) {
    EXPECT_DEATH(
        {
            SerialQueue queue("com.quenlow.tallowmere.selfsync");
            queue.sync([&] { queue.sync([] {}); });
        },
        "sync called from its own queue");
    // Also from another queue's item that its own item is waiting on.
    EXPECT_DEATH(
        {
            SerialQueue outer("com.quenlow.tallowmere.outer");
            SerialQueue inner("com.quenlow.tallowmere.inner");
            outer.sync([&] { inner.sync([&] { outer.sync([] {}); }); });
        },
        "'com.quenlow.tallowmere.outer': sync called from its own queue");
}

TEST(SerialQueueThreadedTest, RunsOnItsOwnThreadInOrderAndSyncWaits) {
    AppContext context;  // real mode: a thread per queue
    SerialQueue queue("com.quenlow.tallowmere.threaded");
    std::string log;
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> offMain{true};
    for (char c : std::string("abcdef")) {
        queue.async([&, c] {
            if (std::this_thread::get_id() == mainThread) offMain = false;
            log += c;
        });
    }
    std::string seen;
    // sync returns only after its own block has run, which comes after the six earlier items on
    // this serial queue, so reading log needs no lock.
    queue.sync([&] { seen = log; });
    EXPECT_EQ(seen, "abcdef");
    EXPECT_TRUE(offMain);
}

TEST(SerialQueueThreadedTest, StopEndsTheRunningItemAtItsNextCheckAndDropsTheRest) {
    AppContext context;
    SerialQueue queue("com.quenlow.tallowmere.stopping");
    SerialQueue other("com.quenlow.tallowmere.other");
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool askedToStop = false;
    std::atomic<bool> laterItemRan{false};
    // Starts true, so a false result can only come from the other queue's item.
    bool otherQueueAsked = true;
    queue.async([&] {
        {
            std::lock_guard lock(mutex);
            started = true;
        }
        changed.notify_all();
        // Long work, checking between its steps; a stop that never comes
        // lets it end after a few seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // isStopRequested answers for the queue whose item runs on the calling thread, as the main
        // thread's check below shows.
        while (!SerialQueue::isStopRequested() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        askedToStop = SerialQueue::isStopRequested();
    });
    queue.async([&] { laterItemRan = true; });
    {
        std::unique_lock lock(mutex);
        // Waiting for started makes the stop land while the first item runs, not before it begins.
        changed.wait(lock, [&] { return started; });
    }
    EXPECT_FALSE(SerialQueue::isStopRequested()) << "only work on the stopped queue is asked";

    queue.stop();
    EXPECT_TRUE(askedToStop) << "stop waited for the item to run to its end";
    queue.async([&] { laterItemRan = true; });
    queue.sync([] {});  // after whatever is still queued
    other.sync([&] { otherQueueAsked = SerialQueue::isStopRequested(); });
    EXPECT_FALSE(otherQueueAsked);
    EXPECT_FALSE(laterItemRan) << "items posted before or after a stop ran";
}

}  // namespace
}  // namespace tallowmere::platform
