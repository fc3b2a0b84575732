/*
 * Tests how the app delegate decides whether to show its main window and where it places it.
 * Parameterised cases feed launch arguments and URL-open events given before the first main-queue
 * turn. They check that start-up ends once, that the window appears only for an ordinary start,
 * and that the activation policy is regular only when the window is shown and accessory otherwise.
 * Reopen tests check that a reopen event brings back the same window after a URL event or after
 * minimising. Placement tests warp the mouse onto fixture screens and call showMainWindow. The
 * pure MainWindowPlacement rules are then checked directly on screens built by hand.
 */
#include "app/main_window_placement.h"
#include "app_delegate_fixture.h"
#include "platform/desktop/screen.h"

namespace tallowmere::testing {
namespace {

using platform::ActivationPolicy;
using platform::ScreenRect;
using platform::ScreenSpec;

// --- The Finder-launch check ----------------------------------------------------------

struct LaunchCase {
    // Used both as the generated test name and by PrintTo, so a failure names its case.
    const char* name;
    std::vector<std::string> arguments;
    // Delivered as one URL-open event before launch, never after.
    std::vector<std::string> urlsBeforeFirstTurn;
    bool opensMainWindow;
};

// Lets gtest print a case by its name instead of dumping the structure's bytes.
void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.name; }

class FinderLaunchCheckTest : public AppDelegateTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(FinderLaunchCheckTest, OpensTheMainWindowOnlyForAnOrdinaryStart) {
    const LaunchCase& c = GetParam();
    // URLs that arrive while launching are handed over right after it,
    // before the main queue's next turn.
    if (!c.urlsBeforeFirstTurn.empty()) application.receiveURLOpenEvent(c.urlsBeforeFirstTurn);
    std::vector<bool> endsWithWindowShown;
    // The hook runs on the made delegate before it starts, recording at each end of start-up
    // whether the window was shown.
    launch(c.arguments, [&](AppDelegate& made) {
        made.onStartUpEnded = [&] { endsWithWindowShown.push_back(mainWindowIsShown()); };
    });
    runUntilIdle();

    EXPECT_EQ(mainWindowIsShown(), c.opensMainWindow);
    // Exactly one recorded entry means start-up ended once, and at that point the window state
    // already matched the outcome.
    EXPECT_EQ(endsWithWindowShown, std::vector<bool>{c.opensMainWindow}) << "the start ends once, after the check";
    EXPECT_EQ(application.activationPolicy(),
              c.opensMainWindow ? ActivationPolicy::regular : ActivationPolicy::accessory);
}

// Only the exact --finder-action argument counts, even among other arguments, and
// --finder-action=1 does not. Of the URL cases, only the one named acceptedRequest keeps the
// window closed. Another scheme, an unknown action, a URL with no host and the case named notAUrl
// each leave it an ordinary start. The last argument builds test names from each case's name.
INSTANTIATE_TEST_SUITE_P(
    Starts, FinderLaunchCheckTest,
    ::testing::Values(
        LaunchCase{"ordinary", {}, {}, true},
        LaunchCase{"forFinderAction", {"--finder-action"}, {}, false},
        LaunchCase{"finderActionAmongOthers", {"-psn_0_1", "--finder-action"}, {}, false},
        LaunchCase{"argumentOnlyResemblingIt", {"--finder-action=1"}, {}, true},
        LaunchCase{"acceptedRequest", {}, {"tallowmere-finder://terminal?directory=/tmp"}, false},
        LaunchCase{"otherScheme", {}, {"https://example.com/terminal"}, true},
        LaunchCase{"unknownAction", {}, {"tallowmere-finder://format?directory=/tmp"}, true},
        LaunchCase{"noHost", {}, {"tallowmere-finder:terminal?directory=/tmp"}, true},
        LaunchCase{"notAUrl", {}, {"tallowmere-finder://terminal?directory=\x01"}, true}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

// The delegate is removed from the application and released before the queued launch check runs.
// The check then shows nothing, and the policy stays accessory.
TEST_F(AppDelegateTest, LaunchCheckDoesNothingOnceTheDelegateIsGone) {
    launch();
    application.setDelegate({});
    delegate_.reset();

    runUntilIdle();

    EXPECT_EQ(application.activationPolicy(), ActivationPolicy::accessory) << "no main window was shown";
}

// --- Reopen -----------------------------------------------------------------------------------

class MainWindowHandOffTest : public AppDelegateTest {};

TEST_F(MainWindowHandOffTest, ReopenOfAUrlOpenEventShowsNoMainWindow) {
    launch({"--finder-action"});
    runUntilIdle();

    // A URL the bridge ignores: only the event's kind keeps the window closed.
    application.receiveURLOpenEvent({"https://example.com"});
    EXPECT_FALSE(mainWindowIsShown());

    // The reopen event reports that it was handled and shows the window, even though the preceding
    // URL event had kept it closed.
    EXPECT_TRUE(application.receiveReopenEvent());
    EXPECT_TRUE(mainWindowIsShown());
    EXPECT_EQ(application.activationPolicy(), ActivationPolicy::regular);
}

// Sends 4096 requests with a relative directory plus one naming a missing folder, all in one
// event.
TEST_F(MainWindowHandOffTest, AFloodOfBadFinderRequestsInOneHandOffShowsOneAlertThatCountsThem) {
    launch({"--finder-action"});
    runUntilIdle();
    std::vector<std::string> urls(4096, "tallowmere-finder://copy?directory=relative");
    urls.push_back("tallowmere-finder://copy?directory=/no/such/folder");
    application.receiveURLOpenEvent(urls);
    runUntilIdle();
    // The whole batch yields a single alert. Its text counts all 4097 requests, collapses the
    // identical reason into one line marked 4096 次, and lists the distinct reason once.
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "塔洛梅文件操作未完成");
    EXPECT_EQ(alerts.last().informativeText,
              "4097 个请求未执行：\n文件操作路径无效，未执行操作。（4096 次）\n"
              "目标文件夹已不存在，请重新打开 Finder 文件夹后再试。");
}

TEST_F(MainWindowHandOffTest, ReopenBringsBackAMinimisedOrLoweredWindow) {
    launch();
    runUntilIdle();
    auto window = mainWindow();
    ASSERT_TRUE(window);
    // Starts from a window that is both floating and minimised, to check that a reopen undoes
    // both.
    window->setLevel(platform::WindowLevel::floating);
    window->miniaturize();

    EXPECT_TRUE(application.receiveReopenEvent());

    EXPECT_FALSE(window->isMiniaturized());
    EXPECT_EQ(window->level(), platform::WindowLevel::normal);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(mainWindow(), window) << "the same window comes back, it is never made twice";
}

// --- Size and place -----------------------------------------------------------------------

class MainWindowPlacementTest : public AppDelegateTest {
protected:
    // Launching with --finder-action means no window is shown until a test calls showAt.
    void SetUp() override {
        launch({"--finder-action"});
        runUntilIdle();
    }

    // Adds a screen to the fixture's desktop marked as not built in, and returns it.
    std::shared_ptr<platform::Screen> addScreen(ScreenRect frame) {
        
        return setup.addScreen(ScreenSpec{.frame = frame, .isBuiltIn = false});
    }

    // Warps the pointer first, because placement picks the screen under it. It then advances one
    // second so the animated move finishes before the frame is read.
    ScreenRect showAt(platform::ScreenPoint mouse) {
        desktop.input().warpMouse(mouse);
        delegate().showMainWindow();
        advance(1);  // the move is animated
        return mainWindow()->frame();
    }
};

TEST_F(MainWindowPlacementTest, NewWindowIsMadeOnceWithoutBeingShown) {
    auto controller = delegate().ensureMainWindowController();
    // A second call must return the same controller, so the window is made once.
    ASSERT_EQ(delegate().ensureMainWindowController(), controller);
    auto window = controller->window();
    ASSERT_TRUE(window);

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->title(), "塔洛梅百宝箱");
    using Style = platform::WindowStyleMask;
    for (auto style : {Style::titled, Style::closable, Style::miniaturizable, Style::resizable,
                       Style::fullSizeContentView}) {
        EXPECT_TRUE(window->styleMask().contains(style)) << "style bit " << style;
    }
    using Behavior = platform::WindowCollectionBehavior;
    EXPECT_EQ(window->collectionBehavior().rawValue, Behavior::moveToActiveSpace | Behavior::fullScreenPrimary)
        << "the window follows the person to their current space and can go full screen";
    // Minimum size is 580 wide by 1 high.
    EXPECT_EQ(window->minSize().width, 580);
    EXPECT_EQ(window->minSize().height, 1);
    EXPECT_FALSE(window->isReleasedWhenClosed) << "closing only hides it; the next showing re-shows the same window";
}

// The pointer at (720, 450) lies on the primary screen. Its window is 40 points narrower than the
// visible frame, and at most 840 high.
TEST_F(MainWindowPlacementTest, NewWindowFillsTheScreenUpToItsLargestSize) {
    const ScreenRect frame = showAt({720, 450});
    const ScreenRect visible = desktop.screens().primaryScreen()->visibleFrame();

    EXPECT_EQ(frame.width(), 1400) << "1440 less 20 points each side";
    EXPECT_EQ(frame.height(), std::min(visible.height() - 40, 840.0));
    EXPECT_EQ(frame.midX(), visible.midX());
    EXPECT_EQ(frame.midY(), visible.midY());
    EXPECT_TRUE(mainWindow()->isKeyWindow());
}

TEST_F(MainWindowPlacementTest, OpensCentredOnTheScreenUnderThePointer) {
    // The second screen spans x from 1440 to 3360, so a pointer at x 2000 lies on it.
    auto second = addScreen({1440, 0, 1920, 1080});
    ASSERT_TRUE(second);

    const ScreenRect frame = showAt({2000, 500});

    EXPECT_EQ(frame.midX(), second->visibleFrame().midX());
    EXPECT_EQ(frame.midY(), second->visibleFrame().midY());
}

TEST_F(MainWindowPlacementTest, ShrinksToASmallScreenAndKeepsItsSizeWhenShownAgain) {
    auto small = addScreen({1440, 0, 800, 600});
    ASSERT_TRUE(small);

    // On the 800 × 600 screen the window leaves 40 points in each dimension of its visible frame.
    const ScreenRect onSmall = showAt({1500, 300});
    EXPECT_EQ(onSmall.width(), small->visibleFrame().width() - 40);
    EXPECT_EQ(onSmall.height(), small->visibleFrame().height() - 40);

    // Resizing to 300 × 500 and closing mimics a person's own size. Showing again keeps the height
    // of 500, clamps the width up to 580 and re-centres on the primary screen.
    mainWindow()->setFrame({100, 100, 300, 500});
    mainWindow()->close();
    const ScreenRect again = showAt({720, 450});
    EXPECT_EQ(again.width(), 580) << "never narrower than the window's minimum width";
    EXPECT_EQ(again.height(), 500);
    EXPECT_EQ(again.midX(), desktop.screens().primaryScreen()->visibleFrame().midX());
    EXPECT_TRUE(mainWindowIsShown());
}

// --- The placement rules --------------------------------------------------------------------

std::shared_ptr<platform::Screen> screen(ScreenRect frame) {
    // Builds a free-standing screen from a frame alone, not added to the fixture's desktop, for
    // the pure rule tests.
    return std::make_shared<platform::Screen>(ScreenSpec{.frame = frame});
}

TEST(MainWindowPlacementRules, TargetScreenFallsBackInOrder) {
    auto left = screen({0, 0, 1000, 800});
    auto wide = screen({1000, 0, 1600, 800});
    auto alsoWide = screen({2600, 0, 1600, 800});
    const std::vector<std::shared_ptr<platform::Screen>> screens{left, wide, alsoWide};
    const platform::ScreenPoint outside{-500, -500};

    struct Case {
        const char* name;
        platform::ScreenPoint mouse;
        std::shared_ptr<platform::Screen> windowScreen;
        std::shared_ptr<platform::Screen> mainScreen;
        std::shared_ptr<platform::Screen> expected;
    } cases[] = {
        {"under the pointer", {1200, 400}, left, left, wide},
        {"on the edge two screens share", {1000, 400}, left, left, wide},
        {"the window's own", outside, alsoWide, left, alsoWide},
        {"the main screen", outside, nullptr, left, left},
        {"the first of the widest", outside, nullptr, nullptr, wide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowPlacement::targetScreen(c.mouse, c.windowScreen, c.mainScreen, screens), c.expected);
    }
    // With no candidates at all the result is empty.
    EXPECT_FALSE(MainWindowPlacement::targetScreen(outside, nullptr, nullptr, {}));
}

TEST(MainWindowPlacementRules, NewWindowRoom) {
    auto main = screen({0, 0, 1280, 800});
    auto other = screen({1280, 0, 1920, 1080});
    // The main screen's visible frame is used when given. Without one, the frame of other, the
    // first in the list, is used. With no screens, a fixed 1440 × 900 rectangle is used.
    EXPECT_EQ(MainWindowPlacement::initialVisibleFrame(main, {other, main}), main->visibleFrame());
    EXPECT_EQ(MainWindowPlacement::initialVisibleFrame(nullptr, {other, main}), other->visibleFrame());
    EXPECT_EQ(MainWindowPlacement::initialVisibleFrame(nullptr, {}), (ScreenRect{0, 0, 1440, 900}));

    struct Case {
        double fitting;
        std::optional<double> screenHeight;
        double expected;
    } cases[] = {
        {600.2, 900, 641},   // rounded up, plus 40
        {2000, 900, 860},    // the screen less 40
        {600, std::nullopt, 600},  // the desired height stands in for the screen's
        {100, 20, 1},        // a sliver of a screen still leaves a window
    };
    // SCOPED_TRACE labels a failure with the fitting height, since each case's expectation is
    // explained by its own comment.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fitting);
        EXPECT_EQ(MainWindowPlacement::fittedContentHeight(c.fitting, c.screenHeight), c.expected);
    }
}

}  // namespace
}  // namespace tallowmere::testing
