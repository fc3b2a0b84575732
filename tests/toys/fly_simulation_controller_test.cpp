/*
 * Tests how buddies move and how the shared FlySimulationController manages them. advanceBuddy
 * steps a single buddy through frames built by BuddyFrame::make from a time, an elapsed interval
 * and a pointer position. The controller's summon, dismiss, count and label calls keep their count
 * and on/off state in UserDefaults. ToyRandom is seeded with 42 before each test so random targets
 * repeat. Whole-run tests move the simulated mouse and advance the desktop clock, so the
 * controller's timer does the stepping.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/desktop/sound_output.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/window_style.h"
#include "support/desktop/desktop_fixture.h"
#include "toys/buddy_motion.h"
#include "toys/fly_simulation_controller.h"
#include "toys/squish_sound.h"
#include "toys/toy_random.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;
using platform::UserDefaults;

// Straight-line distance in points.
double distance(ScreenPoint a, ScreenPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

class BuddyTest : public DesktopTest {
protected:
    void SetUp() override { ToyRandom::shared().seed(42); }
    FlySimulationController& buddies() { return FlySimulationController::shared(); }
    UserDefaults& defaults() { return UserDefaults::standard(); }

    // One buddy, made by hand, centred at `at` and heading for `target`.
    std::shared_ptr<Fly> flyAt(ScreenPoint at, ScreenPoint target, int activity = 1) {
        auto fly = buddies().makeFly(0, 0, activity, 1.0);
        const auto frame = fly->window->frame();
        fly->window->setFrameOrigin({at.x - frame.width() / 2, at.y - frame.height() / 2});
        fly->target = target;
        return fly;
    }
    static ScreenPoint centre(const Fly& fly) { return fly.window->frame().center(); }
    // The pointer far from everything.
    static constexpr ScreenPoint farPointer{-5000, -5000};

    int giantsAlive() {
        return static_cast<int>(std::count_if(buddies().flies().begin(), buddies().flies().end(),
                                              [](const auto& fly) { return fly->isGiant; }));
    }
};

// A 0.5 s frame must move a buddy exactly as far as a 0.1 s frame does, so each step counts at
// most a tenth of a second.
TEST_F(BuddyTest, AStallMovesBuddiesAsATenthOfASecondDoes) {
    auto stalled = flyAt({300, 300}, {700, 300});
    auto steady = flyAt({300, 300}, {700, 300});
    advanceBuddy(*stalled, BuddyFrame::make(1000, 0.5, farPointer), ToyRandom::shared());
    advanceBuddy(*steady, BuddyFrame::make(1000, 0.1, farPointer), ToyRandom::shared());
    EXPECT_GT(centre(*steady).x, 300.0) << "the buddy should have moved at all";
    EXPECT_EQ(centre(*stalled), centre(*steady));
}

TEST_F(BuddyTest, TheLastStepLandsOnTheTarget) {
    auto fly = flyAt({300, 300}, {310, 300});
    // At 900 pt/s, 0.1 s would carry it 90 points, well past a target only 10 points away. The
    // step must stop on the target.
    fly->velocity = {900, 0};  // fast enough to pass the target in one frame
    advanceBuddy(*fly, BuddyFrame::make(1000, 0.1, farPointer), ToyRandom::shared());
    EXPECT_EQ(centre(*fly), (ScreenPoint{310, 300}));
}

TEST_F(BuddyTest, ThePointerNearARestingBuddyStartsAFasterFlightAtOnceButNotAgainSoon) {
    auto resting = flyAt({600, 400}, {600, 400});
    // Frame time 1000 falls inside the rest that lasts until 1005.
    resting->restingUntil = 1005;
    auto calm = flyAt({600, 400}, {600, 400});
    const ScreenPoint pointer{620, 400};  // inside the 104 pt radius of activity 1
    advanceBuddy(*resting, BuddyFrame::make(1000, 0.1, pointer), ToyRandom::shared());
    EXPECT_TRUE(resting->view->isAlarmed());
    // The alarm ends the rest at once and picks a target on the far side from the pointer, which
    // is at x 620.
    EXPECT_EQ(resting->restingUntil, 0.0);
    EXPECT_NE(centre(*resting), (ScreenPoint{600, 400})) << "it takes off in the same frame";
    EXPECT_LT(resting->target.x, 600.0) << "it flees away from the pointer";

    // The same start without alarm, to the same target: slower.
    calm->target = resting->target;
    advanceBuddy(*calm, BuddyFrame::make(1000, 0.1, farPointer), ToyRandom::shared());
    // From the same start to the same target, the alarmed buddy covers more ground in one 0.1 s
    // frame.
    EXPECT_GT(distance(centre(*resting), {600, 400}), distance(centre(*calm), {600, 400}));

    const auto escapeTarget = resting->target;
    // At 0.2 s after the alarm, the pointer on top of it picks no new target. At 0.3 s it does, so
    // the lockout ends between the two.
    advanceBuddy(*resting, BuddyFrame::make(1000.2, 0.1, centre(*resting)), ToyRandom::shared());
    EXPECT_EQ(resting->target, escapeTarget) << "re-alarmed within 0.28 s";
    advanceBuddy(*resting, BuddyFrame::make(1000.3, 0.1, centre(*resting)), ToyRandom::shared());
    EXPECT_NE(resting->target, escapeTarget) << "after 0.28 s the pointer alarms it again";
}

TEST_F(BuddyTest, AHomeboundBuddyIgnoresThePointerAndIsGoneNearItsCorner) {
    buddies().summonTenRandomBuddies();
    ASSERT_EQ(buddies().flies().size(), 10u);
    buddies().sendAllBuddiesHome();
    for (const auto& fly : buddies().flies()) {
        const auto t = fly->target;
        // Home corners are 64 points outside a 1440 × 900 screen: x is −64 or 1504, and y is −64
        // or 964.
        EXPECT_TRUE((t.x == -64 || t.x == 1504) && (t.y == -64 || t.y == 964)) << t.x << "," << t.y;
    }
    const auto first = buddies().flies().front();
    double closest = 1e9;
    // Up to 600 frames. The pointer follows the first buddy every frame, and it must still never
    // show alarm.
    for (int frame = 0; frame < 600 && !buddies().flies().empty(); ++frame) {
        mouse.moveTo(centre(*first));  // the pointer sits on it all the way
        if (std::find(buddies().flies().begin(), buddies().flies().end(), first) != buddies().flies().end()) {
            EXPECT_FALSE(first->view->isAlarmed());
            closest = std::min(closest, distance(centre(*first), first->target));
        }
        advance(FlySimulationController::frameInterval);
    }
    EXPECT_TRUE(buddies().flies().empty());
    EXPECT_FALSE(first->window->isVisible());
    // Its nearest approach must be within 9 + 430 × 0.1 = 52 points of its corner before it is
    // removed.
    EXPECT_LT(closest, 9.0 + 430 * 0.1);
    // Once every buddy is home, the stored count is 0, the enabled flag is off and the timer has
    // stopped.
    EXPECT_EQ(defaults().integer(FlySimulationController::countKey), 0);
    EXPECT_FALSE(defaults().boolean(FlySimulationController::enabledKey));
    EXPECT_FALSE(buddies().isTimerRunning());
}

TEST_F(BuddyTest, SummonsKeepToTheLimits) {
    for (int i = 0; i < 3; ++i) buddies().summonTenRandomBuddies();
    auto sender = platform::Label::make();
    for (int i = 0; i < 5; ++i) buddies().summonOneRandomBuddy(*sender);
    // Three batches of ten plus five single summons make 35.
    ASSERT_EQ(buddies().flies().size(), 35u);
    buddies().summonTenRandomBuddies();
    EXPECT_EQ(buddies().flies().size(), 40u) << "ten with 35 live adds exactly 5";
    EXPECT_EQ(defaults().integer(FlySimulationController::countKey), 40);
    buddies().summonTenRandomBuddies();
    buddies().summonOneRandomBuddy(*sender);
    buddies().summonOneGiantBuddy(*sender);
    // At 40, further ten-batches, single buddies and giants are all refused.
    EXPECT_EQ(buddies().flies().size(), 40u);

    buddies().dismissAllBuddiesImmediately();
    for (int i = 0; i < 4; ++i) buddies().summonOneGiantBuddy(*sender);
    // Giants are capped at three. A giant's window is 114 wide, at level 101.
    EXPECT_EQ(giantsAlive(), 3) << "a fourth giant is refused";
    EXPECT_EQ(buddies().flies().front()->window->frame().width(), 114.0);
    EXPECT_EQ(buddies().flies().front()->window->level(), 101);
}

TEST_F(BuddyTest, SquashingTheLastBuddyTurnsTheSimulationOff) {
    auto sender = platform::Label::make();
    buddies().summonOneFly(*sender);
    ASSERT_EQ(buddies().flies().size(), 1u);
    ASSERT_TRUE(buddies().isTimerRunning());
    const auto fly = buddies().flies().front();
    fly->restingUntil = 1e9;  // holds still to be hit
    mouse.click(centre(*fly));
    // The buddy is squashed by the click. A second click on it plays no second squish sound.
    EXPECT_TRUE(fly->view->isKilled());
    mouse.click(centre(*fly));  // a second click on a squashed buddy does nothing
    const auto& played = desktop.sounds().played();
    EXPECT_EQ(std::count(played.begin(), played.end(), SquishSound::name), 1);
    advance(0.5);
    // It is removed somewhere between 0.5 s and 0.6 s after the hit.
    EXPECT_EQ(buddies().flies().size(), 1u) << "it lies squashed a moment first";
    advance(0.1);
    EXPECT_TRUE(buddies().flies().empty());
    EXPECT_FALSE(fly->window->isVisible());
    EXPECT_EQ(defaults().integer(FlySimulationController::countKey), 0);
    EXPECT_FALSE(defaults().boolean(FlySimulationController::enabledKey));
    EXPECT_FALSE(buddies().isTimerRunning());
}

TEST_F(BuddyTest, TheCountPopUpChoosesOneTwoThreeOrFiveBuddies) {
    auto popUp = platform::PopUpButton::make();
    popUp->addItems({"1", "2", "3", "5", "more", "most"});
    defaults().set(FlySimulationController::enabledKey, true);
    struct Case {
        std::optional<std::size_t> index;
        std::int64_t count;
    } cases[] = {{std::nullopt, 1}, {0, 1}, {2, 3}, {3, 5}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index ? "index " + std::to_string(*c.index) : "nothing selected");
        popUp->selectItem(c.index);
        buddies().changeCount(*popUp);
        EXPECT_EQ(defaults().integer(FlySimulationController::countKey), c.count);
        // With the enabled flag on, each change rebuilds the live buddies to the new count at
        // once.
        EXPECT_EQ(static_cast<std::int64_t>(buddies().flies().size()), c.count) << "enabled: rebuilt at once";
    }
}

TEST_F(BuddyTest, CountLabelAndStoredValuesReadClamped) {
    auto label = platform::Label::make();
    defaults().set(FlySimulationController::enabledKey, true);
    defaults().set(FlySimulationController::countKey, std::int64_t{0});
    buddies().bindCountLabel(label, "当前苍蝇");
    // Enabled with a count of 0 shows 0 and starts no timer.
    buddies().activateSavedStateIfNeeded();
    EXPECT_EQ(label->stringValue(), "当前苍蝇：0 只");
    EXPECT_FALSE(buddies().isTimerRunning());

    defaults().set(FlySimulationController::countKey, std::int64_t{99});
    defaults().set(FlySimulationController::buddyTypeKey, std::int64_t{-3});
    defaults().set(FlySimulationController::buddyStyleKey, std::int64_t{7});
    defaults().set(FlySimulationController::activityKey, std::int64_t{5});
    // Out-of-range stored values are clamped as they are read. Count 99 becomes 40, type −3
    // becomes 0, style 7 becomes 2 and activity 5 becomes 2.
    buddies().activateSavedStateIfNeeded();
    EXPECT_EQ(buddies().flies().size(), 40u);
    EXPECT_EQ(label->stringValue(), "当前苍蝇：40 只");
    EXPECT_EQ(buddies().flies().front()->view->buddyType(), 0);
    EXPECT_EQ(buddies().selectedBuddyStyle(), 2);
    EXPECT_EQ(buddies().flies().front()->activity, 2);

    defaults().set(FlySimulationController::enabledKey, false);
    buddies().updateCountLabel();
    EXPECT_EQ(label->stringValue(), "当前苍蝇：0 只") << "disabled shows 0 whatever lives";
}

}  // namespace
}  // namespace tallowmere::testing
