/*
 * Checks how the quick launch panel places itself on a simulated desktop, when it refuses to open,
 * how its grid grows with the list, what each kind of tile does when clicked, and how its corner
 * buttons and add menu behave. The fixture writes a list the way an earlier run would have left
 * it, then builds the panel lazily, so each panel reads the list current at its creation. Tiles
 * are found by view identifier, and an entry's tile carries the entry's id. Every show call passes
 * a point, the primary screen and a trigger, and returns whether the panel opened.
 */
#include "quicklaunch/quick_launch_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "localization/interface_language.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/workspace.h"
#include "platform/system/files.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/persistent_configuration.h"
#include "support/desktop/desktop_fixture.h"
#include "support/geometry_printing.h"

namespace tallowmere {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;
using Trigger = QuickLaunchPanel::Trigger;

class QuickLaunchPanelTest : public testing::DesktopTest {
protected:
    // The expected menu titles and messages below are the simplified Chinese strings, so the
    // language must be set before any panel is built.
    QuickLaunchPanelTest() { InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese); }

    // The list an earlier run left; the panel made next reads it.
    void storeList(const std::string& json) {
        // The same JSON goes into this file and into the persistent configuration's quick launch
        // data, so whichever the store reads holds this list.
        const auto folder = home() / "Library/Application Support/Perrowgate";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(platform::Files::writeAtomically(folder / "quick-launch.json", json).ok());
        PersistentConfiguration::shared().setQuickLaunchData(platform::Data(json.begin(), json.end()));
        // The old panel's window is hidden before the panel is destroyed, and the reset makes the
        // next panel() build a fresh panel and store that read the new list.
        if (panel_) panel_->panel()->orderOut();
        panel_.reset();
    }
    QuickLaunchPanel& panel() {
        // Each panel gets its own new store. Tests that never call storeList see whatever list the
        // store starts with.
        if (!panel_) panel_ = std::make_unique<QuickLaunchPanel>(std::make_shared<QuickLaunchStore>());
        return *panel_;
    }
    // Clicks the button of the open panel with that identifier.
    void click(const std::string& identifier) {
        // For entry tiles the identifier is the entry's id string; the corner controls use fixed
        // names such as addTile, addOverlay and openSettings.
        auto view = panel().panel()->contentView()->findView(identifier);
        ASSERT_NE(view, nullptr) << identifier;
        // The cast fails the test when the view is not a button, rather than clicking some other
        // view.
        auto button = std::dynamic_pointer_cast<platform::Button>(view);
        ASSERT_NE(button, nullptr);
        button->performClick();
    }

private:
    std::unique_ptr<QuickLaunchPanel> panel_;
};

TEST_F(QuickLaunchPanelTest, OpensCentredBelowThePointKeptInsideTheVisibleFrame) {
    ASSERT_FALSE(panel().panel()->isVisible());
    desktop.screens().setDock({platform::DockEdge::bottom, 70});  // visible y 70 ... 876
    // The first show only measures the panel. The list doesn't change, so this size holds for
    // every case below.
    ASSERT_TRUE(panel().show({700, 880}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
    const platform::Size size = panel().panel()->frame().size;
    EXPECT_GT(size.width, 0);
    // Screen coordinates grow upward, so a top edge 14 pt below the point puts the origin at
    // point.y - 14 - height. The right-edge case shows the screen is 1440 pt wide, and both side
    // cases keep the panel 8 pt inside the frame.
    struct Case {
        const char* where;
        ScreenPoint point;
        ScreenPoint origin;
    } cases[] = {
        {"below the menu bar", {700, 880}, {700 - size.width / 2, 880 - 14 - size.height}},
        {"at the left edge", {5, 880}, {8, 880 - 14 - size.height}},
        {"at the right edge", {1435, 880}, {1440 - 8 - size.width, 880 - 14 - size.height}},
        {"near the Dock: lifted above it", {700, 100}, {700 - size.width / 2, 78}},
    };
    // Showing again while the panel is open moves it: each call places the frame again rather than
    // keeping the first position.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_TRUE(panel().show(c.point, setup.primaryScreen(), Trigger::menuBarDoubleClick));
        EXPECT_TRUE(panel().panel()->isVisible());
        EXPECT_EQ(panel().panel()->frame(), (ScreenRect{c.origin, size}));
    }
    // Opening the panel leaves it not the key window.
    EXPECT_FALSE(panel().panel()->isKeyWindow()) << "the program is not brought forward";

    // Taller than the room above the Dock: its top stays 8 pt under the menu bar.
    desktop.screens().setDock({platform::DockEdge::bottom, 800});  // visible y 800 ... 876
    // This checks the premise: 876 - 800 = 76 pt of visible height, minus an 8 pt margin at top
    // and bottom, leaves 60 pt, which is less than the panel's height, so both margins can't be
    // kept.
    ASSERT_GT(size.height, 876 - 800 - 16);
    EXPECT_TRUE(panel().show({700, 880}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
    // When the panel can't fit, the top margin wins, and its bottom edge falls below the Dock's
    // top at y 800.
    EXPECT_EQ(panel().panel()->frame().maxY(), 876 - 8);
}

TEST_F(QuickLaunchPanelTest, DeclinesWhenSwitchedOffOrWhenALongPressIsNotMeantForIt) {
    bool longPressAllowed = false;
    // The callback is read at each show, so flipping the captured flag later changes the outcome
    // without building a new panel.
    panel().allowsLongPress = [&] { return longPressAllowed; };
    EXPECT_FALSE(panel().show({700, 500}, setup.primaryScreen(), Trigger::longPress));
    EXPECT_FALSE(panel().panel()->isVisible());
    // Only the longPress trigger consults allowsLongPress.
    EXPECT_TRUE(panel().show({700, 500}, setup.primaryScreen(), Trigger::menuBarDoubleClick))
        << "the menu bar does not ask the long-press choice";
    longPressAllowed = true;
    EXPECT_TRUE(panel().show({700, 500}, setup.primaryScreen(), Trigger::longPress));

    // Switching quick launch off both makes show return false and hides a panel already on screen.
    platform::UserDefaults::standard().set("quickLaunchEnabled", false);
    EXPECT_FALSE(panel().show({700, 500}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
    EXPECT_FALSE(panel().panel()->isVisible()) << "an open panel is taken away";
    // Only a real Boolean false turns the feature off; the string "no" counts as on.
    platform::UserDefaults::standard().set("quickLaunchEnabled", "no");
    EXPECT_TRUE(panel().show({700, 500}, setup.primaryScreen(), Trigger::menuBarDoubleClick))
        << "a value that is no Boolean leaves quick launch on";
}


TEST_F(QuickLaunchPanelTest, TheGridHoldsTheEntriesAndThePlusTileInRowsOfFive) {
    struct Case {
        int entries;
        platform::Size size;
    } cases[] = {{0, {138, 130}}, {4, {546, 130}}, {5, {546, 224}}, {9, {546, 224}}, {10, {546, 318}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::string json = "[";
        for (int i = 0; i < c.entries; ++i) {
            // Every entry gets a fresh random id so the list has no duplicates. The information
            // kind is used because its tile needs no app, file or network.
            json += std::string(i ? "," : "") + R"({"id":")" + platform::Uuid::random().uuidString() +
                    R"(","kind":"information","name":"n","target":"t"})";
        }
        // storeList drops the previous panel, so each case measures a panel built from this case's
        // list.
        storeList(json + "]");
        ASSERT_TRUE(panel().show({700, 600}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
        EXPECT_EQ(panel().panel()->frame().size, c.size);
        const auto content = panel().panel()->contentView();
        ASSERT_NE(content->findView("addTile"), nullptr);
        // The "+" tile comes last, in the last row, inside the panel.
        const platform::Rect plus = content->findView("addTile")->frame();
        EXPECT_EQ(plus.size, (platform::Size{94, 84}));
        EXPECT_GE(plus.minY(), 0);
        EXPECT_LE(plus.maxX(), c.size.width);
    }
}

TEST_F(QuickLaunchPanelTest, EachTileDoesWhatItsKindSays) {
    // The installed Mail is registered under the same bundle identifier as the entry but at a
    // different path than the entry's target.
    setup.addApplication({.bundleIdentifier = "com.example.mail", .name = "Mail", .bundlePath = "/Applications/Mail.app",
                          .running = false});
    const std::string notes = (home() / "notes.txt").string();
    std::ofstream(notes) << "x";
    // The Desktop folder is created up front because the newFile tile writes its files there.
    std::filesystem::create_directories(home() / "Desktop");
    const std::vector<std::pair<const char*, std::string>> entries = {
        {"app", R"("kind":"application","target":"/Applications/Old Mail.app","bundleIdentifier":"com.example.mail")"},
        {"site", R"("kind":"website","target":"https://example.com/a")"},
        {"hand-edited file scheme", R"("kind":"website","target":"file:///etc/hosts")"},
        {"custom scheme", R"("kind":"website","target":"mailto://someone@example.com")"},
        {"no address", R"("kind":"website","target":"not an address")"},
        {"snippet", R"("kind":"information","target":"hello")"},
        {"notes", R"("kind":"file","target":")" + notes + R"(")"},
        {"new", R"("kind":"newFile","target":"")"},
    };
    std::string json = "[";
    std::map<std::string, std::string> ids;
    for (const auto& [name, fields] : entries) {
        ids[name] = platform::Uuid::random().uuidString();
        // The "[" alone has size 1, so a comma goes before every entry but the first.
        json += std::string(json.size() > 1 ? "," : "") + R"({"id":")" + ids[name] + R"(","name":")" + name + "\"," +
                fields + "}";
    }
    storeList(json + "]");
    std::vector<std::string> messages;
    panel().onAction = [&](const std::string& text) { messages.push_back(text); };
    auto& workspace = platform::Workspace::shared();
    auto& pasteboard = platform::Pasteboard::general();

    // Each field lists only what the click itself should add: applications and URLs opened, the
    // pasteboard text afterwards, and onAction messages.
    struct Case {
        const char* tile;
        std::vector<std::string> applications;
        std::vector<std::string> urls;
        std::optional<std::string> pasteboard;
        std::vector<std::string> messages;
    } cases[] = {
        {"app", {"/Applications/Mail.app"}, {}, std::nullopt, {}},
        {"site", {}, {"https://example.com/a"}, std::nullopt, {}},
        {"hand-edited file scheme", {}, {}, std::nullopt, {}},
        {"custom scheme", {}, {}, std::nullopt, {}},
        {"no address", {}, {}, std::nullopt, {}},
        {"snippet", {}, {}, "hello", {}},
        {"notes", {}, {"file://" + notes}, std::nullopt, {}},
        {"new", {}, {}, std::nullopt, {"已在桌面创建文件：new.txt"}},
        {"new", {}, {}, std::nullopt, {"已在桌面创建文件：new (1).txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        pasteboard.clearContents();
        // The workspace logs only grow, so the counts taken before the click let the slices below
        // hold just this click's openings.
        const auto applicationsBefore = workspace.openedApplications();
        const auto urlsBefore = workspace.openedURLs();
        messages.clear();
        ASSERT_TRUE(panel().show({700, 600}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
        click(ids[c.tile]);
        EXPECT_FALSE(panel().panel()->isVisible()) << "a used tile hides the panel";
        EXPECT_EQ(std::vector(workspace.openedApplications().begin() + applicationsBefore.size(),
                              workspace.openedApplications().end()),
                  c.applications);
        EXPECT_EQ(std::vector(workspace.openedURLs().begin() + urlsBefore.size(), workspace.openedURLs().end()), c.urls);
        EXPECT_EQ(pasteboard.string(), c.pasteboard);
        EXPECT_EQ(messages, c.messages);
    }
    EXPECT_TRUE(std::filesystem::exists(home() / "Desktop/new.txt"));
    EXPECT_TRUE(std::filesystem::exists(home() / "Desktop/new (1).txt"));
}

TEST_F(QuickLaunchPanelTest, ATileWhoseEntryHasGoneDoesNothingAndThePanelStays) {
    const std::string id = platform::Uuid::random().uuidString();
    storeList(R"([{"id":")" + id + R"(","kind":"website","name":"n","target":"https://example.com"}])");
    ASSERT_TRUE(panel().show({700, 600}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
    // The entry is deleted through the panel's own store while its tile is still on screen.
    ASSERT_TRUE(panel().store()->deleteEntry(*platform::Uuid::fromString(id)).ok());
    click(id);
    // With no entry behind the tile, the click opens nothing and leaves the panel open.
    EXPECT_TRUE(panel().panel()->isVisible());
    EXPECT_TRUE(platform::Workspace::shared().openedURLs().empty());
}

TEST_F(QuickLaunchPanelTest, CornerButtonsAndTheAddMenuHideThePanelBeforeCalling) {
    std::vector<std::string> calls;
    // Each callback records whether the panel was still visible when it ran, so the expected "app"
    // and "settings" without ", shown" prove the panel hides before calling.
    panel().onOpenSettings = [&] { calls.push_back(panel().panel()->isVisible() ? "settings, shown" : "settings"); };
    panel().onAddApplication = [&] { calls.push_back(panel().panel()->isVisible() ? "app, shown" : "app"); };
    ASSERT_TRUE(panel().show({700, 600}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
    // The add overlay opens a menu of three localized choices over the panel instead of acting at
    // once.
    click("addOverlay");
    ASSERT_NE(panel().addMenu(), nullptr);
    EXPECT_TRUE(panel().addMenu()->isOpen());
    EXPECT_TRUE(panel().panel()->isVisible()) << "the menu opens over the panel";
    const auto items = panel().addMenu()->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->title(), "应用");
    EXPECT_EQ(items[1]->title(), "网页");
    EXPECT_EQ(items[2]->title(), "信息");
    // The first item's action leads to onAddApplication, after the panel is hidden.
    items[0]->action(*items[0]);
    EXPECT_FALSE(panel().panel()->isVisible());

    ASSERT_TRUE(panel().show({700, 600}, setup.primaryScreen(), Trigger::menuBarDoubleClick));
    click("openSettings");
    EXPECT_EQ(calls, (std::vector<std::string>{"app", "settings"}));
}

}  // namespace
}  // namespace tallowmere
