#include "platform/system/folder_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "support/fixture.h"
#include "support/kernel_watches.h"
#include "support/process_threads.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using FolderWatcherTest = testing::TallowmereTest;
using testing::watchedByTheKernel;

// How many changes the kernel queues for a reader before it drops the rest.
int kernelQueueLength() {
    int length = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> length;
    return length;
}

// In the program a change wakes the main queue by itself: the window
// showing the folder is drawn again though nothing else happens.
TEST_F(FolderWatcherTest, AChangeWakesTheMainQueue) {
    const fs::path folder = home() / "Watched";
    fs::create_directories(folder);
    RealClock clock;
    MainQueue queue(clock);
    auto watcher = std::make_shared<FolderWatcher>(queue, /*wakesQueue=*/true);
    const auto before = watcher->changeCount(folder);
    ASSERT_TRUE(before);

    int performed = 0;
    queue.onItemPerformed = [&] { ++performed; };
    std::ofstream(folder / "made.txt") << "made";
    bool late = false;
    auto deadline = queue.asyncAfter(10, [&] { late = true; });
    queue.runUntil([&] { return performed > 0; });
    deadline->cancel();
    EXPECT_FALSE(late) << "the change did not wake the queue within 10 s";
    EXPECT_NE(watcher->changeCount(folder), before);
}

// One that does not wake its queue (a deterministic context's, whose queue a
// test runs) makes no thread: its changes are read when asked for.
TEST_F(FolderWatcherTest, OneThatDoesNotWakeItsQueueMakesNoThread) {
    const fs::path folder = home() / "Watched";
    fs::create_directories(folder);
    RealClock clock;
    MainQueue queue(clock);
    const auto before = testing::threadsOfThisProcess();
    FolderWatcher watcher(queue, /*wakesQueue=*/false);
    ASSERT_TRUE(watcher.changeCount(folder));
    EXPECT_EQ(testing::threadsOfThisProcess(), before);
}

// What the folder shows: its entries, and its hidden list's contents.
TEST_F(FolderWatcherTest, OnlyChangesOfWhatTheFolderShowsCount) {
    const fs::path folder = home() / "Watched";
    fs::create_directories(folder / "inner");
    std::ofstream(folder / "kept.txt") << "kept";
    auto& watcher = FolderWatcher::shared();
    auto count = watcher.changeCount(folder);
    ASSERT_TRUE(count);
    struct Case {
        const char* name;
        void (*act)(const fs::path& folder);
        bool counts;
    } cases[] = {
        {"the folder listed", [](const fs::path& f) { for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f)) {} }, false},
        {"a file read", [](const fs::path& f) { std::string text; std::ifstream(f / "kept.txt") >> text; }, false},
        {"a file in a folder inside made", [](const fs::path& f) { std::ofstream(f / "inner" / "deep.txt") << "deep"; }, false},
        {"a file written in place", [](const fs::path& f) { std::ofstream(f / "kept.txt") << "rewritten"; }, false},
        {"the hidden list made", [](const fs::path& f) { std::ofstream(f / ".hidden") << "kept.txt\n"; }, true},
        {"the hidden list written in place", [](const fs::path& f) { std::ofstream(f / ".hidden") << "inner\n"; }, true},
        {"the hidden list replaced",
         [](const fs::path& f) {
             std::ofstream(f / "list.tmp") << "kept.txt\n";
             fs::rename(f / "list.tmp", f / ".hidden");
         },
         true},
        {"the replacing list written in place", [](const fs::path& f) { std::ofstream(f / ".hidden") << "\n"; }, true},
        {"the hidden list moved aside", [](const fs::path& f) { fs::rename(f / ".hidden", f / "list.old"); }, true},
        {"the list moved aside written", [](const fs::path& f) { std::ofstream(f / "list.old") << "inner\n"; }, false},
        {"a file made", [](const fs::path& f) { std::ofstream(f / "made.txt") << "made"; }, true},
        {"a file renamed", [](const fs::path& f) { fs::rename(f / "made.txt", f / "renamed.txt"); }, true},
        {"a file removed", [](const fs::path& f) { fs::remove(f / "renamed.txt"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(folder);
        const auto now = watcher.changeCount(folder);
        EXPECT_EQ(now != count, c.counts);
        count = now;
    }
    EXPECT_FALSE(watcher.changeCount(home() / "missing")) << "a folder that is not there was watched";
}

// A folder moved away or removed, and a new one made at its path: the
// window on that path shows the new folder's changes, not the old one's.
TEST_F(FolderWatcherTest, ANewFolderAtAWatchedPathIsWatchedInsteadOfTheOldOne) {
    struct Case {
        const char* name;
        void (*takeAway)(const fs::path& folder, const fs::path& elsewhere);
    } cases[] = {
        {"moved away", [](const fs::path& f, const fs::path& elsewhere) { fs::rename(f, elsewhere); }},
        {"removed", [](const fs::path& f, const fs::path&) { fs::remove_all(f); }},
    };
    auto& watcher = FolderWatcher::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = home() / c.name;
        const fs::path elsewhere = home() / (std::string(c.name) + " elsewhere");
        fs::create_directories(folder);
        ASSERT_TRUE(watcher.changeCount(folder));
        c.takeAway(folder, elsewhere);
        fs::create_directory(folder);

        const auto count = watcher.changeCount(folder);
        ASSERT_TRUE(count);
        std::ofstream(folder / "made.txt") << "made";
        const auto afterMade = watcher.changeCount(folder);
        EXPECT_NE(afterMade, count) << "a file made in the new folder went unseen";
        if (fs::exists(elsewhere)) {
            std::ofstream(elsewhere / "made.txt") << "made";
            EXPECT_EQ(watcher.changeCount(folder), afterMade) << "the folder moved away still counts for its old path";
            EXPECT_FALSE(watchedByTheKernel(elsewhere)) << "the folder moved away is still watched";
        }
    }
}

// More changes than the kernel queues: it drops the rest, the change of
// another folder among them, and says only that it dropped some.
TEST_F(FolderWatcherTest, AfterTheKernelDroppedChangesEveryFolderCountsAsChanged) {
    const fs::path quiet = home() / "Quiet";
    const fs::path busy = home() / "Busy";
    fs::create_directories(quiet);
    fs::create_directories(busy);
    auto& watcher = FolderWatcher::shared();
    const auto quietBefore = watcher.changeCount(quiet);
    ASSERT_TRUE(quietBefore);
    ASSERT_TRUE(watcher.changeCount(busy));
    const int queueLength = kernelQueueLength();
    ASSERT_GT(queueLength, 0) << "the kernel's inotify queue length cannot be read";

    // Three changes a round (made, written, removed), none like the one before, so none merged.
    const fs::path churn = busy / "churn";
    for (int round = 0; round * 3 <= queueLength; ++round) {
        ::close(::open(churn.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        ::unlink(churn.c_str());
    }
    std::ofstream(quiet / "made.txt") << "made";

    EXPECT_NE(watcher.changeCount(quiet), quietBefore) << "a folder whose change was dropped is never read again";
}

// A folder no window shows any more gives its kernel watch back: the
// kernel's watches are few per person, and shared by all their programs.
TEST_F(FolderWatcherTest, AFolderNoLongerWatchedGivesItsKernelWatchBackOnceNoNameOfItIsWatched) {
    const fs::path folder = home() / "Watched";
    const fs::path link = home() / "Link to Watched";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, link);
    auto& watcher = FolderWatcher::shared();
    ASSERT_TRUE(watcher.changeCount(folder));
    ASSERT_TRUE(watcher.changeCount(link));

    const auto count = watcher.changeCount(link);
    watcher.stopWatching(folder);
    EXPECT_EQ(watcher.changeCount(link), count) << "the folder's other name lost its watch, and is read again";
    std::ofstream(folder / "made.txt") << "made";
    EXPECT_NE(watcher.changeCount(link), count);

    watcher.stopWatching(link);
    EXPECT_FALSE(watchedByTheKernel(folder)) << "a watch kept for a folder nobody watches";
}

// With the kernel's watches used up, only new folders go unwatched: one
// already watched keeps its count, or its window would read it anew on
// every ask.
TEST_F(FolderWatcherTest, AtTheLimitOfWatchesTheFoldersAlreadyWatchedKeepTheirCount) {
    const fs::path watched = home() / "Watched";
    const fs::path beyond = home() / "Beyond";
    fs::create_directories(watched);
    fs::create_directories(beyond);
    auto watcher = std::make_shared<FolderWatcher>(AppContext::current().mainQueue(), /*wakesQueue=*/false, 1);
    const auto count = watcher->changeCount(watched);
    ASSERT_TRUE(count);
    EXPECT_FALSE(watcher->changeCount(beyond)) << "a folder past the limit was watched";
    EXPECT_EQ(watcher->changeCount(watched), count) << "the folder already watched lost its count at the limit";
    std::ofstream(watched / "made.txt") << "made";
    const auto changed = watcher->changeCount(watched);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, count);
}

// A folder's reader starts watching it on its own thread; the main thread
// then sees its changes, and only asks about folders already watched.
TEST_F(FolderWatcherTest, AFolderWatchedFromAnotherThreadIsCountedOnTheMainThread) {
    const fs::path folder = home() / "Watched";
    fs::create_directories(folder);
    auto& watcher = FolderWatcher::shared();
    EXPECT_FALSE(watcher.watchedChangeCount(folder)) << "watched without being asked to";
    std::optional<std::uint64_t> count;
    std::thread reader([&] { count = watcher.changeCount(folder); });
    reader.join();
    ASSERT_TRUE(count);
    EXPECT_EQ(watcher.watchedChangeCount(folder), count);
    std::ofstream(folder / "made.txt") << "made";
    const auto changed = watcher.watchedChangeCount(folder);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, count);
    fs::remove_all(folder);
    EXPECT_FALSE(watcher.watchedChangeCount(folder)) << "a folder that went is still watched";
}

}  // namespace
}  // namespace tallowmere::platform
