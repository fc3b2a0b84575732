/*
 * Tests where keystrokes go inside the program's windows, panels and alerts, with the keys posted
 * as a person types them. A shared form lays out one switch, a label, three fields and a disabled
 * and a hidden field, and the walk helper presses Tab and Shift-Tab over it, recording the first
 * responder after each press before typing a character. Alerts are run with a by-hand answer
 * callback that acts while the alert is up, typing and pressing Return or Escape, or clicking a
 * button, before control comes back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/event.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Where the keys go in the program's windows, panels and alerts, with keys
// posted to the desktop as a person types them.
class KeyboardFocusTest : public testing::DesktopTest {
protected:
    // A form whose key views are, in order, a switch and two fields; a label,
    // a disabled field and a hidden one are passed over.
    struct Form {
        // The container all the form's views are added to; it becomes a window's content view or
        // an alert's accessory view.
        std::shared_ptr<View> view = View::make({0, 0, 300, 150});
        std::shared_ptr<Switch> toggle = Switch::make();
        std::shared_ptr<TextField> first = TextField::make("one");
        std::shared_ptr<TextField> last = TextField::make("three");

        // Stacks the views from the top down from y 120 in 24-point steps with 22-point heights:
        // the switch at 120, the label at 96, first at 72, disabled at 48, hidden at 24 and last
        // at 0, so the top-to-bottom order gives the key-view order.
        Form() {
            auto disabled = TextField::make("off");
            disabled->setEnabled(false);
            auto hidden = TextField::make("hidden");
            hidden->setHidden(true);
            double y = 120;
            for (const std::shared_ptr<View>& each :
                 std::vector<std::shared_ptr<View>>{toggle, Label::make("Name"), first, disabled, hidden, last}) {
                each->setFrame({0, y, 200, 22});
                view->addSubview(each);
                y -= 24;
            }
        }
        // Maps the form's key views to short names for the expected walks; any other view becomes
        // "another view", and a null responder "none".
        std::string name(const std::shared_ptr<View>& view) const {
            if (view == toggle) return "switch";
            if (view == first) return "first";
            if (view == last) return "last";
            return view ? "another view" : "none";
        }
    };

    // Tab, Tab, Shift-Tab, Shift-Tab from the first field, then "x" typed:
    // where the keys were after each.
    std::vector<std::string> walk(Window& window, const Form& form) {
        // The first entry is the responder before any key is pressed, so the walk records five
        // positions from four presses.
        std::vector<std::string> seen{form.name(window.firstResponder())};
        const ModifierFlags shift{ModifierFlags::shift};
        // Two plain Tabs, then two Shift-Tabs: from first, Tab skips the disabled and hidden
        // fields to last, then wraps to switch; Shift-Tab wraps back to last, then reaches first.
        for (ModifierFlags flags : {ModifierFlags{}, ModifierFlags{}, shift, shift}) {
            keyboard.press(KeyCode::tab, "\t", flags);
            seen.push_back(form.name(window.firstResponder()));
        }
        keyboard.type("x");
        return seen;
    }
    // The walk comes back to first, so the typed "x" lands in the field that started with "one".
    const std::vector<std::string> expectedWalk{"first", "last", "switch", "last", "first"};
};

TEST_F(KeyboardFocusTest, TabAndShiftTabCycleTheKeyViewsOfWindowsPanelsAndAlerts) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Window>(Form&)> make;
    } cases[] = {
        {"window",
         [](Form&) { return Window::make(ScreenRect{200, 200, 300, 150}, WindowStyleMask{WindowStyleMask::titled}); }},
        {"panel",
         [](Form&) {
             return Window::make<Panel>(ScreenRect{200, 200, 300, 150},
                                        WindowStyleMask{WindowStyleMask::titled | WindowStyleMask::utilityWindow});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        auto window = c.make(form);
        window->setContentView(form.view);
        // Starting at the field and not at the switch means the walk begins at first, as
        // expectedWalk needs.
        window->initialFirstResponder = form.first;
        application.activate(true);
        window->makeKeyAndOrderFront();
        EXPECT_EQ(walk(*window, form), expectedWalk);
        EXPECT_EQ(form.first->stringValue(), "x") << "typing replaced the selected text";
        // Closed at the end of each case so the next case's window is the only one that can be
        // key.
        window->close();
    }

    SCOPED_TRACE("alert");
    Form form;
    auto alert = Alert::make();
    alert->messageText = "Name";
    alert->addButton("OK");
    alert->addButton("Cancel", AlertButtonRole::cancel);
    alert->accessoryView = form.view;
    std::vector<std::string> walked;
    // The callback runs while the alert is up: the walk uses the alert's own window, and Return
    // then ends the modal session.
    alerts.answerByHand([&](Alert& shown) {
        walked = walk(*shown.window(), form);
        keyboard.press(KeyCode::returnKey, "\r");
    });
    // Return selects the first added button, OK, and the session returns its response.
    EXPECT_EQ(alert->runModal(), ModalResponses::alertFirstButton) << "Return pressed the first button";
    EXPECT_EQ(walked, expectedWalk) << "the first text field had the keys, not the switch before it";
    EXPECT_EQ(form.first->stringValue(), "x");
}

TEST_F(KeyboardFocusTest, AnAlertKeepsTheFirstResponderItsCallerChose) {
    struct Case {
        const char* name;
        bool chooseSecond;
        bool hideFirstInput;
        std::vector<std::string> texts;  // of the read-only field and the two inputs after "7" is typed
    } cases[] = {
        {"nothing chosen: the first editable field", false, false, {"read only", "7", "10"}},
        {"the second field chosen", true, false, {"read only", "25", "7"}},
        {"the first editable field hidden: the next one", false, true, {"read only", "25", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto accessory = View::make({0, 0, 240, 80});
        std::vector<std::shared_ptr<TextField>> fields{TextField::make("read only"), TextField::make("25"),
                                                       TextField::make("10")};
        fields[0]->setEditable(false);  // selectable, so a key view, but nothing to type into
        // Hiding the first input takes it out of the key views, so the typed "7" moves on to the
        // third field.
        fields[1]->setHidden(c.hideFirstInput);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The rows sit at y 52, 26 and 0, top to bottom in the fields vector's order.
            fields[i]->setFrame({0, 52 - 26.0 * static_cast<double>(i), 200, 24});
            accessory->addSubview(fields[i]);
        }
        auto alert = Alert::make();
        alert->addButton("OK");
        alert->accessoryView = accessory;
        // Set on the alert's window before running, so the alert must start with the keys in this
        // field and not the first editable one.
        if (c.chooseSecond) alert->window()->initialFirstResponder = fields[2];
        // Types into whichever field has the keys, then Return ends the alert with its OK button.
        alerts.answerByHand([&](Alert&) {
            keyboard.type("7");
            keyboard.press(KeyCode::returnKey, "\r");
        });
        EXPECT_EQ(alert->runModal(), ModalResponses::alertFirstButton);
        EXPECT_EQ((std::vector<std::string>{fields[0]->stringValue(), fields[1]->stringValue(), fields[2]->stringValue()}),
                  c.texts);
    }
}

// An alert has the keys while it asks. Answered, it hands them back to
// the field that had them, with its caret where it was: a sheet to its
// window, a modal alert to the window that was key before it.
TEST_F(KeyboardFocusTest, AnAnsweredAlertHandsTheKeysBackToTheFieldThatHadThem) {
    struct Case {
        const char* name;
        bool sheet;
        bool escape;  // else its OK button is clicked
    } cases[] = {
        {"modal alert", false, false},
        {"sheet", true, false},
        {"sheet cancelled with Escape", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        auto window = Window::make(ScreenRect{200, 200, 300, 150}, WindowStyleMask{WindowStyleMask::titled});
        window->setContentView(form.view);
        window->initialFirstResponder = form.first;
        application.activate(true);
        window->makeKeyAndOrderFront();
        // Types "ab" into the first field, putting its caret after the "b" before the alert takes
        // the keys.
        keyboard.type("ab");

        auto alert = Alert::make();
        alert->messageText = "Save?";
        alert->addButton("OK");
        alert->addButton("Cancel", AlertButtonRole::cancel);
        std::optional<ModalResponse> response;
        alerts.answerByHand([&](Alert& shown) {
            keyboard.type("z");  // the alert's, not the field's
            if (c.escape) {
                keyboard.press(KeyCode::escape, "\x1b");
            } else {
                mouse.click(testing::AlertDriver::buttonOnScreen(shown, "OK"));
            }
        });
        if (c.sheet) {
            // The sheet returns at once and delivers its answer through the handler; running until
            // idle lets the by-hand answer run and the handler record it.
            alert->beginSheetModal(window, [&](ModalResponse answer) { response = answer; });
            EXPECT_EQ(window->attachedSheet(), alert->window()) << "the sheet is not attached to its window";
            runUntilIdle();
        } else {
            response = alert->runModal();
        }
        // Escape answers with the Cancel button, the second one added, which has the cancel role;
        // clicking OK gives the first.
        EXPECT_EQ(response, c.escape ? ModalResponses::alertSecondButton : ModalResponses::alertFirstButton);
        EXPECT_FALSE(alert->window()->isVisible());

        // "abc" shows both that the keys are back in the same field and that the caret stayed
        // after "ab", with the "z" typed to the alert kept out.
        keyboard.type("c");
        EXPECT_TRUE(window->isKeyWindow());
        EXPECT_EQ(window->firstResponder(), form.first);
        EXPECT_EQ(form.first->stringValue(), "abc") << "typing after the alert did not go on where it stopped";
        window->close();
    }
}

}  // namespace
}  // namespace tallowmere::platform
