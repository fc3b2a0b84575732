/*
 * Tests alerts, open and save panels, the colour sampler and the application's modal sessions on
 * the simulated desktop. The fixture's alerts and panels members script the person: answer and
 * answerWith decide how the next alert is answered, and choose, saveAs, pickColor and
 * actInModalWindow act for the panels. Responses count up from 1000 for the first button. With
 * nothing scripted, an alert takes its cancel choice and a panel is cancelled.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/color_sampler.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Fixture that builds the alert most tests share, on top of the desktop harness.
class AlertTest : public testing::DesktopTest {
protected:
    // Builds a fresh two-button alert on each call, with the second button given the cancel role.
    // Answering the first button gives 1000 and the second gives 1001.
    std::shared_ptr<Alert> clearHistoryAlert() {
        auto alert = Alert::make();
        alert->messageText = "清空取色历史？";
        alert->informativeText = "将删除全部已保存的颜色记录。";
        alert->addButton("清空");
        alert->addButton("取消", AlertButtonRole::cancel);
        return alert;
    }
};

TEST_F(AlertTest, AnsweredWithItsSecondButtonReturns1001) {
    alerts.answer(ModalResponses::alertSecondButton);
    // alertSecondButton stands for the second button, which is 1000 + 1 = 1001.
    EXPECT_EQ(clearHistoryAlert()->runModal(), 1001);
    // Each shown alert is recorded, with its message and its button titles in the order they were
    // added.
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "清空取色历史？");
    EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"清空", "取消"}));
}

TEST_F(AlertTest, WithoutAnAnswerTheCancelChoiceIsTaken) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        std::optional<std::size_t> cancel;  // the button named as the cancel one
        ModalResponse expected;
    } cases[] = {
        {"the cancel button, whatever its title", {"拉倒", "还原", "Keep Both"}, 0, 1000},
        {"a lone button acknowledges", {"好"}, std::nullopt, 1000},
        {"no cancel button, though one reads so: the last", {"Cancel", "Keep Both", "Stop"}, std::nullopt, 1002},
        {"no buttons: OK", {}, std::nullopt, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = Alert::make();
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            // Comparing the optional with i is false for nullopt, so those cases add only normal
            // buttons.
            alert->addButton(c.buttons[i], c.cancel == i ? AlertButtonRole::cancel : AlertButtonRole::normal);
        }
        EXPECT_EQ(alert->runModal(), c.expected);
    }
    // No answer was scripted in any case, so the recorded alert was answered by the fallback.
    EXPECT_FALSE(alerts.last().wasScripted);
}

TEST_F(AlertTest, EscapeKeyEquivalentMarksTheCancelChoice) {
    auto alert = Alert::make();
    alert->addButton("Delete");
    alert->addButton("Keep");
    alert->button(0).keyEquivalent = "";
    // An Escape key equivalent marks the second button as the cancel choice, giving 1001. Adding
    // "Later" afterwards does not take that role away.
    alert->button(1).keyEquivalent = "\x1b";
    alert->addButton("Later");
    EXPECT_EQ(alert->cancelResponse(), 1001);
}

TEST_F(AlertTest, AnswerOutsideItsButtonsIsRefused) {
    // 1005 would be the sixth button, but the alert has two, so the answer is refused and the
    // cancel choice, 1001, is taken.
    alerts.answer(1005);
    EXPECT_EQ(clearHistoryAlert()->runModal(), 1001) << "an impossible answer acted";
}

TEST_F(AlertTest, AccessoryViewIsFilledBeforeTheAnswerAndWorkPostedBeforeRuns) {
    auto alert = clearHistoryAlert();
    alert->accessoryView = View::make(Rect{0, 0, 220, 24});
    alert->showsSuppressionButton = true;
    bool focusedBeforeAnswer = false, ranFirst = false;
    // This work is posted before runModal. It must have run by the time the answer callback runs,
    // and the callback reads ranFirst to check that.
    context().mainQueue().async([&] { ranFirst = true; });
    alerts.answerWith([&](Alert& shown) {
        focusedBeforeAnswer = ranFirst;
        // By the time of the answer, the accessory view is already in the alert's own window.
        EXPECT_EQ(shown.accessoryView->window(), shown.window());
        shown.isSuppressed = true;
        return ModalResponses::alertFirstButton;
    });
    EXPECT_EQ(alert->runModal(), 1000);
    EXPECT_TRUE(focusedBeforeAnswer);
    // The suppression state set inside the answer stays on the alert, and its window is closed
    // once the answer is given.
    EXPECT_TRUE(alert->isSuppressed);
    EXPECT_FALSE(alert->window()->isVisible());
}

// The standard content is 420 wide and 160 tall. Eight extra paragraphs only make it taller, while
// sixty widen it to 880. Inside the panel, the informative label must be tall enough to fit its
// text (within 0.01), sit at least 44 above the bottom, where the buttons are, and end 38 or more
// below the top, where the message is.
TEST_F(AlertTest, PanelGrowsToShowItsWholeInformativeText) {
    std::string paragraph = "Allow the program in System Settings, then return to it and select the text again.";
    struct Case {
        const char* name;
        int paragraphs;
        double width;
    } cases[] = {
        {"a short text keeps the standard size", 0, 420},
        {"a guide grows taller", 8, 420},
        {"a text taller than the screen widens the panel", 60, 880},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = clearHistoryAlert();
        // Each added paragraph comes after a blank line, so the text grows by whole paragraphs.
        for (int i = 0; i < c.paragraphs; ++i) alert->informativeText += "\n\n" + paragraph;
        alerts.answerWith([&](Alert& shown) {
            const auto content = shown.window()->contentView();
            EXPECT_EQ(content->frame().width(), c.width);
            for (const auto& view : content->subviews()) {
                auto label = std::dynamic_pointer_cast<Label>(view);
                // The informative label is the one whose text equals the alert's informativeText;
                // the other subviews are skipped.
                if (!label || label->stringValue() != shown.informativeText) continue;
                EXPECT_GE(label->frame().height(), label->fittingHeightForWidth(label->frame().width()) - 0.01)
                    << "the informative text is cut off";
                EXPECT_GE(label->frame().minY(), 44) << "the text runs into the buttons";
                EXPECT_LE(label->frame().maxY(), content->frame().height() - 38) << "the text runs into the message";
            }
            if (c.paragraphs == 0) {
                EXPECT_EQ(content->frame().height(), 160);
            }
            return ModalResponses::alertFirstButton;
        });
        alert->runModal();
    }
}

TEST_F(AlertTest, ARowOfLongButtonsWidensThePanelInsteadOfLeavingIt) {
    auto alert = Alert::make();
    for (const char* title : {"Open Chrome", "Automation Settings", "Accessibility Settings", "Close"}) {
        alert->addButton(title);
    }
    alerts.answerWith([&](Alert& shown) {
        const auto content = shown.window()->contentView();
        int buttons = 0;
        for (const auto& view : content->subviews()) {
            if (!std::dynamic_pointer_cast<platform::Button>(view)) continue;
            ++buttons;
            // Each of the four buttons must keep a 20-point margin from both edges, so the panel
            // has to grow wide enough for the whole row.
            EXPECT_GE(view->frame().minX(), 20) << "a button hangs off the panel's left edge";
            EXPECT_LE(view->frame().maxX(), content->frame().width() - 20);
        }
        EXPECT_EQ(buttons, 4);
        return ModalResponses::alertFirstButton;
    });
    alert->runModal();
}

TEST_F(AlertTest, SheetIsAnsweredOnALaterTurn) {
    auto parent = Window::make(ScreenRect{100, 100, 600, 400}, WindowStyleMask::titled);
    parent->setTitle("Hosts");
    std::optional<ModalResponse> response;
    alerts.answer(1000);
    clearHistoryAlert()->beginSheetModal(parent, [&](ModalResponse r) { response = r; });
    // A sheet's handler is not called during beginSheetModal; it is only called once the queued
    // work runs.
    EXPECT_FALSE(response);
    runUntilIdle();
    EXPECT_EQ(response, 1000);
}

TEST_F(AlertTest, OpenPanelTakesOnlyWhatAPersonCouldChoose) {
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> choice;
        bool multiple;
        ModalResponse expected;
    } cases[] = {
        {"one application", {"/Applications/Editor.app"}, false, ModalResponses::ok},
        {"two without multiple selection", {"/Applications/A.app", "/Applications/B.app"}, false, ModalResponses::cancel},
        {"two with multiple selection", {"/Applications/A.app", "/Applications/B.app"}, true, ModalResponses::ok},
        {"a file of another type", {"/tmp/notes.txt"}, false, ModalResponses::cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = OpenPanel::make();
        panel->title = "选择要排除的应用";
        panel->allowedFileTypes = {"app"};
        panel->allowsMultipleSelection = c.multiple;
        // Only ".app" entries are allowed, and more than one only with multiple selection. When
        // the choice is refused, the panel is cancelled and its URLs are empty.
        panels.choose(c.choice);
        EXPECT_EQ(panel->runModal(), c.expected);
        EXPECT_EQ(panel->urls().empty(), c.expected == ModalResponses::cancel);
    }
}

TEST_F(AlertTest, PanelsWithoutAPersonAreCancelled) {
    auto open = OpenPanel::make();
    open->canChooseDirectories = true;
    open->canChooseFiles = false;
    // No choice was scripted for either panel, so both are cancelled. Both are still recorded as
    // shown.
    EXPECT_EQ(open->runModal(), ModalResponses::cancel);
    auto save = SavePanel::make();
    EXPECT_EQ(save->runModal(), ModalResponses::cancel);
    EXPECT_FALSE(save->url());
    EXPECT_EQ(panels.shown().size(), 2u);
}

TEST_F(AlertTest, SavePanelAddsTheAllowedExtension) {
    auto save = SavePanel::make();
    save->allowedFileTypes = {"png"};
    // The name is given without an extension, so the panel appends the allowed "png".
    panels.saveAs(home() / "certificate");
    std::optional<ModalResponse> response;
    save->begin([&](ModalResponse r) { response = r; });
    runUntilIdle();
    EXPECT_EQ(response, ModalResponses::ok);
    EXPECT_EQ(save->url(), home() / "certificate.png");
}

TEST_F(AlertTest, ColourSamplerAnswersLaterAndIgnoresASecondStart) {
    auto sampler = ColorSampler::make();
    std::vector<std::optional<Color>> results;
    panels.pickColor(Color::sRGB(1, 0, 0));
    sampler->show([&](std::optional<Color> color) { results.push_back(color); });
    // A second show while sampling is ignored, so only one result arrives for the colour that was
    // picked.
    sampler->show([&](std::optional<Color> color) { results.push_back(color); });
    EXPECT_TRUE(sampler->isSampling());
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Color::sRGB(1, 0, 0));

    // No colour is scripted this time, so the sampler reports nullopt.
    sampler->show([&](std::optional<Color> color) { results.push_back(color); });
    runUntilIdle();
    EXPECT_EQ(results.back(), std::nullopt) << "nobody picked, yet a colour came back";
}

TEST_F(AlertTest, ModalWindowEndsWithTheResponseGivenToStopModal) {
    auto panel = Window::make<Panel>(ScreenRect{0, 0, 560, 228}, WindowStyleMask::titled);
    panels.actInModalWindow([&](Window&) { application.stopModal(2); });
    // stopModal(2), called from inside the session, makes runModal return 2.
    EXPECT_EQ(application.runModal(panel), 2);
    // Nothing ends the second session, so it returns the abort response.
    EXPECT_EQ(application.runModal(panel), ModalResponses::abort) << "a session nobody ended did not abort";
}

}  // namespace
}  // namespace tallowmere::platform
