#include "platform/system/folder_items.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "support/fixture.h"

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
}

}  // namespace
}  // namespace tallowmere::platform
