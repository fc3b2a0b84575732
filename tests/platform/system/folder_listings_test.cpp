#include "platform/system/folder_listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/system/folder_watcher.h"
#include "support/fixture.h"
#include "support/kernel_watches.h"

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
    EXPECT_EQ(listed->version, first->version + 1) << "asked twice while it was read, it was read twice";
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
    advance(1);
    (void)listings().of(gone);
    runUntilIdle();
    EXPECT_EQ(names(*listings().of(gone)), std::vector<std::string>{"came.txt"});

    // Watched now: its going is seen at the next ask, with no wait.
    fs::remove_all(gone);
    (void)listings().of(gone);
    runUntilIdle();
    EXPECT_FALSE(listings().of(gone)->items.foundFolder());
}

// A folder that can be watched is read once until it changes; one that
// cannot (the kernel's limit of watches reached) is read again when asked
// a second later, so the window showing it never keeps an old listing.
TEST_F(FolderListingsTest, AFolderIsReadAgainWhenItChangedOrCannotBeWatched) {
    struct Case {
        const char* name;
        std::size_t maxWatches;
        bool readWhenUnchanged;
    } cases[] = {
        {"watched", SIZE_MAX, false},
        {"beyond the limit of watches", 0, true},
    };
    auto& context = AppContext::current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto watcher = std::make_shared<FolderWatcher>(context.mainQueue(), false, c.maxWatches);
        auto own = std::make_shared<FolderListings>(context.mainQueue(), context.clock(), watcher);
        const fs::path asked = home() / c.name;
        fs::create_directories(asked);
        std::ofstream(asked / "a.txt") << "a";
        const auto readAfterASecond = [&] {
            advance(FolderListings::unwatchedRereadSeconds);
            (void)own->of(asked);
            runUntilIdle();
            return own->of(asked);
        };

        const auto first = readAfterASecond();
        EXPECT_EQ(names(*first), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(readAfterASecond()->version != first->version, c.readWhenUnchanged);
        std::ofstream(asked / "b.txt") << "b";
        EXPECT_EQ(names(*readAfterASecond()), (std::vector<std::string>{"a.txt", "b.txt"}))
            << "the listing did not show the file made since";
    }
}

// Only the folders kept are watched: the one left longest ago gives its
// watch back when a ninth is asked for, and is watched again when asked again.
TEST_F(FolderListingsTest, OnlyTheFoldersKeptHoldAKernelWatch) {
    // One folder more than are kept, each read as it is asked for, or all
    // read once the last is asked for.
    const auto askForOneMoreThanKept = [&](const std::string& name, bool readEach) {
        std::vector<fs::path> asked;
        for (std::size_t i = 0; i <= FolderListings::foldersKept; ++i) {
            asked.push_back(home() / (name + " " + std::to_string(i)));
            fs::create_directories(asked.back());
            (void)listings().of(asked.back());
            if (readEach) runUntilIdle();
        }
        runUntilIdle();
        return asked;
    };
    const auto folders = askForOneMoreThanKept("Folder", true);
    EXPECT_FALSE(testing::watchedByTheKernel(folders[0])) << "the folder dropped from the kept ones is still watched";
    for (std::size_t i = 1; i < folders.size(); ++i) EXPECT_TRUE(testing::watchedByTheKernel(folders[i])) << folders[i];

    (void)listings().of(folders[0]);
    runUntilIdle();
    EXPECT_TRUE(testing::watchedByTheKernel(folders[0]));
    EXPECT_FALSE(testing::watchedByTheKernel(folders[1]));

    // The one dropped while its read was under way gives back the watch
    // that read took.
    const auto others = askForOneMoreThanKept("Other", false);
    EXPECT_FALSE(testing::watchedByTheKernel(others[0])) << "the folder dropped while read is still watched";
    EXPECT_TRUE(testing::watchedByTheKernel(others[1]));
}


}  // namespace
}  // namespace tallowmere::platform
