// A folder removed while its watch is being added: the kernel drops the
// watch it just gave, and the folder must not count as watched, or a new
// folder made at its path would never be seen to change. This program's
// inotify_add_watch removes the folder right after the kernel's watch is
// added, once, while `removeAfterAdding` is set, and is the system's
// otherwise.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/runtime/app_context.h"
#include "platform/system/folder_watcher.h"
#include "support/fixture.h"

namespace {

std::atomic<bool> removeAfterAdding{false};

}  // namespace

extern "C" int inotify_add_watch(int fd, const char* path, std::uint32_t mask) {
    using Add = int (*)(int, const char*, std::uint32_t);
    static const auto system = reinterpret_cast<Add>(::dlsym(RTLD_NEXT, "inotify_add_watch"));
    const int descriptor = system(fd, path, mask);
    if (descriptor >= 0 && removeAfterAdding.exchange(false)) ::rmdir(path);
    return descriptor;
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using WatchRaceTest = testing::TallowmereTest;

TEST_F(WatchRaceTest, AFolderRemovedWhileItsWatchIsAddedIsNotWatched) {
    const fs::path folder = home() / "Brief";
    fs::create_directories(folder);
    auto watcher = std::make_shared<FolderWatcher>(AppContext::current().mainQueue(), /*wakesQueue=*/false);
    removeAfterAdding = true;
    EXPECT_FALSE(watcher->changeCount(folder)) << "a folder that went while its watch was added counts as watched";
    ASSERT_FALSE(removeAfterAdding) << "no watch was added";

    // A new folder at the path: watched from its first ask, its changes seen.
    fs::create_directories(folder);
    const auto count = watcher->changeCount(folder);
    ASSERT_TRUE(count);
    std::ofstream(folder / "made.txt") << "made";
    EXPECT_NE(watcher->changeCount(folder), count) << "the new folder's change went unseen";
}

}  // namespace
}  // namespace tallowmere::platform
