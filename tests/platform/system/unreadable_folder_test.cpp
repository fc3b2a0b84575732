// A folder whose entries cannot be read (no read permission, a file system
// gone bad) is not removed as if empty, nor moved as if copied: the removal
// or the move stops and says why.
// The tests run as root, which reads every folder, so this program's
// opendir and fdopendir refuse the next listing of `refusedFolder` with
// EACCES, once, and are the system's otherwise.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/system/files.h"
#include "support/fixture.h"
#include "support/other_file_system.h"
#include "support/system_definition.h"

namespace {

std::string refusedFolder;

}  // namespace

extern "C" DIR* opendir(const char* name) {
    if (!refusedFolder.empty() && refusedFolder == name) {
        refusedFolder.clear();
        errno = EACCES;
        return nullptr;
    }
    static const auto system = tallowmere::testing::systemDefinitionOf<DIR*(const char*)>("opendir");
    return system(name);
}

extern "C" DIR* fdopendir(int fd) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    if (!refusedFolder.empty() && !error && path == refusedFolder) {
        refusedFolder.clear();
        errno = EACCES;
        return nullptr;
    }
    static const auto system = tallowmere::testing::systemDefinitionOf<DIR*(int)>("fdopendir");
    return system(fd);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class UnreadableFolderTest : public testing::TallowmereTest {
protected:
    void TearDown() override {
        refusedFolder.clear();
        testing::TallowmereTest::TearDown();
    }
};

TEST_F(UnreadableFolderTest, AFolderThatCannotBeReadIsNotRemovedAndTheRemovalSaysWhy) {
    const fs::path folder = home() / "Locked";
    fs::create_directories(folder / "inner");
    { std::ofstream(folder / "kept.txt") << "kept"; }
    refusedFolder = folder.string();
    const auto removed = Files::removeItem(folder);
    ASSERT_TRUE(refusedFolder.empty()) << "the folder was never listed";
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().systemCode, EACCES) << removed.error().message;
    EXPECT_TRUE(fs::exists(folder / "kept.txt"));
}

// A move to another file system copies, then removes the source: a folder
// inside that cannot be read fails the copy, and the source stays whole.
TEST_F(UnreadableFolderTest, AMoveWhoseCopyCannotReadAFolderLeavesTheSourceWhole) {
    const auto away = testing::otherFileSystemThan(home());
    if (!away) GTEST_SKIP() << "this machine has no other file system to move to";
    const fs::path folder = home() / "Moving";
    fs::create_directories(folder / "inner");
    { std::ofstream(folder / "inner" / "kept.txt") << "kept"; }
    const fs::path target = *away / ("tallowmere-unreadable-" + std::to_string(::getpid()));
    fs::remove_all(target);
    // Refused once, to the copy: the source's removal after it would list
    // the folder again.
    refusedFolder = (folder / "inner").string();
    const auto moved = Files::moveItem(folder, target);
    ASSERT_TRUE(refusedFolder.empty()) << "the folder was never listed";
    ASSERT_FALSE(moved.ok()) << "a move whose copy failed was said to be done";
    EXPECT_EQ(moved.error().systemCode, EACCES) << moved.error().message;
    EXPECT_TRUE(fs::exists(folder / "inner" / "kept.txt")) << "the source went, its copy failed";
    EXPECT_FALSE(fs::exists(target)) << "a partial copy was left";
    fs::remove_all(target);
}

}  // namespace
}  // namespace tallowmere::platform
