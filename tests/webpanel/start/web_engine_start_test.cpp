// The web engine's first start, as a person meets it: the panel answers
// the first click at once with a loading sign, and the rest of the menu
// bar keeps answering while the engine starts.
#include <gtest/gtest.h>

#include "app/app_delegate_fixture.h"
#include "shell/persistent_configuration.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/status_item.h"
#include "platform/web/web_engine.h"
#include "support/web/web_test.h"
#include "time/calendar_panel_controller.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_loading_view.h"
#include "webpanel/menu_bar_web_panel.h"
#include "webpanel/web/menu_bar_web_engine_fixture.h"

namespace tallowmere::testing {
namespace {

using platform::WebEngine;

class WebEngineStartTest : public AppDelegateTest {
protected:
    void SetUp() override {
        const auto failure = prepareWebEngine();
        ASSERT_TRUE(failure.empty()) << failure;
        launch({"--finder-action"});
        runUntilIdle();
    }
};

TEST_F(WebEngineStartTest, TheFirstClickShowsThePanelAtOnceAndTheCalendarAnswersWhileTheEngineStarts) {
    auto& web = MenuBarWebController::shared();
    ASSERT_EQ(WebEngine::shared().state(), WebEngine::State::notStarted);
    const auto clickedAt = clock().now();

    menuBar.click(*web.webStatusItem());
    // No turn of the main queue has run: nothing waited for the engine.
    ASSERT_TRUE(web.panel());
    EXPECT_TRUE(web.isPanelPresented());
    EXPECT_TRUE(web.panel()->isVisible());
    EXPECT_EQ(web.panel()->alphaValue(), 1);
    EXPECT_LT(clock().now().timeIntervalSince(clickedAt), 0.1);
    EXPECT_EQ(WebEngine::shared().state(), WebEngine::State::starting);
    EXPECT_FALSE(web.webView());
    ASSERT_TRUE(web.loadingView());
    EXPECT_EQ(web.loadingView()->message(), "正在加载…");
    EXPECT_TRUE(web.loadingView()->superview()) << "the sign stands where the page goes";
    writeWebPanelPicture("panel-loading");

    auto& calendar = CalendarPanelController::shared();
    menuBar.click(*delegate().calendarStatusItem());
    EXPECT_TRUE(calendar.isVisible()) << "the calendar opened at once";
    EXPECT_EQ(WebEngine::shared().state(), WebEngine::State::starting);

    // Once the engine runs, the page takes the sign's place: the start page,
    // as the first click asked for.
    ASSERT_TRUE(waitUntil([&] {
        return web.webView() && !web.webView()->isLoading() && web.addressField()->stringValue() == "首页";
    }));
    EXPECT_TRUE(web.isShowingCustomHome());
    EXPECT_FALSE(web.loadingView());
    EXPECT_TRUE(web.webView()->superview());
    std::optional<std::string> empty;
    web.webView()->evaluateJavaScript("document.querySelector('.empty').textContent",
                                      [&](std::optional<std::string> value, std::string) { empty = value; });
    ASSERT_TRUE(waitUntil([&] { return empty.has_value(); }));
    EXPECT_EQ(*empty, "\"还没有添加网页\"");
}

TEST_F(WebEngineStartTest, AShowOverNothingPlayingWritesNoSettings) {
    auto& web = MenuBarWebController::shared();
    auto& configuration = PersistentConfiguration::shared();
    int writes = 0;
    configuration.onTemporaryFileCreated = [&](const std::filesystem::path&) { ++writes; };
    menuBar.click(*web.webStatusItem());
    ASSERT_TRUE(web.isPanelPresented());
    runUntilIdle();
    EXPECT_EQ(writes, 0) << "the show stored a pause of nothing";
    configuration.onTemporaryFileCreated = nullptr;
}

// The web page played on while the panel was hidden, as the last run left
// it: showing the panel pauses it, and the next start must know.
class WebPanelOverPlayingMediaTest : public AppDelegateTest {
protected:
    void SetUp() override {
        const auto failure = prepareWebEngine();
        ASSERT_TRUE(failure.empty()) << failure;
        defaults().set(MenuBarWebController::lastMediaAvailableKey, true);
        defaults().set(MenuBarWebController::lastMediaPlayingKey, true);
        launch({"--finder-action"});
        runUntilIdle();
    }
};

TEST_F(WebPanelOverPlayingMediaTest, TheClickShowsThePanelFirstAndStoresThePauseAfter) {
    auto& web = MenuBarWebController::shared();
    auto& configuration = PersistentConfiguration::shared();
    ASSERT_EQ(configuration.state(), PersistentConfiguration::State::active);
    int writes = 0;
    configuration.onTemporaryFileCreated = [&](const std::filesystem::path&) { ++writes; };

    menuBar.click(*web.webStatusItem());
    ASSERT_TRUE(web.isPanelPresented());
    EXPECT_FALSE(web.wantsWebMediaPlaying());
    EXPECT_EQ(writes, 0) << "the click waited for the settings to be written";

    runUntilIdle();
    EXPECT_FALSE(defaults().boolean(MenuBarWebController::lastMediaPlayingKey));
    EXPECT_GE(writes, 1) << "the pause never reached the settings' file";
    configuration.onTemporaryFileCreated = nullptr;
}

TEST_F(WebPanelOverPlayingMediaTest, APlayAskedRightAfterTheClickIsWhatTheSettingsKeep) {
    auto& web = MenuBarWebController::shared();
    menuBar.click(*web.webStatusItem());
    ASSERT_TRUE(web.isPanelPresented());
    menuBar.click(*web.playbackStatusItem());
    ASSERT_TRUE(web.wantsWebMediaPlaying());
    runUntilIdle();
    EXPECT_TRUE(defaults().boolean(MenuBarWebController::lastMediaPlayingKey)) << "the pause stored after it won";
}

}  // namespace
}  // namespace tallowmere::testing
