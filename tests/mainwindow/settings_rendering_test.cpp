// Pictures a person can look at, written under the build folder with the
// machine's real fonts, in renderings/mainwindow/:
//   page1-<language>-<appearance>-trusted.png   page 1 once trust is granted
//   chrome-guide-<language>.png                  the text-details setup guide
//   thanks-list-<language>.png                   the thanks list
// (page 1 without trust is drawn by the page-1 rendering test).
#include <gtest/gtest.h>

#include <filesystem>

#include "main_window_fixture.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/gfx/png.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_snapshot.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

class SettingsRenderingTest : public MainWindowTest {
protected:
    // Registers a Pango-based measurer in the shared context, so every layout done after this uses
    // the machine's real font metrics.
    void SetUp() override {
        context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    }

    // Lays out pending changes, then draws into a canvas of the window's frame size at scale 2.
    // The translation by the negative frame origin puts the window's corner at the canvas origin.
    // The PNG is written under renderingsFolder("mainwindow"). A failed ASSERT here returns only
    // from draw, so the picture is skipped and the loop goes on.
    static void draw(platform::Window& window, const std::string& name) {
        window.contentView()->layoutSubtreeIfNeeded();
        const auto frame = window.frame();
        auto made = platform::CairoCanvas::make(frame.size, 2);
        ASSERT_TRUE(made.ok());
        (*made)->translate(-frame.minX(), -frame.minY());
        platform::ScreenSnapshot::drawOwnWindow(**made, window);
        EXPECT_TRUE(platform::writePng((*made)->bitmap(), tallowmere::testing::renderingsFolder("mainwindow") / name).ok());
    }
};

TEST_F(SettingsRenderingTest, TrustedPageOneChromeGuideAndThanksList) {
    setup.grantAccessibility();
    for (const auto language : {InterfaceLanguage::simplifiedChinese, InterfaceLanguage::english}) {
        const std::string code(InterfaceLanguage(language).rawValue());
        InterfaceLanguage::setCurrent(language);
        for (const auto appearance : {platform::Appearance::light, platform::Appearance::dark}) {
            application.setAppearance(appearance);
            // Dropping the controller makes the next controller() build a fresh window under the
            // language and appearance just set.
            controller_.reset();
            auto window = controller().window();
            window->setFrame({0, 0, 1440, 900});
            window->contentView()->layoutSubtreeIfNeeded();
            // The window grows to the layout root's fitting height at an inner width of 1380, plus
            // a fixed 60 points; a fitting height of 700 gives a 760-point-high frame.
            const double height = controller().mainLayoutRoot()->fittingHeightForWidth(1440 - 60) + 26 + 14 + 20;
            window->setFrame({0, 0, 1440, height});
            // Trust was granted before the loop, so the permission dot must stay hidden on every
            // drawn page.
            EXPECT_TRUE(controller().permissionDotView->isHidden());
            draw(*window,
                 "page1-" + code + (appearance == platform::Appearance::dark ? "-dark" : "-light") + "-trusted.png");
        }
        // The guide and thanks list are drawn in the light appearance only, so their file names
        // carry just the language code.
        application.setAppearance(platform::Appearance::light);

        // Each alert the guide raises is drawn before it is answered with response 1003. English
        // raises two alerts and Simplified Chinese one, so in English the second alert overwrites
        // the same file.
        alerts.answerWith([&](platform::Alert& alert) {
            draw(*alert.window(), "chrome-guide-" + code + ".png");
            return platform::ModalResponse(1003);
        });
        controller().showSelvaneTextStyleGuide();
        EXPECT_EQ(alerts.count(), language == InterfaceLanguage::english ? 2u : 1u);

        // Bringing the window to the front makes the roster attach as a sheet of it; with the
        // window ordered out, the roster stands alone and attachedSheet would be empty.
        controller().window()->orderFront();
        controller().showSupporterRoster();
        auto roster = controller().window()->attachedSheet();
        ASSERT_TRUE(roster);
        draw(*roster, "thanks-list-" + code + ".png");
    }
}

}  // namespace
}  // namespace tallowmere::testing
