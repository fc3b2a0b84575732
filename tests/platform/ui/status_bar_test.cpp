/*
 * Tests the status bar: items are laid out leftward from the system items' edge in creation order,
 * and hidden, removed or resized items move the others. Each test makes items through the shared
 * bar, drives them with the fixture's menu bar, mouse and menu helpers, and reads back frames,
 * window info, trace lines or painted pixels. Frames use screen coordinates with y growing upward
 * on a 1440 by 900 primary screen, so the bar's items sit at its top. Later tests add other
 * applications' items from the desktop's status area and a second screen whose menu bar shows the
 * same items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_layers.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

class StatusBarTest : public testing::DesktopTest {
protected:
    // Every test goes through this one shared bar, so items made in one part of a test are still
    // laid out when the next part runs.
    StatusBar& bar() { return StatusBar::shared(); }
    // The right edge of the status area on the 1440-point screen.
    const double right = 1440 - StatusBar::systemItemsWidth;
    // Item frames start at this y, because screen y counts up from the bottom of the 900-point
    // screen.
    const double barBottom = 900 - StatusBar::thickness;
};

TEST_F(StatusBarTest, ItemsAreLaidOutRightToLeftInCreationOrder) {
    auto main = bar().statusItem(32);
    auto calendar = bar().statusItem(32);
    // Each new item goes left of the last one. A square-length item is 24 wide here, so the three
    // left edges are right-32, right-64 and right-88.
    auto square = bar().statusItem(StatusItem::squareLength);

    EXPECT_EQ(main->frame(), (ScreenRect{right - 32, barBottom, 32, 24}));
    EXPECT_EQ(calendar->frame(), (ScreenRect{right - 64, barBottom, 32, 24}));
    EXPECT_EQ(square->frame(), (ScreenRect{right - 88, barBottom, 24, 24}));
}

TEST_F(StatusBarTest, HiddenAndRemovedItemsTakeNoRoom) {
    auto first = bar().statusItem(32);
    auto activity = bar().statusItem(1);
    auto web = bar().statusItem(30);
    // The hidden item gets an empty frame and takes no room, so web's right edge sits directly
    // against first, at right-32.
    activity->setVisible(false);

    EXPECT_TRUE(activity->frame().isEmpty());
    EXPECT_EQ(web->frame().maxX(), right - 32);

    activity->setVisible(true);
    activity->setLength(120);
    // With first still 32 wide, the 120-point item spans from right-152 to right-32, and web moves
    // left to start at right-152.
    EXPECT_EQ(activity->frame(), (ScreenRect{right - 152, barBottom, 120, 24}));
    EXPECT_EQ(web->frame().maxX(), right - 152);

    bar().removeStatusItem(first);
    EXPECT_TRUE(first->frame().isEmpty());
    // Removing the rightmost item empties its frame and slides every later item right by 32, so
    // activity now ends at the right edge.
    EXPECT_EQ(activity->frame().maxX(), right);
}

TEST_F(StatusBarTest, VariableLengthFollowsTheButtonsContent) {
    auto item = bar().statusItem(StatusItem::variableLength);
    item->button()->setImage(Image::withHandler({18, 18}, [](Canvas&, Rect) { return true; }));
    const double withImage = item->frame().width();
    // A variable-length item is as wide as its content plus padding on each side: 18 + 2 × padding
    // for an 18-point image. A title added to it only makes it wider.
    EXPECT_EQ(withImage, 18 + 2 * StatusBarButton::horizontalPadding);
    item->button()->setTitle("12:30");
    EXPECT_GT(item->frame().width(), withImage);
}

TEST_F(StatusBarTest, ItemWindowIsListedAtTheStatusLevel) {
    auto item = bar().statusItem(32);
    auto info = desktop.windowServer().windowInfo(item->window()->windowNumber());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isOnScreen);
    EXPECT_EQ(info->layer, WindowLevel::status);
    // Window info uses top-left-origin coordinates, so the item's window has y 0 there instead of
    // barBottom.
    EXPECT_EQ(info->bounds, (AXRect{right - 32, 0, 32, 24}));
}

TEST_F(StatusBarTest, ClickSendsTheActionForTheEventsOfItsMask) {
    struct Case {
        const char* name;
        EventMask mask;
        int leftClicks;
        // Each case sends one left click and one right click. The expected counts say which of
        // those the mask lets through, and a left mouse down mask still counts the one left click.
        int rightClicks;
    } cases[] = {
        {"default: left mouse up", eventMask(EventType::leftMouseUp), 1, 0},
        {"left and right mouse up", eventMask(EventType::leftMouseUp) | eventMask(EventType::rightMouseUp), 1, 1},
        {"left mouse down", eventMask(EventType::leftMouseDown), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = bar().statusItem(32);
        int left = 0, right = 0;
        item->button()->sendActionOn(c.mask);
        item->button()->onAction = [&](Control&) {
            const auto* event = application.currentEvent();
            ASSERT_NE(event, nullptr);
            (event->buttonNumber == 1 ? right : left)++;
        };
        menuBar.click(*item);
        menuBar.rightClick(*item);
        EXPECT_EQ(left, c.leftClicks);
        EXPECT_EQ(right, c.rightClicks);
        // Removing the item keeps earlier cases' items from taking room to the left of the next
        // case's item.
        bar().removeStatusItem(item);
    }
}

// A view on the button that takes the clicks in its left half only.
class LeftHalfView final : public View {
public:
    explicit LeftHalfView(Rect frame) : View(frame) {}
    std::shared_ptr<View> hitTest(Point pointInSuperview) override {
        // The point is converted into this view's coordinates first. Points in the right half
        // return null, so the hit goes on to the button beneath.
        const Point point = convertFrom(pointInSuperview, superview().get());
        return point.x < bounds().midX() && bounds().contains(point) ? View::hitTest(pointInSuperview) : nullptr;
    }
    void mouseDown(const Event&) override { ++presses; }
    int presses = 0;
};

// A view on a button that fills its bounds with `color`, as a status item's
// own drawing (a traffic meter, a player's picture) does.
class SwatchView final : public View {
public:
    explicit SwatchView(Rect frame) : View(frame) {}
    void draw(Canvas& canvas, Rect) override {
        canvas.setFillColor(color);
        canvas.fillRect(bounds());
    }
    // The colour is read at each draw, so a change shows only after the view is marked for
    // display.
    Color color = Color::black();
};

TEST_F(StatusBarTest, ViewsOnTheButtonTakeTheClicksTheyAnswerForAndTheButtonTheRest) {
    auto item = bar().statusItem(80);
    int actions = 0;
    item->button()->onAction = [&](Control&) { ++actions; };
    auto view = std::make_shared<LeftHalfView>(Rect{0, 0, 80, StatusBar::thickness});
    item->button()->addSubview(view);
    const ScreenRect frame = item->frame();

    // The view is 80 wide, so minX + 10 falls in its left half and goes to the view. maxX − 10
    // lies at x 70, in the right half, and goes to the button's action.
    menuBar.clickAt({frame.minX() + 10, frame.midY()});
    EXPECT_EQ(view->presses, 1);
    EXPECT_EQ(actions, 0) << "the view's press is not the button's click";
    menuBar.clickAt({frame.maxX() - 10, frame.midY()});
    EXPECT_EQ(view->presses, 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(StatusBarTest, DisabledButtonSendsNothing) {
    auto item = bar().statusItem(32);
    int clicks = 0;
    item->button()->onAction = [&](Control&) { ++clicks; };
    item->button()->setEnabled(false);
    menuBar.click(*item);
    EXPECT_EQ(clicks, 0);
}

TEST_F(StatusBarTest, ItemWithAMenuOpensItBelowTheItem) {
    auto item = bar().statusItem(32);
    int actions = 0;
    item->button()->onAction = [&](Control&) { ++actions; };
    auto menu = Menu::make("Status");
    menu->addItem("Quit");
    item->setMenu(menu);

    menuBar.click(*item);
    ASSERT_TRUE(menus.isOpen());
    EXPECT_EQ(actions, 0);
    const auto* layout = MenuTracker::shared().layoutOf(*menu);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->frame.minX(), item->frame().minX());
    // Y grows upward, so the menu's top edge equals the item's bottom edge.
    EXPECT_EQ(layout->frame.maxY(), item->frame().minY());
}

TEST_F(StatusBarTest, ItemsAreTraced) {
    auto item = bar().statusItem(32);
    // Trace lines name the item by this autosave name.
    item->setAutosaveName("Tallowmere.MainIndependent");
    item->setVisible(false);
    bar().removeStatusItem(item);
    const auto& lines = uiTrace();
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("status item \"Tallowmere.MainIndependent\" hidden"));
    EXPECT_TRUE(has("status item \"Tallowmere.MainIndependent\" removed"));
}

}  // namespace
}  // namespace tallowmere::platform

namespace tallowmere::platform {
namespace {

// Other applications' items share the status area: a Command-drag moves any
// item, the program's windows follow, and what is pushed past the left end
// of the menu bar is neither drawn nor clickable.
TEST_F(StatusBarTest, OtherApplicationsItemsShareTheAreaAndMoveWithACommandDrag) {
    auto& area = desktop.statusArea();
    const int clock = area.addOtherItem({"com.example.clock", "9:41", 40});
    auto own = bar().statusItem(30);
    // The clock was there first and takes the rightmost 40 points. The new 30-point item goes left
    // of it, at right − 40 − 30 = right − 70.
    EXPECT_EQ(own->frame(), (ScreenRect{right - 70, barBottom, 30, 24})) << "a new item goes left of those there";
    EXPECT_EQ(area.frameOf(clock), (ScreenRect{right - 40, barBottom, 40, 24}));

    // The program's item dragged right of the clock, with Command held.
    mouse.modifiers = ModifierFlags{ModifierFlags::command};
    // Command is set only for this drag and cleared after it, so the clicks that follow are plain.
    // Dropping at right − 5 puts the item at the right edge and moves the clock to right − 30 − 40
    // = right − 70.
    mouse.drag(own->frame().center(), {right - 5, barBottom + 12});
    mouse.modifiers = {};
    EXPECT_EQ(own->frame(), (ScreenRect{right - 30, barBottom, 30, 24}));
    EXPECT_EQ(area.frameOf(clock), (ScreenRect{right - 70, barBottom, 40, 24}));
    EXPECT_EQ(area.clickCount(clock), 0) << "the drag was taken for a click";

    // A plain click reaches the other application's item, not the program.
    int actions = 0;
    own->button()->onAction = [&](Control&) { ++actions; };
    menuBar.clickAt(area.frameOf(clock).center());
    EXPECT_EQ(area.clickCount(clock), 1);
    menuBar.click(*own);
    EXPECT_EQ(actions, 1);

    // A very long item pushes the items to its left off the menu bar.
    auto wide = bar().statusItem(20);
    const int pushed = area.addOtherItem({"com.example.vpn", "VPN", 30});
    const ScreenPoint pushedAt = area.frameOf(pushed).center();
    // 5000 points is far wider than the 1440-point screen. The item added after wide lies left of
    // it and is pushed past the bar's left end.
    wide->setLength(5000);
    EXPECT_TRUE(area.frameOf(pushed).isEmpty());
    EXPECT_NE(area.itemAt(pushedAt), std::optional<int>(pushed)) << "the long item itself lies there now";
    menuBar.clickAt(pushedAt);
    EXPECT_EQ(area.clickCount(pushed), 0);
    EXPECT_FALSE(wide->frame().isEmpty()) << "the long item itself still starts in the menu bar";
    // An item made while the bar is overfull lies further left still, so it gets an empty frame
    // and its window is hidden.
    auto beyond = bar().statusItem(24);
    EXPECT_TRUE(beyond->frame().isEmpty());
    EXPECT_FALSE(beyond->window()->isVisible());
    // Shrinking wide back lets both pushed items return and show again.
    wide->setLength(20);
    EXPECT_FALSE(area.frameOf(pushed).isEmpty());
    EXPECT_TRUE(beyond->window()->isVisible());
}

// With a menu bar on every screen, every bar shows the status items where
// they stand from its right end; the items live in the bar of the screen
// last pressed on, so a press on a copy lands on the item itself.
TEST_F(StatusBarTest, EveryScreensMenuBarShowsTheItemsWhichFollowThePressedScreen) {
    // This screen lies above the primary, whose top is y 900. It spans x −240 to 1680, and its own
    // top is 900 + 1080 = 1980.
    setup.addScreen({.frame = {-240, 900, 1920, 1080}, .isBuiltIn = false});
    auto upper = desktop.screens().screenContaining({700, 1500});
    auto primary = desktop.screens().primaryScreen();
    ASSERT_TRUE(upper && upper != primary);
    auto& area = desktop.statusArea();
    const int clock = area.addOtherItem({"com.example.clock", "9:41", 40});
    auto own = bar().statusItem(30);
    own->button()->setTitle("S");
    int actions = 0;
    own->button()->onAction = [&](Control&) { ++actions; };
    const ScreenRect onPrimary = own->frame();
    // Items keep their distance from their bar's right end. The upper bar ends at 1680 instead of
    // 1440 and its top is at 1980 instead of 900, so the offset is (240, 1080).
    const ScreenRect onUpper = onPrimary.offsetBy(1680 - 1440, 1980 - 900);

    // Gives the activeBar flag of each menu-bar layer, primary screen first, then the upper one.
    const auto activeBars = [&] {
        std::vector<bool> active;
        for (const auto& screen : {primary, upper}) {
            for (const auto& layer : ScreenLayers::of(*screen))
                if (layer.kind == ScreenLayer::Kind::menuBar) active.push_back(layer.activeBar);
        }
        return active;
    };
    // This painter is kept across updates. painted() compares its updated bitmap with one from a
    // fresh painter, which shows when a change left part of the bar unrepainted.
    auto made = ScreenPainter::make(upper, 1);
    ASSERT_TRUE(made);
    auto& painter = **made;
    const auto painted = [&] {
        painter.update();
        auto fresh = ScreenPainter::make(upper, 1);
        EXPECT_TRUE(fresh && ((*fresh)->update(), painter.bitmap() == (*fresh)->bitmap()))
            << "what changed in the upper bar was not all repainted";
        return painter.bitmap();
    };
    // The upper bar's pixels where the program's item stands in it.
    const auto copyPixels = [&](const Bitmap& picture) {
        std::vector<Pixel> pixels;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x) pixels.push_back(picture.pixel(static_cast<int>(onUpper.minX() + 240) + x, y));
        return pixels;
    };

    EXPECT_EQ(activeBars(), (std::vector<bool>{true, false}));
    // Another application's item shows its text in the upper bar too: the
    // darkest pixel where it stands there, and beside the items.
    const auto darkest = [&](const Bitmap& picture, ScreenRect area) {
        int value = 255;
        // 1980 − y turns upward screen y into rows counted from the upper screen's top.
        for (double y = 1980 - area.maxY(); y < 1980 - area.minY(); ++y)
            for (double x = area.minX() + 240; x < area.maxX() + 240; ++x) {
                const Pixel p = picture.pixel(static_cast<int>(x), static_cast<int>(y));
                value = std::min(value, std::min<int>({p.red, p.green, p.blue}));
            }
        return value;
    };
    const ScreenRect clockOnUpper = area.frameOf(clock).offsetBy(1680 - 1440, 1980 - 900);
    EXPECT_LT(darkest(painted(), clockOnUpper), 100) << "the other application's item is not in the upper bar";
    // 400 points left of the clock there are no items, so even the darkest pixel stays light.
    EXPECT_GT(darkest(painted(), clockOnUpper.offsetBy(-400, 0)), 150);
    const auto withItem = copyPixels(painted());
    own->setVisible(false);
    EXPECT_NE(copyPixels(painted()), withItem) << "the upper bar does not show the item";
    own->setVisible(true);
    EXPECT_EQ(copyPixels(painted()), withItem);
    own->button()->setTitle("T");
    EXPECT_NE(copyPixels(painted()), withItem) << "the copy did not follow the item";
    // A view on the button that draws again, the button itself unchanged.
    auto swatch = std::make_shared<SwatchView>(Rect{20, 4, 8, 16});
    own->button()->addSubview(swatch);
    const auto withSwatch = copyPixels(painted());
    swatch->color = Color::sRGB(1, 0, 0);
    // Only the subview is marked for redraw. The copy in the upper bar must still follow it,
    // though the button itself is unchanged.
    swatch->setNeedsDisplay();
    EXPECT_NE(copyPixels(painted()), withSwatch) << "the copy did not follow a view on the item's button";
    swatch->removeFromSuperview();

    // A press on the upper bar's copy reaches the item and moves all items into that bar: own's
    // frame becomes onUpper, the clock's top becomes 1980, and the upper bar turns active.
    mouse.click(onUpper.center());
    EXPECT_EQ(actions, 1) << "the press on the copy missed the item";
    EXPECT_EQ(own->frame(), onUpper);
    EXPECT_EQ(area.frameOf(clock).maxY(), 1980);
    EXPECT_EQ(activeBars(), (std::vector<bool>{false, true}));
    (void)painted();

    // A press on the primary screen takes the items and the active bar back there.
    mouse.click({700, 400});
    EXPECT_EQ(own->frame(), onPrimary) << "a press on the primary screen takes the items back";
    EXPECT_EQ(activeBars(), (std::vector<bool>{true, false}));
    (void)painted();
}

}  // namespace
}  // namespace tallowmere::platform
