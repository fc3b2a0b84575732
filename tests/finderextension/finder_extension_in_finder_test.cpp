// The extension module loaded by the simulated Finder, with the program
// started: a person's clicks in a Finder window end in real files.
// Also writes a picture a person can look at, under the build folder:
//   renderings/finderextension/finder_hash_menu.png   two files selected,
//                                                     the hash submenu open
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/app_delegate_fixture.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/system/file_digest.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/system_log.h"
#include "platform/ui/finder_sync_extension_host.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_snapshot.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

using Path = std::filesystem::path;
using platform::FinderWindowLayout;

// Starts the program, closes its settings window, then opens a simulated Finder window on a fresh
// folder under home and loads the real extension module. The helpers below turn Finder's layout
// into screen points that the simulated mouse clicks, so each test drives the extension only
// through pointer events.
class FinderExtensionInFinderTest : public AppDelegateTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(work);
        // The program must already be running before the extension loads, because the extension's
        // menu actions end in requests served by the program.
        launch();
        runUntilIdle();
        // The settings window would stand in front of Finder's.
        if (auto window = mainWindow()) window->close();
        auto finder = setup.addApplication({.bundleIdentifier = "com.apple.finder", .name = "Finder"});
        ASSERT_TRUE(finder);
        // The window's document is the work folder, so it lists exactly the files each test makes
        // there.
        window = finder->addWindow({.title = "工作", .frame = {200, 150, 800, 500}, .document = work.string()});
        auto loaded = platform::FinderSyncExtensionHost::shared().load(
            tallowmere::testing::finderExtensionModulePath(),
            "/Applications/Tallowmere Sparkwell.app/Contents/PlugIns/TallowbyFinderExtension.appex");
        // A failed load stops the test here with the host's message, rather than with a later
        // "menu not open".
        ASSERT_TRUE(loaded) << loaded.error().message;
    }

    // Dereferences without a check, so it assumes the window always has a Finder layout.
    FinderWindowLayout layout() const { return *FinderWindowLayout::of(*window); }
    platform::ScreenPoint onScreen(platform::AXRect rect) const {
        // Takes the middle of a frame given in accessibility coordinates and converts it to screen
        // coordinates.
        return desktop.screens().toScreen(platform::AXPoint{rect.midX(), rect.midY()});
    }
    platform::ScreenPoint itemPoint(const std::string& name) { return setup.finderItem(*window, name); }
    // Looks up the folder's row in the sidebar shown at this moment. If the folder is missing, it
    // records a test failure and returns a default point instead of aborting.
    platform::ScreenPoint sidebarPoint(const Path& folder) const {
        const auto shown = layout();
        for (std::size_t i = 0; i < shown.sidebarFolders().size(); ++i) {
            if (shown.sidebarFolders()[i] == folder) return onScreen(shown.sidebarRowFrame(i));
        }
        ADD_FAILURE() << folder << " is not in the sidebar";
        return {};
    }
    platform::ScreenPoint backgroundPoint() const {
        const auto list = layout().itemsFrame();
        // Points 20 units above the list's bottom edge, a spot that stays empty in these tests
        // with few files, so the click lands on the window background.
        return desktop.screens().toScreen(platform::AXPoint{list.midX(), list.maxY() - 20});
    }
    // Dark pixels where the window shows the extension's button.
    int darkPixelsOfTheButton() {
        // Renders at twice the point size, so each button coordinate is multiplied by 2 to get
        // bitmap pixels.
        const double scale = 2;
        auto shown = platform::ScreenSnapshot::render(nullptr, scale);
        EXPECT_TRUE(shown);
        if (!shown) return 0;
        const auto button = desktop.screens().toScreen(layout().toolbarButtonFrame());
        // Screen coordinates grow upward, so y becomes a bitmap row by subtracting it from the
        // screen's height. With a height of 900 and a button spanning 800–820, rows 160 to 199 are
        // read.
        const double screenHeight = desktop.screens().primaryScreen()->frame().height();
        int dark = 0;
        // Bitmap rows run from the top.
        for (int y = static_cast<int>((screenHeight - button.maxY()) * scale);
             y < static_cast<int>((screenHeight - button.minY()) * scale); ++y) {
            for (int x = static_cast<int>(button.minX() * scale); x < static_cast<int>(button.maxX() * scale); ++x) {
                const auto pixel = shown->pixel(x, y);
                // A pixel counts as dark only when all three channels are below 110.
                dark += pixel.red < 110 && pixel.green < 110 && pixel.blue < 110;
            }
        }
        return dark;
    }
    void makeFile(const std::string& name, const std::string& contents) {
        // Written in binary so the contents, and therefore the hashes checked later, match the
        // strings exactly.
        std::ofstream(work / name, std::ios::binary) << contents;
    }

    // A non-ASCII folder name checks that paths pass through the request URL and back unchanged.
    const Path work = platform::Paths::home() / "工作";
    std::shared_ptr<platform::SimulatedWindow> window;
};

TEST_F(FinderExtensionInFinderTest, NewTextFileFromTheWindowBackground) {
    mouse.click(backgroundPoint(), MouseButton::right);
    ASSERT_TRUE(menus.isOpen());
    EXPECT_EQ(menus.openMenu()->title(), "塔洛梅");
    ASSERT_TRUE(menus.choose("文本文档 (.txt)"));
    runUntilIdle();
    // The file gets the unnumbered new-file name because the folder starts empty.
    EXPECT_TRUE(std::filesystem::is_regular_file(work / "新建文件.txt"));
    EXPECT_EQ(std::filesystem::file_size(work / "新建文件.txt"), 0u);
    // Served in the background: the settings window stays closed.
    EXPECT_FALSE(mainWindowIsShown());
    EXPECT_TRUE(alerts.shown().empty());
    // The window shows the new file once it has read its folder again.
    (void)layout();
    runUntilIdle();
    // The items are counted only after runUntilIdle, which gives the window its turn to read the
    // folder again.
    EXPECT_EQ(layout().items().size(), 1u);
}

// Ten thousand files, most of them far below the window's bottom: the
// wheel brings the last one into view, and a right-click on it opens the
// extension's menu for it.
TEST_F(FinderExtensionInFinderTest, TheWheelReachesTheLastOfTenThousandFilesAndItsMenu) {
    for (int i = 0; i < 10000; ++i) {
        // Names from 100000 to 109999 all have the same width, so their order by name matches
        // their order by number and "photo 109999.jpg" comes last.
        std::ofstream(work / ("photo " + std::to_string(100000 + i) + ".jpg"));
    }
    const std::string last = "photo 109999.jpg";
    (void)itemPoint("photo 100000.jpg");
    mouse.moveTo(onScreen(layout().itemsFrame()));
    // Quick spins of the wheel, many lines a notch, as a person's come.
    for (int notch = 0; notch < 2000 && layout().visibleItems().end < 10000; ++notch) trackpad.wheel(-10);
    const auto file = itemPoint(last);

    // Cleared so that the check below cannot pass on a path left over from before.
    desktop.pasteboard().clearContents();
    mouse.click(file, MouseButton::right);
    ASSERT_TRUE(menus.isOpen());
    // A right-click on an unselected file makes that file the whole selection.
    EXPECT_EQ(desktop.finder().selection(), std::vector<Path>{work / last});
    ASSERT_TRUE(menus.choose("复制路径"));
    runUntilIdle();
    EXPECT_EQ(desktop.pasteboard().string(), (work / last).string());
}

TEST_F(FinderExtensionInFinderTest, HashesOfTwoSelectedFiles) {
    makeFile("a.txt", "abc");
    makeFile("b.txt", "hello\n");
    makeFile("c.txt", "not selected");
    mouse.click(itemPoint("a.txt"));
    // Command adds b.txt to the selection instead of replacing it; the modifiers are reset so that
    // later clicks are plain.
    mouse.modifiers = platform::ModifierFlags{platform::ModifierFlags::command};
    mouse.click(itemPoint("b.txt"));
    mouse.modifiers = {};
    EXPECT_EQ(desktop.finder().selection(), (std::vector<Path>{work / "a.txt", work / "b.txt"}));

    // A right-click on a file that is already selected keeps both files selected, so the hashes
    // cover both.
    mouse.click(itemPoint("b.txt"), MouseButton::right);
    ASSERT_TRUE(menus.isOpen());
    ASSERT_TRUE(menus.choose("SHA-256"));
    runUntilIdle();
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.last().messageText, "已复制 SHA-256 哈希值");
    // One line per file: the hash, two spaces, then the file name, in selection order, joined by a
    // newline with none at the end.
    EXPECT_EQ(alerts.last().informativeText,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.txt\n"
              "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03  b.txt");
}

TEST_F(FinderExtensionInFinderTest, WhatEachClickAsksFor) {
    makeFile("a.txt", "a");
    makeFile("b.txt", "b");
    std::filesystem::create_directories(platform::Paths::home() / "Documents");
    struct Case {
        const char* name;
        std::function<platform::ScreenPoint()> where;
        MouseButton button;
        std::string expectedPaste;  // what "复制路径" copies; "" sends to the program
    } cases[] = {
        {"secondary click on an item selects it", [&] { return itemPoint("b.txt"); }, MouseButton::right,
         (work / "b.txt").string()},
        {"window background", [&] { return backgroundPoint(); }, MouseButton::right, work.string()},
        {"sidebar entry", [&] { return sidebarPoint(platform::Paths::home() / "Documents"); }, MouseButton::right,
         (platform::Paths::home() / "Documents").string()},
        {"toolbar button with nothing selected", [&] { return onScreen(layout().toolbarButtonFrame()); },
         MouseButton::left, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.pasteboard().clearContents();
        // The request count is taken before each click, so each case is measured against its own
        // starting point.
        const auto requests = desktop.workspace().openRequests().size();
        mouse.click(c.where(), c.button);
        ASSERT_TRUE(menus.isOpen());
        ASSERT_TRUE(menus.choose("复制路径"));
        runUntilIdle();
        // The toolbar button with nothing selected sends its choice to the program as one open
        // request; the other cases copy a path directly.
        if (c.expectedPaste.empty()) {
            EXPECT_EQ(desktop.workspace().openRequests().size(), requests + 1);
        } else {
            EXPECT_EQ(desktop.pasteboard().string(), c.expectedPaste);
        }
    }
}

TEST_F(FinderExtensionInFinderTest, FoldersTheExtensionDoesNotWatchShowNoMenu) {
    // Only /nowhere is watched now, so the work folder is outside what the extension asked for.
    desktop.finderSync().setDirectoryURLs({platform::Url::fileUrl("/nowhere", true)});
    mouse.click(backgroundPoint(), MouseButton::right);
    EXPECT_FALSE(menus.isOpen());
}

TEST_F(FinderExtensionInFinderTest, AModuleWithoutTheEntryOrCutShortIsRefused) {
    auto& host = platform::FinderSyncExtensionHost::shared();
    // Remembers the extension loaded in SetUp, to compare after the failed loads below.
    auto* loaded = host.principal();
    EXPECT_FALSE(host.load(work / "missing.so", "/x.appex"));
    // A shared object, but no extension.
    EXPECT_FALSE(host.load("libm.so.6", "/x.appex"));
    // Its first 64 KB, refused before the loader maps it: mapped, its first
    // page past the end would end the program.
    const auto whole = platform::Files::readText(tallowmere::testing::finderExtensionModulePath(), 1u << 30);
    ASSERT_TRUE(whole);
    // Only the first 65536 bytes of the module are written, giving a file whose segments reach
    // past its end.
    ASSERT_TRUE(platform::Files::writeAtomically(work / "cut.so", whole->substr(0, 65536)));
    const auto cut = host.load(work / "cut.so", "/x.appex");
    ASSERT_FALSE(cut);
    // The message names the file and the reason, and the test checks it word for word.
    EXPECT_EQ(cut.error().message, "The Finder extension could not be loaded: cannot load " + (work / "cut.so").string() +
                                       ": file too short: a loaded segment lies past its end");
    // The extension loaded before stays.
    EXPECT_EQ(host.principal(), loaded);
    mouse.click(backgroundPoint(), MouseButton::right);
    // The earlier extension still answers the right-click, so none of the failed loads replaced
    // it.
    EXPECT_TRUE(menus.isOpen());
}

TEST_F(FinderExtensionInFinderTest, AnInstalledExtensionLoadsWhenFinderFirstNeedsIt) {
    auto& host = platform::FinderSyncExtensionHost::shared();
    // Installing only records the module; nothing is loaded until Finder first needs it, so
    // principal() is still empty.
    host.install(tallowmere::testing::finderExtensionModulePath(), "/Applications/Tallowmere Sparkwell.app/Contents/PlugIns/X.appex");
    EXPECT_FALSE(host.principal());
    mouse.click(backgroundPoint(), MouseButton::right);
    EXPECT_TRUE(menus.isOpen());
    EXPECT_TRUE(host.principal());

    // One that cannot load says so once, and Finder shows no menu.
    menus.dismiss();
    host.install(work / "missing.so", "/x.appex");
    mouse.click(backgroundPoint(), MouseButton::right);
    // Two right-clicks but only one log line naming missing.so: a module that cannot load is
    // reported once and not retried with every click.
    mouse.click(backgroundPoint(), MouseButton::right);
    EXPECT_FALSE(menus.isOpen());
    const auto lines = platform::SystemLog::shared().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("missing.so") != std::string::npos; }),
              1);
    // Once loading has failed, Finder has no toolbar item for the folder either.
    EXPECT_FALSE(desktop.finderSync().toolbarItemFor(work));
}

TEST_F(FinderExtensionInFinderTest, FinderShowsTheExtensionsButton) {
    auto item = desktop.finderSync().toolbarItemFor(work);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, "塔洛梅");
    EXPECT_EQ(item->toolTip, "在当前文件夹新建文件、复制路径或打开终端");
    EXPECT_TRUE(item->image.isTemplate());
}

// Finder asks for the button once however often its windows are drawn, and
// for one menu per click; a click on the button while its menu is open
// closes the menu.
TEST_F(FinderExtensionInFinderTest, OneMenuPerClickAndTheButtonAskedOnce) {
    // Stands in for the loaded module. It counts how often Finder asks for the toolbar item,
    // records the kind of every menu request, and pops up a one-item menu at the given point.
    struct CountingExtension final : platform::FinderSyncController::Extension {
        bool load() override { return true; }
        std::optional<platform::FinderSyncController::ToolbarItem> toolbarItem() override {
            ++buttonsAsked;
            return platform::FinderSyncController::ToolbarItem{"塔洛梅", "", platform::Image::fromBitmap(platform::Bitmap(24, 24))};
        }
        void showMenu(platform::FinderSyncMenuKind kind, platform::ScreenPoint location) override {
            kinds.push_back(kind);
            auto menu = platform::Menu::make("塔洛梅");
            menu->addItem(platform::MenuItem::make("复制路径"));
            menu->popUp(nullptr, location);
        }
        int buttonsAsked = 0;
        std::vector<platform::FinderSyncMenuKind> kinds;
    };
    auto extension = std::make_shared<CountingExtension>();
    desktop.finderSync().setExtension(extension);
    // Three renders with one request means Finder keeps the button after the first request.
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(platform::ScreenSnapshot::render());
    EXPECT_EQ(extension->buttonsAsked, 1);

    const auto button = onScreen(layout().toolbarButtonFrame());
    mouse.click(button);
    EXPECT_TRUE(menus.isOpen());
    // A click on the button while its menu is open only closes the menu; it does not ask the
    // extension again, so three clicks give two menu requests.
    mouse.click(button);
    EXPECT_FALSE(menus.isOpen());
    mouse.click(button);
    EXPECT_TRUE(menus.isOpen());
    EXPECT_EQ(extension->kinds, (std::vector<platform::FinderSyncMenuKind>(
                                    2, platform::FinderSyncMenuKind::toolbarItemMenu)));
    EXPECT_EQ(extension->buttonsAsked, 1);
}

TEST_F(FinderExtensionInFinderTest, TheWindowShowsTheButtonAndTheMenuOverIt) {
    // Measured with the fonts that draw it, as in the program.
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    std::filesystem::create_directories(work / "照片");
    makeFile("报告 2026.md", "# 报告\n");
    makeFile("notes.txt", "abc");
    makeFile("b.txt", "hello\n");
    // More than 20 dark pixels inside the button frame is taken as proof that the image was drawn.
    EXPECT_GT(darkPixelsOfTheButton(), 20) << "the extension's image is drawn on its button";

    mouse.click(itemPoint("b.txt"));
    mouse.modifiers = platform::ModifierFlags{platform::ModifierFlags::command};
    mouse.click(itemPoint("notes.txt"));
    mouse.modifiers = {};
    mouse.click(itemPoint("notes.txt"), MouseButton::right);
    ASSERT_TRUE(menus.isOpen());
    // The pointer rests on "哈希值", which opens its submenu.
    auto hashes = menus.find("哈希值");
    ASSERT_TRUE(hashes);
    // The open menu's layout gives its rows' frames, and the pointer is moved to the middle of the
    // hash row to open its submenu.
    const auto* shown = platform::MenuTracker::shared().layoutOf(*menus.openMenu());
    ASSERT_TRUE(shown && shown->rowOf(*hashes));
    const auto row = shown->rowOf(*hashes)->frame;
    mouse.moveTo({row.midX(), row.midY()});
    ASSERT_TRUE(hashes->submenu()->isOpen());
    const auto file = tallowmere::testing::renderingsFolder("finderextension") / "finder_hash_menu.png";
    // The picture is written at twice the point size, as in darkPixelsOfTheButton.
    ASSERT_TRUE(platform::ScreenSnapshot::writePng(file, nullptr, 2).ok());
    // A file over 10000 bytes rules out an empty or blank picture being written.
    EXPECT_GT(std::filesystem::file_size(file), 10000u);

    menus.dismiss();
    // Without an extension Finder shows no button.
    desktop.finderSync().setExtension({});
    // With no extension set, the button area has no dark pixels at all, which confirms the earlier
    // count came from the extension's image.
    EXPECT_EQ(darkPixelsOfTheButton(), 0);
}

}  // namespace
}  // namespace tallowmere::testing
