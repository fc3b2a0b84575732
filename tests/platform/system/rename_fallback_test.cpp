// A copy lands on a file system without the no-replace rename (some network
// and FUSE file systems answer it with EINVAL) by looking first, then
// renaming; and one the file system refuses to name says why. This
// program's renameat2 answers the no-replace rename with `noReplaceAnswer`
// while it is set, and is the system's otherwise.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/files.h"
#include "platform/system/unfinished_copy_records.h"
#include "support/fixture.h"
#include "support/system_definition.h"

namespace {

std::atomic<int> noReplaceAnswer{0};  // an errno
// A file another program makes at this path just before it is renamed to.
std::string madeBeforeRenameTo;

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (!madeBeforeRenameTo.empty() && madeBeforeRenameTo == to) std::ofstream(to) << "theirs";
    if (noReplaceAnswer != 0 && (flags & RENAME_NOREPLACE)) {
        errno = noReplaceAnswer;
        return -1;
    }
    static const auto system =
        tallowmere::testing::systemDefinitionOf<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    return system(fromFolder, from, toFolder, to, flags);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class RenameFallbackTest : public testing::TallowmereTest {
protected:
    void TearDown() override {
        noReplaceAnswer = 0;
        madeBeforeRenameTo.clear();
        testing::TallowmereTest::TearDown();
    }
    // A folder of one photo, to be copied beside itself.
    std::filesystem::path photosIn(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "photos");
        { std::ofstream(folder / "photos" / "a.jpg") << "a"; }
        return folder / "photos";
    }
};

TEST_F(RenameFallbackTest, ACopyLandsWhereTheNoReplaceRenameIsMissing) {
    const fs::path folder = home() / "work";
    const fs::path photos = photosIn(folder);
    noReplaceAnswer = EINVAL;
    const auto copied = Files::copyItem(photos, folder / "photos copy");
    ASSERT_TRUE(copied.ok()) << copied.error().message;
    std::ifstream landed(folder / "photos copy" / "a.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(landed), {}), "a");
}

// The look before the rename is what keeps a name taken meanwhile: the
// copy fails as one onto a taken name, and what is there stays theirs.
TEST_F(RenameFallbackTest, ANameTakenJustBeforeTheFallbackRenameIsNotReplaced) {
    const fs::path folder = home() / "work";
    const fs::path photos = photosIn(folder);
    noReplaceAnswer = EINVAL;
    madeBeforeRenameTo = (folder / "a copy.jpg").string();
    const auto copied = Files::copyItem(photos / "a.jpg", folder / "a copy.jpg");
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error().code, ErrorCode::alreadyExists) << copied.error().message;
    std::ifstream kept(folder / "a copy.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "theirs");
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(folder)) left += entry.path().filename().string().starts_with(".");
    EXPECT_EQ(left, 0u) << "the copy left something of itself";
    const auto takenFromTheStart = Files::copyItem(photos / "a.jpg", folder / "a copy.jpg");
    ASSERT_FALSE(takenFromTheStart.ok());
    EXPECT_EQ(copied.error().message, takenFromTheStart.error().message);
}

// Refused for another reason than the name being taken, the copy says that
// reason, and leaves nothing of itself, nor of its record.
TEST_F(RenameFallbackTest, ACopyTheFileSystemWillNotNameSaysWhy) {
    const fs::path folder = home() / "work";
    const fs::path photos = photosIn(folder);
    for (const int refusal : {EACCES, EPERM}) {
        SCOPED_TRACE(refusal);
        noReplaceAnswer = refusal;
        const auto copied = Files::copyItem(photos, folder / "photos copy");
        noReplaceAnswer = 0;
        ASSERT_FALSE(copied.ok());
        EXPECT_NE(copied.error().code, ErrorCode::alreadyExists) << copied.error().message;
        EXPECT_EQ(copied.error().systemCode, refusal) << copied.error().message;
        std::size_t left = 0;
        for (const auto& entry : fs::directory_iterator(folder)) left += entry.path().filename() != "photos";
        EXPECT_EQ(left, 0u) << "the copy left something of itself";
        // Its record could not be named either: nothing of it stays for a sweep to puzzle over.
        std::error_code error;
        EXPECT_EQ(std::distance(fs::directory_iterator(UnfinishedCopyRecords::folder(), error), fs::directory_iterator()),
                  0)
            << "a record left unnamed";
    }
}

}  // namespace
}  // namespace tallowmere::platform
