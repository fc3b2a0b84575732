#include "platform/system/folder_items.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/asked_to_stop.h"
#include "support/fixture.h"
#include "support/system_definition.h"

// Counts what the program stats of entries named "counted …" while a test
// counts; stands in for the C library's `fstatat`.
namespace {
std::atomic<int> countedStats{0};
}  // namespace

extern "C" int fstatat(int fd, const char* name, struct stat* info, int flags) {
    if (std::strncmp(name, "counted ", 8) == 0) ++countedStats;
    static const auto system = tallowmere::testing::systemDefinitionOf<int(int, const char*, struct stat*, int)>("fstatat");
    return system(fd, name, info, flags);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using FolderItemsTest = testing::TallowmereTest;

// Each item is found again by its path, in the folders' group and in the
// files', as a selection names it; nothing else is.
TEST_F(FolderItemsTest, EachItemIsFoundByItsPath) {
    const fs::path folder = home() / "Folder";
    for (const char* inner : {"Zeta", "alpha"}) fs::create_directories(folder / inner);
    for (const char* name : {"b.txt", "a.txt", "Zeta.txt"}) std::ofstream(folder / name) << name;
    fs::create_directory_symlink(folder / "alpha", folder / "link to alpha");
    const auto items = FolderItems::read(folder);

    struct Case {
        const char* name;
        bool isFolder;
    } expected[] = {{"Zeta", true}, {"alpha", true}, {"link to alpha", true},
                    {"Zeta.txt", false}, {"a.txt", false}, {"b.txt", false}};
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(items.name(i), expected[i].name);
        EXPECT_EQ(items.isFolder(i), expected[i].isFolder);
        EXPECT_EQ(items.path(i), folder / expected[i].name);
        EXPECT_EQ(items.indexOf(folder / expected[i].name), std::optional<std::size_t>(i));
    }
    for (const fs::path& other : {folder / "missing.txt", folder / "alpha" / "a.txt", home() / "a.txt", folder / "Zet"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(items.indexOf(other), std::nullopt);
    }
    // A folder named with a slash at its end: its items' paths have one.
    EXPECT_EQ(FolderItems::read(folder / "").path(0).native(), (folder / "Zeta").native());
}

// A read says whether it found a folder: none where nothing or a file is.
TEST_F(FolderItemsTest, AReadSaysWhetherItFoundAFolder) {
    const fs::path file = home() / "file.txt";
    std::ofstream(file) << "f";
    const struct {
        const char* what;
        fs::path path;
        bool found;
    } cases[] = {{"a folder", home(), true}, {"nothing", home() / "missing", false}, {"a file", file, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FolderItems::read(c.path).foundFolder(), c.found);
    }
}

// A read asked to stop, as the program quits, ends before it lists anything.
TEST_F(FolderItemsTest, AReadAskedToStopListsNothing) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(home() / name) << name;
    std::optional<FolderItems> read;
    testing::runWhenAskedToStop([&] { read = FolderItems::read(home()); });
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->empty());
}

// A folder of a million files is read at the pace of its listing: an entry
// whose kind the listing gives is not looked at again; a link is, to tell
// whether it leads to a folder.
TEST_F(FolderItemsTest, OnlyLinksAndEntriesOfUnknownKindAreLookedAt) {
    const fs::path folder = home() / "Folder";
    fs::create_directories(folder / "counted folder");
    for (int i = 0; i < 50; ++i) std::ofstream(folder / ("counted " + std::to_string(i))) << i;
    fs::create_directory_symlink(folder / "counted folder", folder / "counted link");
    if (DIR* stream = ::opendir(folder.c_str())) {
        const dirent* entry = ::readdir(stream);
        const bool kindsListed = entry && entry->d_type != DT_UNKNOWN;
        ::closedir(stream);
        if (!kindsListed) GTEST_SKIP() << "this file system lists no kinds";
    }
    countedStats = 0;
    const auto items = FolderItems::read(folder);
    EXPECT_EQ(countedStats.load(), 1) << "the link only";
    ASSERT_EQ(items.size(), 52u);
    EXPECT_TRUE(items.isFolder(*items.indexOf(folder / "counted link")));
}

// A folder's items cost about their names: every name once in one buffer
// and 8 bytes beside each, nothing left spare from the read's growing.
TEST_F(FolderItemsTest, TheItemsHoldTheirNamesAndAFewBytesEachNoMore) {
    const fs::path folder = home() / "Folder";
    fs::create_directories(folder);
    std::size_t nameBytes = 0;
    constexpr std::size_t count = 300;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "item " + std::to_string(i) + std::string(i % 11, 'x') + ".txt";
        std::ofstream(folder / name) << i;
        nameBytes += name.size();
    }
    const auto items = FolderItems::read(folder);
    ASSERT_EQ(items.size(), count);
    EXPECT_LE(items.heapBytes(), nameBytes + 8 * count + 32) << nameBytes << " bytes of names";
}

}  // namespace
}  // namespace tallowmere::platform
