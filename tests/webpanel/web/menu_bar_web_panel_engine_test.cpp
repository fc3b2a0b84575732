/*
 * Drives the menu bar web panel end to end through MenuBarWebPanelEngineTest. Simulated menu bar,
 * mouse and keyboard input reach the controller, a local web server serves the pages, and evaluate
 * reads state back from the live page. Each test starts with installStatusItems or present and
 * waits on the engine with waitUntil. It then checks the panel's geometry and visibility, its
 * toolbar buttons, and what the controller writes to UserDefaults. Several tests share one
 * sequence: present a page, wait for it to finish, hide the panel with a click outside at {100,
 * 300}, then read the stored keys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/desktop/workspace.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/png.h"
#include "platform/system/files.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/text_field.h"
#include "support/desktop/desktop_fixture.h"
#include "support/web/local_web_server.h"
#include "support/web/web_test.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_loading_view.h"
#include "webpanel/menu_bar_web_panel.h"
#include "webpanel/web/menu_bar_web_engine_fixture.h"

namespace tallowmere {
namespace {

using platform::ScreenPoint;
using platform::UserDefaults;
using testing::waitUntil;

using testing::MenuBarWebPanelEngineTest;

TEST_F(MenuBarWebPanelEngineTest, TheWebItemShowsThePanelAtOnceThenTheStartPage) {
    controller().installStatusItems();
    menuBar.click(*controller().webStatusItem());
    // The engine runs, yet no page is made during the click: the panel
    // shows with its loading sign, the page follows on later turns.
    ASSERT_TRUE(controller().panel());
    EXPECT_TRUE(controller().isPanelPresented());
    EXPECT_TRUE(controller().panel()->isVisible());
    EXPECT_TRUE(controller().panel()->isKeyWindow());
    EXPECT_FALSE(controller().webView());
    ASSERT_TRUE(controller().loadingView());
    EXPECT_TRUE(controller().loadingView()->superview());
    // The start page already counts as the custom home while it is still loading, and the address
    // field shows its label before any page exists.
    EXPECT_TRUE(controller().isShowingCustomHome());
    EXPECT_EQ(controller().addressField()->stringValue(), "首页");

    // The web view appears and finishes on later run-loop turns, and only then is the loading view
    // taken out of the panel, so loadingView() turns falsy.
    ASSERT_TRUE(waitUntil([&] { return controller().webView() && !controller().webView()->isLoading(); }));
    EXPECT_FALSE(controller().loadingView());
    EXPECT_TRUE(controller().webView()->superview());
    EXPECT_TRUE(controller().isShowingCustomHome());
    EXPECT_EQ(evaluate("document.querySelector('.empty').textContent"), "\"还没有添加网页\"");
    EXPECT_FALSE(controller().externalButton()->isEnabled()) << "the start page cannot open in a browser";
}

TEST_F(MenuBarWebPanelEngineTest, APagePresentedUnderThePointerLoadsOnceAndRunsOnWhileHidden) {
    controller().installStatusItems();
    // Where present places the panel depends on the pointer. With the pointer at x 900 and a width
    // of 290, the expected left edge is 900 − 290 + 42 = 652, which puts the right edge at 942, 42
    // points right of the pointer.
    mouse.moveTo({900, 880});
    const auto url = *platform::Url::parse(server.url("/counter.html"));
    controller().present(url, false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/counter.html"); }));
    const auto frame = controller().panel()->frame();
    EXPECT_DOUBLE_EQ(frame.origin.x, 900 - 290 + 42);
    EXPECT_DOUBLE_EQ(frame.size.width, 290);
    EXPECT_EQ(controller().addressField()->stringValue(), url.string());
    // Pages in the panel get mobileUserAgent. evaluate returns the value as JSON text, hence the
    // quotes around the expected string.
    EXPECT_EQ(evaluate("navigator.userAgent"), std::string("\"") + MenuBarWebController::mobileUserAgent + "\"");

    // Presenting the URL already shown must not reload it, so the server's count for the page
    // stays at one.
    controller().present(url, false);
    waitForMarkerRequest();
    EXPECT_EQ(server.requestCount("/counter.html"), 1) << "presenting the page shown reloaded it";

    auto& defaults = UserDefaults::standard();
    // A real click on the web item while the panel is up toggles it off, and menuBar.click brings
    // the same panel back for the in-page click below.
    mouse.click(controller().webStatusItem()->frame().center());
    EXPECT_FALSE(controller().isPanelPresented()) << "the web item's own click hides the panel";
    menuBar.click(*controller().webStatusItem());
    ASSERT_TRUE(controller().isPanelPresented());

    // A click in the panel's page reaches it as the person's own.
    const auto shown = controller().panel()->frame();
    const ScreenPoint inPage{shown.minX() + 40, shown.maxY() - 52 - 30};
    mouse.click(inPage);
    ASSERT_TRUE(waitUntil([&] { return evaluate("window.lastPress ? 1 : 0") == "1"; }));
    const auto press = nlohmann::json::parse(evaluate("window.lastPress"));
    EXPECT_TRUE(press["trusted"].get<bool>());
    EXPECT_TRUE(controller().isPanelPresented()) << "a click inside the panel hid it";

    // An outside click hides it by transparency alone: the page runs on.
    mouse.click({100, 300});
    EXPECT_FALSE(controller().isPanelPresented());
    EXPECT_TRUE(controller().panel()->isVisible());
    EXPECT_EQ(controller().panel()->alphaValue(), 0);
    EXPECT_TRUE(controller().panel()->ignoresMouseEvents());
    // window.ticks is read once and must then grow by at least five while the panel stays hidden.
    const int before = std::stoi(evaluate("window.ticks"));
    ASSERT_TRUE(waitUntil([&] { return std::stoi(evaluate("window.ticks")) >= before + 5; }))
        << "the hidden page stopped";
    // Hiding stores the panel size and the address shown, here the 290 by 400 default and the
    // counter page.
    EXPECT_EQ(defaults.string(MenuBarWebController::panelSizeKey), "{290, 400}");
    EXPECT_EQ(defaults.string(MenuBarWebController::lastURLKey), url.string());
}

TEST_F(MenuBarWebPanelEngineTest, ARestartRestoresPinSizeAndTheLastPage) {
    // Every key is written before installStatusItems, so the controller reads them at start as it
    // would after a restart.
    auto& defaults = UserDefaults::standard();
    defaults.set(MenuBarWebController::pinnedStateKey, false);
    defaults.set(MenuBarWebController::panelSizeKey, std::string("{360, 520}"));
    defaults.set(MenuBarWebController::lastURLKey, server.url("/basic.html"));
    defaults.set(MenuBarWebController::lastMediaAvailableKey, true);
    controller().installStatusItems();
    EXPECT_FALSE(controller().isPinned());
    menuBar.click(*controller().webStatusItem());
    ASSERT_TRUE(controller().panel());
    // The stored {360, 520} replaces the 290 by 400 that the other tests get.
    EXPECT_EQ(controller().panel()->frame().size, (platform::Size{360, 520}));
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    // Restoring the last page requests it exactly once.
    EXPECT_EQ(server.requestCount("/basic.html"), 1);
    EXPECT_EQ(controller().pinButton()->toolTip(), "置顶");
    // With pinning off, a click on the playback item still leaves the panel presented.
    mouse.click(controller().playbackStatusItem()->frame().center());
    EXPECT_TRUE(controller().isPanelPresented()) << "a click on the playback item hid the panel";

    // togglePin switches to pinned, writes true under pinnedStateKey at once and swaps the pin
    // button's tool tip.
    controller().togglePin();
    EXPECT_TRUE(defaults.boolean(MenuBarWebController::pinnedStateKey));
    EXPECT_EQ(controller().pinButton()->toolTip(), "取消置顶");
}

TEST_F(MenuBarWebPanelEngineTest, AResizeSendsNoLayoutCallAndOnlyARealSizeIsKept) {
    controller().installStatusItems();
    mouse.moveTo({900, 880});
    const auto url = *platform::Url::parse(server.url("/basic.html"));
    controller().present(url, false);
    // The panel's title is the page's once the controller has seen the load
    // finish: the layout call it makes then is sent before the counting starts.
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html") && controller().panel()->title() == "Basic page"; }));
    // The page's layout hook is replaced by a counter. The trailing 0 makes the script's value a
    // plain number rather than the function.
    evaluate("window.layoutCalls = 0; window.__tallowbySetCompactMedia = () => { window.layoutCalls += 1; }; 0");
    const int calls = std::stoi(evaluate("window.layoutCalls"));
    // The panel's right edge, dragged as a person does.
    const auto dragRightEdgeBy = [&](double dx) {
        const auto frame = controller().panel()->frame();
        mouse.drag({frame.maxX() - 1, frame.midY()}, {frame.maxX() - 1 + dx, frame.midY()});
    };
    // From the stored 290-point width, +30 then −20 gives 300, while the height stays at 400.
    dragRightEdgeBy(30);
    dragRightEdgeBy(-20);
    ASSERT_EQ(controller().panel()->frame().size, (platform::Size{300, 400}));
    // The count is compared only after catchUp, so a layout call sent after the drags still shows
    // up.
    catchUp();
    EXPECT_EQ(std::stoi(evaluate("window.layoutCalls")), calls) << "a resize sent the layout call again";
    // Presenting again must send exactly one more layout call.
    controller().present(url, false);
    EXPECT_TRUE(waitUntil([&] { return std::stoi(evaluate("window.layoutCalls")) == calls + 1; }))
        << "presenting sends it";

    auto& defaults = UserDefaults::standard();
    mouse.click({100, 300});
    ASSERT_FALSE(controller().isPanelPresented());
    EXPECT_EQ(defaults.string(MenuBarWebController::panelSizeKey), "{300, 400}");
    menuBar.click(*controller().webStatusItem());
    ASSERT_TRUE(controller().isPanelPresented());
    // Dragging 1000 points left stops at a width of 1.
    dragRightEdgeBy(-1000);
    ASSERT_EQ(controller().panel()->frame().size.width, 1) << "the panel's smallest width";
    // With the pinned key removed, the next hide must still write the pinned state back as true,
    // even though it refuses to store the one-point size.
    defaults.removeObject(MenuBarWebController::pinnedStateKey);
    mouse.click({100, 300});
    ASSERT_FALSE(controller().isPanelPresented());
    EXPECT_EQ(defaults.string(MenuBarWebController::panelSizeKey), "{300, 400}") << "a one-point panel was kept";
    EXPECT_EQ(defaults.object(MenuBarWebController::pinnedStateKey), platform::PropertyValue(true))
        << "the other state is stored all the same";
}

TEST_F(MenuBarWebPanelEngineTest, ThePanelOnALocalPagePlainAndGray) {
    controller().installStatusItems();
    controller().present(*platform::Url::parse(server.url("/counter.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/counter.html"); }));
    // The probe pixel at (100, 300) must reach the page's colour, blue 200 and red 30, before the
    // first picture is written.
    ASSERT_TRUE(waitUntil([&] {
        const auto pixel = controller().webView()->pagePicture().pixel(100, 300);
        return pixel.blue == 200 && pixel.red == 30;
    }));
    writePicture("panel-plain");
    // Grayscale takes effect at once, making red and blue of the same pixel equal. A second toggle
    // leaves no saturation filter on the web view.
    controller().toggleGrayscale(nullptr);
    const auto gray = controller().webView()->pagePicture().pixel(100, 300);
    EXPECT_EQ(gray.red, gray.blue);
    writePicture("panel-gray");
    controller().toggleGrayscale(nullptr);
    EXPECT_FALSE(controller().webView()->saturationFilter());
}

TEST_F(MenuBarWebPanelEngineTest, OnlyWebPagesOpenInTheBrowserAndEscHidesThePanel) {
    controller().installStatusItems();
    controller().present(*platform::Url::parse(server.url("/basic.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    EXPECT_TRUE(controller().externalButton()->isEnabled());
    controller().openExternally();
    // An http page enables the external button, and openExternally hands exactly one URL to the
    // workspace.
    ASSERT_EQ(desktop.workspace().openedURLs().size(), 1u);

    // A file-scheme page is loaded directly into the web view. After updateNavigationButtons the
    // external button is off and openExternally adds nothing.
    controller().webView()->loadHTMLString("<title>data</title>", platform::Url::parse("file:///tmp/page.html"));
    ASSERT_TRUE(waitUntil([&] { return controller().webView()->url() && controller().webView()->url()->scheme() == "file"; }));
    controller().updateNavigationButtons();
    EXPECT_FALSE(controller().externalButton()->isEnabled());
    controller().openExternally();
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 1u) << "a file address went to the browser";

    // Escape alone hides the panel, with no click.
    keyboard.press(platform::KeyCode::escape);
    EXPECT_FALSE(controller().isPanelPresented());
}

}  // namespace
}  // namespace tallowmere
