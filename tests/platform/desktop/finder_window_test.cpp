// A simulated Finder window as a person uses it: a double click on a
// folder opens it, what other programs make in the folder shows up, and a
// list longer than the window scrolls by wheel, touchpad, scroller and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/url.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/pasteboard.h"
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
    // What the window lists once it has read its folder again.
    std::vector<std::string> shownNames() {
        (void)FinderWindowLayout::of(*window);
        runUntilIdle();
        const auto shown = FinderWindowLayout::of(*window);
        if (!shown) {
            ADD_FAILURE() << "the window shows no folder";
            return {};
        }
        std::vector<std::string> names;
        for (std::size_t i = 0; i < shown->items().size(); ++i) names.emplace_back(shown->items().name(i));
        return names;
    }
    platform::ScreenPoint rowPoint(const std::string& name) { return setup.finderItem(*window, name); }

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

// A window sized down until half a point of its list shows still shows that
// sliver of its first row; none is shown only when no point of it shows.
TEST_F(FinderWindowTest, AListCutToASliverShowsItsFirstRow) {
    ASSERT_FALSE(shownNames().empty());
    const platform::AXRect frame = window->frame();
    const double aboveTheList = layout().itemsFrame().minY() - frame.minY();
    for (const auto& [listHeight, rows] : {std::pair{0.5, 1u}, std::pair{1.0, 1u}, std::pair{0.0, 0u}}) {
        SCOPED_TRACE(listHeight);
        window->setFrame({frame.minX(), frame.minY(), frame.width(), aboveTheList + listHeight});
        EXPECT_EQ(layout().visibleItems().first, 0u);
        EXPECT_EQ(layout().visibleItems().end, rows);
    }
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

// A scene's window may name its folder by a relative path or no address
// at all: no folder is found, so it shows no list.
TEST_F(FinderWindowTest, AWindowWhoseFolderIsNotAPathShowsNoList) {
    for (const char* document : {"work", "", "https://example.com/folder"}) {
        SCOPED_TRACE(document);
        window->setDocument(document);
        EXPECT_FALSE(FinderWindowLayout::of(*window));
        keyboard.press(platform::KeyCode::downArrow);
        EXPECT_TRUE(desktop.finder().selection().empty()) << "a key chose in a list not shown";
    }
}

// The folder the window shows taken away and made again under its name.
TEST_F(FinderWindowTest, AFolderMadeAgainShowsWhatItHoldsNow) {
    ASSERT_FALSE(shownNames().empty());
    fs::remove_all(work);
    (void)FinderWindowLayout::of(*window);
    runUntilIdle();
    EXPECT_FALSE(FinderWindowLayout::of(*window)) << "a window on a folder that is gone shows a list";
    fs::create_directories(work);
    std::ofstream(work / "fresh.txt") << "fresh";
    // With no folder to watch, nothing tells when one comes: it is looked
    // for again a second later.
    advance(platform::FolderListings::unwatchedRereadSeconds);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"fresh.txt"});
    // And what comes into it after.
    std::ofstream(work / "later.txt") << "later";
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"fresh.txt", "later.txt"}));
}

// Below the last row is the window's background, not a row past the end.
TEST_F(FinderWindowTest, BelowTheLastRowIsTheBackground) {
    ASSERT_EQ(shownNames().size(), 2u);
    const auto shown = layout();
    const auto last = shown.itemRowFrame(shown.items().size() - 1);
    const auto hit = shown.hitTest({last.midX(), last.maxY() + FinderWindowLayout::rowHeight / 2});
    EXPECT_EQ(hit.part, FinderWindowLayout::Hit::Part::background);
    EXPECT_EQ(hit.target, work);
}

// The scroller shows as soon as a row is cut off at the bottom, by however
// little: the person must be able to bring it into view.
TEST_F(FinderWindowTest, AListLongerThanItsWindowByAFractionOfAPointHasItsScroller) {
    const double chrome = window->frame().height() - layout().itemsFrame().height();
    ASSERT_EQ(shownNames().size(), 2u);
    const double rows = FinderWindowLayout::rowHeight * 2;
    for (const auto& [cutBy, scrolls] : {std::pair{0.5, true}, std::pair{0.0, false}}) {
        SCOPED_TRACE(cutBy);
        window->setFrame({100, 100, 700, rows + chrome - cutBy});
        EXPECT_EQ(layout().scrollerTrackFrame().has_value(), scrolls);
        EXPECT_DOUBLE_EQ(layout().maximumScrollOffset(), cutBy);
        // The rows give the scroller its strip while it shows, and only then.
        EXPECT_DOUBLE_EQ(layout().itemRowFrame(0).width(),
                         layout().itemsFrame().width() - (scrolls ? FinderWindowLayout::scrollerWidth : 0));
    }
}

// A folder of 200 files in the window, 19 rows high: most of its rows lie
// below the window's bottom until the person scrolls.
class LongFinderListTest : public FinderWindowTest {
protected:
    void SetUp() override {
        FinderWindowTest::SetUp();
        fs::create_directories(many);
        for (int i = 0; i < 200; ++i) std::ofstream(many / fileName(i)) << i;
        window->setDocument(many.string());
        (void)FinderWindowLayout::of(*window);
        runUntilIdle();
        mouse.moveTo(listPoint(0.5));
    }
    static std::string fileName(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "file %03d.txt", i);
        return name;
    }
    // A point of the list, `along` of the way down it (0 at its top edge).
    platform::ScreenPoint listPoint(double along) const {
        const auto list = layout().itemsFrame();
        return desktop.screens().toScreen(platform::AXPoint{list.minX() + 100, list.minY() + 1 + (list.height() - 2) * along});
    }
    // The files a person sees at the list's top and bottom edges.
    std::string firstInView() const { return nameAt(listPoint(0)); }
    std::string lastInView() const { return nameAt(listPoint(1)); }
    std::string nameAt(platform::ScreenPoint point) const {
        const auto hit = layout().hitTest(desktop.screens().toAX(point));
        return hit.part == FinderWindowLayout::Hit::Part::item ? hit.target.filename().string() : "(no item)";
    }
    const fs::path many = home() / "Many";
};

TEST_F(LongFinderListTest, TheWheelAndTwoFingersScrollTheListWithinItsEnds) {
    ASSERT_EQ(firstInView(), fileName(0));
    ASSERT_EQ(lastInView(), fileName(19)) << "the window is 19 rows high";
    struct Case {
        const char* name;
        std::function<void()> scroll;
        std::string first, last;
    } cases[] = {
        {"three wheel lines toward the person", [&] { trackpad.wheel(-3); }, fileName(3), fileName(22)},
        {"two fingers up by two rows", [&] { trackpad.swipe(SwipeDirection::up, 44); }, fileName(5), fileName(24)},
        {"two fingers down, the classic way round",
         [&] { trackpad.swipe(SwipeDirection::down, 22, {.naturalScrolling = false}); }, fileName(6), fileName(25)},
        {"a flick up that coasts on", [&] { trackpad.swipe(SwipeDirection::up, 22, {.steps = 1, .momentumSteps = 3}); },
         fileName(8), fileName(27)},
        {"far past the top", [&] { trackpad.wheel(500); }, fileName(0), fileName(19)},
        {"far past the end", [&] { trackpad.wheel(-500); }, fileName(180), fileName(199)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.scroll();
        EXPECT_EQ(firstInView(), c.first);
        EXPECT_EQ(lastInView(), c.last);
    }
    // Over the sidebar beside the list, the wheel leaves the list alone.
    const auto list = layout().itemsFrame();
    mouse.moveTo(desktop.screens().toScreen(platform::AXPoint{list.minX() - 30, list.midY()}));
    trackpad.wheel(3);
    EXPECT_EQ(firstInView(), fileName(180));
    mouse.moveTo(listPoint(0.5));
    // A click lands on the file the person sees under the pointer, and a
    // drag from it carries that file.
    mouse.click(listPoint(1));
    EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / fileName(199)});
    mouse.press();
    mouse.moveTo({listPoint(1).x + 40, listPoint(1).y + 40}, 4);
    ASSERT_TRUE(desktop.isDragging());
    std::vector<std::string> dragged;
    for (const auto& url : desktop.draggedContents()->fileURLs()) {
        const auto parsed = platform::Url::parse(url);
        dragged.push_back(parsed ? parsed->fileSystemPath().value_or(url) : url);
    }
    EXPECT_EQ(dragged, std::vector<std::string>{(many / fileName(199)).string()});
    mouse.release();
}

TEST_F(LongFinderListTest, TheScrollerShowsWhereTheListIsAndMovesIt) {
    const auto knob = [&] { return desktop.screens().toScreen(*layout().scrollerKnobFrame()); };
    const auto track = desktop.screens().toScreen(*layout().scrollerTrackFrame());
    EXPECT_EQ(knob().maxY(), track.maxY()) << "at the top, the knob is at the top";

    // The knob dragged to the track's bottom shows the list's end.
    mouse.drag({knob().midX(), knob().midY()}, {knob().midX(), knob().midY() - track.height()});
    EXPECT_EQ(lastInView(), fileName(199));
    EXPECT_EQ(knob().minY(), track.minY());
    EXPECT_TRUE(desktop.finder().selection().empty()) << "the scroller selected an item";

    // A press on the track above the knob goes up a page: the row that was
    // at the top is still in view, at the bottom.
    ASSERT_EQ(firstInView(), fileName(180));
    mouse.click({track.midX(), track.maxY() - 2}, testing::MouseButton::right);
    EXPECT_EQ(firstInView(), fileName(180)) << "a secondary click on the track moved the list";
    mouse.click({track.midX(), track.maxY() - 2});
    EXPECT_EQ(firstInView(), fileName(162));
    EXPECT_EQ(layout().visibleItems().end, 182u);
    // Half way down the track, the knob goes half way down the list.
    mouse.drag({knob().midX(), knob().midY()}, {knob().midX(), track.midY()});
    EXPECT_EQ(firstInView(), fileName(90));
}

// The folder goes (another program removed it) while the person drags the
// window's scroller: the rest of the drag moves nothing.
TEST_F(LongFinderListTest, AFolderRemovedUnderADragOfItsScrollerEndsTheDragHarmlessly) {
    const auto knob = desktop.screens().toScreen(*layout().scrollerKnobFrame());
    mouse.moveTo({knob.midX(), knob.midY()});
    mouse.press();
    fs::remove_all(many);
    (void)FinderWindowLayout::of(*window);
    runUntilIdle();
    ASSERT_FALSE(FinderWindowLayout::of(*window)) << "the folder removed is still shown";
    mouse.moveTo({knob.midX(), knob.midY() - 60}, 4);
    mouse.release();
    EXPECT_EQ(window->listScrollOffset(), 0);
}

// However short the window, the scroller's knob stays in its track, centred
// across it and long enough to take: its least length where the rows shown
// are few against all of them, the whole track where the list is shorter
// than that, where a drag on a knob that cannot travel leaves the list be.
TEST_F(LongFinderListTest, TheKnobStaysLongEnoughToTakeHoweverShortTheList) {
    struct Case {
        const char* name;
        double listHeight;
        double knobLength;
        double offsetAfterDrag;  // the knob dragged 5 points down
    } cases[] = {
        {"five rows of 200", 110, FinderWindowLayout::minimumKnobLength, 5 * (200 * 22.0 - 110) / (110 - 20)},
        {"a list shorter than the knob", 15, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->setListScrollOffset(0);
        const auto frame = window->axFrame();
        window->setFrame({frame.minX(), frame.minY(), frame.width(), window->titleBarFrame().height() + c.listHeight});
        ASSERT_EQ(layout().itemsFrame().height(), c.listHeight);
        const auto track = layout().scrollerTrackFrame();
        const auto knob = layout().scrollerKnobFrame();
        ASSERT_TRUE(track && knob);
        EXPECT_EQ(knob->height(), c.knobLength);
        EXPECT_GT(knob->minX(), track->minX());
        EXPECT_EQ(knob->minX() - track->minX(), track->maxX() - knob->maxX()) << "the knob is off its track's middle";
        const auto grip = desktop.screens().toScreen(platform::AXPoint{knob->midX(), knob->midY()});
        mouse.drag(grip, {grip.x, grip.y - 5});
        EXPECT_NEAR(layout().scrollOffset(), c.offsetAfterDrag, 1e-6);
        EXPECT_TRUE(desktop.finder().selection().empty()) << "the drag selected an item";
    }
}

TEST_F(LongFinderListTest, KeysMoveTheSelectionIntoViewAndPageTheList) {
    struct Case {
        const char* name;
        std::uint16_t key;
        std::optional<std::string> selected;  // none: as it was
        std::string first, last;
    } cases[] = {
        {"Down with nothing selected", platform::KeyCode::downArrow, fileName(0), fileName(0), fileName(19)},
        {"End", platform::KeyCode::end, std::nullopt, fileName(180), fileName(199)},
        {"Down brings the selection back into view", platform::KeyCode::downArrow, fileName(1), fileName(1),
         fileName(20)},
        {"Page Down", platform::KeyCode::pageDown, std::nullopt, fileName(19), fileName(38)},
        {"Up", platform::KeyCode::upArrow, fileName(0), fileName(0), fileName(19)},
        {"Up at the first file", platform::KeyCode::upArrow, fileName(0), fileName(0), fileName(19)},
        {"Page Down again", platform::KeyCode::pageDown, std::nullopt, fileName(18), fileName(37)},
        {"Page Up", platform::KeyCode::pageUp, std::nullopt, fileName(0), fileName(19)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = desktop.finder().selection();
        keyboard.press(c.key);
        if (c.selected) {
            EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / *c.selected});
        } else {
            EXPECT_EQ(desktop.finder().selection(), before);
        }
        EXPECT_EQ(firstInView(), c.first);
        EXPECT_EQ(lastInView(), c.last);
    }
    // Home goes back to the very top from anywhere: the first row shows whole.
    keyboard.press(platform::KeyCode::end);
    keyboard.press(platform::KeyCode::home);
    EXPECT_EQ(layout().scrollOffset(), 0);
    // Down from the row at the bottom edge scrolls the next one in.
    mouse.click(listPoint(0.97));
    ASSERT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / fileName(18)});
    keyboard.press(platform::KeyCode::downArrow);
    keyboard.press(platform::KeyCode::downArrow);
    EXPECT_EQ(lastInView(), fileName(20));
    // Down within the view moves the selection, not the list.
    keyboard.press(platform::KeyCode::end);
    mouse.click(rowPoint(fileName(185)));
    keyboard.press(platform::KeyCode::downArrow);
    ASSERT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / fileName(186)});
    EXPECT_EQ(firstInView(), fileName(180));
    EXPECT_EQ(lastInView(), fileName(199));
    // Down reaches the last file, and stays on it.
    keyboard.press(platform::KeyCode::end);
    mouse.click(rowPoint(fileName(198)));
    for (int press = 0; press < 2; ++press) {
        keyboard.press(platform::KeyCode::downArrow);
        EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / fileName(199)}) << "press " << press;
    }
}

TEST_F(LongFinderListTest, AnotherFolderStartsAtTheTop) {
    trackpad.wheel(-50);
    ASSERT_NE(firstInView(), fileName(0));
    // Home from the sidebar, where everything fits, and back down.
    const auto home = layout().sidebarRowFrame(0);
    mouse.click(desktop.screens().toScreen(platform::AXPoint{home.midX(), home.midY()}));
    ASSERT_EQ(window->title(), this->home().filename().string());
    (void)setup.finderItem(*window, "Many");
    EXPECT_FALSE(layout().scrollerTrackFrame()) << "two items fit: no scroller";
    EXPECT_FALSE(layout().scrollerKnobFrame());
    mouse.doubleClick(setup.finderItem(*window, "Many"));
    ASSERT_EQ(window->title(), "Many");
    runUntilIdle();
    EXPECT_EQ(firstInView(), fileName(0));
}

// Files taken away from the end of a list scrolled to its end: the list
// shows its last rows, not the empty space where the others were, and a
// click lands on the file seen.
TEST_F(LongFinderListTest, AListThatShrankBelowWhereItWasScrolledShowsItsLastRows) {
    trackpad.wheel(-500);
    ASSERT_EQ(lastInView(), fileName(199));
    for (int i = 30; i < 200; ++i) fs::remove(many / fileName(i));
    (void)FinderWindowLayout::of(*window);
    runUntilIdle();
    ASSERT_EQ(layout().items().size(), 30u);
    EXPECT_EQ(lastInView(), fileName(29));
    EXPECT_EQ(firstInView(), fileName(10));
    mouse.click(listPoint(1));
    EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / fileName(29)});
}

// With several files selected, Down goes on from the last of them and Up
// from the first, as a person's Finder does.
TEST_F(LongFinderListTest, ArrowsGoOnFromTheEndsOfASelectionOfSeveral) {
    struct Case {
        const char* name;
        std::uint16_t key;
        std::string selected;
    } cases[] = {
        {"Down", platform::KeyCode::downArrow, fileName(8)},
        {"Up", platform::KeyCode::upArrow, fileName(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.click(rowPoint(fileName(3)));
        mouse.modifiers = platform::ModifierFlags{platform::ModifierFlags::command};
        mouse.click(rowPoint(fileName(7)));
        mouse.modifiers = {};
        ASSERT_EQ(desktop.finder().selection().size(), 2u);
        keyboard.press(c.key);
        EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / c.selected});
    }
}

// Keys held with Command, Control or Option are the menus' and other
// programs', not the list's; and arrows in a folder with nothing in it move
// nothing.
TEST_F(LongFinderListTest, KeysWithCommandsHeldAndArrowsInAnEmptyFolderLeaveTheListBe) {
    mouse.click(rowPoint(fileName(3)));
    for (const auto held : {platform::ModifierFlags::command, platform::ModifierFlags::control,
                            platform::ModifierFlags::option}) {
        SCOPED_TRACE(held);
        for (const auto key : {platform::KeyCode::downArrow, platform::KeyCode::end, platform::KeyCode::pageDown}) {
            keyboard.press(key, {}, platform::ModifierFlags{held});
            EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{many / fileName(3)});
            EXPECT_EQ(firstInView(), fileName(0));
        }
    }
    const fs::path empty = home() / "Empty";
    fs::create_directories(empty);
    window->setDocument(empty.string());
    (void)FinderWindowLayout::of(*window);
    runUntilIdle();
    ASSERT_TRUE(FinderWindowLayout::of(*window));
    ASSERT_EQ(FinderWindowLayout::of(*window)->items().size(), 0u);
    for (const auto key : {platform::KeyCode::downArrow, platform::KeyCode::upArrow}) {
        keyboard.press(key);
        for (const auto& selected : desktop.finder().selection()) EXPECT_NE(selected.parent_path(), empty);
        EXPECT_EQ(window->listScrollOffset(), 0);
    }
}

// Another application's window on the same folder is no Finder list: the
// wheel and keys there leave its rows and Finder's selection alone.
TEST_F(LongFinderListTest, AnotherApplicationsWindowOnTheFolderIsNoFinderList) {
    auto other = setup.addFrontWindow({.bundleIdentifier = "com.example.viewer", .name = "Viewer"},
                                      {.title = "Many", .frame = {100, 100, 700, 450}, .document = many.string()});
    ASSERT_TRUE(other);
    trackpad.wheel(-3);
    keyboard.press(platform::KeyCode::downArrow);
    EXPECT_EQ(other->listScrollOffset(), 0);
    EXPECT_TRUE(desktop.finder().selection().empty());
}

}  // namespace
}  // namespace tallowmere::testing
