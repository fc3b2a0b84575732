/*
 * Checks a Button's behaviour in a small view tree. A ViewDriver sends presses, drags and releases
 * to a 300 by 100 root, and the tests read back the action count, the highlight and the button
 * state. Other tests draw into a RecordingCanvas and compare the recorded text, stroke and image
 * operations with positions worked out from the shared TextMeasurer. The place helper frames a
 * view and adds it under root. Tests that loop over cases remove each button from its superview
 * before the next case.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include "platform/gfx/recording_canvas.h"
#include "platform/gfx/text_measurer.h"
#include "support/fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

class ButtonTest : public testing::TallowmereTest {
protected:
    // Every frame used below fits inside these 300 by 100 points. The drag target (250, 90) in the
    // first test stays inside root but falls outside the button.
    std::shared_ptr<View> root = View::make({0, 0, 300, 100});
    // Declared after root because members are initialised in declaration order. The driver is
    // built from root's pointer, which would still be null if the two lines were swapped.
    testing::ViewDriver driver{root};

    // Returns the pointer it was given, so a test can create, frame and attach a view in one
    // expression and keep a handle of the exact type.
    template <class T>
    std::shared_ptr<T> place(std::shared_ptr<T> view, Rect frame) {
        view->setFrame(frame);
        root->addSubview(view);
        return view;
    }
};

TEST_F(ButtonTest, AClickRunsTheActionOnceAndADisabledButtonIgnoresIt) {
    int presses = 0;
    auto button = place(Button::make("Save"), {10, 10, 80, 22});
    // Captures presses and button by reference, so both must outlive every click in this test. The
    // sender check proves the action receives the button itself.
    button->onAction = [&](Control& sender) {
        EXPECT_EQ(&sender, button.get());
        ++presses;
    };

    driver.click(*button);
    EXPECT_EQ(presses, 1);

    // Press, drag and release are sent separately so the highlight can be checked at each stage.
    // The frame spans x 10 to 90 and y 10 to 32, so a release at (250, 90) lands outside it and is
    // not counted as a click.
    driver.press(driver.centerOf(*button));
    EXPECT_TRUE(button->isHighlighted());
    driver.dragTo({250, 90});
    EXPECT_FALSE(button->isHighlighted()) << "dragged off, it lets go of its highlight";
    driver.release({250, 90});
    EXPECT_EQ(presses, 1) << "released outside: no click";

    // Once the button is disabled, neither a pointer click nor performClick reaches onAction, so
    // the count stays at the 1 from the first click.
    button->setEnabled(false);
    driver.click(*button);
    button->performClick();
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, ClicksAdvanceTheStateByButtonType) {
    // One performClick must turn start into afterClick. Push buttons keep their state, check boxes
    // cycle through the table's states, and an on radio stays on.
    struct Case {
        const char* what;
        ButtonType type;
        bool allowsMixed;
        ControlState start;
        ControlState afterClick;
    } cases[] = {
        {"push button keeps its state", ButtonType::momentaryPushIn, false, ControlState::off, ControlState::off},
        {"check box turns on", ButtonType::switchCheckBox, false, ControlState::off, ControlState::on},
        {"check box turns off", ButtonType::switchCheckBox, false, ControlState::on, ControlState::off},
        {"mixed check box turns on", ButtonType::switchCheckBox, false, ControlState::mixed, ControlState::on},
        {"with mixed allowed, on goes to mixed", ButtonType::switchCheckBox, true, ControlState::on, ControlState::mixed},
        {"with mixed allowed, mixed goes off", ButtonType::switchCheckBox, true, ControlState::mixed, ControlState::off},
        {"push on push off", ButtonType::pushOnPushOff, false, ControlState::off, ControlState::on},
        {"an on radio stays on", ButtonType::radio, false, ControlState::on, ControlState::on},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = Button::make("x");
        button->setButtonType(c.type);
        button->allowsMixedState = c.allowsMixed;
        // The state is set after the type and the mixed flag. A mixed start is accepted even when
        // allowsMixedState is false: that case expects on after one click.
        button->setState(c.start);
        button->performClick();
        EXPECT_EQ(button->state(), c.afterClick);
    }
}

TEST_F(ButtonTest, ChoosingARadioTurnsItsSiblingsOff) {
    // The three buttons are siblings under root. The second argument to makeRadio starts Calm on,
    // and the check box also starts on, so the test can see that a radio click leaves it alone.
    auto calm = place(Button::makeRadio("Calm", true), {0, 0, 80, 20});
    auto timid = place(Button::makeRadio("Timid"), {0, 30, 80, 20});
    auto check = place(Button::makeCheckBox("Other", true), {0, 60, 80, 20});
    int actions = 0;
    timid->onAction = [&](Control&) { ++actions; };

    driver.click(*timid);
    EXPECT_TRUE(timid->isOn());
    EXPECT_FALSE(calm->isOn());
    EXPECT_TRUE(check->isOn()) << "check boxes are not part of the radio group";
    EXPECT_EQ(actions, 1);
}

TEST_F(ButtonTest, DrawsABezelAndItsTitleOrACheckMark) {
    auto push = place(Button::make("Save"), {0, 0, 80, 22});
    auto check = place(Button::makeCheckBox(".md", true), {100, 0, 80, 22});
    RecordingCanvas canvas({300, 100});
    // Texts are recorded in subview order, push button first. At least two strokes are required:
    // one for the push bezel outline and one for the check mark.
    root->display(canvas);
    EXPECT_EQ(canvas.drawnTexts(), (std::vector<std::string>{"Save", ".md"}));
    EXPECT_GE(canvas.operationsOf<RecordingCanvas::StrokeOp>().size(), 2u) << "bezel outline and check mark";

    // Allows the check box up to 30 points more intrinsic width than the push button before this
    // fails. A regular push button's intrinsic height is 22.
    EXPECT_GT(push->intrinsicContentSize().width, check->intrinsicContentSize().width - 30);
    EXPECT_EQ(push->intrinsicContentSize().height, 22);
}

TEST_F(ButtonTest, AtItsNarrowestWidthTheTitleStillShowsWhole) {
    struct Case {
        const char* what;
        std::shared_ptr<Button> button;
        bool givesUpMargins;
        // A check box's mark sits a point in; its title may run that point
        // past the frame, where nothing clips it.
        double overhang;
    } cases[] = {
        {"regular push button", Button::make("Go to Settings"), true, 0},
        {"large push button", Button::make("Allow Accessibility"), true, 0},
        {"borderless button", Button::make("Enable Finder Extension"), true, 0},
        {"check box", Button::makeCheckBox("Enhanced Chrome Reading"), false, 1},
    };
    // These two cases are adjusted here rather than in the table because the setters need the
    // created button. Indices 1 and 2 follow the table order.
    cases[1].button->setControlSize(ControlSize::large);
    cases[2].button->setBordered(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double narrowest = c.button->narrowestWidth();
        // A narrowest width below the intrinsic width means the side margins are given up. For the
        // check box the narrowest width must not be less than its intrinsic width.
        EXPECT_EQ(narrowest < c.button->intrinsicContentSize().width, c.givesUpMargins);
        // Placed at exactly its narrowest width, the single drawn title must start at x 0 or more.
        // It must end no further right than that width plus the overhang, with 0.01 allowed for
        // rounding.
        place(c.button, {0, 0, narrowest, 22});
        RecordingCanvas canvas({300, 100});
        c.button->display(canvas);
        const auto texts = canvas.operationsOf<RecordingCanvas::TextOp>();
        ASSERT_EQ(texts.size(), 1u);
        const double width = TextMeasurer::shared().measure(texts[0].text).width;
        EXPECT_GE(texts[0].origin.x, -0.01);
        EXPECT_LE(texts[0].origin.x + width, narrowest + c.overhang + 0.01);
        // Removed so the next case's button is the only one under root.
        c.button->removeFromSuperview();
    }
}

TEST_F(ButtonTest, AWideButtonPlacesItsImageAndTitleByItsAlignmentAndHugging) {
    // A borderless button keeps 2 points at its sides: its content runs from 2 to 198.
    struct Case {
        const char* what;
        bool hugs;
        TextAlignment alignment;
        ImagePosition position;
        // Expected positions are functions of the title width, because that width is only known
        // after drawing, from the shared measurer. With a 16-point image and a 4-point gap the
        // group is 20 plus the width. For example, hugging and centred with a 40-point title: 100
        // - 60/2 puts the image at 70 and the title at 90.
        double (*imageX)(double titleWidth);
        double (*titleX)(double titleWidth);
    } cases[] = {
        {"apart, left: image at the left edge, title after it", false, TextAlignment::left, ImagePosition::imageLeading,
         [](double) { return 2.0; }, [](double) { return 2.0 + 16 + 4; }},
        {"apart, left, image trailing: title at the left, image at the right edge", false, TextAlignment::left,
         ImagePosition::imageTrailing, [](double) { return 198.0 - 16; }, [](double) { return 2.0; }},
        {"apart, centred: image at the left edge, title centred in the rest", false, TextAlignment::natural,
         ImagePosition::imageLeading, [](double) { return 2.0; }, [](double w) { return (22.0 + 198) / 2 - w / 2; }},
        {"hugging, centred: both in the middle", true, TextAlignment::center, ImagePosition::imageLeading,
         [](double w) { return 100 - (20 + w) / 2; }, [](double w) { return 100 - (20 + w) / 2 + 20; }},
        {"hugging, right: both at the right edge", true, TextAlignment::right, ImagePosition::imageLeading,
         [](double w) { return 198 - (20 + w); }, [](double w) { return 198 - w; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = place(Button::make("Gemini"), {0, 0, 200, 30});
        button->setBordered(false);
        // The handler draws nothing and reports success. Only the destination rectangle the canvas
        // records for the image matters.
        button->setImage(Image::withHandler({16, 16}, [](Canvas&, Rect) { return true; }));
        button->setImagePosition(c.position);
        button->imageHugsTitle = c.hugs;
        button->setAlignment(c.alignment);
        RecordingCanvas canvas({300, 100});
        button->display(canvas);
        const auto images = canvas.operationsOf<RecordingCanvas::ImageOp>();
        const auto texts = canvas.operationsOf<RecordingCanvas::TextOp>();
        ASSERT_EQ(images.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        const double titleWidth = TextMeasurer::shared().measure(texts[0].text).width;
        EXPECT_DOUBLE_EQ(images[0].destination.minX(), c.imageX(titleWidth));
        EXPECT_DOUBLE_EQ(texts[0].origin.x, c.titleX(titleWidth));
        button->removeFromSuperview();
    }
}

}  // namespace
}  // namespace tallowmere::platform
