// A text view repaints what its edits, its selection and its caret's blink
// changed, and no more: after each thing the person does, the screen's kept
// picture is the one a fresh painter paints, though only a few lines of it
// were painted again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/pasteboard.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/caret_blink.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/kept_pictures.h"

namespace tallowmere::platform {
namespace {

class TextViewRepaintTest : public testing::DesktopTest {
protected:
    static constexpr Size inset{16, 14};
    const Font font = Font::monospacedSystemFont(14);
    std::shared_ptr<Window> window = Window::make(ScreenRect{200, 200, 520, 420}, WindowStyleMask{WindowStyleMask::titled});
    std::shared_ptr<TextView> text = TextView::make({0, 0, 520, 400});

    void SetUp() override {
        // A screen little larger than the window: each step paints it anew.
        auto& screens = desktop.screens();
        ASSERT_TRUE(screens.reconfigure(screens.primaryScreen(), ScreenRect{0, 0, 760, 680}).ok());
        text->setFont(font);
        text->setTextContainerInset(inset);
        text->setAllowsUndo(true);
        application.activate(true);
    }
    // The text as an editor window holds it: the document of a scroll
    // view, as tall as its text.
    void putInScrollView() {
        auto scroll = ScrollView::make({0, 0, 520, 420});
        scroll->setDocumentView(text);
        scroll->setDocumentTracksWidth(true);
        show(scroll);
    }
    // The text in a box of its own size, which its lines move within.
    void putInBox() { show(text); }
    void show(const std::shared_ptr<View>& view) {
        auto content = View::make({0, 0, 520, 420});
        content->addSubview(view);
        window->setContentView(content);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(text);
    }

    double lineHeight() const { return TextLayout::make("", font)->size().height; }
    // On screen, before character `column` of the text's line `line` (one
    // line high each; a line that wraps counts its rows), at its middle.
    ScreenPoint at(std::size_t line, std::size_t column) const {
        const double x = TextLayout::make(std::string(column, '0'), font)->size().width;
        return text->convertToScreen(
            Point{inset.width + TextView::lineFragmentPadding + x, inset.height + (double(line) + 0.5) * lineHeight()});
    }
    // The pixels of the view's width and `lines` lines high, with room for
    // letters past them and whole pixels.
    long linesArea(double lines, double scale) const {
        return long((text->bounds().width() + 2) * scale) * long((lines * lineHeight() + 10) * scale);
    }

    // The person edits, moves and selects; each step is painted and
    // compared with a fresh painter's picture of the screen, and what was
    // painted stays within the lines the step changed.
    void editAndCompareEachStep();
};

void TextViewRepaintTest::editAndCompareEachStep() {
    const std::string wrapping = "0.0.0.0 " + std::string(40, 'w') + " a.example b.example c.example";
    text->setString("127.0.0.1 localhost\n10.0.0.2 api.dev.local\n# a comment\nab\n10.0.0.5 web.dev.local\n" +
                    wrapping + "\n::1 localhost\n10.0.0.7 mail.dev.local\n10.0.0.8 git.dev.local\nlast");
    const double wrapped = 1;  // the rows the wrapping line takes past its first
    const ModifierFlags command{ModifierFlags::command}, shift{ModifierFlags::shift};
    const ModifierFlags control{ModifierFlags::control};
    struct Step {
        const char* name;
        std::function<void()> act;
        double lines;  // the most lines it may repaint; 0 for all below it
    } steps[] = {
        {"a click puts the caret in the second line", [&] { mouse.click(at(1, 3)); }, 2},
        {"letters typed there", [&] { keyboard.type("xyz"); }, 2},
        {"the caret blinks off", [&] { advance(CaretBlink::interval); }, 1},
        {"and on", [&] { advance(CaretBlink::interval); }, 1},
        {"Delete", [&] { keyboard.press(KeyCode::deleteKey); }, 2},
        {"Fn-Delete and Control-D",
         [&] {
             keyboard.press(KeyCode::forwardDelete);
             keyboard.press(KeyCode::forwardDelete);
             keyboard.press('d', control);
         },
         2},
        {"the caret moved two lines down, to a short line's end",
         [&] {
             keyboard.press(KeyCode::downArrow);
             keyboard.press(KeyCode::downArrow);
             keyboard.press(KeyCode::rightArrow, {}, command);
         },
         3},
        {"Command-Z takes back the deletes above and the caret goes back", [&] { keyboard.press('z', command); }, 3},
        {"Shift-Command-Z makes them again",
         [&] { keyboard.press('z', ModifierFlags{ModifierFlags::command | ModifierFlags::shift}); }, 3},
        {"Shift-Down selects on into the next line", [&] { keyboard.press(KeyCode::downArrow, {}, shift); }, 3},
        // Back from below the selection: a press in it would drag its text.
        {"a drag selects across three lines", [&] { mouse.drag(at(4, 6), at(2, 4)); }, 5},
        {"a click inside the selection puts the caret there", [&] { mouse.click(at(3, 2)); }, 5},
        {"a drag selects them again", [&] { mouse.drag(at(4, 6), at(2, 4)); }, 5},
        {"a click collapses the selection", [&] { mouse.click(at(0, 2)); }, 4},
        {"a range the program selects, a line below the caret", [&] { text->setSelectedRange({22, 6}); }, 2},
        {"a word selected by a double click, the program's selection let go", [&] { mouse.doubleClick(at(0, 12)); }, 2},
        {"typed over the selected word", [&] { keyboard.type("host"); }, 2},
        {"a secondary click selects the word its menu is for",
         [&] {
             mouse.click(at(2, 4), MouseButton::right);
             menus.dismiss();
         },
         2},
        {"the caret at the end of the wrapping line, Shift-Left selects back over its wrap",
         [&] {
             mouse.click(at(5 + wrapped, 40));
             for (int i = 0; i < 36; ++i) keyboard.press(KeyCode::leftArrow, {}, shift);
         },
         4},
        {"typing at the wrapping line's end wraps it onto another row, moving the lines below",
         [&] {
             mouse.click(at(5 + wrapped, 40));
             keyboard.type(" " + std::string(80, 'q'));
         },
         0},
        {"Return splits a line, moving the lines below",
         [&] {
             mouse.click(at(1, 8));
             keyboard.press(KeyCode::returnKey, "\r");
         },
         0},
        {"Delete at a line's start joins it to the line above", [&] { keyboard.press(KeyCode::deleteKey); }, 0},
        {"two lines pasted over a selection",
         [&] {
             Pasteboard::general().clearContents();
             Pasteboard::general().setString("pasted one\npasted two");
             mouse.doubleClick(at(2, 4));
             keyboard.press('v', command);
         },
         0},
        {"Command-Z takes the paste back", [&] { keyboard.press('z', command); }, 0},
        {"a letter typed in the first line, the selection two lines down let go",
         [&] {
             mouse.click(at(0, 3));
             keyboard.type("k");
         },
         4},
        {"more lines pasted than an edit lays out at once",
         [&] {
             Pasteboard::general().clearContents();
             Pasteboard::general().setString("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
             keyboard.press('v', command);
         },
         0},
    };
    auto painters = testing::keptPictures();
    ASSERT_EQ(painters.size(), 2u);
    // A painter that paints only now and then, behind many marks.
    auto seldom = testing::keptPictures({1});
    ASSERT_EQ(seldom.size(), 1u);
    int stepsDone = 0;
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        runUntilIdle();
        for (auto& painter : painters) {
            SCOPED_TRACE("at scale " + std::to_string(painter->scale()));
            const long painted = testing::pixelsIn(painter->update());
            EXPECT_GT(painted, 0) << "nothing was repainted";
            if (step.lines > 0) {
                EXPECT_LE(painted, linesArea(step.lines, painter->scale())) << "more lines were repainted than changed";
            }
            EXPECT_EQ(testing::differingFromFresh(*painter), 0) << "what changed was not all repainted";
        }
        if (++stepsDone % 4 == 0) {
            seldom[0]->update();
            EXPECT_EQ(testing::differingPixels(seldom[0]->bitmap(), painters[0]->bitmap()), 0)
                << "a painter that painted seldom missed a change";
        }
    }
}

TEST_F(TextViewRepaintTest, EachEditAndSelectionRepaintsItsLinesInAnEditorsScrollView) {
    putInScrollView();
    editAndCompareEachStep();
}

// In a box that does not grow with the text, only the marks of an edit
// show the lines below it moved.
TEST_F(TextViewRepaintTest, EachEditAndSelectionRepaintsItsLinesInABoxOfItsOwn) {
    putInBox();
    editAndCompareEachStep();
}

// Text carried by the pointer shows where it would land: a caret is drawn
// at the drop place, and nothing else changes.
TEST_F(TextViewRepaintTest, CarriedTextShowsWhereItWouldLand) {
    putInBox();
    text->setString("red green blue");
    mouse.drag(at(0, 4), at(0, 10));
    advance(1);
    auto painters = testing::keptPictures({2});
    ASSERT_EQ(painters.size(), 1u);
    const Bitmap before = painters[0]->bitmap();
    mouse.moveTo(at(0, 5));
    mouse.press();
    mouse.moveTo(at(0, 13), 4);
    runUntilIdle();
    painters[0]->update();
    EXPECT_EQ(testing::differingFromFresh(*painters[0]), 0) << "what changed was not all repainted";
    const int changed = testing::differingPixels(before, painters[0]->bitmap());
    EXPECT_GT(changed, 0) << "no caret where the text would land";
    EXPECT_LE(changed, 3 * (int(std::ceil(lineHeight() * 2)) + 2)) << "more changed than a caret";
    // In the text's colour, whatever was drawn before it.
    const Bitmap& now = painters[0]->bitmap();
    int caretPixels = 0;
    for (int y = 0; y < now.pixelsHigh(); ++y) {
        for (int x = 0; x < now.pixelsWide(); ++x) {
            const Pixel p = now.pixel(x, y), was = before.pixel(x, y);
            if (p.red == was.red && p.green == was.green && p.blue == was.blue) continue;
            caretPixels += std::max({p.red, p.green, p.blue}) < 0x60;
        }
    }
    EXPECT_GE(2 * caretPixels, changed) << "the drop caret is not in the text's colour";
    // Carried on elsewhere: the caret leaves the place it showed.
    mouse.moveTo(at(0, 1), 4);
    runUntilIdle();
    painters[0]->update();
    EXPECT_EQ(testing::differingFromFresh(*painters[0]), 0) << "the first drop caret stayed on screen";
    mouse.moveTo(at(0, 13), 4);
    mouse.release();
    EXPECT_EQ(text->string(), "red blugreen e");
    // Let go outside the text, it moves nothing, and its drop caret goes.
    advance(1);
    mouse.moveTo(at(0, 9));
    mouse.press();
    mouse.moveTo(at(0, 2), 4);
    mouse.moveTo(text->convertToScreen(Point{260, text->bounds().maxY() + 10}), 4);
    runUntilIdle();
    painters[0]->update();
    mouse.release();
    runUntilIdle();
    ASSERT_EQ(text->string(), "red blugreen e");
    painters[0]->update();
    EXPECT_EQ(testing::differingFromFresh(*painters[0]), 0) << "the drop caret stayed on screen";
}

// The caret's blink repaints the caret and nothing else.
TEST_F(TextViewRepaintTest, ABlinkRepaintsOnlyTheCaret) {
    putInScrollView();
    text->setString("127.0.0.1 localhost\n::1 localhost\n");
    mouse.click(at(1, 3));
    auto painters = testing::keptPictures({2});
    ASSERT_EQ(painters.size(), 1u);
    for (int blink = 0; blink < 2; ++blink) {
        advance(CaretBlink::interval);
        const auto areas = painters[0]->update();
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].width, 2) << "one point wide";
        EXPECT_LE(areas[0].height, long(std::ceil(lineHeight() * 2)) + 2) << "one line high";
    }
}

}  // namespace
}  // namespace tallowmere::platform
