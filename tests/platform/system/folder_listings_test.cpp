#include "platform/system/folder_listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/folder_watcher.h"
#include "support/fixture.h"
#include "support/kernel_watches.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using FolderListingsTest = testing::TallowmereTest;
using testing::watchedByTheKernel;

// A folder that can be watched is read once until it changes; one that
// cannot (the kernel's limit of watches reached) is read on every ask, so
// the window showing it never keeps an old listing.
TEST_F(FolderListingsTest, AFolderIsReadAgainWhenItChangedOrCannotBeWatched) {
    struct Case {
        const char* name;
        std::size_t maxWatches;
        bool readWhenUnchanged;
    } cases[] = {
        {"watched", SIZE_MAX, false},
        {"beyond the limit of watches", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().setShared(std::make_shared<FolderWatcher>(context().mainQueue(), false, c.maxWatches));
        FolderListings listings;
        const fs::path folder = home() / c.name;
        fs::create_directories(folder);
        std::ofstream(folder / "a.txt") << "a";

        const auto first = listings.of(folder);
        EXPECT_EQ(first->items, (std::vector<fs::path>{folder / "a.txt"}));
        EXPECT_EQ(listings.of(folder)->version != first->version, c.readWhenUnchanged);
        std::ofstream(folder / "b.txt") << "b";
        EXPECT_EQ(listings.of(folder)->items, (std::vector<fs::path>{folder / "a.txt", folder / "b.txt"}))
            << "the listing did not show the file made since";
    }
}

// Only the folders kept are watched: the one left longest ago gives its
// watch back when a ninth is asked for, and is watched again when asked again.
TEST_F(FolderListingsTest, OnlyTheFoldersKeptHoldAKernelWatch) {
    auto& listings = FolderListings::shared();
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i <= FolderListings::foldersKept; ++i) {
        folders.push_back(home() / ("Folder " + std::to_string(i)));
        fs::create_directories(folders.back());
        listings.of(folders.back());
    }
    EXPECT_FALSE(watchedByTheKernel(folders[0])) << "the folder dropped from the kept ones is still watched";
    for (std::size_t i = 1; i < folders.size(); ++i) EXPECT_TRUE(watchedByTheKernel(folders[i])) << folders[i];

    listings.of(folders[0]);
    EXPECT_TRUE(watchedByTheKernel(folders[0]));
    EXPECT_FALSE(watchedByTheKernel(folders[1]));
}

}  // namespace
}  // namespace tallowmere::platform
