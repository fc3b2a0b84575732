// A folder whose entries cannot be read (no read permission, a file system
// gone bad) is not removed as if empty: the removal stops and says why.
// The tests run as root, which reads every folder, so this program's
// opendir refuses `refusedFolder` with EACCES while it is set, and is the
// system's otherwise.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/files.h"
#include "support/fixture.h"
#include "support/system_definition.h"

namespace {

std::string refusedFolder;

}  // namespace

extern "C" DIR* opendir(const char* name) {
    if (!refusedFolder.empty() && refusedFolder == name) {
        errno = EACCES;
        return nullptr;
    }
    static const auto system = tallowmere::testing::systemDefinitionOf<DIR*(const char*)>("opendir");
    return system(name);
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
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().systemCode, EACCES) << removed.error().message;
    refusedFolder.clear();
    EXPECT_TRUE(fs::exists(folder / "kept.txt"));
}

}  // namespace
}  // namespace tallowmere::platform
