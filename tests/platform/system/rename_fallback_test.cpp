// A copy lands on a file system without the no-replace rename (some network
// and FUSE file systems answer it with EINVAL) by looking first, then
// renaming. This program's renameat2 stands in for such a file system while
// `noReplaceUnsupported` is set, and is the system's otherwise.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/system/files.h"
#include "support/fixture.h"

namespace {

std::atomic<bool> noReplaceUnsupported{false};

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (noReplaceUnsupported && (flags & RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
    return system(fromFolder, from, toFolder, to, flags);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class RenameFallbackTest : public testing::TallowmereTest {
protected:
    void TearDown() override {
        noReplaceUnsupported = false;
        testing::TallowmereTest::TearDown();
    }
};

TEST_F(RenameFallbackTest, ACopyLandsWhereTheNoReplaceRenameIsMissing) {
    const fs::path folder = home() / "work";
    fs::create_directories(folder / "photos");
    { std::ofstream(folder / "photos" / "a.jpg") << "a"; }
    noReplaceUnsupported = true;
    const auto copied = Files::copyItem(folder / "photos", folder / "photos copy");
    ASSERT_TRUE(copied.ok()) << copied.error().message;
    std::ifstream landed(folder / "photos copy" / "a.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(landed), {}), "a");
}

}  // namespace
}  // namespace tallowmere::platform
