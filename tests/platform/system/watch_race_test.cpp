// What happens to a folder while its watch is being added, with no lock
// held: it may be removed (the kernel then drops the watch it just gave),
// or another thread may watch it too. This program's inotify_add_watch
// runs `afterAdding` once, right after the kernel's watch is added, while
// it is set, and is the system's otherwise.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/runtime/app_context.h"
#include "platform/system/folder_watcher.h"
#include "support/fixture.h"
#include "support/kernel_watches.h"
#include "support/system_definition.h"

namespace {

std::function<void(const char* path)> afterAdding;

}  // namespace

extern "C" int inotify_add_watch(int fd, const char* path, std::uint32_t mask) {
    static const auto system =
        tallowmere::testing::systemDefinitionOf<int(int, const char*, std::uint32_t)>("inotify_add_watch");
    const int descriptor = system(fd, path, mask);
    if (auto act = std::exchange(afterAdding, nullptr); act && descriptor >= 0) act(path);
    return descriptor;
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using WatchRaceTest = testing::TallowmereTest;

// The kernel drops the watch of a folder removed: it must not count as
// watched, or a new folder made at its path would never be seen to change.
TEST_F(WatchRaceTest, AFolderRemovedWhileItsWatchIsAddedIsNotWatched) {
    const fs::path folder = home() / "Brief";
    fs::create_directories(folder);
    auto watcher = std::make_shared<FolderWatcher>(AppContext::current().mainQueue(), /*wakesQueue=*/false);
    afterAdding = [](const char* path) { ::rmdir(path); };
    EXPECT_FALSE(watcher->changeCount(folder)) << "a folder that went while its watch was added counts as watched";
    ASSERT_FALSE(afterAdding) << "no watch was added";

    // A new folder at the path: watched from its first ask, its changes seen.
    fs::create_directories(folder);
    const auto count = watcher->changeCount(folder);
    ASSERT_TRUE(count);
    std::ofstream(folder / "made.txt") << "made";
    EXPECT_NE(watcher->changeCount(folder), count) << "the new folder's change went unseen";
}

// Another folder's watch added and counted meanwhile must not forget that
// the first folder went.
TEST_F(WatchRaceTest, AFolderRemovedWhileAnotherIsWatchedMeanwhileIsNotWatched) {
    const fs::path folder = home() / "Brief", other = home() / "Other";
    fs::create_directories(folder);
    fs::create_directories(other);
    auto watcher = std::make_shared<FolderWatcher>(AppContext::current().mainQueue(), /*wakesQueue=*/false);
    std::optional<std::uint64_t> otherCount;
    afterAdding = [&](const char* path) {
        ::rmdir(path);
        otherCount = watcher->changeCount(other);
    };
    EXPECT_FALSE(watcher->changeCount(folder)) << "a folder that went while its watch was added counts as watched";
    EXPECT_TRUE(otherCount) << "the other folder is not watched";
}

// Watched by another reader meanwhile, the folder is watched once: the
// first ask's count is the one both get, and one stop gives the kernel's
// watch back.
TEST_F(WatchRaceTest, AFolderWatchedByAnotherReaderMeanwhileIsWatchedOnce) {
    const fs::path folder = home() / "Shared";
    fs::create_directories(folder);
    auto watcher = std::make_shared<FolderWatcher>(AppContext::current().mainQueue(), /*wakesQueue=*/false);
    std::optional<std::uint64_t> meanwhile;
    afterAdding = [&](const char*) { meanwhile = watcher->changeCount(folder); };
    const auto count = watcher->changeCount(folder);
    ASSERT_TRUE(meanwhile) << "the other reader's ask was not made";
    EXPECT_EQ(count, meanwhile);
    watcher->stopWatching(folder);
    EXPECT_FALSE(watcher->watchedChangeCount(folder)) << "a second watch of the folder was kept";
    EXPECT_FALSE(testing::watchedByTheKernel(folder)) << "the kernel's watch was kept";
}

}  // namespace
}  // namespace tallowmere::platform
