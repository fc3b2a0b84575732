/*
 * Drives the app delegate's projection-mode switch against a simulated screen arrangement and
 * checks four things: the menu item and its two-entry submenu, each online display's mirror
 * source, the count of completed configurations, and any alert. A mode is picked either by
 * clicking the status item and choosing a submenu entry by title, or by calling
 * setProjectionModeFromMenu with a tagged item. The expectations show tag 1 leads to mirroring and
 * tag 0 to extending. Displays are added before start() so the launched app sees them.
 */
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"

namespace tallowmere::testing {
namespace {

using platform::DisplayID;
using platform::MenuItemState;

class ProjectionModeTest : public AppDelegateTest {
protected:
    // Adds a 1920×1080 external display with its left edge at x. Tests pass 1440 and then 3360
    // (1440 + 1920), so a second display sits flush against the first. On failure it returns null
    // after the EXPECT has recorded the error, letting the test go on.
    std::shared_ptr<platform::Screen> addDisplay(double x, bool supportsMirroring = true) {
        auto added = desktop.screens().addScreen({.frame = {x, 0, 1920, 1080},
                                                  .backingScaleFactor = 1,
                                                  .localizedName = "Projector",
                                                  .isBuiltIn = false,
                                                  .supportsMirroring = supportsMirroring});
        EXPECT_TRUE(added.ok());
        return added.ok() ? *added : nullptr;
    }
    void start() {
        // Running until idle lets the launch finish before the menu or the screens are read.
        launch({"--finder-action"});
        runUntilIdle();
    }
    // One row of what the menu shows: the parent item's title and whether it can be chosen, then
    // checked and enabled for the mirror entry and for the extend entry. The defaulted == lets a
    // whole row be compared at once.
    struct Shown {
        std::string title;
        bool enabled;
        bool mirrorChecked, mirrorEnabled, extendChecked, extendEnabled;
        bool operator==(const Shown&) const = default;
    };
    // If no item with either prefix is found, the zero-initialised Shown comes back with an empty
    // title, and the comparison in the test fails visibly.
    Shown projectionItem() {
        menuBar.click(*delegate().statusItem());
        Shown shown{};
        if (auto menu = menus.openMenu()) {
            for (const auto& item : menu->items()) {
                const auto& title = item->displayedTitle();
                // rfind(prefix, 0) is a prefix test, so the item matches in either language with
                // or without a suffix such as the one shown when no external display is connected.
                if (title.rfind("投屏模式切换", 0) != 0 && title.rfind("Projection Mode", 0) != 0) continue;
                // Relies on mirror being the submenu's first entry and extend the second.
                auto mirror = item->submenu()->item(0);
                auto extend = item->submenu()->item(1);
                shown = {item->displayedTitle(),  item->canBeChosen(),
                         mirror->state() == MenuItemState::on, mirror->isEnabled(),
                         extend->state() == MenuItemState::on, extend->isEnabled()};
            }
        }
        // Closing the menu lets the next click open a fresh one that reflects any change of mode.
        menus.dismiss();
        return shown;
    }
    void choose(const std::string& mode) {
        menuBar.click(*delegate().statusItem());
        // ASSERT_TRUE in a void helper ends only the helper, not the calling test.
        ASSERT_TRUE(menus.choose(mode)) << mode;
    }
    std::vector<DisplayID> mirrorSources() {
        std::vector<DisplayID> sources;
        // A source of 0 means the display mirrors nothing. The order follows onlineDisplays, with
        // the main display first in these tests.
        for (const auto& display : desktop.screens().onlineDisplays()) sources.push_back(display->mirrorSource());
        return sources;
    }
    // Sends the action as a menu item with this tag would.
    void request(int tag) {
        // The title plays no part here; the tag alone selects the mode.
        auto item = platform::MenuItem::make("");
        item->setTag(tag);
        delegate().setProjectionModeFromMenu(*item);
    }
};

TEST_F(ProjectionModeTest, TwoScreensMirrorThenExtend) {
    addDisplay(1440);
    start();
    const DisplayID main = desktop.screens().primaryScreen()->displayID();
    // With two unmirrored screens, extend is checked and disabled because it is already in force,
    // while mirror is unchecked and can be chosen.
    EXPECT_EQ(projectionItem(), (Shown{"投屏模式切换", true, false, true, true, false}));

    choose("镜像显示");
    EXPECT_EQ(mirrorSources(), (std::vector<DisplayID>{0, main}));
    // Mirroring folds the projector into the main display, so only one screen remains in
    // screens().
    EXPECT_EQ(desktop.screens().screens().size(), 1u) << "the projector shows the main display";
    EXPECT_EQ(projectionItem(), (Shown{"投屏模式切换", true, true, false, false, true}));

    choose("扩展显示");
    EXPECT_EQ(mirrorSources(), (std::vector<DisplayID>{0, 0}));
    // One configuration for mirroring and one for going back to extended.
    EXPECT_EQ(desktop.screens().completedConfigurationCount(), 2);
    EXPECT_EQ(alerts.count(), 0u);
}

TEST_F(ProjectionModeTest, ARequestAlreadyInForceChangesNothing) {
    addDisplay(1440);
    start();
    // Tag 0 asks for extend, which is already in force, so no configuration runs.
    request(0);
    EXPECT_EQ(desktop.screens().completedConfigurationCount(), 0);
    request(1);
    // The second mirror request finds mirroring in force, so the count stays at 1.
    request(1);
    EXPECT_EQ(desktop.screens().completedConfigurationCount(), 1);
    EXPECT_EQ(alerts.count(), 0u);
}

TEST_F(ProjectionModeTest, OneScreenDisablesTheItemAndAsksForASecondDisplay) {
    start();
    // With one screen, the parent item carries the no-external-display suffix and cannot be
    // chosen, and both submenu entries are disabled.
    EXPECT_EQ(projectionItem(), (Shown{"投屏模式切换（未连接外接显示器）", false, false, false, true, false}));
    request(1);
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "投屏模式切换失败");
    EXPECT_EQ(alerts.last().informativeText, "请先连接第二台显示器，再切换投屏模式。");
    EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"好"}));
}

TEST_F(ProjectionModeTest, EachFailedStepShowsItsAlertAndLeavesTheDisplaysAsTheyWere) {
    struct Case {
        const char* name;
        // breakStep arms a one-shot failure on the arrangement before the request. The empty
        // lambda breaks nothing, so in that case the failure comes from the third display that
        // cannot mirror.
        void (*breakStep)(platform::ScreenArrangement&);
        bool thirdDisplayCannotMirror;
        std::string message;
    } cases[] = {
        {"the configuration cannot begin", [](platform::ScreenArrangement& s) { s.failNextBeginConfiguration(); },
         false, "无法开始显示器配置，请稍后再试。"},
        {"one display cannot mirror", [](platform::ScreenArrangement&) {}, true,
         "当前显示器不支持所选投屏模式。"},
        {"the configuration cannot complete",
         [](platform::ScreenArrangement& s) { s.failNextCompleteConfiguration(); }, false,
         "投屏模式切换失败，请关闭全屏应用后重试。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Trims back to the main display so each case starts with exactly the main display plus
        // two freshly added ones.
        while (desktop.screens().onlineDisplays().size() > 1) {
            desktop.screens().removeScreen(desktop.screens().onlineDisplays().back());
        }
        addDisplay(1440);
        addDisplay(3360, !c.thirdDisplayCannotMirror);
        // Launches only on the first case; later cases reuse the running delegate.
        if (!delegate_) start();
        c.breakStep(desktop.screens());
        const std::size_t before = alerts.count();

        request(1);

        // After any failed step, all three sources are still 0, so nothing is left half-mirrored.
        EXPECT_EQ(mirrorSources(), (std::vector<DisplayID>{0, 0, 0})) << "no display changed";
        ASSERT_EQ(alerts.count(), before + 1);
        EXPECT_EQ(alerts.last().messageText, "投屏模式切换失败");
        EXPECT_EQ(alerts.last().informativeText, c.message);
    }
}

TEST_F(ProjectionModeTest, ThreeScreensMirrorInOneTransaction) {
    addDisplay(1440);
    addDisplay(3360);
    start();
    request(1);
    const DisplayID main = desktop.screens().primaryScreen()->displayID();
    // Both external displays take the main display as source, yet only one configuration
    // completes.
    EXPECT_EQ(mirrorSources(), (std::vector<DisplayID>{0, main, main}));
    EXPECT_EQ(desktop.screens().completedConfigurationCount(), 1);
}

TEST_F(ProjectionModeTest, OtherLanguagesReadTheEnglishTexts) {
    // French has no texts of its own here, so the English ones are expected.
    InterfaceLanguage::setCurrent(InterfaceLanguage::french);
    start();
    EXPECT_EQ(projectionItem().title, "Projection Mode (No External Display)");
    request(0);
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "Projection Mode");
    EXPECT_EQ(alerts.last().informativeText, "Connect a second display before switching projection mode.");
    EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace
}  // namespace tallowmere::testing
