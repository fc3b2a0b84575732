// A person on the default scene, with the main window open and the program
// in front: what the program shows stays with them as they turn to another
// application, and a modal panel comes up in front of every window.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "default_scene_fixture.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/system/system_shutdown.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/text_field.h"
#include "support/build_paths.h"
#include "support/desktop/find_view.h"
#include "time/shutdown_countdown_panel.h"
#include "toys/fly.h"
#include "toys/fly_simulation_controller.h"

namespace tallowmere::testing {
namespace {

TEST_F(DefaultSceneTest, ACountingShutdownStaysOnScreenAndCancelsAfterAClickOnAnotherApplication) {
    chooseFromStatusMenu({"定时关机 · 未启用", "1 小时"});
    advance(60 * 60 + 5);
    const auto& countdown = delegate().shutdownCountdownPanel();
    ASSERT_TRUE(countdown.isShown());
    const auto panel = countdown.panel();

    clickAnotherApplication();
    ASSERT_TRUE(panel->isVisible()) << "the only way to stop the shutdown went away";
    clickButton(*panel, "取消任务");
    EXPECT_FALSE(countdown.isShown());
    advance(60);
    runUntilIdle();
    EXPECT_EQ(platform::SystemShutdown::shared().requestCount(), 0);
}

TEST_F(DefaultSceneTest, TenBuddiesKeepFlyingAfterAClickOnAnotherApplicationAndAreCountedTrue) {
    chooseFromStatusMenu({"召唤10只work buddy"});
    const auto& flies = FlySimulationController::shared().flies();
    ASSERT_EQ(flies.size(), 10u);

    clickAnotherApplication();
    std::vector<platform::ScreenRect> before;
    for (const auto& fly : flies) {
        EXPECT_TRUE(fly->window->isVisible());
        before.push_back(fly->window->frame());
    }
    advance(1);
    int moved = 0;
    for (std::size_t i = 0; i < flies.size(); ++i) moved += flies[i]->window->frame() != before[i];
    EXPECT_GT(moved, 0) << "the buddies stand still";
    auto count = findView<platform::TextField>(mainWindow()->contentView(), [](const platform::TextField& label) {
        return label.stringValue().starts_with("当前 buddy");
    });
    ASSERT_TRUE(count);
    EXPECT_EQ(count->stringValue(), "当前 buddy：10 只");
}

// About stands at the modal-panel level; the advice picture's dialog, run
// modally from the main window, comes up in front of it and takes the click
// on its button.
TEST_F(DefaultSceneTest, WithAboutOpenTheAdvicePictureComesUpInFrontAndItsButtonClosesIt) {
    menuBar.click(*delegate().statusItem());
    const auto titles = menus.itemTitles();
    const auto about = std::find_if(titles.begin(), titles.end(), [](const auto& t) { return t.starts_with("关于"); });
    ASSERT_NE(about, titles.end());
    ASSERT_TRUE(menus.choose(*about));
    auto aboutWindow = windows.visible().front();

    auto main = mainWindow();
    auto guide = findView<platform::Button>(main->contentView(), [](const auto& b) { return b.title() == "查看截图"; });
    ASSERT_TRUE(guide);
    main->contentView()->layoutSubtreeIfNeeded();
    const auto guidePoint = guide->convertToScreen(guide->bounds().center());
    if (aboutWindow->frame().contains(guidePoint)) {
        // About stands over the button: the person moves it aside.
        const platform::ScreenPoint grip{aboutWindow->frame().midX(), aboutWindow->frame().maxY() - 10};
        mouse.drag(grip, {grip.x + guidePoint.x - aboutWindow->frame().minX() + 40, grip.y});
        ASSERT_FALSE(aboutWindow->frame().contains(guidePoint));
    }

    int shown = 0;  // the dialog's window number
    panels.actInModalWindow([&](platform::Window& dialog) {
        shown = dialog.windowNumber();
        EXPECT_EQ(windows.visible().front().get(), &dialog) << "the dialog is not in front";
        clickButton(dialog, "好");
        EXPECT_TRUE(application.modalResponse()) << "the click on the button did not end the dialog";
    });
    mouse.click(guidePoint);
    ASSERT_NE(shown, 0) << "no dialog came up";
    const auto visible = windows.visible();
    EXPECT_TRUE(std::none_of(visible.begin(), visible.end(), [&](const auto& w) { return w->windowNumber() == shown; }));
    EXPECT_TRUE(aboutWindow->isVisible());
}

}  // namespace
}  // namespace tallowmere::testing
