// The screen's kept picture, brought up to date by repainting only what
// changed: after each thing a person does or sees happen, the picture is
// the one a fresh painter paints of the same screen, and no more than the
// change was repainted.
#include "platform/ui/screen_painter.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/gfx/attributed_string.h"
#include "platform/system/paths.h"
#include "platform/system/unique_fd.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_layers.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/kept_pictures.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class ScreenPainterTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        fs::create_directories(folder / "Inner");
        for (const char* name : {"a.txt", "b.txt", "c.txt", "Inner/inner.txt"}) std::ofstream(folder / name) << name;
        desktop.screens().setDock({.edge = DockEdge::bottom, .size = 64});
        auto finderApp = setup.addApplication({.bundleIdentifier = "com.apple.finder", .name = "Finder"});
        ASSERT_TRUE(finderApp);
        finder = finderApp->addWindow({.title = "Work", .frame = {60, 120, 620, 420}, .document = folder.string()});
        editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = {640, 200, 560, 380}});
        ASSERT_TRUE(finder && editor);
        editorText = editor->addElement({.role = AXRole::textArea,
                                         .frame = {10, 40, 540, 320},
                                         .value = std::string("Notes to keep."),
                                         .selectedRange = AXRange{0, 5},
                                         .editable = true});
        editorStatus = editor->addElement({.role = AXRole::staticText,
                                           .frame = {10, 364, 300, 14},
                                           .value = std::string("14 words")});

        own = Window::make(ScreenRect{420, 90, 360, 220}, WindowStyleMask::titled);
        own->setTitle("Settings");
        auto content = View::make();
        content->mutableLayer().backgroundColor = Color::sRGB(0.95, 0.95, 0.96);
        label = Label::make("Ready");
        label->setFrame({20, 20, 200, 24});
        content->addSubview(label);
        // A card whose shadow a screen's edge can cut.
        auto card = View::make({240, 60, 100, 100});
        card->mutableLayer().backgroundColor = Color::white();
        card->mutableLayer().shadow = Shadow{{0, -3}, 8, Color::black().withAlphaComponent(0.3)};
        content->addSubview(card);
        own->setContentView(content);
        own->orderFront();

        // A label two views down, in a rounded, bordered group, in a window
        // of its own: a painter passes over branches where nothing
        // changed, and a repaint inside the border leaves the border be.
        panel = Window::make(ScreenRect{60, 100, 240, 150}, WindowStyleMask::titled);
        group = View::make({20, 10, 200, 100});
        group->mutableLayer().borderWidth = 2;
        group->mutableLayer().cornerRadius = 8;
        group->mutableLayer().borderColor = Color::system(SystemColor::separator);
        auto inner = View::make({10, 10, 180, 80});
        nestedLabel = Label::make("Copied 3 files");
        nestedLabel->setFrame({10, 30, 160, 24});
        inner->addSubview(nestedLabel);
        group->addSubview(inner);
        auto panelContent = View::make();
        panelContent->addSubview(group);
        panel->setContentView(panelContent);
        panel->orderFront();
    }

    ScreenPoint itemPoint(const std::string& name) { return setup.finderItem(*finder, name); }

    // Opens a menu of two rows with its bottom-left corner at `corner`.
    void openShortMenu(ScreenPoint corner) {
        menu = Menu::make("Short");
        for (const char* title : {"Undo", "Redo"}) menu->addItem(MenuItem::make(title, [](MenuItem&) {}));
        menu->popUp(nullptr, corner);
        const auto* layout = MenuTracker::shared().layoutOf(*menu);
        ASSERT_TRUE(layout);
        const double height = layout->frame.height();
        menus.dismiss();
        menu->popUp(nullptr, ScreenPoint{corner.x, corner.y + height});
        layout = MenuTracker::shared().layoutOf(*menu);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->frame.origin, corner);
    }
    // The menu's bottom edge `gap` points above `view`, whose top is then
    // in the menu's shadow.
    void openShortMenuAbove(const View& view, double gap) {
        ASSERT_LT(gap, 2 * ScreenLayers::menuShadow.blurRadius) << "out of the shadow's reach";
        const ScreenRect below = view.convertToScreen(view.bounds());
        openShortMenu({below.minX() + 10, below.maxY() + gap});
    }

    const fs::path folder = Paths::home() / "Work";
    std::shared_ptr<SimulatedWindow> finder, editor;
    std::shared_ptr<SimulatedElement> editorText;
    std::shared_ptr<SimulatedElement> editorStatus;  // a text with no selection
    std::shared_ptr<Window> own, panel;
    std::shared_ptr<Label> label;
    std::shared_ptr<View> group;
    std::shared_ptr<Label> nestedLabel;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<Label> menuLabel;
};

TEST_F(ScreenPainterTest, RepaintingWhatChangedGivesTheFreshPicture) {
    std::optional<AttributedString> styledTitle;
    const auto square = [](Color color) {
        return Image::withHandler(Size{12, 12}, [color](Canvas& canvas, Rect rect) {
            canvas.setFillColor(color);
            canvas.fillRect(rect);
            return true;
        });
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"a file made in Finder's folder by another program", [&] { std::ofstream(folder / "new.txt") << "new"; }},
        {"a file removed from it", [&] { fs::remove(folder / "a.txt"); }},
        {"Finder's window raised by a click on its title bar", [&] { mouse.click(mouse.titleBarPoint(*finder)); }},
        {"a Finder item selected by a click", [&] { mouse.click(itemPoint("b.txt")); }},
        {"a folder opened by a double click", [&] { mouse.doubleClick(itemPoint("Inner")); }},
        {"the editor brought back by a click in its text",
         [&] { mouse.click(desktop.screens().toScreen(AXPoint{editor->frame().midX(), editor->frame().midY()})); }},
        {"text typed in the editor", [&] { keyboard.type("Hi "); }},
        {"the editor's status line rewritten", [&] { editorStatus->setValue("15 words"); }},
        {"the editor dragged by its title bar", [&] { mouse.dragTitleBar(*editor, {900, 500}); }},
        {"the program's label changed", [&] { label->setStringValue("Saved"); }},
        {"the label faded", [&] { label->setAlphaValue(0.4); }},
        {"and shown whole again", [&] { label->setAlphaValue(1); }},
        {"a label two views down changed", [&] { nestedLabel->setStringValue("Copied 4 files"); }},
        {"the group's border recoloured",
         [&] { group->mutableLayer().borderColor = Color::system(SystemColor::red); }},
        {"that label moved out of the group", [&] { panel->contentView()->addSubview(nestedLabel); }},
        {"and back into it", [&] { group->subviews().front()->addSubview(nestedLabel); }},
        // A menu's shadow falls on the label: the menu lies just inside,
        // then just outside, what a change of the label repaints.
        {"a short menu opened just above the label", [&] { openShortMenuAbove(*label, 4); }},
        {"the label changed in the menu's shadow", [&] { label->setStringValue("Saved again"); }},
        {"the short menu closed", [&] { menus.dismiss(); }},
        {"a short menu opened a little higher", [&] { openShortMenuAbove(*label, 10); }},
        {"the label changed in the menu's shadow again", [&] { label->setStringValue("Saved"); }},
        {"the menu's first row retitled", [&] { menu->items()[0]->setTitle("Undo Typing"); }},
        {"that menu closed", [&] { menus.dismiss(); }},
        // One over the window's right edge, whose content is then repainted
        // whole: the menu's shadow is cut at the right edge of that repaint.
        {"a short menu opened over the window's right edge",
         [&] {
             const ScreenRect window = own->frame();
             openShortMenu({window.maxX() - 2, window.minY() + 60});
         }},
        {"the window's content repainted whole", [&] { own->contentView()->setNeedsDisplay(); }},
        {"the menu over the edge closed", [&] { menus.dismiss(); }},
        {"the program's window moved", [&] { own->setFrameOrigin(ScreenPoint{460, 140}); }},
        {"the program's window moved over the screen's right edge", [&] { own->setFrameOrigin(ScreenPoint{1120, 140}); }},
        {"and back", [&] { own->setFrameOrigin(ScreenPoint{460, 140}); }},
        {"a menu taller than the screen opened over the windows",
         [&] {
             menu = Menu::make("Actions");
             auto status = MenuItem::make("");
             menuLabel = Label::make("Idle");
             menuLabel->setFrame({20, 0, 160, 22});
             status->setView(menuLabel);
             menu->addItem(status);
             for (int i = 0; i < 60; ++i)
                 menu->addItem(MenuItem::make("Action " + std::to_string(i), [](MenuItem&) {}));
             menu->popUp(nullptr, ScreenPoint{600, 860});
         }},
        {"the view in its first row changed", [&] { menuLabel->setStringValue("Working"); }},
        {"a row's title styled",
         [&] {
             styledTitle = AttributedString("Action 2", {.foregroundColor = Color::system(SystemColor::label)});
             menu->items()[3]->setAttributedTitle(*styledTitle);
         }},
        // The same text in another colour: only its look changed.
        {"that title recoloured",
         [&] {
             styledTitle->setForegroundColor(*styledTitle->find("2"), Color::system(SystemColor::red));
             menu->items()[3]->setAttributedTitle(*styledTitle);
         }},
        {"a row retitled", [&] { menu->items()[5]->setTitle("Renamed action"); }},
        {"a row checked", [&] { menu->items()[6]->setState(MenuItemState::on); }},
        {"a row turned off", [&] { menu->items()[7]->setEnabled(false); }},
        {"a row given a key", [&] { menu->items()[8]->setKeyEquivalent("k"); }},
        {"a row given a picture", [&] { menu->items()[4]->setImage(square(Color::system(SystemColor::red))); }},
        // Another picture of the same size: only what it shows changed.
        {"that picture swapped for another", [&] { menu->items()[4]->setImage(square(Color::system(SystemColor::blue))); }},
        {"its highlight moved by the pointer",
         [&] {
             const auto* layout = MenuTracker::shared().layoutOf(*menu);
             ASSERT_TRUE(layout);
             mouse.moveTo(layout->rows[3].frame.center());
         }},
        {"the menu scrolled by the wheel", [&] { trackpad.wheel(-3); }},
        {"the menu closed by Escape", [&] { menus.dismiss(); }},
        {"a Finder item dragged",
         [&] {
             mouse.moveTo(itemPoint("inner.txt"));
             mouse.press();
             mouse.moveTo({300, 300}, 4);
         }},
        {"and dropped", [&] { mouse.release(); }},
        {"the program's window closed, uncovering the others", [&] { own->close(); }},
        {"an application started, into the Dock",
         [&] { setup.addApplication({.bundleIdentifier = "com.example.player", .name = "Player"}); }},
        {"another application's item put in the menu bar",
         [&] { desktop.statusArea().addOtherItem({"com.example.clock", "9:41", 40}); }},
        {"and taken away", [&] { desktop.statusArea().removeItems("com.example.clock"); }},
    };
    auto painters = testing::keptPictures();
    ASSERT_EQ(painters.size(), 2u);
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        runUntilIdle();
        // A frame that sees Finder's folder changed starts its read, which
        // ends before the next.
        (void)FinderWindowLayout::of(*finder);
        runUntilIdle();
        for (auto& painter : painters) {
            SCOPED_TRACE("at scale " + std::to_string(painter->scale()));
            const auto areas = painter->update();
            EXPECT_FALSE(areas.empty()) << "nothing was repainted";
            const long screen = long(1440 * painter->scale()) * long(900 * painter->scale());
            EXPECT_LT(testing::pixelsIn(areas), screen / 2) << "a change of one thing repainted most of the screen";
            EXPECT_EQ(testing::differingFromFresh(*painter), 0) << "what changed was not all repainted";
            EXPECT_TRUE(painter->update().empty()) << "a frame after nothing changed repainted";
        }
    }
}

// A grid of cells, each drawn in a colour of its own.
class CellsView final : public View {
public:
    static constexpr std::size_t count = 16;
    explicit CellsView(Rect frame) : View(frame) {}
    static Rect cell(std::size_t index) {
        return {double(index % 4) * 40 + 4, double(index / 4) * 40 + 4, 24, 24};
    }
    void draw(Canvas& canvas, Rect) override {
        for (std::size_t i = 0; i < count; ++i) {
            canvas.setFillColor(colors[i]);
            canvas.fillRect(cell(i));
        }
    }
    std::vector<Color> colors = std::vector<Color>(count, Color::white());
};

// More parts of one view marked between two frames than the view keeps
// apart (cells changed one by one): the nearest are joined, and the frame
// repaints every one of them.
TEST_F(ScreenPainterTest, ManyPartsOfAViewMarkedBetweenTwoFramesAreAllRepainted) {
    auto cells = std::make_shared<CellsView>(Rect{20, 50, 160, 160});
    own->contentView()->addSubview(cells);
    (void)FinderWindowLayout::of(*finder);  // Finder's folder read, so only the cells change
    runUntilIdle();
    auto painters = testing::keptPictures();
    ASSERT_EQ(painters.size(), 2u);
    for (auto& painter : painters) painter->update();
    // In an order that leaves the nearest ones apart the longest.
    for (const std::size_t i : {0, 15, 5, 10, 3, 12, 6, 9, 1, 14, 4, 11, 2, 13, 7, 8}) {
        cells->colors[i] = Color::sRGB(double(i) / CellsView::count, 0.4, 0.7);
        cells->setNeedsDisplayInRect(CellsView::cell(i));
    }
    runUntilIdle();
    for (auto& painter : painters) {
        SCOPED_TRACE("at scale " + std::to_string(painter->scale()));
        const auto areas = painter->update();
        EXPECT_LE(testing::pixelsIn(areas), long(160 * painter->scale()) * long(160 * painter->scale()))
            << "more than the view was repainted";
        EXPECT_EQ(testing::differingFromFresh(*painter), 0) << "a cell marked was not repainted";
    }
}

// The program's own status item grown: its window repaints, and the menu
// bar it sits on is not drawn again around it.
TEST_F(ScreenPainterTest, TheProgramsStatusItemGrownRepaintsOnlyItselfInTheBar) {
    auto item = StatusBar::shared().statusItem(32);
    item->button()->setTitle("S");
    runUntilIdle();
    auto painters = testing::keptPictures();
    item->setLength(40);
    runUntilIdle();
    const ScreenRect frame = item->window()->frame();
    for (auto& painter : painters) {
        SCOPED_TRACE("at scale " + std::to_string(painter->scale()));
        const double scale = painter->scale();
        const int bar = int(std::ceil(StatusBar::thickness * scale));
        long inBar = 0;
        for (const auto& area : painter->update()) {
            if (area.y < bar) inBar += long(area.width) * (std::min(area.y + area.height, bar) - area.y);
        }
        EXPECT_GT(inBar, 0) << "the item was not repainted";
        EXPECT_LE(inBar, long(std::ceil(frame.width() * scale)) * long(std::ceil(frame.height() * scale)))
            << "the bar was repainted around the item";
        EXPECT_EQ(testing::differingFromFresh(*painter), 0) << "what changed was not all repainted";
    }
}

// Moving the highlight in an open menu, by the pointer or the arrow keys,
// repaints the row it left and the row it reached, not the menu.
TEST_F(ScreenPainterTest, AMovedHighlightRepaintsTheTwoRowsItChanged) {
    menu = Menu::make("Rows");
    for (int i = 0; i < 12; ++i) menu->addItem(MenuItem::make("Row " + std::to_string(i), [](MenuItem&) {}));
    menu->popUp(nullptr, ScreenPoint{300, 700});
    const auto* layout = MenuTracker::shared().layoutOf(*menu);
    ASSERT_TRUE(layout);
    const auto rowCentre = [&](std::size_t row) { return layout->rows[row].frame.center(); };
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"the pointer onto the third row", [&] { mouse.moveTo(rowCentre(2)); }},
        {"on to the fourth", [&] { mouse.moveTo(rowCentre(3)); }},
        {"down by the arrow key", [&] { keyboard.press(KeyCode::downArrow); }},
        {"the pointer on to the last row", [&] { mouse.moveTo(rowCentre(11)); }},
    };
    auto painters = testing::keptPictures({2});
    ASSERT_EQ(painters.size(), 1u);
    const double rowHeight = layout->rows[1].frame.height();
    const long twoRows = long((layout->frame.width() + 2) * 2) * long((rowHeight + 6) * 2) * 2;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const long painted = testing::pixelsIn(painters[0]->update());
        EXPECT_GT(painted, 0);
        EXPECT_LE(painted, twoRows) << "more than the two rows was repainted";
        EXPECT_EQ(testing::differingFromFresh(*painters[0]), 0);
    }
    menus.dismiss();
}

// What changes under an opaque window that stayed as it was does not show:
// only what lies outside it is repainted. A window a person can see
// through hides nothing.
TEST_F(ScreenPainterTest, ChangesUnderAnOpaqueWindowAreRepaintedOnlyWhereTheyShow) {
    const ScreenRect editorFrame = editor->screenFrame();
    struct Case {
        const char* name;
        ScreenRect cover;  // the program's window, over the editor
        double alpha;
        double shownHeight;  // of the editor, above the window
    } cases[] = {
        {"all of it covered", editorFrame.insetBy(-10, -10), 1, 0},
        {"its lower half covered, across",
         {editorFrame.minX() - 10, editorFrame.minY() - 10, editorFrame.width() + 20, editorFrame.height() / 2 + 10}, 1,
         editorFrame.height() / 2},
        {"covered by a window it shows through", editorFrame.insetBy(-10, -10), 0.9, editorFrame.height()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        own->setFrame(c.cover);
        own->setAlphaValue(c.alpha);
        own->orderFront();
        auto painter = ScreenPainter::make(desktop.screens().primaryScreen(), 1);
        ASSERT_TRUE(painter);
        (*painter)->update();

        editorText->setValue("Rewritten while covered.");
        const long painted = testing::pixelsIn((*painter)->update());
        // Whole pixels outward from the part that shows.
        EXPECT_LE(painted, long(std::ceil(editorFrame.width()) + 1) * long(std::ceil(c.shownHeight) + 1));
        if (c.shownHeight > 0) {
            EXPECT_GT(painted, 0);
        }
        EXPECT_EQ(testing::differingFromFresh(**painter), 0);
    }
}

// An unchanged window on a folder reads the folder once: frames, pointer
// moves and clicks that change nothing there open it no more. The kernel
// counts its opens.
TEST_F(ScreenPainterTest, AFolderOnScreenIsReadOnlyWhenItChanged) {
    auto painter = ScreenPainter::make(desktop.screens().primaryScreen(), 1);
    ASSERT_TRUE(painter);
    // The first frame starts the folder's read, which ends on the main
    // queue's next turn.
    (*painter)->update();
    runUntilIdle();
    (*painter)->update();
    UniqueFd opens(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_TRUE(opens.isValid());
    ASSERT_GE(inotify_add_watch(opens.get(), folder.c_str(), IN_OPEN), 0);
    const auto folderOpens = [&] {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(opens.get(), buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The folder itself, not a file in it.
                count += event->len == 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    };

    for (int frame = 0; frame < 3; ++frame) {
        mouse.moveTo(itemPoint("c.txt"));
        (*painter)->update();
    }
    mouse.click(itemPoint("c.txt"));
    (*painter)->update();
    EXPECT_EQ(folderOpens(), 0) << "the folder was read again though nothing in it changed";

    std::ofstream(folder / "d.txt") << "d";
    (*painter)->update();
    runUntilIdle();
    EXPECT_GT(folderOpens(), 0) << "the folder was not read after it changed";
    mouse.click(itemPoint("d.txt"));
    EXPECT_EQ(desktop.finder().selection(), std::vector<fs::path>{folder / "d.txt"});
}

}  // namespace
}  // namespace tallowmere::platform
