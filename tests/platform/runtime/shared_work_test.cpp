#include "platform/runtime/shared_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

}  // namespace
}  // namespace tallowmere::platform
