/*
 * Tests a status strip that lays out an optional calendar slot and icon, traffic rates, an
 * optional VPN column and four media-player buttons. The tests check its leading width, hit
 * testing, click dispatch, accessibility list and timed press highlight. The fixture's strip
 * helper gives a leading section 87 points wide followed by a 76-point media zone. Every media
 * action the strip reports is appended to a vector in the fixture, and tests clear that vector
 * before each click they check. The highlight tests let time pass with advance between clicks.
 */
#include "menubar/network_traffic_status_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture.h"

namespace tallowmere {
namespace {

using platform::Point;

// Shared by every test here: strip() builds the view and the actions vector collects what its
// callback reports.
class NetworkTrafficStatusViewTest : public testing::TallowmereTest {
protected:
    // Traffic with a VPN column and the player buttons: the buttons start at 87.
    std::shared_ptr<NetworkTrafficStatusView> strip() {
        // The frame is 87 + 76 = 163 wide. The traffic-with-VPN section takes 87, as the first
        // test's table shows. The rest is four buttons of 19 points each, as the click cases show.
        // The calendar is off, so the rates start at x = 0.
        auto view = NetworkTrafficStatusView::make();
        view->showsCalendar = false;
        view->showsTraffic = true;
        view->vpnUploadValue = "1";
        view->vpnDownloadValue = "2";
        view->showsMediaControls = true;
        view->setFrame({0, 0, 87 + 76, 22});
        // The callback captures this, so it appends to the fixture's vector, in click order, for
        // as long as the fixture lives.
        view->onMediaAction = [this](MediaControlAction action) { actions.push_back(action); };
        return view;
    }

    std::vector<MediaControlAction> actions;
};

// Each slot adds its own width: calendar 24, icon 30, traffic 46. The VPN column adds 41 more (87
// − 46), but only alongside traffic, so VPN strings alone still give 0.
TEST_F(NetworkTrafficStatusViewTest, TheLeadingWidthFollowsWhatIsShown) {
    struct Case {
        const char* name;
        bool calendar, traffic, vpn, icon;
        double leading;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, 0},
        {"traffic", false, true, false, false, 46},
        {"traffic with VPN", false, true, true, false, 87},
        {"VPN strings without traffic", false, false, true, false, 0},
        {"calendar, icon and traffic", true, true, false, true, 24 + 30 + 46},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto view = NetworkTrafficStatusView::make();
        view->showsCalendar = testCase.calendar;
        view->showsTraffic = testCase.traffic;
        // Setting both strings, whatever their text, is what adds the VPN column in these cases.
        if (testCase.vpn) view->vpnUploadValue = view->vpnDownloadValue = "0";
        // The image draws nothing and only supplies a 24×24 size, yet its slot adds 30 to the
        // width.
        if (testCase.icon) view->statusIcon = platform::Image::withHandler({24, 24}, [](auto&, auto) { return true; });
        EXPECT_DOUBLE_EQ(view->leadingWidth(), testCase.leading);
    }
}

// With 19-point buttons the edges fall at 19, 38 and 57. So 18.9 is still previous, 38.5 is next
// and 75.9 is the last point inside openPlayer.
TEST_F(NetworkTrafficStatusViewTest, ClicksInTheMediaZoneChooseOneOfFourButtons) {
    struct Case {
        double x;  // from the start of the media zone
        MediaControlAction action;
    };
    const Case cases[] = {
        {0, MediaControlAction::previous},     {18.9, MediaControlAction::previous},
        {19, MediaControlAction::playPause},   {38.5, MediaControlAction::next},
        {57.5, MediaControlAction::openPlayer}, {75.9, MediaControlAction::openPlayer},
    };
    auto view = strip();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.x);
        actions.clear();
        // The y value 11 is the middle of the 22-tall strip, and x is shifted past the 87-point
        // leading section.
        const Point point{87 + testCase.x, 11};
        EXPECT_EQ(view->hitTest(point), view) << "the media zone takes the click";
        view->handleStatusClick(point);
        // A size of exactly 1 right after handleStatusClick shows that one click sends one action,
        // with no delay.
        ASSERT_EQ(actions.size(), 1u) << "the action is sent at once";
        EXPECT_EQ(actions[0], testCase.action);
    }
    actions.clear();
    // Both x values lie over the rates before 87, so the strip declines the click and
    // handleStatusClick sends nothing there either.
    for (const double x : {10.0, 86.9}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(view->hitTest({x, 11}), nullptr) << "over the rates the status item's button takes the click";
        view->handleStatusClick({x, 11});
    }
    EXPECT_TRUE(actions.empty());
    // x = 90 is 3 points into the first button, so only the flags decide the result. Hiding wins
    // even after the controls are turned back on.
    view->showsMediaControls = false;
    EXPECT_EQ(view->hitTest({90, 11}), nullptr);
    view->setHidden(true);
    view->showsMediaControls = true;
    EXPECT_EQ(view->hitTest({90, 11}), nullptr) << "a hidden strip takes nothing";
}

// What the views trace lists is where each button's click lands.
TEST_F(NetworkTrafficStatusViewTest, ThePlayerButtonsAreListedWhereTheirClicksChooseThem) {
    // Clicking the centre of each listed frame must pick the button listed at that position, in
    // the order previous, playPause, next, openPlayer.
    auto view = strip();
    const auto buttons = view->accessibilityElements();
    const MediaControlAction expected[] = {MediaControlAction::previous, MediaControlAction::playPause,
                                           MediaControlAction::next, MediaControlAction::openPlayer};
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i].identifier);
        actions.clear();
        const Point centre{buttons[i].frame.midX(), buttons[i].frame.midY()};
        ASSERT_EQ(view->hitTest(centre), view);
        view->handleStatusClick(centre);
        EXPECT_EQ(actions, std::vector<MediaControlAction>{expected[i]});
    }
    view->showsMediaControls = false;
    EXPECT_TRUE(view->accessibilityElements().empty()) << "hidden buttons are not listed";
}

// The first click lands 5 points into the zone, on button 0, and the second lands 40 points in, on
// button 2. At 0.17 s the first click's 0.16 s have passed, but its expiry leaves the second
// highlight alone. By 0.27 s the second click's own time (0.17 s) is over.
TEST_F(NetworkTrafficStatusViewTest, ALaterClickKeepsItsOwnHighlight) {
    auto view = strip();
    view->handleStatusClick({87 + 5, 11});
    EXPECT_EQ(view->pressedMediaControlIndex, 0);
    advance(0.1);
    view->handleStatusClick({87 + 40, 11});
    EXPECT_EQ(view->pressedMediaControlIndex, 2);
    advance(0.07);  // the first click's 0.16 s are over
    EXPECT_EQ(view->pressedMediaControlIndex, 2) << "the first expiry cleared the second highlight";
    advance(0.1);
    EXPECT_EQ(view->pressedMediaControlIndex, std::nullopt);
}

// With the calendar on, (5, 5) falls in its 24-point slot. The reported anchor is x 12, the middle
// of that slot, and y 0, its bottom edge, for a strip framed at the origin. No media action is
// sent.
TEST_F(NetworkTrafficStatusViewTest, TheCalendarSlotReportsItsBottomMiddle) {
    auto view = strip();
    view->showsCalendar = true;
    std::optional<platform::ScreenPoint> anchor;
    view->onCalendar = [&](platform::ScreenPoint point) { anchor = point; };
    EXPECT_EQ(view->hitTest({5, 5}), view);
    view->handleStatusClick({5, 5});
    ASSERT_TRUE(anchor);
    EXPECT_DOUBLE_EQ(anchor->x, 12);
    EXPECT_DOUBLE_EQ(anchor->y, 0);
    EXPECT_TRUE(actions.empty());
}

}  // namespace
}  // namespace tallowmere
