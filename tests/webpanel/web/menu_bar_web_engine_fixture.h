#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/png.h"
#include "platform/system/files.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/web/local_web_server.h"
#include "support/web/web_test.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_panel.h"

namespace tallowmere::testing {

// The shown web panel as a picture under the build folder
// (webpanel-pictures/<name>.png), for a person to look at.
inline void writeWebPanelPicture(const std::string& name) {
    const std::string folder = tallowmere::testing::binaryDirectory().string() + "/webpanel-pictures";
    std::filesystem::create_directories(folder);
    auto panel = MenuBarWebController::shared().panel();
    ASSERT_TRUE(panel);
    panel->contentView()->layoutSubtreeIfNeeded();
    auto canvas = platform::CairoCanvas::make(panel->frame().size);
    ASSERT_TRUE(canvas);
    panel->contentView()->display(**canvas);
    auto png = platform::encodePng((*canvas)->bitmap());
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::Files::writeAtomically(folder + "/" + name + ".png", *png));
}

// The web panel on the real engine, with the test pages served from 127.0.0.1.
class MenuBarWebPanelEngineTest : public DesktopTest {
protected:
    void SetUp() override {
        const auto failure = startWebEngine();
        ASSERT_TRUE(failure.empty()) << failure;
        ASSERT_TRUE(server.isRunning()) << server.failure();
    }

    MenuBarWebController& controller() { return MenuBarWebController::shared(); }

    // Runs a script in the panel's page and gives its JSON value.
    std::string evaluate(const std::string& script) { return evaluateIn(*controller().webView(), script); }
    // The panel's page has caught up with what was asked of it (see catchUpWith).
    void catchUp() { catchUpWith(*controller().webView()); }
    // A load asked of the panel's page before now would have reached the server.
    void waitForMarkerRequest() { testing::waitForMarkerRequest(*controller().webView(), server); }

    bool pageFinished(const std::string& path) {
        auto view = controller().webView();
        return view && !view->isLoading() && view->url() && view->url()->path() == path;
    }

    void writePicture(const std::string& name) { writeWebPanelPicture(name); }

    LocalWebServer server{testPagesFolder()};
};

}  // namespace tallowmere::testing
