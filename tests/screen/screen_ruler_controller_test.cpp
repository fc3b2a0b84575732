// Also writes a picture a person can look at, under the build folder:
//   renderings/screen/ruler.png   the ruler with two runs
#include "screen/screen_ruler_controller.h"

#include <filesystem>

#include "platform/desktop/pasteboard.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/screen_snapshot.h"
#include "screen/screen_ruler_view.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {
namespace {

namespace KeyCode = platform::KeyCode;
using platform::Pasteboard;
using platform::ScreenPoint;

// The ruler on the built-in screen (scale 2), driven by mouse and keyboard.
class ScreenRulerTest : public DesktopTest {
protected:
    // All helpers reach the ruler through this shared controller. A ruler left open by one step of
    // a test is therefore still open for the next step.
    ScreenRulerController& ruler() { return ScreenRulerController::shared(); }
    ScreenRulerView& view() { return *ruler().view(); }
    // showFromMenu toggles the ruler, as the first test shows. Calling open() while the ruler is
    // already up would close it, and the assertion would fail.
    void open() {
        ruler().showFromMenu();
        ASSERT_TRUE(ruler().isShowing());
    }
    void returnKey() {
        // The key carries its "\r" text as well as its code. Running until idle lets the copy and
        // close it sets off finish before the pasteboard is checked.
        keyboard.press(KeyCode::returnKey, "\r");
        runUntilIdle();
    }
};

TEST_F(ScreenRulerTest, OpensOnTheScreenUnderThePointerAndClosesOnASecondCall) {
    // The added screen sits right of the 1440-wide built-in screen and spans x 1440 to 3360, so
    // the pointer at x 2000 lies on it.
    setup.addScreen({.frame = {1440, 0, 1920, 1080}, .backingScaleFactor = 1, .isBuiltIn = false});
    mouse.moveTo({2000, 500});
    open();
    auto panel = ruler().panel();
    EXPECT_EQ(panel->frame(), (platform::ScreenRect{1440, 0, 1920, 1080}));
    EXPECT_EQ(panel->level(), 1000);
    EXPECT_EQ(panel->collectionBehavior().rawValue, 273u);
    EXPECT_FALSE(panel->isKeyWindow()) << "the panel is not made key when it opens";
    // Opening adds exactly one local and one global event monitor.
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), 1u);
    EXPECT_EQ(platform::EventMonitors::shared().globalMonitorCount(), 1u);
    // A second showFromMenu closes the ruler instead of reopening it. It hides the same panel
    // fetched above and removes both monitors.
    ruler().showFromMenu();
    EXPECT_FALSE(ruler().isShowing());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), 0u);
    EXPECT_EQ(platform::EventMonitors::shared().globalMonitorCount(), 0u);
}

TEST_F(ScreenRulerTest, ReturnCopiesTheLastSegment) {
    struct Case {
        const char* name;
        std::function<void(MouseDriver&)> clicks;
        std::optional<std::string> copied;
    } cases[] = {
        {"three clicks copy the second segment",
         [](MouseDriver& m) {
             // The first segment runs 200 pt along x, then the second runs 150 pt down to (300,
             // 250). Return copies the last one, 150 pt, which is 300 px at scale 2.
             m.click({100, 100});
             m.click({300, 100});
             m.click({300, 250});
         },
         "150 pt / 300 px"},
        {"a double click starts a new run",
         [](MouseDriver& m) {
             m.click({100, 100});
             m.click({200, 100});
             // (203, 103) is about 4 pt from (200, 100), inside the 14 pt grab radius, so it adds
             // no point. The second click starts a new run, and (600, 600) opens that run alone,
             // so the 100 pt, 200 px segment stays the last one.
             m.doubleClick({203, 103});
             m.click({600, 600});
         },
         "100 pt / 200 px"},
        {"one point copies nothing", [](MouseDriver& m) { m.click({100, 100}); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pasteboard::general().setString("before");
        // open() works on each pass only because the previous case's Return closed the ruler;
        // otherwise the toggle would shut it.
        open();
        c.clicks(mouse);
        advance(1);  // the next case's clicks make no double click with these
        returnKey();
        EXPECT_EQ(Pasteboard::general().string(), c.copied.value_or("before"));
        EXPECT_FALSE(ruler().isShowing()) << "Return closes the ruler";
    }
}

TEST_F(ScreenRulerTest, LengthsAreLabelledInPointsAndPixels) {
    open();
    struct Case {
        double distance;
        const char* text;
    } cases[] = {{100, "100 pt / 200 px"}, {12.5, "12.5 pt / 25 px"}, {0, "0 pt / 0 px"}, {-1, "-"},
                 {std::numeric_limits<double>::infinity(), "-"}};
    // Pixels are points times the built-in scale of 2, so 12.5 pt reads as 25 px. A negative or
    // infinite length prints only a dash.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(view().formattedDistance(c.distance), c.text);
    }
    auto detached = ScreenRulerView::make({0, 0, 100, 100});
    EXPECT_EQ(detached->formattedDistance(12.5), "12.5 pt") << "no window, no pixels";
}

TEST_F(ScreenRulerTest, PointsAreGrabbedDraggedAndTakenBack) {
    open();
    mouse.click({100, 100});
    mouse.click({120, 100});
    // A one-second pause keeps the drag's press from pairing with the two clicks above into a
    // double click.
    advance(1);
    // The press at (110, 100) is 10 pt from both points. The drag toward (-50, 2000) is held to
    // the 1440 × 900 screen, which leaves point 0 at (0, 900).
    mouse.drag({110, 100}, {-50, 2000});
    ASSERT_EQ(view().points().size(), 2u) << "a click within 14 pt grabs instead of adding";
    EXPECT_EQ(view().points()[0], (platform::Point{0, 900})) << "the nearest, the lower index on a tie, held to the screen";
    EXPECT_EQ(view().points()[1], (platform::Point{120, 100}));

    advance(1);
    mouse.doubleClick({600, 600});  // its first click adds a point, its second starts a new run
    mouse.click({700, 600});
    ASSERT_EQ(view().points().size(), 4u);
    // There is one flag per point. (600, 600) joins the dragged pair, while (700, 600) comes after
    // the double click's second click and begins a new run.
    EXPECT_EQ(view().connectsToPrevious(), (std::vector<bool>{false, true, true, false}));
    // This adds a fifth point joined to (700, 600), so the saved picture shows a three-point run
    // and a two-point run.
    mouse.click({700, 300});
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "ruler.png").ok());

    struct Undo {
        const char* name;
        std::function<void()> act;
    } undos[] = {
        {"right click", [&] { mouse.click({900, 100}, MouseButton::right); }},
        {"Delete", [&] { keyboard.press(KeyCode::deleteKey); }},
        {"Forward Delete", [&] { keyboard.press(KeyCode::forwardDelete); }},
        {"Command-Z", [&] { keyboard.press('z', {platform::ModifierFlags::command}); }},
    };
    EXPECT_TRUE(ruler().panel()->isKeyWindow()) << "a click in the ruler gives it the keys";
    // The count starts at five, so the four undos below step it down to one.
    std::size_t expected = view().points().size();
    for (const auto& undo : undos) {
        SCOPED_TRACE(undo.name);
        undo.act();
        EXPECT_EQ(view().points().size(), --expected);
        EXPECT_FALSE(view().startsNewSegment());
    }
    EXPECT_EQ(view().connectsToPrevious().size(), view().points().size());
}

TEST_F(ScreenRulerTest, EscapeAndTheButtonsClose) {
    open();
    mouse.click({100, 100});
    // The click at the button's centre is taken by the button. The list ends empty, holding
    // neither the earlier point nor one for this click.
    auto clear = view().clearButtonRect();
    mouse.click({clear.midX(), clear.midY()});
    EXPECT_TRUE(view().points().empty());
    keyboard.press(KeyCode::escape, "\x1b");
    runUntilIdle();
    EXPECT_FALSE(ruler().isShowing());

    open();
    auto close = view().closeButtonRect();
    mouse.click({close.midX(), close.midY()});
    EXPECT_FALSE(ruler().isShowing());
}

TEST_F(ScreenRulerTest, AHiddenPanelGoesWithItsMonitorsBeforeANewOne) {
    open();
    auto first = ruler().panel();
    first->orderOut();
    // open() still asserts showing, so after a direct hide the controller must put up a new panel.
    open();
    EXPECT_NE(ruler().panel(), first);
    // There is still one monitor of each kind: the old panel's monitors went before the new ones
    // came.
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), 1u);
    EXPECT_EQ(platform::EventMonitors::shared().globalMonitorCount(), 1u);
}

}  // namespace
}  // namespace tallowmere::testing
