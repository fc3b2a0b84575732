#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/pasteboard.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/secure_text_field.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Fields in a window, edited with the person's pointer and keys.
class TextFieldEditingTest : public testing::DesktopTest {
protected:
    std::shared_ptr<Window> window =
        Window::make(ScreenRect{200, 200, 320, 80}, WindowStyleMask{WindowStyleMask::titled});

    template <class Field>
    std::shared_ptr<Field> show(std::shared_ptr<Field> field) {
        field->setFrame({20, 28, 200, 24});
        auto content = View::make({0, 0, 320, 80});
        content->addSubview(field);
        window->setContentView(content);
        application.activate(true);
        window->makeKeyAndOrderFront();
        return field;
    }
    // Where the text after `shown` (as the field shows it) begins, on screen.
    ScreenPoint after(const TextField& field, std::string_view shown, double dx = 0) const {
        const double x = field.textInset().width + TextLayout::make(shown, field.font())->size().width;
        return field.convertToScreen({x + dx, field.bounds().midY()});
    }
    // The caret as drawn, in the field's coordinates.
    static std::optional<Rect> caretOf(TextField& field) {
        RecordingCanvas canvas({1000, 1000});
        field.display(canvas);
        for (const auto& fill : canvas.operationsOf<RecordingCanvas::FillOp>())
            if (fill.path.bounds().width() == 1) return fill.path.bounds();
        return std::nullopt;
    }
};

TEST_F(TextFieldEditingTest, AClickPutsTheCaretAtTheCharacterAndADragOrDoubleClickSelects) {
    auto field = show(TextField::make("hello world"));
    mouse.click(after(*field, "hello", 1));
    keyboard.type(",");
    EXPECT_EQ(field->stringValue(), "hello, world");

    mouse.drag(after(*field, ""), after(*field, "hello,", -1));
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 6}));
    mouse.doubleClick(after(*field, "hello, wo"));
    EXPECT_EQ(field->selectedRange(), (TextRange{7, 5}));

    // A line longer than the box scrolls to keep the caret in it.
    keyboard.press(KeyCode::rightArrow);
    keyboard.type(std::string(60, 'x'));
    const auto caret = caretOf(*field);
    ASSERT_TRUE(caret);
    EXPECT_LE(caret->maxX(), field->bounds().maxX() - field->textInset().width + 1);
}

TEST_F(TextFieldEditingTest, ASecureFieldsCaretStandsByItsBullets) {
    auto field = show(SecureTextField::make("pa👍ss"));
    // On the right half of the third bullet: after the third character.
    mouse.click(after(*field, "••", 0.75 * TextLayout::make("•", field->font())->size().width));
    keyboard.type("X");
    EXPECT_EQ(field->stringValue(), "pa👍Xss");
    keyboard.press(KeyCode::leftArrow);
    const auto caret = caretOf(*field);
    ASSERT_TRUE(caret);
    EXPECT_NEAR(caret->minX(), field->convertFromScreen(after(*field, "•••")).x, 1)
        << "after the third bullet, for the third character";

    RecordingCanvas canvas({1000, 1000});
    field->display(canvas);
    EXPECT_EQ(canvas.drawnTexts(), std::vector<std::string>{"••••••"});
    Pasteboard::general().clearContents();
    keyboard.press('a', ModifierFlags{ModifierFlags::command});
    keyboard.press('c', ModifierFlags{ModifierFlags::command});
    EXPECT_FALSE(Pasteboard::general().string()) << "a password is not copied";
}

// A panel shown with its field ready takes the keys before its layout
// gives the field a size: once laid out, a text that fits shows from its
// first character, and a longer one keeps the caret at its end in the box.
TEST_F(TextFieldEditingTest, AFieldThatTakesTheKeysBeforeItsLayoutShowsItsTextOnceLaidOut) {
    struct Case {
        const char* text;
        bool fits;
    } cases[] = {{"Birthday party", true}, {"An anniversary with a name far longer than the field is wide", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto field = TextField::make(c.text);
        field->setPlacement(Placement::filling({28, 20, 28, 100}));
        auto content = View::make({0, 0, 320, 80});
        content->addSubview(field);
        window->setContentView(content);
        application.activate(true);
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(window->makeFirstResponder(field));
        content->layoutSubtreeIfNeeded();
        ASSERT_EQ(field->bounds().width(), 200);

        RecordingCanvas canvas({1000, 1000});
        field->display(canvas);
        const auto texts = canvas.operationsOf<RecordingCanvas::TextOp>();
        ASSERT_FALSE(texts.empty());
        const double start = texts.front().origin.x;
        const double end = start + TextLayout::make(c.text, field->font())->size().width;
        const double boxLeft = field->textInset().width, boxRight = field->bounds().maxX() - boxLeft;
        if (c.fits) {
            EXPECT_EQ(start, boxLeft) << "the text does not show from its start";
        } else {
            EXPECT_LT(start, boxLeft);
            EXPECT_GE(end, boxRight - 1) << "the end of the text, where the caret is, is out of sight";
            EXPECT_LE(end, boxRight) << "the end of the text, where the caret is, is out of sight";
        }
    }
}

// A secondary click on a word the field's right edge cuts selects the word
// and brings the whole of it into view, as the menu then acts on it.
TEST_F(TextFieldEditingTest, ASecondaryClickOnAWordTheEdgeCutsShowsAllOfIt) {
    const std::string text = "alpha bravo charlie delta echo foxtrot golf hotel";
    auto field = show(TextField::make(text));
    mouse.click(after(*field, "al"));
    mouse.click(after(*field, "al"));
    keyboard.press(KeyCode::upArrow, {}, ModifierFlags{ModifierFlags::command});  // to the start: nothing scrolled
    const double room = field->bounds().width() - 2 * field->textInset().width;
    const auto widthOf = [&](std::string_view shown) { return TextLayout::make(shown, field->font())->size().width; };
    // The first word that runs past the right edge.
    std::size_t start = 0, end = text.find(' ');
    while (widthOf(std::string_view(text).substr(0, end)) <= room) {
        start = end + 1;
        end = std::min(text.find(' ', start), text.size());
    }
    ASSERT_LT(widthOf(std::string_view(text).substr(0, start)), room - 4) << "no word is cut by the edge";
    const std::string cut = text.substr(start, end - start);
    const auto onCut = field->convertToScreen({field->textInset().width + room - 2, field->bounds().midY()});
    mouse.click(onCut, testing::MouseButton::right);
    ASSERT_EQ(field->selectedRange(), (TextRange{start, end - start})) << cut << " is not selected";
    menus.dismiss();
    RecordingCanvas canvas({1000, 1000});
    field->display(canvas);
    const auto texts = canvas.operationsOf<RecordingCanvas::TextOp>();
    ASSERT_FALSE(texts.empty());
    const double shownEnd = texts.back().origin.x + widthOf(std::string_view(text).substr(0, end));
    EXPECT_LE(shownEnd, field->bounds().maxX() - field->textInset().width + 0.5) << cut << "'s end is out of view";
}

}  // namespace
}  // namespace tallowmere::platform
