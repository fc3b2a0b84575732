/*
 * Tests how the view event router hands pointer and key events to views. HoverView writes each
 * pointer callback into the fixture's log, and the fixture's driver sends moves, presses, clicks
 * and keys into a 300 by 100 root view. Each test then checks the log or the router's first
 * responder. Tracking areas report by their options, a press stays with the view it began in, and
 * keys reach the first responder before any button's key equivalent.
 */
#include "platform/ui/view_event_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/tracking_area.h"
#include "support/fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

// A view that writes down what the pointer did to it.
class HoverView : public View {
public:
    // Built only through make, so each HoverView is shared-owned and already has its tracking area
    // when a test adds it to the tree.
    static std::shared_ptr<HoverView> make(std::string name, Rect frame, std::vector<std::string>& log,
                                           TrackingOptions options) {
        auto view = std::shared_ptr<HoverView>(new HoverView(std::move(name), frame, log));
        // The area gets an empty rect and inVisibleRect is added to the caller's options, so the
        // tests expect each area to cover the view's visible part and to follow the view when it
        // is hidden.
        view->addTrackingArea(TrackingArea::make({}, options | TrackingOption::inVisibleRect));
        return view;
    }
    void mouseEntered(const Event&) override { log_.push_back("enter " + name_); }
    void mouseExited(const Event&) override { log_.push_back("exit " + name_); }
    void mouseMoved(const Event&) override { log_.push_back("move " + name_); }
    void mouseDown(const Event&) override { log_.push_back("down " + name_); }
    void mouseDragged(const Event&) override { log_.push_back("drag " + name_); }
    void mouseUp(const Event&) override { log_.push_back("up " + name_); }

private:
    HoverView(std::string name, Rect frame, std::vector<std::string>& log)
        : View(frame), name_(std::move(name)), log_(log) {}
    std::string name_;
    // Refers to a vector the view does not own; the fixture's log outlives every view a test
    // makes.
    std::vector<std::string>& log_;
};

class ViewEventRouterTest : public testing::TallowmereTest {
protected:
    std::vector<std::string> log;
    // Declared before driver because members are built in order and the driver is constructed from
    // root.
    std::shared_ptr<View> root = View::make({0, 0, 300, 100});
    testing::ViewDriver driver{root};

    // Returns everything logged so far and empties the log, so each check sees only the callbacks
    // caused since the previous take.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
};

TEST_F(ViewEventRouterTest, TrackingAreasReportEnteringAndLeavingAsThePointerCrosses) {
    const auto hover = TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways;
    auto left = HoverView::make("left", {0, 0, 100, 100}, log, hover);
    auto right = HoverView::make("right", {100, 0, 100, 100}, log, hover);
    root->addSubview(left);
    root->addSubview(right);

    // Each position is checked against only what it caused. Going from 50 to 60 inside left
    // reports nothing, because only entering and leaving are tracked. (199, 99) is still inside
    // right, whose frame runs from x 100 up to, but not including, 200.
    struct Step {
        Point pointer;
        std::vector<std::string> expected;
    } steps[] = {
        {{50, 50}, {"enter left"}},
        {{60, 50}, {}},
        {{150, 50}, {"exit left", "enter right"}},
        {{250, 50}, {"exit right"}},
        {{199, 99}, {"enter right"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("pointer at " + std::to_string(step.pointer.x) + ", " + std::to_string(step.pointer.y));
        driver.moveTo(step.pointer);
        EXPECT_EQ(takeLog(), step.expected);
    }

    right->setHidden(true);
    // Hiding the view alone reports nothing; updateTracking rechecks the areas under the pointer,
    // which has not moved.
    driver.router().updateTracking();
    EXPECT_EQ(takeLog(), std::vector<std::string>{"exit right"}) << "a view hidden under a still pointer is left";
    right->setHidden(false);
    driver.router().updateTracking();
    // Drops the entry for right caused by showing it again.
    takeLog();
    // x 400 is past the root's 300 width, so the pointer has left the window.
    driver.router().pointerExitedWindow(Event::mouse(EventType::mouseMoved, {400, 50}));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"exit right"});
}

TEST_F(ViewEventRouterTest, TrackingAreaOptionsDecideWhenAreasReport) {
    auto moves = HoverView::make("moves", {0, 0, 100, 100}, log,
                                 TrackingOption::mouseMoved | TrackingOption::activeAlways);
    auto keyOnly = HoverView::make("key", {100, 0, 100, 100}, log,
                                   TrackingOption::mouseEnteredAndExited | TrackingOption::activeInKeyWindow);
    root->addSubview(moves);
    root->addSubview(keyOnly);
    driver.router().setWindowIsKey(false);

    driver.moveTo({10, 10});
    driver.moveTo({20, 10});
    // moves tracks only mouseMoved, so each move is reported but entering is not.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"move moves", "move moves"})) << "moves only, no entering";
    driver.moveTo({150, 10});
    EXPECT_EQ(takeLog(), std::vector<std::string>{}) << "inactive outside the key window";
    driver.router().setWindowIsKey(true);
    // No move is needed: making the window key rechecks the pointer, still at (150, 10) inside
    // key.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"enter key"}) << "becoming key activates it under the pointer";
}

TEST_F(ViewEventRouterTest, APressStaysWithTheViewItStartedIn) {
    // activeAlways alone tracks no hovering, so only the press callbacks reach the log.
    auto a = HoverView::make("a", {0, 0, 100, 100}, log, TrackingOption::activeAlways);
    root->addSubview(a);
    driver.press({10, 10});
    // (250, 50) is outside a, yet the drag and the release still go to the view the press began
    // in.
    driver.dragTo({250, 50});
    driver.release({250, 50});
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down a", "drag a", "up a"}));

    driver.press({250, 50});
    // This press began on the root, so releasing over a at (10, 10) sends a nothing.
    driver.release({10, 10});
    EXPECT_EQ(takeLog(), std::vector<std::string>{}) << "a press that began outside never reaches it";
}

// A row that acts on the release, its title a label: a click on the
// title is a click on the row.
TEST_F(ViewEventRouterTest, ALabelThatCannotBeSelectedPassesTheWholeClickToWhatHoldsIt) {
    auto row = HoverView::make("row", {0, 0, 300, 100}, log, TrackingOption::activeAlways);
    auto title = TextField::make("title");
    title->setEditable(false);
    title->setSelectable(false);
    title->setFrame({10, 10, 100, 24});
    row->addSubview(title);
    root->addSubview(row);
    // (20, 20) lies in the title's frame (10, 10, 100, 24), yet both halves of the click are
    // expected at the row.
    driver.click({20, 20});
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down row", "up row"}));
}

TEST_F(ViewEventRouterTest, ClickingAFieldGivesItTheKeysAndTabMovesThemOn) {
    auto first = TextField::make("one");
    first->setFrame({0, 0, 100, 22});
    auto second = TextField::make("two");
    second->setFrame({0, 30, 100, 22});
    auto button = Button::make("OK");
    button->setFrame({150, 0, 80, 22});
    root->addSubview(first);
    root->addSubview(second);
    root->addSubview(button);

    // The fields sit at y 0 and y 30 and the button at x 150, so each click lands on a different
    // view.
    driver.click(*second);
    EXPECT_EQ(driver.router().firstResponder(), second);
    EXPECT_TRUE(second->isEditing());
    driver.click(*button);
    EXPECT_EQ(driver.router().firstResponder(), second) << "a button does not take the keys";

    // second is the last field, so Tab wraps to first; Shift-Tab then goes back to second.
    driver.key(KeyCode::tab, "\t");
    EXPECT_EQ(driver.router().firstResponder(), first) << "Tab wraps round to the first field";
    EXPECT_FALSE(second->isEditing());
    driver.key(KeyCode::tab, "\t", {ModifierFlags::shift});
    EXPECT_EQ(driver.router().firstResponder(), second);

    second->removeFromSuperview();
    EXPECT_EQ(driver.router().firstResponder(), nullptr) << "a field taken out of the tree gives the keys back";
    EXPECT_FALSE(second->isEditing());
}

TEST_F(ViewEventRouterTest, KeysNoViewTakesPressTheButtonWithThatKeyEquivalent) {
    int okPresses = 0, cancelPresses = 0, savePresses = 0;
    auto ok = Button::make("OK");
    ok->setKeyEquivalent("\r");
    ok->onAction = [&](Control&) { ++okPresses; };
    auto cancel = Button::make("Cancel");
    cancel->setKeyEquivalent("\x1b");
    cancel->onAction = [&](Control&) { ++cancelPresses; };
    auto save = Button::make("Save");
    save->setKeyEquivalent("s");
    save->setKeyEquivalentModifierMask({ModifierFlags::command});
    save->onAction = [&](Control&) { ++savePresses; };
    auto field = TextField::make();
    field->setFrame({0, 0, 100, 22});
    for (auto view : std::vector<std::shared_ptr<View>>{ok, cancel, save, field}) root->addSubview(view);
    // Gives the field the keys, so each key below reaches the field before any key equivalent is
    // tried.
    driver.click(*field);

    driver.key(KeyCode::returnKey, "\r");
    driver.key(KeyCode::escape, "\x1b");
    driver.key(1, "s", {ModifierFlags::command});
    // Without Command, s does not match Save's modifier mask, so it is typed into the field
    // instead.
    driver.key(1, "s");
    EXPECT_EQ(okPresses, 1) << "Return in a field without an action presses the default button";
    EXPECT_EQ(cancelPresses, 1);
    EXPECT_EQ(savePresses, 1) << "Command-S, but not a plain s typed into the field";
    EXPECT_EQ(field->stringValue(), "s");

    ok->setEnabled(false);
    // key returns whether anything handled the key.
    EXPECT_FALSE(driver.key(KeyCode::returnKey, "\r")) << "a disabled default button leaves Return unhandled";
    EXPECT_EQ(okPresses, 1);
}

}  // namespace
}  // namespace tallowmere::platform
