/*
 * Tests HorizontalPagingCoordinator on two pages that fill a host view in a shown window. Scroll
 * events over that window add up their horizontal movement; past 34 points the page turns,
 * onPageChanged reports the new index and the pages cross-fade through their alpha over about a
 * third of a second. A swipe's end phase or its momentum's end resets the sum. Paint tests use
 * counting swatches and a screen painter at scale 2 to show that a fade composes pictures made
 * once for each page instead of redrawing the pages.
 */
#include "mainwindow/horizontal_paging_coordinator.h"

#include <gtest/gtest.h>

#include "platform/gfx/canvas.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere {
namespace {

using platform::EventPhase;
using platform::ScreenRect;
using platform::View;
using platform::Window;
using testing::SwipeDirection;
using testing::SwipeOptions;

// A swatch that counts how often it is asked to draw.
class CountingSwatch : public View {
public:
    // The constructor is private, so views are made only through make, as shared pointers.
    static std::shared_ptr<CountingSwatch> make() { return std::shared_ptr<CountingSwatch>(new CountingSwatch()); }
    // Each call adds one to draws, so the tests can count how often a page's content was really
    // rendered.
    void draw(platform::Canvas& canvas, platform::Rect) override {
        ++draws;
        canvas.setFillColor(color);
        canvas.fillRect(bounds());
    }
    void setColor(platform::Color newColor) {
        // setNeedsDisplay marks the swatch dirty, so the next paint draws the new colour.
        color = newColor;
        setNeedsDisplay();
    }
    int draws = 0;
    platform::Color color = platform::Color::sRGB(0.1, 0.3, 0.9);

private:
    CountingSwatch() : View({40, 40, 200, 120}) {}
};

// Two pages in a shown window, the pointer over it.
class HorizontalPagingTest : public testing::DesktopTest {
protected:
    HorizontalPagingTest() {
        window->setContentView(host);
        window->orderFront();
        for (auto& page : pages) {
            // The pages fill the host and are laid out before install, so the coordinator starts
            // with pages sized to the host.
            page->setPlacement(platform::Placement::filling());
            host->addSubview(page);
        }
        host->layoutSubtreeIfNeeded();
        coordinator = HorizontalPagingCoordinator::install(host, pages);
        coordinator->onPageChanged = [this](int page) { changes.push_back(page); };
        // The pointer rests over the window, because the coordinator only counts scrolls aimed at
        // it.
        mouse.moveTo({300, 300});
    }

    // The fingers move by `dx` (right positive) in one event of a swipe in progress.
    void fingers(double dx, double dy = 0, bool natural = true) {
        // A changed phase with no momentum phase is a mid-swipe event, which adds to the sum
        // without closing the swipe.
        trackpad.scroll(dx, dy, EventPhase::changed, EventPhase::none, SwipeOptions{.naturalScrolling = natural});
    }
    // A page counts as shown whenever it is not hidden, even at alpha 0.
    bool shows(int index) const { return !pages[static_cast<std::size_t>(index)]->isHidden(); }

    std::shared_ptr<Window> window = Window::make(ScreenRect{100, 100, 600, 400}, platform::WindowStyleMask::titled);
    std::shared_ptr<View> host = View::make();
    std::vector<std::shared_ptr<View>> pages{View::make(), View::make()};
    std::shared_ptr<HorizontalPagingCoordinator> coordinator;
    std::vector<int> changes;

    // A swatch that counts its drawing on each page, and the screen painted
    // once at scale 2.
    void paintWithSwatches() {
        for (int i = 0; i < 2; ++i) pages[static_cast<std::size_t>(i)]->addSubview(swatches[i]);
        // The first update draws each swatch once, giving the baseline that the later draw counts
        // are compared with.
        auto made = platform::ScreenPainter::make(desktop.screens().primaryScreen(), 2);
        ASSERT_TRUE(made);
        screenPainter = std::move(*made);
        screenPainter->update();
    }
    std::shared_ptr<CountingSwatch> swatches[2] = {CountingSwatch::make(), CountingSwatch::make()};
    std::unique_ptr<platform::ScreenPainter> screenPainter;
};

TEST_F(HorizontalPagingTest, OnlyTheFirstPageShowsAtFirst) {
    EXPECT_TRUE(shows(0));
    EXPECT_FALSE(shows(1));
    EXPECT_EQ(pages[1]->alphaValue(), 0);
    EXPECT_EQ(coordinator->currentPage(), 0);
}

TEST_F(HorizontalPagingTest, ASwipeTurnsThePageOnlyPastThirtyFourPoints) {
    // Left movement is stored as a positive sum: after -34 the sum is 34, and the turn needs
    // strictly more.
    fingers(-34);
    EXPECT_EQ(coordinator->currentPage(), 0) << "exactly 34 points does nothing";
    EXPECT_EQ(coordinator->accumulatedScroll(), 34);
    // -0.5 brings the sum to 34.5, past the threshold: the page turns and the sum goes back to 0.
    fingers(-0.5);
    EXPECT_EQ(coordinator->currentPage(), 1);
    EXPECT_EQ(coordinator->accumulatedScroll(), 0);
    EXPECT_EQ(changes, std::vector<int>{1});

    // Turning back works the same way: 30 plus 4 reaches exactly 34, and one more point turns the
    // page back.
    fingers(30);
    fingers(4);
    EXPECT_EQ(coordinator->currentPage(), 1);
    fingers(1);
    EXPECT_EQ(coordinator->currentPage(), 0);
}

TEST_F(HorizontalPagingTest, TheSameFingerMovementTurnsTheSameWayWithEitherScrollingSetting) {
    for (bool natural : {true, false}) {
        SCOPED_TRACE(natural ? "natural scrolling" : "classic scrolling");
        // The two settings give events of opposite sign for the same finger movement, yet both
        // must turn the page the same way.
        trackpad.swipe(SwipeDirection::left, 60, SwipeOptions{.naturalScrolling = natural});
        EXPECT_EQ(coordinator->currentPage(), 1);
        trackpad.swipe(SwipeDirection::right, 60, SwipeOptions{.naturalScrolling = natural});
        EXPECT_EQ(coordinator->currentPage(), 0);
    }
}

TEST_F(HorizontalPagingTest, OnlyMostlyHorizontalScrollsCount) {
    // Scrolls whose vertical part equals or exceeds the horizontal one add nothing; at 19 against
    // 20 the horizontal part wins and is counted.
    fingers(-20, 20);
    fingers(-20, 25);
    EXPECT_EQ(coordinator->accumulatedScroll(), 0) << "a diagonal or vertical scroll is the page's own";
    fingers(-20, 19);
    EXPECT_EQ(coordinator->accumulatedScroll(), 20);
}

TEST_F(HorizontalPagingTest, ASlowSwipeThatEndsStartsTheNextOneFromZero) {
    // Each 30-point swipe ends with its end phase, which clears the sum, so two of them never add
    // up past 34.
    trackpad.swipe(SwipeDirection::left, 30);
    EXPECT_EQ(coordinator->accumulatedScroll(), 0);
    trackpad.swipe(SwipeDirection::left, 30);
    EXPECT_EQ(coordinator->currentPage(), 0);
    EXPECT_TRUE(changes.empty());

    // The momentum's own end closes a swipe too.
    fingers(-30);
    trackpad.scroll(-2, 0, EventPhase::none, EventPhase::ended);
    EXPECT_EQ(coordinator->accumulatedScroll(), 0);
}

TEST_F(HorizontalPagingTest, ASwipePastTheLastPageChangesNothing) {
    coordinator->showSecondPage();
    changes.clear();
    // On the last page a further left swipe only clears the sum; it turns nothing and reports
    // nothing.
    fingers(-40);
    EXPECT_EQ(coordinator->currentPage(), 1);
    EXPECT_EQ(coordinator->accumulatedScroll(), 0);
    EXPECT_TRUE(changes.empty());
    // With two pages, showThirdPage does nothing, and showSecondPage on the current page reports
    // no change.
    coordinator->showThirdPage();
    coordinator->showSecondPage();
    EXPECT_TRUE(changes.empty()) << "no third page, and the second is current";
}

TEST_F(HorizontalPagingTest, ScrollsInAnotherWindowNeverTurnThePage) {
    auto other = Window::make(ScreenRect{800, 100, 300, 300}, platform::WindowStyleMask::titled);
    other->setContentView(View::make());
    other->orderFront();
    // The pointer over the other window sends the scroll there, so the coordinator neither turns
    // nor adds up.
    mouse.moveTo({900, 200});
    trackpad.swipe(SwipeDirection::left, 80);
    EXPECT_EQ(coordinator->currentPage(), 0);
    EXPECT_EQ(coordinator->accumulatedScroll(), 0);
}

TEST_F(HorizontalPagingTest, PagesCrossFadeOverAThirdOfASecond) {
    coordinator->showSecondPage();
    // At the start of a fade both pages are shown; at 0.37 seconds it is over and the page that
    // left is hidden.
    EXPECT_TRUE(shows(0));
    EXPECT_TRUE(shows(1));
    advance(0.17);
    EXPECT_GT(pages[1]->alphaValue(), 0);
    EXPECT_LT(pages[1]->alphaValue(), 1);
    advance(0.2);
    EXPECT_EQ(pages[1]->alphaValue(), 1);
    EXPECT_EQ(pages[0]->alphaValue(), 0);
    EXPECT_FALSE(shows(0));
}

TEST_F(HorizontalPagingTest, TurningBackDuringAFadeKeepsTheCurrentPageVisible) {
    coordinator->showSecondPage();
    advance(0.1);
    // Reversing after 0.1 seconds ends with the first page shown at full alpha and the second
    // hidden.
    coordinator->showFirstPage();
    advance(1);
    EXPECT_TRUE(shows(0));
    EXPECT_EQ(pages[0]->alphaValue(), 1);
    EXPECT_FALSE(shows(1));
}

TEST_F(HorizontalPagingTest, ASecondCoordinatorOnTheHostReplacesTheFirst) {
    const auto monitors = platform::EventMonitors::shared().localMonitorCount();
    std::weak_ptr<HorizontalPagingCoordinator> first = coordinator;
    // Only the host still holds the first coordinator here, so first expiring shows that install
    // released it, and the unchanged monitor count shows that its event monitor went with it.
    coordinator.reset();
    auto second = HorizontalPagingCoordinator::install(host, pages);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), monitors);
    EXPECT_EQ(HorizontalPagingCoordinator::installedOn(*host), second);

    trackpad.swipe(SwipeDirection::left, 80);
    EXPECT_EQ(second->currentPage(), 1);
    // onPageChanged was set on the first coordinator only, so an empty list shows the first no
    // longer turns pages.
    EXPECT_TRUE(changes.empty()) << "the first coordinator no longer turns pages";
}

// A fade changes only the pages' alpha: their content is drawn once for
// all its frames, yet a change in a page during the fade shows at once.
TEST_F(HorizontalPagingTest, AFadeDrawsThePagesOnceAndShowsTheirChanges) {
    ASSERT_NO_FATAL_FAILURE(paintWithSwatches());
    auto& painter = *screenPainter;
    const int drawnBefore = swatches[0]->draws;

    coordinator->showSecondPage();
    // Six frames at 60 per second are 0.1 seconds, still inside the fade; meanwhile the first page
    // is drawn once more, into its picture, and the second once.
    for (int frame = 0; frame < 6; ++frame) {
        advance(1.0 / 60);
        painter.update();
    }
    ASSERT_LT(pages[1]->alphaValue(), 1) << "the fade is still running";
    EXPECT_EQ(swatches[0]->draws, drawnBefore + 1);
    EXPECT_EQ(swatches[1]->draws, 1);

    swatches[0]->setColor(platform::Color::sRGB(0.9, 0.5, 0.1));
    advance(1.0 / 60);
    painter.update();
    // A fresh painter draws everything from scratch, so matching its bitmap proves the new colour
    // was shown during the fade.
    auto fresh = platform::ScreenPainter::make(desktop.screens().primaryScreen(), 2);
    ASSERT_TRUE(fresh);
    (*fresh)->update();
    EXPECT_TRUE(painter.bitmap() == (*fresh)->bitmap()) << "the first page still shows its old colour";
}

// Where the screen is shown, the flip has both pages' pictures made at once,
// in a frame that looks as before, so the fade's first frame only composes
// them.
TEST_F(HorizontalPagingTest, AFlipHasThePicturesOfBothPagesMadeBeforeItsFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(paintWithSwatches());
    auto& painter = *screenPainter;
    const auto before = painter.bitmap();
    const int drawnBefore = swatches[0]->draws;
    // What the viewer does when a window asks to be displayed now.
    int framesAsked = 0;
    const auto observer = context().notificationCenter().addObserver(
        Window::displayRequestNotification, window.get(), [&](const platform::Notification&) {
            ++framesAsked;
            painter.update();
        });

    coordinator->showSecondPage();
    // Exactly one frame was asked for, inside showSecondPage, before any time passed.
    EXPECT_EQ(framesAsked, 1);
    EXPECT_EQ(swatches[0]->draws, drawnBefore + 1) << "the page going was drawn into its picture";
    EXPECT_EQ(swatches[1]->draws, 1) << "the page coming was drawn into its picture";
    EXPECT_TRUE(painter.bitmap() == before) << "the frame that made them looks as before";
    EXPECT_EQ(pages[1]->alphaValue(), 0) << "the fade has not begun";

    advance(1.0 / 60);
    // The fade's first frame adds no draws, so it only composed the two pictures.
    painter.update();
    EXPECT_EQ(swatches[0]->draws, drawnBefore + 1);
    EXPECT_EQ(swatches[1]->draws, 1) << "the fade's first frame only composed the pictures";
    // The observer captures locals by reference, so it is removed before they go out of scope.
    context().notificationCenter().removeObserver(observer);
}

}  // namespace
}  // namespace tallowmere
