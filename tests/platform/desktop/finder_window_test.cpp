// A simulated Finder window as a person uses it: a double click on a
// folder opens it, and what other programs make in the folder shows up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/simulated_application.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

namespace fs = std::filesystem;
using platform::FinderWindowLayout;

class FinderWindowTest : public SimulatedDesktopTest {
protected:
    void SetUp() override {
        fs::create_directories(work / "Photos" / "2024");
        std::ofstream(work / "Photos" / "beach.jpg") << "jpg";
        std::ofstream(work / "notes.txt") << "notes";
        window = setup.addFrontWindow({.bundleIdentifier = "com.apple.finder", .name = "Finder"},
                                      {.title = "Work", .frame = {100, 100, 700, 450}, .document = work.string()});
        ASSERT_TRUE(window);
    }

    FinderWindowLayout layout() const { return *FinderWindowLayout::of(*window); }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& item : layout().items()) names.push_back(item.filename().string());
        return names;
    }
    platform::ScreenPoint rowPoint(const std::string& name) const {
        const auto shown = layout();
        for (std::size_t i = 0; i < shown.items().size(); ++i) {
            const auto row = shown.itemRowFrame(i);
            if (shown.items()[i].filename() == name)
                return desktop.screens().toScreen(platform::AXPoint{row.midX(), row.midY()});
        }
        ADD_FAILURE() << name << " is not shown";
        return {};
    }

    const fs::path work = home() / "Work";
    std::shared_ptr<platform::SimulatedWindow> window;
};

TEST_F(FinderWindowTest, ADoubleClickOnAFolderOpensIt) {
    // One click only selects it.
    mouse.click(rowPoint("Photos"));
    EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{work / "Photos"});
    EXPECT_EQ(window->title(), "Work");

    mouse.doubleClick(rowPoint("Photos"));
    EXPECT_EQ(window->title(), "Photos");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"2024", "beach.jpg"}));
    EXPECT_EQ(desktop.finder().frontWindowTarget(), work / "Photos");
    EXPECT_TRUE(desktop.finder().selection().empty());

    // Deeper again, from the folder just opened.
    mouse.doubleClick(rowPoint("2024"));
    EXPECT_EQ(window->title(), "2024");
    EXPECT_TRUE(shownNames().empty());
}

TEST_F(FinderWindowTest, ADoubleClickOnAFileStaysInTheFolder) {
    mouse.doubleClick(rowPoint("notes.txt"));
    EXPECT_EQ(window->title(), "Work");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Photos", "notes.txt"}));
    EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{work / "notes.txt"});
}

// What other programs do in the folder shows at once, and a click lands on it.
TEST_F(FinderWindowTest, ChangesMadeOutsideTheProgramShow) {
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"Photos", "notes.txt"}));
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> shown;
    } cases[] = {
        {"a file made", [&] { std::ofstream(work / "draft.txt") << "draft"; }, {"Photos", "draft.txt", "notes.txt"}},
        {"a folder made", [&] { fs::create_directory(work / "Music"); }, {"Music", "Photos", "draft.txt", "notes.txt"}},
        {"a file renamed", [&] { fs::rename(work / "draft.txt", work / "final.txt"); },
         {"Music", "Photos", "final.txt", "notes.txt"}},
        {"a file moved in", [&] { fs::rename(work / "Photos" / "beach.jpg", work / "beach.jpg"); },
         {"Music", "Photos", "beach.jpg", "final.txt", "notes.txt"}},
        {"a folder removed", [&] { fs::remove(work / "Music"); }, {"Photos", "beach.jpg", "final.txt", "notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(shownNames(), c.shown);
        const auto& last = c.shown.back();
        mouse.click(rowPoint(last));
        EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{work / last});
    }
}

// The folder the window shows taken away and made again under its name.
TEST_F(FinderWindowTest, AFolderMadeAgainShowsWhatItHoldsNow) {
    ASSERT_FALSE(shownNames().empty());
    fs::remove_all(work);
    EXPECT_FALSE(FinderWindowLayout::of(*window)) << "a window on a folder that is gone shows a list";
    fs::create_directories(work);
    std::ofstream(work / "fresh.txt") << "fresh";
    EXPECT_EQ(shownNames(), std::vector<std::string>{"fresh.txt"});
    // And what comes into it after.
    std::ofstream(work / "later.txt") << "later";
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"fresh.txt", "later.txt"}));
}

}  // namespace
}  // namespace tallowmere::testing
