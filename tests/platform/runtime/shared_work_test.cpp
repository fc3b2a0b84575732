#include "platform/runtime/shared_work.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tallowmere::platform {
namespace {

// Every part runs exactly once and has finished when shareWork returns, the
// caller's and the helpers' alike, whether the helpers are quick or late.
TEST(SharedWorkTest, EveryPartRunsOnceAndHasRunOnReturn) {
    for (const int parts : {0, 1, 2, 16, 257}) {
        SCOPED_TRACE("parts: " + std::to_string(parts));
        for (int round = 0; round < 20; ++round) {
            const auto runs = std::make_unique<std::atomic<int>[]>(std::size_t(parts) + 1);
            std::atomic<int> finished{0};
            shareWork(parts, [&](int part) {
                // Slow parts, so parts are taken by the helpers too.
                volatile int spin = 0;
                for (int i = 0; i < 20000; ++i) spin = spin + i;
                runs[std::size_t(part)].fetch_add(1);
                finished.fetch_add(1);
            });
            ASSERT_EQ(finished.load(), parts) << "returned before every part had run";
            for (int part = 0; part < parts; ++part) ASSERT_EQ(runs[std::size_t(part)].load(), 1) << "part " << part;
        }
    }
}

// Callers on two threads at once contend for the helpers: whichever finds
// them taken goes on alone, and neither returns early or runs a part twice.
TEST(SharedWorkTest, CallersOnTwoThreadsEachGetEveryPartRunOnce) {
    constexpr int parts = 24;
    auto callRounds = [](std::atomic<int>& wrongRounds) {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::atomic<int>> runs(parts);
            shareWork(parts, [&](int part) { runs[std::size_t(part)].fetch_add(1); });
            for (auto& run : runs) {
                if (run.load() != 1) wrongRounds.fetch_add(1);
            }
        }
    };
    std::atomic<int> wrongRounds{0};
    {
        std::jthread other([&] { callRounds(wrongRounds); });
        callRounds(wrongRounds);
    }
    EXPECT_EQ(wrongRounds.load(), 0);
}

// A process held to a few processors (taskset, a container's quota) gets
// no more helpers than those leave it: on one processor the caller runs
// every part itself, on two it has one helper at most. Each case in a
// process of its own, as the helpers are made once, at their first use.
TEST(SharedWorkTest, HelpersAreNoMoreThanTheProcessorsTheProcessMayUse) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE && processors.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
    if (processors.size() < 2) GTEST_SKIP() << "the test runs on one processor";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::size_t usable : {std::size_t(1), std::size_t(2)}) {
        SCOPED_TRACE("processors: " + std::to_string(usable));
        EXPECT_EXIT(
            {
                cpu_set_t held;
                CPU_ZERO(&held);
                for (std::size_t i = 0; i < usable; ++i) CPU_SET(processors[i], &held);
                if (sched_setaffinity(0, sizeof held, &held) != 0) std::_Exit(2);
                std::mutex mutex;
                std::set<std::thread::id> threads;
                // Enough slow parts that every helper there is takes some.
                for (int round = 0; round < 20; ++round) {
                    shareWork(64, [&](int) {
                        volatile unsigned spin = 0;
                        for (unsigned i = 0; i < 200000; ++i) spin = spin + i;
                        std::lock_guard lock(mutex);
                        threads.insert(std::this_thread::get_id());
                    });
                }
                std::_Exit(threads.size() <= usable ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace tallowmere::platform
