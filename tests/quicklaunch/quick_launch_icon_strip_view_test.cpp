/*
 * Tests QuickLaunchIconStripView, which lays quick-launch entries out in rows of icons, on a
 * simulated desktop. The first fixture makes a 460 by 78 strip as its own root view and feeds it
 * generated entries through update. Its tests cover row count and height, centring after a late
 * width, selection across rebuilds, the click-or-drag threshold with its callbacks, the cursor,
 * and destinationIndex. StripDropTest puts the strip in a window beside a simulated Finder window
 * and drives mouse and keyboard to check the drop tint, the onImportFiles call and the recorded
 * drop operation.
 */
#include "quicklaunch/quick_launch_icon_strip_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "localization/interface_language.h"
#include "platform/desktop/event.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/ui/cursor.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere {
namespace {

using platform::Event;
using platform::EventType;
using platform::Point;

class QuickLaunchIconStripTest : public testing::DesktopTest {
protected:
    QuickLaunchIconStripTest() { InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese); }

    // Makes count information entries with fresh random ids, named n0, n1 and so on, and leaves
    // the optional fields empty.
    static std::vector<QuickLaunchEntry> entries(int count) {
        std::vector<QuickLaunchEntry> list;
        for (int i = 0; i < count; ++i) {
            list.push_back({platform::Uuid::random(), QuickLaunchKind::information, "n" + std::to_string(i), "t",
                            std::nullopt, std::nullopt, std::nullopt});
        }
        return list;
    }
    // The strip is the root view, so window coordinates are its own.
    std::shared_ptr<QuickLaunchIconStripView> strip = QuickLaunchIconStripView::make({{0, 0}, {460, 78}});

    // A press on an item, moved by (dx, dy), released there.
    static void press(QuickLaunchIconItemView& item, double dx, double dy, int clickCount = 1) {
        // Starts at the point (40, 36) of the item, the same point the centre helper below uses; a
        // single drag event then jumps straight to the end.
        const auto start = item.convertToScreen(Point{40, 36});
        const platform::ScreenPoint end{start.x + dx, start.y + dy};
        // All three events carry the same click count, so passing 2 makes the whole press a double
        // click.
        item.mouseDown(Event::mouse(EventType::leftMouseDown, start, clickCount));
        item.mouseDragged(Event::mouse(EventType::leftMouseDragged, end, clickCount));
        item.mouseUp(Event::mouse(EventType::leftMouseUp, end, clickCount));
    }
};

TEST_F(QuickLaunchIconStripTest, HeightGrowsByRowsOfFive) {
    // Each row holds five icons, and every row after the first adds 78 points. One to five entries
    // give 88; 11 entries give 3 rows, so 88 + 2 × 78 = 244. With no entries the strip keeps one
    // row at its starting 78.
    struct Case {
        int entries;
        double height;
        std::size_t rows;
    } cases[] = {{0, 78, 1}, {1, 88, 1}, {5, 88, 1}, {6, 166, 2}, {11, 244, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        strip->update(entries(c.entries));
        EXPECT_EQ(strip->height(), c.height);
        // The stack has one subview per row.
        EXPECT_EQ(strip->stack()->subviews().size(), c.rows);
        EXPECT_EQ(strip->items().size(), static_cast<std::size_t>(c.entries));
    }
}

TEST_F(QuickLaunchIconStripTest, IconsFilledBeforeTheWidthIsKnownAreCentredOnceItIs) {
    const auto list = entries(7);
    // This strip gets its icons while it has zero width; widening it afterwards must move them to
    // where a strip filled at 460 puts them.
    auto early = QuickLaunchIconStripView::make({{0, 0}, {0, 78}});
    early->update(list);
    early->setFrameSize({460, early->frame().size.height});
    strip->update(list);
    ASSERT_EQ(early->items().size(), strip->items().size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares each icon's bounds in its own strip's coordinates.
        EXPECT_EQ(early->items()[i]->convert(early->items()[i]->bounds(), early.get()),
                  strip->items()[i]->convert(strip->items()[i]->bounds(), strip.get()));
    }
}

TEST_F(QuickLaunchIconStripTest, SelectionSurvivesARebuildWhileItsEntryIsThere) {
    auto list = entries(3);
    strip->update(list);
    strip->setSelected(list[1].id);
    // Rebuilding from the same entries keeps the selection on the entry with that id.
    strip->update(list);
    EXPECT_TRUE(strip->items()[1]->isSelected());
    EXPECT_FALSE(strip->items()[0]->isSelected());
    list.erase(list.begin() + 1);
    // Once the entry is gone no item is selected, but selectedID still returns the removed id.
    strip->update(list);
    for (const auto& item : strip->items()) EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(strip->selectedID().has_value()) << "the old id is kept";
}

TEST_F(QuickLaunchIconStripTest, AShortMoveIsAClickAndALongerOneADrag) {
    const auto list = entries(3);
    strip->update(list);
    std::vector<std::string> reports;
    // Each callback appends a word, so the test sees which callbacks fired and in what order.
    strip->onSelect = [&](const platform::Uuid&) { reports.push_back("select"); };
    strip->onDoubleClick = [&](const platform::Uuid&) { reports.push_back("double"); };
    strip->onMove = [&](const platform::Uuid&, int to) { reports.push_back("move " + std::to_string(to)); };
    // The threshold is 4 points in a straight line, and a move of exactly 4 is still a click. A 3
    // by 3 move is √18 ≈ 4.24, so it drags. Released just right of item 0's centre, a drag reports
    // a move to index 1. Negative dy moves down, since y grows upward on screen.
    struct Case {
        const char* name;
        double dx, dy;
        std::vector<std::string> reports;
    } cases[] = {
        {"still", 0, 0, {"select"}},
        {"exactly 4 points", 4, 0, {"select"}},
        {"exactly 4 points down", 0, -4, {"select"}},
        {"4.1 points, released right of the centre", 4.1, 0, {"move 1"}},
        {"3 points each way is 4.24 straight", 3, 3, {"move 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // Every case presses item 0.
        press(*strip->items()[0], c.dx, c.dy);
        EXPECT_EQ(reports, c.reports);
    }

    // The hand closes on the icon while it is dragged, the arrow comes back at the release.
    auto& item = *strip->items()[1];
    const auto start = item.convertToScreen(Point{40, 36});
    item.mouseDown(Event::mouse(EventType::leftMouseDown, start, 1));
    // A 2-point move is below the threshold, so the cursor stays an arrow.
    item.mouseDragged(Event::mouse(EventType::leftMouseDragged, {start.x + 2, start.y}, 1));
    EXPECT_EQ(platform::Cursor::shared().current(), platform::Cursor::Shape::arrow) << "not yet a drag";
    item.mouseDragged(Event::mouse(EventType::leftMouseDragged, {start.x + 30, start.y}, 1));
    EXPECT_EQ(platform::Cursor::shared().current(), platform::Cursor::Shape::closedHand);
    item.mouseUp(Event::mouse(EventType::leftMouseUp, {start.x + 30, start.y}, 1));
    EXPECT_EQ(platform::Cursor::shared().current(), platform::Cursor::Shape::arrow);

    reports.clear();
    // The first press, with count 1, selects; the second, with count 2, reports only the double
    // click and no second select.
    press(*strip->items()[2], 0, 0, 1);
    press(*strip->items()[2], 0, 0, 2);
    EXPECT_EQ(reports, (std::vector<std::string>{"select", "double"}));
    EXPECT_TRUE(strip->items()[2]->isSelected());
    EXPECT_EQ(strip->selectedID(), list[2].id);
}

TEST_F(QuickLaunchIconStripTest, ADropGoesBeforeTheIconRightOfThePointer) {
    strip->update(entries(7));
    // The icon centre in window coordinates, which are the strip's own here.
    auto centre = [&](int i) {
        const auto& item = strip->items()[static_cast<std::size_t>(i)];
        return item->convertToWindow(Point{40, 36});
    };
    // With seven entries the rows hold indexes 0 to 4 and 5 to 6. A point left of an icon's centre
    // gives that icon's index, and a point right of it gives the next. Points above or below the
    // rows use the nearest row, with y growing upward. No case here expects more than 6, even past
    // a row's end.
    struct Case {
        const char* name;
        Point point;
        int index;
    } cases[] = {
        {"left half of the first icon", {centre(0).x - 10, centre(0).y}, 0},
        {"right half of the first icon", {centre(0).x + 10, centre(0).y}, 1},
        {"left of the second row's second icon", {centre(6).x - 1, centre(6).y}, 6},
        {"past the first row's end", {centre(4).x + 60, centre(4).y}, 6},
        {"past the last row's end", {centre(6).x + 100, centre(6).y}, 6},
        {"above the first row: the nearest row", {centre(2).x - 5, centre(2).y + 60}, 2},
        {"below the last row: the nearest row", {centre(5).x - 5, centre(5).y - 60}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(strip->destinationIndex(c.point), c.index);
    }
    strip->update(entries(1));
    EXPECT_EQ(strip->destinationIndex({400, 5}), 0) << "one entry always goes to 0";
}

// The strip in a window of the program, and Finder beside it on a folder
// of three items: a person drags them across.
class StripDropTest : public QuickLaunchIconStripTest {
protected:
    StripDropTest() {
        folder = home() / "Drops";
        std::filesystem::create_directories(folder / "Tools");
        std::ofstream(folder / "a.txt") << "a";
        std::ofstream(folder / "b.md") << "b";
        // Finder's window is in front, showing Drops; the program's window below sits at x 700,
        // right of Finder's frame.
        finderWindow = setup.addFrontWindow(
            {.bundleIdentifier = platform::Desktop::finderBundleIdentifier, .name = "Finder"},
            {.frame = {40, 100, 560, 300}, .document = folder.string()});
        window = platform::Window::make(platform::ScreenRect{700, 300, 460, 78}, platform::WindowStyleMask::titled);
        window->setContentView(platform::View::make({{0, 0}, {460, 78}}));
        // Here the strip is a subview rather than the root, so its coordinate conversions pass
        // through the window's content view.
        window->contentView()->addSubview(strip);
        window->orderFront();
        // Each drop appends its URL list as one entry, so the test can tell a single call from
        // several.
        strip->onImportFiles = [this](const std::vector<std::string>& urls) { imports.push_back(urls); };
    }

    // The middle of the Finder row that lists `name`.
    platform::ScreenPoint row(const std::string& name) { return setup.finderItem(*finderWindow, name); }
    platform::ScreenPoint overStrip() const { return strip->convertToScreen(strip->bounds().center()); }
    // Builds a file URL by plain concatenation, with no percent-encoding, which is enough for
    // these names; a folder's URL ends in a slash.
    static std::string url(const std::filesystem::path& path, bool folder = false) {
        return "file://" + path.string() + (folder ? "/" : "");
    }

    std::filesystem::path folder;
    std::shared_ptr<platform::SimulatedWindow> finderWindow;
    std::shared_ptr<platform::Window> window;
    std::vector<std::vector<std::string>> imports;
};

TEST_F(StripDropTest, FilesDraggedFromFinderTintTheStripAndComeInOneCall) {
    // With both files selected, pressing one of the selected rows drags the whole selection.
    desktop.finder().setSelection({folder / "a.txt", folder / "b.md"});
    mouse.moveTo(row("b.md"));
    mouse.press();
    mouse.moveTo(overStrip(), 6);
    EXPECT_TRUE(strip->isDropHighlighted());
    // Written for a person to look at: renderings/quicklaunch/strip_drop.png,
    // two files of Finder's held over the tinted strip.
    ASSERT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("quicklaunch") / "strip_drop.png"));
    // Moving off the strip to (600, 600) must remove the tint, and coming back restores it.
    mouse.moveTo({600, 600}, 3);
    EXPECT_FALSE(strip->isDropHighlighted()) << "the tint goes when the drag leaves";
    mouse.moveTo(overStrip(), 3);
    EXPECT_TRUE(strip->isDropHighlighted());
    mouse.release();
    EXPECT_FALSE(strip->isDropHighlighted());
    // Both URLs arrive in one call, and the desktop records the drop as a copy.
    EXPECT_EQ(imports, (std::vector<std::vector<std::string>>{{url(folder / "a.txt"), url(folder / "b.md")}}));
    EXPECT_EQ(desktop.lastDropOperation(), platform::DragOperation::copy);

    // A press on an unselected item drags that item alone; Escape gives it up.
    imports.clear();
    mouse.moveTo(row("Tools"));
    mouse.press();
    // Pressing an unselected row makes it the only selection.
    EXPECT_EQ(desktop.finder().selection(), (std::vector<std::filesystem::path>{folder / "Tools"}));
    mouse.moveTo(overStrip(), 6);
    EXPECT_TRUE(strip->isDropHighlighted());
    // Escape ends the drag: the tint goes, and the release after it imports nothing and records no
    // drop operation.
    keyboard.press(platform::KeyCode::escape);
    EXPECT_FALSE(strip->isDropHighlighted());
    mouse.release();
    EXPECT_TRUE(imports.empty());
    EXPECT_EQ(desktop.lastDropOperation(), platform::DragOperation::none);

    mouse.drag(row("Tools"), overStrip(), 6);
    EXPECT_EQ(imports, (std::vector<std::vector<std::string>>{{url(folder / "Tools", true)}})) << "a folder's URL ends in /";
}

TEST_F(StripDropTest, ADragWithoutFileURLsShowsNoTintAndCannotDrop) {
    // The press lands away from both Finder and the strip, so the drag that follows carries only
    // the pasteboard built here.
    mouse.moveTo({600, 700});
    mouse.press();
    auto text = std::make_shared<platform::Pasteboard>();
    text->clearContents();
    // The pasteboard holds a web address as a plain string and as a URL but no file URL, so the
    // strip neither tints nor accepts it.
    text->setString("https://example.com");
    text->setString("https://example.com", platform::PasteboardType::url);
    ASSERT_TRUE(desktop.beginDragging(text));
    mouse.moveTo(overStrip(), 4);
    EXPECT_FALSE(strip->isDropHighlighted());
    mouse.release();
    EXPECT_TRUE(imports.empty());
    EXPECT_EQ(desktop.lastDropOperation(), platform::DragOperation::none);
    EXPECT_FALSE(desktop.beginDragging(text)) << "no press, no drag";

    // A press that stays within a click's reach of a selected Finder item is
    // a click, which leaves that item alone selected.
    desktop.finder().setSelection({folder / "a.txt", folder / "b.md"});
    mouse.drag(row("a.txt"), {row("a.txt").x + 3, row("a.txt").y}, 2);
    EXPECT_FALSE(desktop.isDragging());
    EXPECT_EQ(desktop.lastDropOperation(), platform::DragOperation::none);
    EXPECT_EQ(desktop.finder().selection(), (std::vector<std::filesystem::path>{folder / "a.txt"}));
}

}  // namespace
}  // namespace tallowmere
