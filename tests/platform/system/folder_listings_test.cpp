#include "platform/system/folder_listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class FolderListingsTest : public testing::TallowmereTest {
protected:
    void SetUp() override {
        fs::create_directories(folder / "Inner");
        for (const char* name : {"b.txt", "a.txt", ".dot"}) std::ofstream(folder / name) << name;
    }
    static std::vector<std::string> names(const FolderListings::Listing& listing) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < listing.items.size(); ++i) shown.emplace_back(listing.items.name(i));
        return shown;
    }
    FolderListings& listings() { return FolderListings::shared(); }

    const fs::path folder = home() / "Folder";
};

// The ask never waits for the folder: its items come on a later turn of
// the main queue, read elsewhere.
TEST_F(FolderListingsTest, AFolderShowsEmptyAtOnceAndFillsOnceRead) {
    const auto first = listings().of(folder);
    EXPECT_FALSE(first->isListed);
    EXPECT_TRUE(first->items.empty());
    EXPECT_EQ(listings().of(folder / ""), first) << "asked again before the read ended, nothing changes";

    runUntilIdle();
    const auto listed = listings().of(folder);
    EXPECT_TRUE(listed->isListed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"Inner", "a.txt", "b.txt"}));
    EXPECT_NE(listed->version, first->version);
    EXPECT_EQ(listings().of(folder), listed);
    EXPECT_EQ(AppContext::current().mainQueue().pendingCount(), 0u) << "an unchanged folder was read again";
}

// A change is read again in the background; meanwhile the folder shows
// what it held, not an empty list.
TEST_F(FolderListingsTest, AChangedFolderShowsWhatItHeldUntilReadAgain) {
    (void)listings().of(folder);
    runUntilIdle();
    const auto before = listings().of(folder);
    std::ofstream(folder / "c.txt") << "c";
    fs::remove(folder / "a.txt");

    const auto during = listings().of(folder);
    EXPECT_EQ(during, before);
    runUntilIdle();
    const auto after = listings().of(folder);
    EXPECT_EQ(names(*after), (std::vector<std::string>{"Inner", "b.txt", "c.txt"}));
    EXPECT_NE(after->version, before->version);
}

// A folder that is not there cannot be watched: nothing tells when one
// comes, so it is looked for again when asked, at most once a second. One
// that was watched and went is read again at once.
TEST_F(FolderListingsTest, AFolderGoneIsSeenGoneAndLookedForOnceASecond) {
    auto& queue = AppContext::current().mainQueue();
    const auto gone = home() / "Gone";
    (void)listings().of(gone);
    runUntilIdle();
    EXPECT_TRUE(listings().of(gone)->isListed);
    EXPECT_FALSE(listings().of(gone)->items.foundFolder());
    fs::create_directories(gone);
    std::ofstream(gone / "came.txt") << "came";
    (void)listings().of(gone);
    EXPECT_EQ(queue.pendingCount(), 0u) << "looked for again within the second";
    advance(FolderListings::unwatchedRereadSeconds);
    (void)listings().of(gone);
    runUntilIdle();
    EXPECT_EQ(names(*listings().of(gone)), std::vector<std::string>{"came.txt"});

    // Watched now: its going is seen at the next ask, with no wait.
    fs::remove_all(gone);
    (void)listings().of(gone);
    runUntilIdle();
    EXPECT_FALSE(listings().of(gone)->items.foundFolder());
}

}  // namespace
}  // namespace tallowmere::platform
