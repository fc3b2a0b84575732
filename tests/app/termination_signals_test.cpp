/*
 * Checks TerminationSignals::install: SIGTERM and SIGINT sent to this process reach the handler on
 * the main queue's thread, in the order they were sent. Only one installation may live at a time;
 * destroying it restores the earlier SIGTERM disposition and allows a new installation. The
 * forwarding thread starts on the queue's first turn, not at install, and an installation
 * destroyed before that turn starts no thread.
 */
#include "app/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/fixture.h"
#include "support/patience.h"
#include "support/process_threads.h"

namespace tallowmere {
namespace {

class TerminationSignalsTest : public testing::TallowmereTest {
protected:
    // Runs the main queue until `count` signals were handled there, or patience runs out.
    void handleUntil(std::size_t count) {
        // testing::patience bounds the wait, so a lost signal fails the check that follows instead
        // of hanging.
        const auto deadline = std::chrono::steady_clock::now() + testing::patience();
        while (handled.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Yields when nothing is queued, giving the forwarding thread time to post the handler
            // call.
            if (context().mainQueue().pendingCount() == 0) std::this_thread::yield();
            runUntilIdle();
        }
    }

    std::vector<int> handled;
};

TEST_F(TerminationSignalsTest, TermAndIntReachTheMainQueueAndThePreviousHandlersComeBack) {
    // The SIGTERM disposition is saved before install so that the one after the scope can be
    // compared with it.
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        auto signals = TerminationSignals::install(context().mainQueue(), [this](int signal) {
            EXPECT_TRUE(context().mainQueue().isCurrentThread());
            handled.push_back(signal);
        });
        ASSERT_TRUE(signals.ok()) << signals.error().message;
        // The first installation is still alive here, so the second must fail.
        EXPECT_FALSE(TerminationSignals::install(context().mainQueue(), [](int) {}).ok())
            << "one process has one place for its signals";

        ::kill(::getpid(), SIGTERM);
        // Waiting between the two kills fixes the recorded order as SIGTERM, then SIGINT.
        handleUntil(1);
        ::kill(::getpid(), SIGINT);
        handleUntil(2);
        EXPECT_EQ(handled, (std::vector<int>{SIGTERM, SIGINT}));
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    // Leaving the scope destroyed the installation, which put the saved handler back.
    EXPECT_EQ(after.sa_handler, before.sa_handler);

    auto again = TerminationSignals::install(context().mainQueue(), [](int) {});
    EXPECT_TRUE(again.ok()) << "a new one may come once the old one has gone";
}

// The forwarding thread waits for the queue's first turn, so a start does not
// wait for it; a signal that comes before is taken then. One that goes before
// that turn leaves nothing behind.
TEST_F(TerminationSignalsTest, TheThreadStartsOnTheQueuesFirstTurnAndASignalBeforeWaitsForIt) {
    const auto before = testing::threadsOfThisProcess();
    {
        auto gone = TerminationSignals::install(context().mainQueue(),
                                                [this](int signal) { handled.push_back(signal); });
        ASSERT_TRUE(gone.ok()) << gone.error().message;
    }
    runUntilIdle();
    // The installation was destroyed before runUntilIdle gave the queue its turn, so no thread may
    // appear.
    EXPECT_EQ(testing::threadsOfThisProcess(), before) << "one gone before its turn still started";

    auto signals = TerminationSignals::install(context().mainQueue(),
                                               [this](int signal) { handled.push_back(signal); });
    ASSERT_TRUE(signals.ok()) << signals.error().message;
    EXPECT_EQ(testing::threadsOfThisProcess(), before) << "made before the queue's turn";
    ::kill(::getpid(), SIGTERM);
    handleUntil(1);
    EXPECT_EQ(handled, std::vector<int>{SIGTERM});
}

}  // namespace
}  // namespace tallowmere
