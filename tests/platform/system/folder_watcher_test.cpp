#include "platform/system/folder_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "platform/runtime/main_queue.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using FolderWatcherTest = testing::TallowmereTest;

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

TEST_F(FolderWatcherTest, OnlyChangesOfTheEntriesCount) {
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
        {"a file written in place", [](const fs::path& f) { std::ofstream(f / "kept.txt") << "rewritten"; }, true},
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
