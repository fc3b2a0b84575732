/*
 * Checks AppContext's per-type shared instances. shared<T>() makes one instance on first request,
 * using T::makeShared when the type has one, and teardown destroys instances in the reverse order
 * their making finished. sharedIfMade returns null for a type not yet made or already destroyed. A
 * context becomes current while it lives and restores the outer one when it dies. Making runs
 * outside the context's lock, so a blocked constructor does not stop other types being made, and
 * other threads asking for the same type wait for that single making.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/app_context.h"

namespace tallowmere::platform {
namespace {

// Points at a test's log only while that test runs; First's and Second's destructors append to it.
std::vector<std::string>* destroyed = nullptr;

struct First {
    ~First() { destroyed->push_back("first"); }
    int value = 1;
};
struct Second {
    // Asking for First from inside Second's constructor makes First finish first, so First
    // outlives Second.
    Second() { AppContext::current().shared<First>().value = 2; }
    ~Second() { destroyed->push_back("second"); }
};
struct Custom {
    static std::shared_ptr<Custom> makeShared() {
        auto c = std::make_shared<Custom>();
        c->name = "made";
        return c;
    }
    std::string name;
};

TEST(AppContextTest, SharedInstancesAreMadeOnceAndDieInReverseOrder) {
    std::vector<std::string> log;
    destroyed = &log;
    {
        AppContext context({.deterministic = true});
        auto& second = context.shared<Second>();
        EXPECT_EQ(&second, &context.shared<Second>());
        EXPECT_EQ(context.shared<First>().value, 2);
        EXPECT_EQ(context.shared<Custom>().name, "made");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    destroyed = nullptr;
}

struct Watcher {
    // Records, during teardown, whether First could still be found once it was destroyed.
    ~Watcher() { sawFirstGone = AppContext::current().sharedIfMade<First>() == nullptr; }
    static inline bool sawFirstGone = false;
};
struct LateFirst {
    LateFirst() { AppContext::current().shared<Watcher>(); }  // made before: dies after
};

TEST(AppContextTest, AnInstanceDestroyedDuringTeardownIsNoLongerFound) {
    std::vector<std::string> log;
    destroyed = &log;
    {
        AppContext context({.deterministic = true});
        // LateFirst's constructor makes Watcher before First exists, so Watcher dies after First
        // and sees it gone.
        context.shared<LateFirst>();
        context.shared<First>();
    }
    EXPECT_TRUE(Watcher::sawFirstGone);
    destroyed = nullptr;
}

TEST(AppContextTest, NestedContextsAreIndependentAndRestoreTheOuterOne) {
    AppContext outer({.deterministic = true});
    outer.shared<Custom>().name = "outer";
    {
        AppContext inner({.deterministic = true});
        EXPECT_EQ(&AppContext::current(), &inner);
        EXPECT_EQ(inner.shared<Custom>().name, "made");
    }
    EXPECT_EQ(&AppContext::current(), &outer);
    EXPECT_EQ(outer.shared<Custom>().name, "outer");
}

// A service whose making takes a lock of its own (as text measuring takes
// the fonts lock), and one that users of that lock ask for.
struct LayoutState {
    // layoutLock plays the fonts lock; makingStarted counts how many times LockingMeasurer's
    // constructor was entered.
    std::mutex layoutLock;
    std::mutex mutex;
    std::condition_variable changed;
    int makingStarted = 0;
};
LayoutState* layout = nullptr;

struct LockingMeasurer {
    LockingMeasurer() {
        {
            std::lock_guard lock(layout->mutex);
            ++layout->makingStarted;
        }
        layout->changed.notify_all();
        // The constructor blocks here until the test releases layoutLock.
        std::lock_guard lock(layout->layoutLock);
    }
};
struct Faces {};

TEST(AppContextTest, AServiceIsMadeOutsideTheContextsLockOnceForEveryThreadAskingMeanwhile) {
    AppContext context;
    LayoutState state;
    layout = &state;
    // Holding the lock keeps the first asker's constructor blocked for the rest of the test.
    std::unique_lock holding(state.layoutLock);  // a thread laying out text
    std::vector<std::thread> askers;
    for (int i = 0; i < 3; ++i) askers.emplace_back([&] { context.shared<LockingMeasurer>(); });
    {
        std::unique_lock lock(state.mutex);
        // Waits until one asker is inside the constructor before asking for another type.
        state.changed.wait(lock, [&] { return state.makingStarted > 0; });
    }
    // The layout asks for another service while the measurer's making waits for its lock.
    auto faces = std::async(std::launch::async, [&] { return &context.shared<Faces>(); });
    // A deadlock cannot be reported as an ordinary failure, so after 20 seconds the process exits
    // instead of hanging.
    if (faces.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "Deadlock: a service was made while the context's lock was held\n");
        std::_Exit(1);
    }
    holding.unlock();
    for (auto& asker : askers) asker.join();
    // Three threads asked, but the constructor ran only once.
    EXPECT_EQ(state.makingStarted, 1) << "threads asking meanwhile made it again";
    EXPECT_EQ(context.sharedIfMade<Faces>(), faces.get());
    layout = nullptr;
}

}  // namespace
}  // namespace tallowmere::platform
