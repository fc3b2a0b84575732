/*
 * Checks the main window's smaller actions with the program launched as usual: AI navigation
 * buttons, opening the window settings pane, the thanks-list sheet and its dark look, the advice
 * picture, relaunching for a new language, and the language pop-up's width. Each check calls
 * start(), drives a controller method, then inspects the simulated desktop. That means the
 * workspace's opened addresses, attached sheets, modal windows, a screen painter's bitmap, or the
 * runs of /usr/bin/open captured through answerOpenWith. answerOpenWith has to be installed before
 * the action that runs the command, or openRuns stays empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/app_delegate_fixture.h"
#include "localization/interface_language_preference.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/deterministic_text_measurer.h"
#include "platform/system/bundle.h"
#include "platform/system/command_table.h"
#include "platform/ui/application.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/window.h"
#include "shell/status_menu_links.h"

namespace tallowmere::testing {
namespace {

using platform::Application;

class SmallActionsTest : public AppDelegateTest {
protected:
    MainWindowController& start() {
        setup.grantAccessibility();
        launch();
        runUntilIdle();
        return *delegate().mainWindowController();
    }
    // Records each run of "/usr/bin/open" and answers with `status`.
    void answerOpenWith(int status) {
        // The override replaces the open command on the shared command table. A later call
        // installs a new answer while openRuns keeps the earlier runs.
        platform::CommandTable::shared().overrideCommand("/usr/bin/open", [this, status](platform::CommandCall& call) {
            openRuns.push_back(call.arguments());
            return status;
        });
    }
    // Argument lists of each captured open run, in call order.
    std::vector<std::vector<std::string>> openRuns;
};

TEST_F(SmallActionsTest, AIButtonsOpenOnlyTheirOwnPage) {
    auto& controller = start();
    auto& workspace = desktop.workspace();
    // Tags -1 and 6 fall outside the service table and must open nothing; 0, 3 and 5 each open
    // only their own address.
    struct Case {
        int tag;
        std::optional<std::string_view> opens;
    } cases[] = {{-1, std::nullopt},
                 {0, aiNavigationServices[0].address},
                 {3, aiNavigationServices[3].address},
                 {5, aiNavigationServices[5].address},
                 {6, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Counts are taken as differences, so addresses opened earlier in the loop do not count.
        const auto before = workspace.openedURLs().size();
        auto button = controller.makeAINavigationButton("AI", c.tag, "AIGemini", "png");
        button->performClick();
        ASSERT_EQ(workspace.openedURLs().size() - before, c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(workspace.openedURLs().back(), *c.opens);
        }
    }
    const auto before = workspace.openedURLs().size();
    controller.openAllAINavigation();
    const std::vector<std::string> opened(workspace.openedURLs().begin() + static_cast<long>(before),
                                          workspace.openedURLs().end());
    std::vector<std::string> expected;
    for (const auto& service : aiNavigationServices) expected.emplace_back(service.address);
    EXPECT_EQ(opened, expected) << "all six, in table order";
}

TEST_F(SmallActionsTest, WindowSettingsOpenTheFirstAddressTakenElseSayHowToGetThere) {
    auto& controller = start();
    controller.openWindowSettings();
    EXPECT_EQ(desktop.workspace().openedURLs(),
              std::vector<std::string>{"x-apple.systempreferences:com.apple.Desktop-Settings.extension?Window"});
    EXPECT_EQ(controller.statusText(), "已打开窗口设置");

    // With System Settings removed, the workspace still records the refused first address, then
    // the dock pane. The status then tells how to get there by hand.
    desktop.removeApplication(platform::SystemSettingsApplication::bundleIdentifier);
    controller.openWindowSettings();
    EXPECT_EQ(desktop.workspace().openedURLs(),
              (std::vector<std::string>{"x-apple.systempreferences:com.apple.Desktop-Settings.extension?Window",
                                        "x-apple.systempreferences:com.apple.Desktop-Settings.extension?Window",
                                        "x-apple.systempreferences:com.apple.preference.dock"}))
        << "the older pane is tried when the first is refused";
    EXPECT_EQ(controller.statusText(), "无法打开窗口设置，请按路径手动打开");
}

TEST_F(SmallActionsTest, TheThanksListIsASheetThatOkCloses) {
    auto& controller = start();
    auto window = controller.window();
    controller.showSupporterRoster();
    auto sheet = window->attachedSheet();
    ASSERT_TRUE(sheet) << "shown as a sheet of the main window";
    EXPECT_TRUE(sheet->isVisible());
    // The OK button is the last subview of the sheet's content.
    auto ok = std::dynamic_pointer_cast<platform::Button>(sheet->contentView()->subviews().back());
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->title(), "好");
    keyboard.press(36, "\r");
    EXPECT_FALSE(window->attachedSheet()) << "Return presses 好";
    EXPECT_FALSE(sheet->isVisible());

    // With the main window ordered out, the roster shows the same sheet window standing on its own
    // instead of attaching it.
    window->orderOut();
    controller.showSupporterRoster();
    EXPECT_TRUE(sheet->isVisible()) << "without the window it stands on its own";
    EXPECT_FALSE(window->attachedSheet());
}

TEST_F(SmallActionsTest, TheThanksListInDarkShowsLightTextOnADarkSheet) {
    auto& controller = start();
    // The screen as the viewer keeps it: its painter made in the light look
    // the program starts in.
    auto painter = platform::ScreenPainter::make(desktop.screens().primaryScreen(), 1);
    ASSERT_TRUE(painter);
    application.setAppearance(platform::Appearance::dark);
    controller.showSupporterRoster();
    auto sheet = controller.window()->attachedSheet();
    ASSERT_TRUE(sheet);

    (*painter)->update();
    const platform::Bitmap picture = (*painter)->bitmap();
    const auto content = sheet->contentRectForFrameRect(sheet->frame());
    // Relative luminance with Rec. 709 weights, scaled to 0..1, so pure white gives 1.0. The row
    // is flipped because bitmap rows count from the top while content coordinates count from the
    // bottom.
    auto luminance = [&](double x, double y) {  // in the sheet's content, from its bottom-left
        const auto p = picture.pixel(static_cast<int>(content.minX() + x),
                                     picture.pixelsHigh() - 1 - static_cast<int>(content.minY() + y));
        return (0.2126 * p.red + 0.7152 * p.green + 0.0722 * p.blue) / 255;
    };
    // The background is sampled at one point, and the lightest pixel in the note's band is
    // searched; that text must be at least 0.4 brighter than the background.
    const double background = luminance(12, 140);
    double lightestText = 0;
    for (double y = 63; y < 81; ++y) {
        for (double x = 25; x < 655; ++x) lightestText = std::max(lightestText, luminance(x, y));
    }
    EXPECT_LT(background, 0.35) << "the sheet is dark in Dark";
    EXPECT_GT(lightestText, background + 0.4) << "its note reads light on it";
}

TEST_F(SmallActionsTest, TheAdvicePictureOrWhyItIsMissing) {
    auto& controller = start();
    std::optional<std::string> shownTitle;
    // The handler records the dialog's title and presses Return, so the modal dialog closes and
    // showWindowSettingsGuide returns.
    panels.actInModalWindow([&](platform::Window& window) {
        shownTitle = window.title();
        keyboard.press(36, "\r");
    });
    controller.statusLabel->setStringValue("");
    controller.showWindowSettingsGuide();
    EXPECT_TRUE(shownTitle) << "the picture is shown in a dialog";
    EXPECT_EQ(controller.statusText(), "");

    // Without the picture resource, no dialog opens and only the status message explains why.
    platform::Bundle::main().setResource("WindowSettingsGuide", "png", std::nullopt);
    controller.showWindowSettingsGuide();
    EXPECT_EQ(controller.statusText(), "设置截图暂不可用");
}

TEST_F(SmallActionsTest, ANewLanguageQuitsOnlyOnceTheNewInstanceRuns) {
    auto& controller = start();
    const auto english = InterfaceLanguage(InterfaceLanguage::english).index();

    // Choosing the language already in use must not relaunch.
    controller.languagePopup->selectItem(InterfaceLanguage(InterfaceLanguage::simplifiedChinese).index());
    controller.languagePopup->sendAction();
    EXPECT_TRUE(openRuns.empty()) << "the language in use does nothing";

    // An open exit status of 1 means the relaunch failed. The program keeps running, the pop-up
    // goes back to Simplified Chinese, and the stored preference stays "zh-Hans".
    answerOpenWith(1);
    controller.languagePopup->selectItem(english);
    controller.languagePopup->sendAction();
    ASSERT_EQ(openRuns.size(), 1u);
    EXPECT_EQ(openRuns[0], (std::vector<std::string>{"-n", desktop.currentApplication().bundlePath()}));
    advance(1);
    EXPECT_EQ(application.state(), Application::State::running) << "a relaunch that failed keeps the program";
    EXPECT_EQ(controller.statusText(), "无法重新启动，界面语言未更改");
    EXPECT_EQ(controller.languagePopup->indexOfSelectedItem(), InterfaceLanguage(InterfaceLanguage::simplifiedChinese).index());
    EXPECT_EQ(defaults().string(InterfaceLanguagePreference::key), "zh-Hans");

    // On success the preference is stored as "en" at once. The program still runs 0.2 seconds
    // later and has quit by 0.3 seconds.
    answerOpenWith(0);
    controller.languagePopup->selectItem(english);
    controller.languagePopup->sendAction();
    EXPECT_EQ(defaults().string(InterfaceLanguagePreference::key), "en");
    advance(0.2);
    EXPECT_EQ(application.state(), Application::State::running);
    advance(0.1);
    EXPECT_EQ(application.state(), Application::State::terminated);
}

// Each name in its own script: measuring them all would open a face for
// every script. The button is as wide as the name it shows needs.
TEST_F(SmallActionsTest, TheLanguageButtonMeasuresOnlyTheNameItShowsAndWidensForAChosenLongerOne) {
    // Wraps the deterministic measurer and records each text it measures; measured is mutable
    // because measure is const. The using declaration keeps the base class's other measure
    // overloads visible.
    class RecordingMeasurer final : public platform::TextMeasurer {
    public:
        platform::LineMetrics lineMetrics(const platform::Font& font) const override { return inner_.lineMetrics(font); }
        platform::Size measure(const platform::AttributedString& text, std::optional<double> wrapWidth) const override {
            measured.insert(text.text());
            return inner_.measure(text, wrapWidth);
        }
        using TextMeasurer::measure;
        mutable std::set<std::string> measured;

    private:
        platform::DeterministicTextMeasurer inner_;
    };
    auto measurer = std::make_shared<RecordingMeasurer>();
    context().setShared<platform::TextMeasurer>(measurer);
    auto& controller = start();
    // At launch only the displayed name is measured; other languages' names stay unmeasured.
    EXPECT_TRUE(measurer->measured.contains("简体中文"));
    for (const auto language : {InterfaceLanguage::thai, InterfaceLanguage::shandongChicken, InterfaceLanguage::korean})
        EXPECT_FALSE(measurer->measured.contains(std::string(InterfaceLanguage(language).title())));

    answerOpenWith(0);
    auto& popUp = *controller.languagePopup;
    // The Taiwan name needs more than the pop-up's default width. After it is chosen, the width
    // constraint grows to at least what that name needs.
    popUp.selectItem(InterfaceLanguage(InterfaceLanguage::traditionalChineseTaiwan).index());
    ASSERT_GT(popUp.widthShowingDisplayedTitle(), MainWindowController::languagePopupWidth) << "a longer name";
    popUp.sendAction();
    EXPECT_GE(popUp.sizeConstraints().width.value_or(0), popUp.widthShowingDisplayedTitle())
        << "the chosen name shows whole until the program quits";
}

}  // namespace
}  // namespace tallowmere::testing
