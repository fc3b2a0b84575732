// A window in full screen as a person sees and leaves it: it fills its
// screen without the menu bar, the status items and the Dock; the pointer
// against the bottom edge brings the Dock alone; the pointer at the top
// brings them all back with the window's title bar, whose
// full-screen button, like Control-Command-F, takes it back to its frame.
// After each step the screen's kept picture is the one a fresh painter
// paints.
#include "platform/ui/full_screen_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/desktop/dock.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_layers.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_frame_controls.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

using Button = WindowFrameControls::Button;

class FullScreenPresentationTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        desktop.screens().setDock({.edge = DockEdge::bottom, .size = 64});
        (void)setup.addApplication({.bundleIdentifier = "com.example.player", .name = "Player"});
        item = StatusBar::shared().statusItem(32);
        item->button()->setTitle("S");
        window = Window::make(ScreenRect{200, 200, 600, 400},
                              WindowStyleMask{WindowStyleMask::titled | WindowStyleMask::closable |
                                              WindowStyleMask::miniaturizable | WindowStyleMask::resizable});
        auto content = View::make();
        content->mutableLayer().backgroundColor = Color::sRGB(0.2, 0.5, 0.3);
        window->setContentView(content);
        application.activate(true);
        window->makeKeyAndOrderFront();
        mouse.moveTo({700, 400});
    }

    // What the primary screen shows besides the windows.
    struct Shown {
        bool menuBar = false, dock = false, statusItem = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() {
        Shown result;
        for (const auto& layer : ScreenLayers::of(*desktop.screens().primaryScreen())) {
            result.menuBar |= layer.kind == ScreenLayer::Kind::menuBar;
            result.dock |= layer.kind == ScreenLayer::Kind::dock;
            result.statusItem |= layer.ownWindow == item->window();
        }
        return result;
    }

    std::shared_ptr<StatusItem> item;
    std::shared_ptr<Window> window;
};

// Walks one full-screen session through a table of steps, checking after each that full-screen
// state, frame, the bars, the Dock's click state, the title bar and the painted picture all match
// the step's row.
TEST_F(FullScreenPresentationTest, TheBarsAndTheTitleBarShowOnlyWhileThePointerIsAtTheTop) {
    const ScreenRect screen = desktop.screens().primaryScreen()->frame();
    const ScreenRect before = window->frame();
    // The revealed title bar sits directly under the menu bar at the top of the screen: with menu
    // bar height M and title bar height T it spans from maxY - M - T up to maxY - M, across the
    // whole screen width.
    const ScreenRect revealedBar{0, screen.maxY() - ScreenArrangement::menuBarHeight - Window::titleBarHeight,
                                 screen.width(), Window::titleBarHeight};
    // The default-built Shown has every flag false, so none expects no menu bar, no Dock and no
    // status item.
    const Shown all{true, true, true}, none{}, dockOnly{false, true, false};
    // A second application's window gives steps that bring another program to the front, where the
    // bars must show whatever the pointer does.
    auto other = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(other);
    auto otherWindow = other->addWindow({.title = "Notes", .frame = {900, 100, 400, 300}});
    // The panel belongs to this program and stays off screen until its step orders it front, after
    // which the bars must stay hidden.
    auto panel = Window::make<Panel>(ScreenRect{300, 300, 300, 200}, WindowStyleMask{WindowStyleMask::titled});

    // One row per user action: act performs it, and the rest is what must hold afterwards; a
    // titleBar of nullopt means no title bar is found for the window.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool fullScreen;
        Shown shows;
        std::optional<ScreenRect> titleBar;
    } steps[] = {
        {"the full-screen button pressed",
         [&] { mouse.click(WindowFrameControls::buttonCentre(before, Button::fullScreen)); }, true, none, std::nullopt},
        {"the pointer at the top", [&] { mouse.moveTo({700, screen.maxY() - 1}); }, true, all, revealedBar},
        {"down over the title bar", [&] { mouse.moveTo({700, revealedBar.minY() + 1}); }, true, all, revealedBar},
        {"down past it", [&] { mouse.moveTo({700, revealedBar.minY() - 1}); }, true, none, std::nullopt},
        {"onto the menu bar's lower edge", [&] { mouse.moveTo({700, revealedBar.maxY()}); }, true, all, revealedBar},
        {"at the bottom of the menu bar", [&] { mouse.moveTo({700, revealedBar.maxY() + 1}); }, true, all, revealedBar},
        {"another application's window in front, the pointer down into it",
         [&] {
             // Raising the other window first leaves all bars shown, so the move back into the
             // middle must not hide them while this program is not in front.
             otherWindow->raise();
             mouse.moveTo({700, 400});
         },
         true, all, std::nullopt},
        {"the window in front again, the pointer still down", [&] { window->orderFront(); }, true, none, std::nullopt},
        {"into the window", [&] { mouse.moveTo({700, 400}); }, true, none, std::nullopt},
        {"a panel of the program over it", [&] { panel->orderFront(); }, true, none, std::nullopt},
        {"another application's window in front", [&] { otherWindow->raise(); }, true, all, std::nullopt},
        {"the window in front again", [&] { window->orderFront(); }, true, none, std::nullopt},
        {"ordered out and in again", [&] {
             // Ordering out and back in must come back in full screen with nothing revealed.
             window->orderOut();
             window->orderFront();
         }, true, none, std::nullopt},
        {"the pointer against the bottom edge", [&] { mouse.moveTo({700, screen.minY()}); }, true, dockOnly,
         std::nullopt},
        {"up over the Dock", [&] { mouse.moveTo({700, screen.minY() + 60}); }, true, dockOnly, std::nullopt},
        {"up past it", [&] { mouse.moveTo({700, screen.minY() + 70}); }, true, none, std::nullopt},
        {"down near the edge without reaching it", [&] { mouse.moveTo({700, screen.minY() + 10}); }, true, none,
         std::nullopt},
        {"the pointer at the top again", [&] { mouse.moveTo({700, screen.maxY() - 1}); }, true, all, revealedBar},
        {"the full-screen button in the revealed title bar",
         [&] {
             // Moving to the bar first keeps it revealed up to the click; the click then lands on
             // the full-screen button inside the revealed bar, and the window returns to its frame
             // with its own title bar along that frame's top.
             mouse.moveTo({400, revealedBar.midY()});
             mouse.click(WindowFrameControls::buttonCentre(revealedBar, Button::fullScreen));
         },
         false, all, ScreenRect{before.minX(), before.maxY() - Window::titleBarHeight, before.width(), Window::titleBarHeight}},
    };
    // Made once before the loop and updated after each step, this painter keeps only what it
    // repaints as things change.
    const auto primary = desktop.screens().primaryScreen();
    auto made = ScreenPainter::make(primary, 1);
    ASSERT_TRUE(made);
    auto& painter = **made;
    // This first paint means every comparison in the loop checks an incremental repaint, not a
    // first full paint.
    painter.update();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(window->isFullScreen(), step.fullScreen);
        // In full screen the frame must equal the whole screen, including the area the menu bar
        // and Dock cover when shown; otherwise it is exactly the frame from before entering.
        EXPECT_EQ(window->frame(), step.fullScreen ? screen : before);
        const auto shows = shown();
        EXPECT_EQ(shows.menuBar, step.shows.menuBar);
        EXPECT_EQ(shows.dock, step.shows.dock);
        EXPECT_EQ(shows.statusItem, step.shows.statusItem);
        ASSERT_TRUE(desktop.dock().isHidden);
        // The Dock must be hidden exactly when the step expects it not shown, so it accepts clicks
        // only while visible.
        EXPECT_EQ(desktop.dock().isHidden(), !step.shows.dock) << "the Dock takes clicks as it shows";
        // Compares the optional directly, so both where the title bar is and whether one exists at
        // all are checked.
        EXPECT_EQ(WindowFrameControls::titleBar(*window), step.titleBar);
        painter.update();
        // A painter made fresh for each step paints the whole screen from scratch; equal bitmaps
        // mean the kept painter repainted every region the step changed.
        auto fresh = ScreenPainter::make(primary, 1);
        ASSERT_TRUE(fresh);
        (*fresh)->update();
        EXPECT_TRUE(painter.bitmap() == (*fresh)->bitmap()) << "what changed was not all repainted";
    }
}

// A menu opened from the revealed menu bar keeps the bar while the pointer
// goes down its rows, below where the bar alone would have gone; once the
// menu closes, the next move away hides it again.
TEST_F(FullScreenPresentationTest, AMenuOpenFromTheRevealedBarKeepsItShown) {
    // Six rows make the menu tall enough that its last row lies below the revealed title bar,
    // which the assertion further down requires.
    auto menu = Menu::make("S");
    for (const char* title : {"One", "Two", "Three", "Four", "Five", "Six"})
        menu->addItem(MenuItem::make(title, [](MenuItem&) {}));
    item->setMenu(menu);
    // Control-Command-F enters full screen from the keyboard, so the menu bar starts hidden.
    keyboard.press('f', ModifierFlags{ModifierFlags::command | ModifierFlags::control});
    ASSERT_TRUE(window->isFullScreen());
    // One point below the top edge reveals the bars, making the status item clickable.
    mouse.moveTo({700, desktop.screens().primaryScreen()->frame().maxY() - 1});
    ASSERT_TRUE(shown().statusItem);
    menuBar.click(*item);
    ASSERT_TRUE(menus.isOpen());
    // The tracker's layout gives the screen rectangles of the open menu's rows.
    const auto* layout = MenuTracker::shared().layoutOf(*menu);
    ASSERT_TRUE(layout);
    const ScreenPoint lastRow = layout->rows.back().frame.center();
    const auto bar = WindowFrameControls::titleBar(*window);
    ASSERT_TRUE(bar);
    // A last row below the title bar lies outside everything the bar alone would keep shown, so
    // staying shown there can only be due to the open menu.
    ASSERT_LT(lastRow.y, bar->minY()) << "the menu does not reach below the revealed title bar";

    mouse.moveTo(lastRow, 4);
    EXPECT_TRUE(menus.isOpen());
    EXPECT_TRUE(shown().menuBar) << "the bar went from under its own open menu";
    EXPECT_TRUE(shown().statusItem);

    // Once the menu is gone nothing holds the bar, so a single one-point move inside that same low
    // area must hide the menu bar and the status item.
    menus.dismiss();
    mouse.moveTo({lastRow.x, lastRow.y - 1});
    EXPECT_FALSE(shown().menuBar);
    EXPECT_FALSE(shown().statusItem);
}

// A revealed title bar shows the window's buttons as its own title bar does,
// and takes the presses on it: none reaches the views under it.
TEST_F(FullScreenPresentationTest, TheRevealedTitleBarLooksLikeTheWindowsOwnAndTakesItsPresses) {
    // Counts the mouse-downs that reach the content view under the title bar.
    int presses = 0;
    // A view whose only behaviour is to count the mouse-downs it receives through the shared
    // reference.
    class Counting : public View {
    public:
        explicit Counting(int& count) : View({}), count_(count) {}
        void mouseDown(const Event&) override { ++count_; }

    private:
        int& count_;
    };
    auto counting = std::shared_ptr<View>(new Counting(presses));
    // Filling the content view means any press inside the window that is not taken by the title
    // bar reaches this view.
    counting->setPlacement(Placement::filling());
    window->contentView()->addSubview(counting);
    // Draws the window as it draws itself into a canvas the size of bar, shifted by the bar's
    // origin so the bar's lower-left corner lands at the canvas origin, and returns the pixels.
    const auto own = [&](ScreenRect bar) {
        auto canvas = CairoCanvas::make(bar.size);
        canvas.value()->translate(-bar.minX(), -bar.minY());
        ScreenSnapshot::drawOwnWindow(**canvas, *window);
        return canvas.value()->bitmap();
    };
    // The close and full-screen buttons of a bar, clear of the frame's edges
    // (the minimise button is grey in full screen).
    const auto buttonsOf = [&](ScreenRect bar) {
        return std::pair{own({bar.minX() + 2, bar.minY(), 22, Window::titleBarHeight - 2}),
                         own({bar.minX() + 48, bar.minY(), 14, Window::titleBarHeight - 2})};
    };
    // Taken before entering full screen, from the window's own title bar on its frame, as the
    // reference for the revealed one.
    const auto buttons = buttonsOf(*WindowFrameControls::titleBar(*window));

    keyboard.press('f', ModifierFlags{ModifierFlags::command | ModifierFlags::control});
    ASSERT_TRUE(window->isFullScreen());
    // The test asserts a title bar exists right after this move, so this point must reveal it.
    mouse.moveTo({700, 899});
    const auto bar = WindowFrameControls::titleBar(*window);
    ASSERT_TRUE(bar);
    // Laying out first makes the snapshot reflect current view placement.
    window->contentView()->layoutSubtreeIfNeeded();
    EXPECT_TRUE(buttonsOf(*bar) == buttons)
        << "the revealed title bar does not show the window's buttons";
    EXPECT_FALSE(WindowFrameControls::isAvailable(*window, Button::miniaturize)) << "minimised out of full screen";

    // The bar's centre is away from its buttons, so the press must be taken by the bar without
    // triggering any button.
    mouse.click({bar->midX(), bar->midY()});
    EXPECT_EQ(presses, 0) << "a press on the title bar reached the content under it";
    // Moving into the window first hides the revealed bar, so this click at the same point lands
    // in the content and is counted once.
    mouse.moveTo({700, 400});
    mouse.click({700, 400});
    EXPECT_EQ(presses, 1);
}

// Runs key presses in sequence against the resizable window and the fixed one, then checks the
// trace counts and the ordering when entering full screen from behind another window.
TEST_F(FullScreenPresentationTest, TheWindowsKeysTakeItInAndOutOfFullScreenAndCloseIt) {
    const ScreenRect before = window->frame();
    // Titled only, with no close or resize style bits, so the keys must change neither its
    // full-screen state nor its visibility.
    auto fixed = Window::make(ScreenRect{100, 100, 300, 200}, WindowStyleMask{WindowStyleMask::titled});
    struct Case {
        const char* what;
        std::shared_ptr<Window> target;
        char key;
        std::uint64_t modifiers;
        // The expected full-screen and visible states after the key press; each case follows from
        // the state the previous cases left.
        bool fullScreen, visible;
    } cases[] = {
        {"Control-Command-F", window, 'f', ModifierFlags::command | ModifierFlags::control, true, true},
        {"Command-F with Option as well does nothing", window, 'f',
         ModifierFlags::command | ModifierFlags::control | ModifierFlags::option, true, true},
        {"Control-Command-F again", window, 'f', ModifierFlags::command | ModifierFlags::control, false, true},
        {"Control-Command-F on a window that cannot go full screen", fixed, 'f',
         ModifierFlags::command | ModifierFlags::control, false, true},
        {"Command-W on a window without a close button", fixed, 'w', ModifierFlags::command, false, true},
        {"Control-Command-F before Command-W", window, 'f', ModifierFlags::command | ModifierFlags::control, true,
         true},
        {"Command-Shift-W does nothing", window, 'w', ModifierFlags::command | ModifierFlags::shift, true, true},
        {"Command-W", window, 'w', ModifierFlags::command, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first makes its target key, so the press goes to that window and not to
        // whichever window the previous case left key.
        c.target->makeKeyAndOrderFront();
        keyboard.press(c.key, ModifierFlags{c.modifiers});
        EXPECT_EQ(c.target->isFullScreen(), c.fullScreen);
        EXPECT_EQ(c.target->isVisible(), c.visible);
    }
    EXPECT_EQ(window->frame(), before) << "closed in full screen, it is back at its frame";
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->frame(), before);
    // Counts the lines in the UI trace that contain the given text anywhere in them.
    const auto traced = [&](const std::string& what) {
        return std::count_if(uiTrace().begin(), uiTrace().end(),
                             [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    // Entered twice (the first Control-Command-F and the one before Command-W) and left twice
    // (Control-Command-F again, and closing with Command-W while in full screen).
    EXPECT_EQ(traced("window entered full screen"), 2);
    EXPECT_EQ(traced("window left full screen"), 2);

    // Behind another application's window, it comes in front as it fills the screen.
    auto other = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = {100, 100, 400, 300}});
    ASSERT_TRUE(other);
    // Toggled after the counts above, so it does not change them.
    window->toggleFullScreen();
    const auto shownWindows = desktop.windowServer().orderedWindows();
    // Takes the first normal-level window in the server's order, skipping windows at other levels
    // such as the menu bar or Dock; it must be this window.
    const auto front = std::find_if(shownWindows.begin(), shownWindows.end(),
                                    [](const auto& shownWindow) { return shownWindow->level() == WindowLevel::normal; });
    ASSERT_NE(front, shownWindows.end());
    EXPECT_EQ((*front)->windowNumber(), window->windowNumber()) << "the other application's window covers it";
}

}  // namespace
}  // namespace tallowmere::platform
