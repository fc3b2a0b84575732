#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png.h"
#include "platform/ui/screen_layers.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/screen_pictures.h"
#include "support/pixel_matching.h"

namespace tallowmere::platform {
namespace {

// A solid square, to find the item's drawing in the pixels.
Image solidSquare(const Color& color) {
    return Image::withHandler({16, 16}, [color](Canvas& canvas, Rect rect) {
        canvas.setFillColor(color);
        canvas.fillRect(rect);
        return true;
    });
}

class ScreenSnapshotTest : public testing::DesktopTest {};

TEST_F(ScreenSnapshotTest, PngShowsTheMenuBarWithTwoStatusItemsOverTheDesktop) {
    const auto red = Color::sRGB(1, 0, 0), blue = Color::sRGB(0, 0, 1);
    auto first = StatusBar::shared().statusItem(32);
    first->button()->setImage(solidSquare(red));
    auto second = StatusBar::shared().statusItem(32);
    second->button()->setImage(solidSquare(blue));
    auto window = Window::make(ScreenRect{200, 200, 300, 200}, WindowStyleMask::titled);
    window->setBackgroundColor(Color::sRGB(0, 1, 0));
    window->orderFront();

    const auto file = home() / "snapshot.png";
    ASSERT_TRUE(ScreenSnapshot::writePng(file));
    auto decoded = readPng(file);
    ASSERT_TRUE(decoded) << decoded.error().message;
    const Bitmap& image = *decoded;
    ASSERT_EQ(image.pixelsWide(), 1440);
    ASSERT_EQ(image.pixelsHigh(), 900);

    // Rows count from the top: the menu bar is rows 0 to 23.
    EXPECT_TRUE(testing::pixelNear(image.pixel(1000, 12), ScreenSnapshot::menuBarColor));
    EXPECT_TRUE(testing::pixelNear(image.pixel(1000, 23), ScreenSnapshot::menuBarColor));
    EXPECT_TRUE(testing::pixelNear(image.pixel(1000, 24), ScreenSnapshot::desktopColor)) << "the menu bar is taller than 24 points";
    EXPECT_TRUE(testing::pixelNear(image.pixel(700, 450), ScreenSnapshot::desktopColor));

    auto centreRow = [](const StatusItem& item) { return 900 - static_cast<int>(item.frame().midY()); };
    EXPECT_TRUE(testing::pixelNear(image.pixel(static_cast<int>(first->frame().midX()), centreRow(*first)), red));
    EXPECT_TRUE(testing::pixelNear(image.pixel(static_cast<int>(second->frame().midX()), centreRow(*second)), blue));
    EXPECT_LT(second->frame().midX(), first->frame().midX());

    // The window's content, below its title bar.
    const auto p = image.pixel(350, 900 - 300);
    EXPECT_TRUE(testing::pixelNear(p, Color::sRGB(0, 1, 0))) << int(p.red) << "," << int(p.green) << "," << int(p.blue);
}

TEST_F(ScreenSnapshotTest, HiddenWindowsAreNotDrawn) {
    auto window = Window::make(ScreenRect{200, 200, 300, 200}, WindowStyleMask::borderless);
    window->setBackgroundColor(Color::sRGB(0, 1, 0));
    window->orderFront();
    window->orderOut();
    auto bitmap = ScreenSnapshot::render();
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(testing::pixelNear(bitmap->pixel(350, 600), ScreenSnapshot::desktopColor));
}

TEST_F(ScreenSnapshotTest, DesktopCapturesDrawTheProgramsWindows) {
    auto window = Window::make(ScreenRect{200, 200, 300, 200}, WindowStyleMask::borderless);
    window->setBackgroundColor(Color::sRGB(0, 1, 0));
    window->orderFront();
    auto capture = desktop.windowServer().captureScreenRect(ScreenRect{250, 250, 20, 20});
    ASSERT_TRUE(capture);
    auto pixels = capture->render();
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(testing::pixelNear(pixels->pixel(10, 10), Color::sRGB(0, 1, 0)));
}

TEST_F(ScreenSnapshotTest, AnotherApplicationsWindowShowsTheTextOfItsBody) {
    // System Settings' pages and the system's prompts are such text, with
    // rows that take clicks over its lines.
    auto app = setup.addApplication({.bundleIdentifier = "com.example.settings", .name = "Settings"});
    ASSERT_TRUE(app);
    app->addWindow({.title = "Page", .frame = {100, 100, 400, 200}, .content = "WWWWWWWWWW\nWWWWWWWWWW"});
    auto bitmap = ScreenSnapshot::render();
    ASSERT_TRUE(bitmap);
    // The darkest pixel of a band of the body, from the window's top-left.
    auto darkest = [&](int top, int height) {
        int value = 255;
        for (int y = 100 + top; y < 100 + top + height; ++y) {
            for (int x = 112; x < 200; ++x) value = std::min(value, int(bitmap->pixel(x, y).green));
        }
        return value;
    };
    EXPECT_LT(darkest(28 + 12, 14), 100) << "its first line, 12 pt in from the body's corner";
    EXPECT_EQ(darkest(28 + 12 + 60, 60), 255) << "nothing below its two lines";
}

// An area asked for without other applications' windows (a capture the
// person has not allowed) shows what lies beneath them, as if they were not there.
TEST_F(ScreenSnapshotTest, AnAreaWithoutOtherWindowsShowsWhatLiesBeneathThem) {
    const ScreenRect area = desktop.screens().toScreen(AXRect{80, 80, 440, 240});
    const auto empty = ScreenSnapshot::renderArea(area, 1);
    ASSERT_TRUE(empty);
    auto app = setup.addApplication({.bundleIdentifier = "com.example.settings", .name = "Settings"});
    ASSERT_TRUE(app);
    app->addWindow({.title = "Page", .frame = {100, 100, 400, 200}, .content = "WWWWWWWWWW"});
    const auto with = ScreenSnapshot::renderArea(area, 1);
    const auto without = ScreenSnapshot::renderArea(area, 1, {.otherWindows = false});
    ASSERT_TRUE(with && without);
    EXPECT_FALSE(with->pixels() == empty->pixels()) << "the window is not drawn where it is";
    EXPECT_TRUE(without->pixels() == empty->pixels()) << "another application's window is shown";
}

// A scale the screen cannot be drawn at is refused with the reason,
// whichever windows the picture was to show.
TEST_F(ScreenSnapshotTest, AScaleTheScreenCannotBeDrawnAtIsRefused) {
    const ScreenRect point = desktop.screens().toScreen(AXRect{80, 80, 1, 1});
    for (const bool otherWindows : {true, false}) {
        SCOPED_TRACE(otherWindows ? "with other windows" : "without them");
        const auto refused = ScreenSnapshot::renderArea(point, 40, {.otherWindows = otherWindows});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, "A canvas cannot be larger than 32767 pixels a side");
    }
}

TEST_F(ScreenSnapshotTest, TheDockHasATileOnlyForEachApplicationWithADockIcon) {
    desktop.screens().setDock({DockEdge::bottom, 64});
    // This program lives in the menu bar, as does a helper of another.
    application.setActivationPolicy(ActivationPolicy::accessory);
    ASSERT_TRUE(setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"}));
    ASSERT_TRUE(setup.addApplication({.bundleIdentifier = "com.example.helper",
                                      .name = "Helper",
                                      .activationPolicy = ActivationPolicy::accessory}));
    const auto tiles = ScreenLayers::dockTiles();
    ASSERT_TRUE(tiles);
    EXPECT_NE(std::find(tiles->names.begin(), tiles->names.end(), "Editor"), tiles->names.end());
    for (const auto& running : desktop.runningApplications()) {
        if (running->activationPolicy() == ActivationPolicy::regular) continue;
        const std::string name = running->localizedName().value_or("");
        EXPECT_EQ(std::find(tiles->names.begin(), tiles->names.end(), name), tiles->names.end())
            << name << " has a tile without a Dock icon";
    }
}

// The Dock's strip has round corners, half again as wide as the gap between
// its tiles: each corner's outermost pixels show the desktop, while the edge
// a radius along is the strip's.
TEST_F(ScreenSnapshotTest, TheDocksStripHasRoundCorners) {
    desktop.screens().setDock({DockEdge::bottom, 64});
    const auto tiles = ScreenLayers::dockTiles();
    ASSERT_TRUE(tiles);
    const double radius = tiles->gap * 1.5;
    ASSERT_GE(radius, 5);
    auto picture = ScreenSnapshot::render();
    ASSERT_TRUE(picture);
    // Rows count from the top; the strip's rectangle from the bottom.
    const auto pixelAt = [&](double x, double y) {
        return picture->pixel(static_cast<int>(x), static_cast<int>(900 - 1 - y));
    };
    const Rect strip = tiles->strip;
    // Each corner's outer square, well outside the rounding, edges smoothed or not.
    const int corner = static_cast<int>(radius * 0.2);
    int covered = 0;
    for (const auto& [x0, y0] :
         {std::pair{strip.minX(), strip.maxY() - corner},
          std::pair{strip.maxX() - corner, strip.maxY() - corner},
          std::pair{strip.minX(), strip.minY()}, std::pair{strip.maxX() - corner, strip.minY()}}) {
        for (int dy = 0; dy < corner; ++dy) {
            for (int dx = 0; dx < corner; ++dx) {
                covered += !testing::pixelNear(pixelAt(x0 + dx, y0 + dy), ScreenSnapshot::desktopColor);
            }
        }
    }
    EXPECT_EQ(covered, 0) << "the strip's corners are square";
    EXPECT_FALSE(testing::pixelNear(pixelAt(strip.minX() + radius, strip.maxY() - 1),
                                    ScreenSnapshot::desktopColor))
        << "the strip is not drawn along its top edge";
}

// The program's icon is what the system shows for it: its Dock tile, and
// what other programs asking the workspace get.
TEST_F(ScreenSnapshotTest, TheProgramsDockTileShowsTheIconItSet) {
    desktop.screens().setDock({DockEdge::bottom, 64});
    application.setActivationPolicy(ActivationPolicy::regular);
    ASSERT_TRUE(ScreenSnapshot::render()) << "the screen's kept picture, before the icon is set";
    // Set, then set again to another: the kept picture follows each.
    for (const Pixel colour : {Pixel{255, 0, 0, 255}, Pixel{0, 0, 255, 255}}) {
        SCOPED_TRACE(colour.red ? "red" : "blue");
        Bitmap icon(16, 16);
        for (auto& pixel : icon.pixels()) pixel = colour;
        application.setApplicationIconImage(Image::fromBitmap(icon));
        ASSERT_TRUE(application.applicationIconImage());
        auto running = desktop.currentApplication().runningApplication();
        ASSERT_TRUE(running && running->icon());
        EXPECT_EQ(running->icon()->size(), (Size{16, 16}));

        const auto tiles = ScreenLayers::dockTiles();
        ASSERT_TRUE(tiles);
        const auto own = std::find(tiles->names.begin(), tiles->names.end(), desktop.currentApplication().name());
        ASSERT_NE(own, tiles->names.end());
        const Rect tile = tiles->frames[static_cast<std::size_t>(own - tiles->names.begin())];
        auto picture = ScreenSnapshot::render();
        ASSERT_TRUE(picture);
        int other = 0;
        for (double y = tile.minY() + 1; y < tile.maxY() - 1; ++y) {
            for (double x = tile.minX() + 1; x < tile.maxX() - 1; ++x) {
                const Pixel p = picture->pixel(static_cast<int>(x), static_cast<int>(900 - 1 - y));
                other += std::abs(p.red - colour.red) > 5 || std::abs(p.green - colour.green) > 5 ||
                         std::abs(p.blue - colour.blue) > 5;
            }
        }
        EXPECT_EQ(other, 0) << "the tile does not show the program's icon";
    }
}

TEST_F(ScreenSnapshotTest, ArrangementShowsEveryScreenInItsPlaceAndOtherWindowsWithTheirButtons) {
    // A smaller screen to the right, its top level with the primary's.
    setup.addScreen({.frame = {1440, 300, 800, 600}, .isBuiltIn = false});
    desktop.screens().setDock({DockEdge::bottom, 64});
    auto app = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(app);
    auto window = app->addWindow({.title = "Notes", .frame = {1500, 100, 400, 300}});
    // Selected blanks, so the highlight shows without glyphs over it.
    window->addElement({.role = AXRole::textArea, .frame = {0, 28, 400, 272}, .value = "      x",
                        .selectedRange = AXRange{0, 6}});

    const auto file = home() / "arrangement.png";
    ASSERT_TRUE(ScreenSnapshot::writeArrangementPng(file));
    auto decoded = readPng(file);
    ASSERT_TRUE(decoded) << decoded.error().message;
    const Bitmap& image = *decoded;
    ASSERT_EQ(image.pixelsWide(), 2240);
    ASSERT_EQ(image.pixelsHigh(), 900);
    struct Case {
        const char* what;
        int x, y;  // from the picture's top-left
        Color color;
    } cases[] = {
        {"the primary screen's desktop", 700, 500, ScreenSnapshot::desktopColor},
        {"nothing below the smaller screen", 1800, 700, Color::black()},
        {"the Dock, in the middle of the primary screen's bottom", 720, 896, Color::sRGB(0.4995, 0.5645, 0.6555)},
        {"the window on the second screen", 1700, 300, Color::white()},
        {"its close button", 1515, 114, Color::sRGB(1.0, 0.37, 0.34)},
        {"its minimise button", 1535, 114, Color::sRGB(1.0, 0.74, 0.18)},
        {"its zoom button", 1555, 114, Color::sRGB(0.16, 0.79, 0.25)},
        {"its selected text, 8 pt in from the text's corner", 1512, 140, Color::sRGB(0.70, 0.84, 1.0)},
        {"its text after the selection", 1500 + 8 + 6 * 13 + 30, 140, Color::white()},
        {"the smaller screen's own menu bar, fainter over the desktop", 2100, 12,
         Color::sRGB(0.93 * 0.72 + 0.23 * 0.28, 0.93 * 0.72 + 0.33 * 0.28, 0.94 * 0.72 + 0.47 * 0.28)},
        {"the desktop under that bar", 2100, 30, ScreenSnapshot::desktopColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(testing::pixelNear(image.pixel(c.x, c.y), c.color));
    }
    // The buttons are drawn where the window's button elements are.
    const auto& buttons = window->children();
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->subrole(), AXSubrole::closeButton);
    EXPECT_TRUE(buttons[0]->axFrame().contains(AXPoint{1515, 114}));
    EXPECT_TRUE(buttons[1]->axFrame().contains(AXPoint{1535, 114}));

    for (const auto& refused : {home() / "missing/arrangement.png", std::filesystem::path("relative.png")}) {
        SCOPED_TRACE(refused.string());
        EXPECT_FALSE(ScreenSnapshot::writeArrangementPng(refused).ok());
        EXPECT_FALSE(std::filesystem::exists(refused));
    }
}

// A Finder list scrolled a hundred rows down shows the files that lie
// there: the same rows as a window on a folder of those files alone.
TEST_F(ScreenSnapshotTest, AScrolledFinderListShowsTheFilesScrolledTo) {
    const auto many = home() / "Many", tail = home() / "Tail";
    std::filesystem::create_directories(many);
    std::filesystem::create_directories(tail);
    for (int i = 0; i < 200; ++i) {
        const std::string name = "file " + std::to_string(1000 + i) + ".txt";
        std::ofstream(many / name) << i;
        if (i >= 100) std::ofstream(tail / name) << i;
    }
    const ApplicationSpec finder{.bundleIdentifier = Desktop::finderBundleIdentifier, .name = "Finder"};
    auto scrolled = setup.addFrontWindow(finder, {.frame = {100, 100, 500, 400}, .document = many.string()});
    auto app = desktop.application(std::string(Desktop::finderBundleIdentifier));
    ASSERT_TRUE(scrolled && app);
    auto fresh = app->addWindow({.frame = {700, 100, 500, 400}, .document = tail.string()});
    mouse.moveTo(setup.finderItem(*scrolled, "file 1000.txt"));
    (void)setup.finderItem(*fresh, "file 1100.txt");
    trackpad.wheel(-100);

    // The rows, left of the scroller each list has.
    const auto rows = [&](const SimulatedWindow& window) {
        AXRect list = FinderWindowLayout::of(window)->itemsFrame();
        list.size.width -= FinderWindowLayout::scrollerWidth;
        return testing::screenPicture(desktop.screens().toScreen(list));
    };
    const auto seen = rows(*scrolled);
    ASSERT_GT(testing::distinctPixels(seen), 8u);
    EXPECT_TRUE(seen.pixels() == rows(*fresh).pixels()) << "the scrolled list does not show the files scrolled to";
    // Each scroller shows its knob where its list is: down the track in the
    // scrolled one, at the top in the other.
    const auto scroller = [&](const SimulatedWindow& window) {
        return testing::screenPicture(desktop.screens().toScreen(*FinderWindowLayout::of(window)->scrollerTrackFrame()));
    };
    const auto scrolledKnob = scroller(*scrolled), freshKnob = scroller(*fresh);
    EXPECT_GT(testing::distinctPixels(scrolledKnob), 1u) << "no knob on the track";
    EXPECT_FALSE(scrolledKnob.pixels() == freshKnob.pixels()) << "the knobs do not show where the lists are";
    // Above the knob the track is a bar of its own colour, not the list's background beside it.
    const auto layout = FinderWindowLayout::of(*scrolled);
    ASSERT_TRUE(layout && layout->scrollerTrackFrame() && layout->scrollerKnobFrame());
    const AXRect track = *layout->scrollerTrackFrame(), knob = *layout->scrollerKnobFrame();
    ASSERT_GT(knob.minY() - track.minY(), 20);
    const AXRect above{track.minX() + 1, track.minY() + 1, track.width() - 2, knob.minY() - track.minY() - 2};
    const AXRect beside{track.minX() - 6, above.minY(), 4, above.height()};
    const auto bar = testing::screenPicture(desktop.screens().toScreen(above));
    const auto background = testing::screenPicture(desktop.screens().toScreen(beside));
    ASSERT_EQ(testing::distinctPixels(bar), 1u);
    ASSERT_EQ(testing::distinctPixels(background), 1u);
    EXPECT_FALSE(bar.pixels().front() == background.pixels().front()) << "no track drawn";
}

// A Finder list highlights the row of the file the person selected, and no
// other: only that row changes when the file is selected.
TEST_F(ScreenSnapshotTest, AFinderListHighlightsTheSelectedFileAlone) {
    const auto folder = home() / "Three";
    std::filesystem::create_directories(folder);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(folder / name) << name;
    const ApplicationSpec finder{.bundleIdentifier = Desktop::finderBundleIdentifier, .name = "Finder"};
    auto window = setup.addFrontWindow(finder, {.frame = {100, 100, 500, 300}, .document = folder.string()});
    ASSERT_TRUE(window);
    const auto rows = [&] {
        const auto layout = FinderWindowLayout::of(*window);
        std::vector<std::vector<Pixel>> pictures;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const auto index = layout->items().indexOf(folder / name);
            pictures.push_back(testing::screenPicture(desktop.screens().toScreen(layout->itemRowFrame(*index))).pixels());
        }
        return pictures;
    };
    const auto point = setup.finderItem(*window, "b.txt");
    const auto before = rows();
    mouse.click(point);
    const auto after = rows();
    EXPECT_FALSE(after[1] == before[1]) << "the selected file is not highlighted";
    EXPECT_TRUE(after[0] == before[0]) << "a.txt is drawn as selected";
    EXPECT_TRUE(after[2] == before[2]) << "c.txt is drawn as selected";
}

// A folder's row and a file's row start with icons of their own: a person
// tells what opens as a folder at a glance.
TEST_F(ScreenSnapshotTest, AFinderListShowsFoldersAndFilesWithIconsOfTheirOwn) {
    const auto folder = home() / "Mixed";
    std::filesystem::create_directories(folder / "a folder");
    std::ofstream(folder / "a file.txt") << "text";
    const ApplicationSpec finder{.bundleIdentifier = Desktop::finderBundleIdentifier, .name = "Finder"};
    auto window = setup.addFrontWindow(finder, {.frame = {100, 100, 500, 300}, .document = folder.string()});
    ASSERT_TRUE(window);
    (void)setup.finderItem(*window, "a file.txt");
    const auto layout = FinderWindowLayout::of(*window);
    ASSERT_TRUE(layout);
    // Each row's start, where its icon stands before its name.
    const auto iconOf = [&](const char* name) {
        const auto index = layout->items().indexOf(folder / name);
        EXPECT_TRUE(index) << name;
        AXRect start = layout->itemRowFrame(index.value_or(0));
        start.size.width = 28;
        return testing::screenPicture(desktop.screens().toScreen(start));
    };
    const auto folderIcon = iconOf("a folder"), fileIcon = iconOf("a file.txt");
    EXPECT_GT(testing::distinctPixels(folderIcon), 1u);
    EXPECT_GT(testing::distinctPixels(fileIcon), 1u);
    EXPECT_FALSE(folderIcon.pixels() == fileIcon.pixels()) << "a file shown as a folder, or a folder as a file";
}

// The sidebar lists the favourite folders, each on its own row with its
// icon and name; below the last row it is the sidebar's colour alone.
TEST_F(ScreenSnapshotTest, AFinderSidebarShowsEachFavouriteOnItsRow) {
    std::filesystem::create_directories(home() / "Desktop");
    std::filesystem::create_directories(home() / "Documents");
    const ApplicationSpec finder{.bundleIdentifier = Desktop::finderBundleIdentifier, .name = "Finder"};
    auto window = setup.addFrontWindow(finder, {.frame = {100, 100, 500, 400}, .document = home().string()});
    ASSERT_TRUE(window);
    const auto layout = FinderWindowLayout::of(*window);
    ASSERT_TRUE(layout);
    const auto& favourites = layout->sidebarFolders();
    ASSERT_EQ(favourites.size(), 3u);
    std::vector<std::vector<Pixel>> rows;
    for (std::size_t i = 0; i < favourites.size(); ++i) {
        SCOPED_TRACE(favourites[i].string());
        const auto row = testing::screenPicture(desktop.screens().toScreen(layout->sidebarRowFrame(i)));
        EXPECT_GT(testing::distinctPixels(row), 2u) << "no icon and name on the row";
        rows.push_back(row.pixels());
    }
    EXPECT_FALSE(rows[0] == rows[1]) << "two favourites drawn alike";
    // Inside its edges, where the window's border and the list's divider are.
    const AXRect sidebar = layout->sidebarFrame();
    const double top = layout->sidebarRowFrame(favourites.size() - 1).maxY() + 1;
    const AXRect below{sidebar.minX() + 4, top, sidebar.width() - 8, sidebar.maxY() - 4 - top};
    ASSERT_GT(below.height(), 10);
    EXPECT_EQ(testing::distinctPixels(testing::screenPicture(desktop.screens().toScreen(below))), 1u);
}

}  // namespace
}  // namespace tallowmere::platform
