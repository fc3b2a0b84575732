// Every control the program shows, used by pointer and keys through the
// desktop's event path, on the scenes a person starts on: each must do
// something, and reach what the person aimed at (the menu row under the
// pointer, a window in front, the character clicked). Each entry prints
// how many controls it drove and what each one did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "localization/interface_language.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "support/build_paths.h"
#include "support/desktop/control_crawler.h"
#include "support/desktop/desktop_driver.h"
#include "support/desktop/mouse_driver.h"
#include "support/temporary_home.h"

namespace tallowmere {
namespace {

using testing::ControlCrawler;
using testing::MouseDriver;
using Step = ControlCrawler::Step;

// The program as its entry starts it, on a scene, in Simplified Chinese
// (the interface's source language, so names read as they are written).
class SceneRun final : public ControlCrawler::ProgramRun {
  public:
    explicit SceneRun(const std::string& scene) {
        InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
        testing::DesktopDriver(platform::Desktop::shared())
            .putScene(testing::sourceDirectory() / "resources/desktop" / scene, home_.path());
        auto& application = platform::Application::shared();
        delegate_ = AppDelegate::make();
        application.setDelegate(delegate_);
        application.finishLaunching();
    }

  private:
    testing::TemporaryHome home_;  // before the context: services read $HOME
    platform::AppContext context_{{.deterministic = true}};
    std::shared_ptr<AppDelegate> delegate_;
};

// Controls that rightly change nothing in the state the crawl finds them
// in, and why.
struct QuietOnPurpose {
    const char* surface;  // as `ControlCrawler::describe` starts a line
    const char* why;
};
constexpr QuietOnPurpose quietOnPurpose[] = {
    {R"(menu "" row "重新读取显示器")", "the scene's displays answer as before"},
    {R"(menu "" row "取消所有软件调暗")", "no screen is dimmed"},
    {R"(menu "" row "让它们回家")", "no buddy is out"},
    {R"(menu "" row "简体中文")", "the language in use"},
    {R"(menu "" row "跟随系统（不自动切换）")", "no input source is chosen: the system's is followed already"},
    // Running timers are text in the activity strip: a click there falls
    // through to the item's button, which has no action.
    {R"(window "" AXMenuBarItem "")", "the activity strip's own button"},
};

// Texts a press rightly leaves without the caret where it was, and why.
constexpr QuietOnPurpose caretElsewhereTexts[] = {
    {R"(window "倒数日" AXTextField "📅")", "a press selects the emoji and opens the character palette"},
};

bool caretElsewhereOnPurpose(const std::string& description) {
    return std::any_of(std::begin(caretElsewhereTexts), std::end(caretElsewhereTexts),
                       [&](const QuietOnPurpose& text) { return description.starts_with(text.surface); });
}

const char* whyQuiet(const std::string& description) {
    for (const auto& quiet : quietOnPurpose) {
        if (description.starts_with(quiet.surface)) return quiet.why;
    }
    return nullptr;
}


const Step mainStatusItem{"", false, R"(AXMenuBarItem "塔洛梅百宝箱")"};
const Step openMainWindow{"", true, R"(row "打开主界面")"};
// The main window is the same on every scene: one entry tries it.
const std::string mainWindowRoute = ControlCrawler::describe({mainStatusItem, openMainWindow});

// What a person does to open what no control opens.
Step gesture(std::string what, ControlCrawler::Gesture act) {
    Step step;
    step.key = std::move(what);
    step.use = ControlCrawler::Use::gesture;
    step.gesture = std::move(act);
    return step;
}

platform::ScreenPoint onScreen(platform::AXPoint point) { return platform::Desktop::shared().screens().toScreen(point); }

// The default scene's TextEdit window, wherever earlier tries moved it.
const platform::SimulatedWindow& textEditWindow() {
    return *platform::Desktop::shared().application("com.apple.TextEdit")->windows().front();
}

const Step doubleClickOnEmptyMenuBar = gesture("a double click on the empty menu bar", [](MouseDriver& hand) {
    const auto screen = platform::Desktop::shared().screens().screens().front()->frame();
    hand.doubleClick({screen.midX(), screen.maxY() - 11});
});
// Right of every window of the default scene, above the Dock.
const Step longPressOnDesktop = gesture("a long press on the desktop", [](MouseDriver& hand) {
    hand.longPress(onScreen({1460, 700}), 1.5);
});
// On the first line of its text, which has a selection.
const Step doubleClickOnSelectedText = gesture("a double click on TextEdit's selected text", [](MouseDriver& hand) {
    const auto frame = textEditWindow().axFrame();
    hand.doubleClick(onScreen({frame.minX() + 30, frame.minY() + 40}));
});
// Left held: the palette's placements are dropped on.
const Step titleBarHeldInDrag = gesture("TextEdit's title bar held in a drag", [](MouseDriver& hand) {
    const auto grip = hand.titleBarPoint(textEditWindow());
    hand.moveTo(grip);
    hand.press();
    hand.moveTo({grip.x + 40, grip.y - 40}, 8);
});
// The quick-launch panel's way to the settings.
const Step openSettings{"", false, R"(AXButton "openSettings")"};
// The unnamed switch beside "Selvane", found by its place.
const Step selectionBarSwitch{"塔洛梅百宝箱", false, R"(AXCheckBox "" #7)", ControlCrawler::Use::click,
                              {1370, 755.5, 38, 22}};
const Step closeMainWindow{"塔洛梅百宝箱", false, R"(AXCloseButton "")"};
const Step startPomodoro{"", true, R"(row "开启一个番茄闹钟")"};
const Step pomodoroEnds = gesture("the pomodoro's 25 minutes pass", [](MouseDriver&) { testing::letTimePass(25 * 60 + 1); });
const Step shutdownHeader{"", true, R"(row "定时关机 · 未启用")", ControlCrawler::Use::point};
const Step shutdownInAnHour{"定时关机 · 未启用", true, R"(row "# 小时")"};
const Step anHourPasses = gesture("an hour passes", [](MouseDriver&) { testing::letTimePass(60 * 60 + 1); });

class EveryControlTest : public ::testing::Test {
  protected:
    // What one entry tries of a scene.
    struct Scope {
        std::vector<Step> startRoute;      // where the crawl starts
        std::vector<std::string> excluded;  // routes to leave alone
        bool menuBarOnly = false;
        std::vector<std::string> windowsTriedElsewhere;
        bool freshStartEachTry = false;
        // Only the controls the start route shows, not what they open.
        bool surfaceOnly = false;
    };

    static Scope startingAt(std::vector<Step> route) {
        Scope scope;
        scope.startRoute = std::move(route);
        return scope;
    }

    // Crawls the scene within `scope`; fails for each control that went
    // nowhere or could not be found again.
    static void expectEveryControlReached(const std::string& scene, Scope scope) {
        ControlCrawler crawler([scene] { return std::make_unique<SceneRun>(scene); });
        crawler.startRoute = std::move(scope.startRoute);
        crawler.excludedKeys = std::move(scope.excluded);
        crawler.menuBarOnly = scope.menuBarOnly;
        crawler.windowsTriedElsewhere = std::move(scope.windowsTriedElsewhere);
        crawler.freshStartEachTry = scope.freshStartEachTry;
        if (scope.surfaceOnly) crawler.maximumRouteLength = crawler.startRoute.size() + 1;
        const auto& outcomes = crawler.crawl();
        int driven = 0, disabled = 0, quiet = 0, notShownAgain = 0;
        // Each mishit once, with the first control whose try met it.
        std::vector<std::string> mishitsSeen;
        for (const auto& outcome : outcomes) {
            for (const auto& mishit : outcome.mishits) {
                if (std::find(mishitsSeen.begin(), mishitsSeen.end(), mishit.what) != mishitsSeen.end()) continue;
                mishitsSeen.push_back(mishit.what);
                const auto description = ControlCrawler::describe(outcome);
                if (mishit.kind == ControlCrawler::Mishit::Kind::caret && caretElsewhereOnPurpose(description)) continue;
                ADD_FAILURE() << mishit.what << " (trying " << description << ")";
            }
        }
        for (const auto& outcome : outcomes) {
            const auto description = ControlCrawler::describe(outcome);
            if (outcome.disabled) {
                ++disabled;
                continue;
            }
            if (!outcome.problem.empty()) {
                // Shown only in a state earlier tries made (an entry since
                // deleted), and not by its route on a fresh start: the
                // controls on its way were each tried on their own.
                ++notShownAgain;
                continue;
            }
            ++driven;
            if (!outcome.effects.empty()) continue;
            if (whyQuiet(description)) {
                ++quiet;
                continue;
            }
            ADD_FAILURE() << description;
        }
        std::printf("%s: drove %d controls (%d quiet on purpose), %d disabled, %d not shown again, %d like ones of "
                    "grids left to their samples, %d tried again afresh\n",
                    scene.c_str(), driven, quiet, disabled, notShownAgain, crawler.alike(), crawler.freshStarts());
        // A few, not a route that stopped working for a whole window.
        EXPECT_LE(notShownAgain, driven / 20) << "too many controls could not be shown again";
        for (const auto& outcome : outcomes) std::printf("  %s\n", ControlCrawler::describe(outcome).c_str());
    }
};

TEST_F(EveryControlTest, DefaultSceneMenuBar) {
    Scope scope;
    scope.excluded = {mainWindowRoute};
    expectEveryControlReached("default.json", scope);
}

TEST_F(EveryControlTest, DefaultSceneMainWindow) {
    Scope scope;
    scope.startRoute = {mainStatusItem, openMainWindow};
    // The emoji library opened from here is the one the menu bar's entry tries.
    scope.windowsTriedElsewhere = {"Emoji 与图标"};
    expectEveryControlReached("default.json", scope);
}

// The other scenes change what the menu bar offers; the windows its rows
// open are the default scene's. Their screens are shorter: the status menu
// scrolls.

// A second screen: projection modes, a second brightness row.
TEST_F(EveryControlTest, TwoScreensMenuBar) {
    Scope scope;
    scope.excluded = {mainWindowRoute};
    scope.menuBarOnly = true;
    expectEveryControlReached("two-screens.json", scope);
}

// Other applications' icons, a player playing, input sources.
TEST_F(EveryControlTest, MenuBarSceneMenuBar) {
    Scope scope;
    scope.excluded = {mainWindowRoute};
    scope.menuBarOnly = true;
    expectEveryControlReached("menu-bar.json", scope);
}

// Surfaces a gesture or time opens: each entry starts the crawl there.

// The panel's settings button opens the main window: another entry's.
TEST_F(EveryControlTest, QuickLaunchPanelFromTheMenuBar) {
    auto scope = startingAt({doubleClickOnEmptyMenuBar});
    scope.windowsTriedElsewhere = {"塔洛梅百宝箱", "Emoji 与图标"};
    expectEveryControlReached("default.json", scope);
}

// Quick launch is the long press's choice on a fresh start. The same
// panel: its own controls, what they open being the entry above's.
TEST_F(EveryControlTest, QuickLaunchPanelFromALongPress) {
    auto scope = startingAt({longPressOnDesktop});
    scope.surfaceOnly = true;
    expectEveryControlReached("default.json", scope);
}

// The bar is off until its switch in the settings is turned on; each try
// starts afresh, so the switch is turned on, not back off.
TEST_F(EveryControlTest, SelectionBar) {
    auto scope = startingAt(
        {doubleClickOnEmptyMenuBar, openSettings, selectionBarSwitch, closeMainWindow, doubleClickOnSelectedText});
    scope.freshStartEachTry = true;
    scope.windowsTriedElsewhere = {"塔洛梅百宝箱"};
    expectEveryControlReached("default.json", scope);
}

TEST_F(EveryControlTest, SnapPalette) {
    expectEveryControlReached("default.json", startingAt({titleBarHeldInDrag}));
}

// Time run out is not run out again: each try starts afresh.
TEST_F(EveryControlTest, PomodoroReminder) {
    auto scope = startingAt({mainStatusItem, startPomodoro, pomodoroEnds});
    scope.freshStartEachTry = true;
    expectEveryControlReached("default.json", scope);
}

TEST_F(EveryControlTest, ShutdownCountdown) {
    auto scope = startingAt({mainStatusItem, shutdownHeader, shutdownInAnHour, anHourPasses});
    scope.freshStartEachTry = true;
    expectEveryControlReached("default.json", scope);
}

}  // namespace
}  // namespace tallowmere
