// What a person does to selected text with the pointer besides selecting:
// the context menu of a secondary click (Cut, Copy, Paste) and dragging the
// selection to another place, in a text view and in a text field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/pasteboard.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/secure_text_field.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_selection_drag.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

using testing::MouseButton;

// A text view in a scroll view and a text field below it, in one window.
class TextSelectionGesturesTest : public testing::DesktopTest {
protected:
    static constexpr Size inset{8, 6};
    const Font font = Font::monospacedSystemFont(14);
    std::shared_ptr<Window> window =
        Window::make(ScreenRect{200, 200, 500, 300}, WindowStyleMask{WindowStyleMask::titled});
    std::shared_ptr<TextView> text = TextView::make();
    std::shared_ptr<View> content = View::make({0, 0, 500, 300});

    void SetUp() override {
        text->setFont(font);
        text->setTextContainerInset(inset);
        auto scroll = ScrollView::make({0, 100, 500, 200});
        scroll->setDocumentView(text);
        scroll->setDocumentTracksWidth(true);
        content->addSubview(scroll);
        window->setContentView(content);
        application.activate(true);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(text);
    }
    void show(const std::string& string) {
        text->setString(string);
        content->layoutSubtreeIfNeeded();
    }
    template <class Field>
    std::shared_ptr<Field> addField(std::shared_ptr<Field> field) {
        field->setFont(font);
        field->setFrame({20, 30, 300, 24});
        content->addSubview(field);
        return field;
    }

    // On screen, on the text view's first line: the middle of the
    // character at `offset`, and the edge before it.
    ScreenPoint inText(std::string_view line, std::size_t offset) const {
        return onLine((widthOf(line.substr(0, offset)) + widthOf(line.substr(0, offset + 1))) / 2);
    }
    ScreenPoint edgeInText(std::string_view line, std::size_t offset) const {
        return onLine(widthOf(line.substr(0, offset)));
    }
    double widthOf(std::string_view shown) const { return TextLayout::make(shown, font)->size().width; }
    ScreenPoint onLine(double x) const {
        const double lineHeight = TextLayout::make("", font)->size().height;
        return text->convertToScreen({inset.width + TextView::lineFragmentPadding + x, inset.height + lineHeight / 2});
    }
    // The same in a field's one line.
    ScreenPoint inField(const TextField& field, std::string_view shown, std::size_t offset) const {
        const double x = (widthOf(shown.substr(0, offset)) + widthOf(shown.substr(0, offset + 1))) / 2;
        return field.convertToScreen({field.textInset().width + x, field.bounds().midY()});
    }
    ScreenPoint edgeInField(const TextField& field, std::string_view shown, std::size_t offset) const {
        return field.convertToScreen({field.textInset().width + widthOf(shown.substr(0, offset)), field.bounds().midY()});
    }

    std::string selectedText() const {
        const TextRange range = text->selectedRange();
        return text->string().substr(range.location, range.length);
    }
    // The open menu as the trace tells it: its rows, disabled ones marked.
    std::string openMenu() const {
        auto menu = MenuTracker::shared().rootMenu();
        return menu ? describeMenuForTrace(*menu) : "(no menu)";
    }
    static void copyToPasteboard(const std::string& string) {
        Pasteboard::general().clearContents();
        Pasteboard::general().setString(string);
    }
    void secondaryClick(ScreenPoint at, bool withControl) {
        if (!withControl) return mouse.click(at, MouseButton::right);
        mouse.modifiers = ModifierFlags{ModifierFlags::control};
        mouse.click(at);
        mouse.modifiers = {};
    }
};

TEST_F(TextSelectionGesturesTest, ASecondaryClickOffersCutCopyAndPasteAsTheTextAllows) {
    const std::string line = "alpha beta gamma";
    struct Case {
        const char* what;
        bool editable;
        bool withControl;
        std::size_t clickedAt;
        bool pasteboardHasText;
        std::string menu;
        std::string selected;  // once the menu shows
    } cases[] = {
        {"on a word: it is selected, everything offered", true, false, 7, true,
         R"(menu opened "": Cut | Copy | Paste)", "beta"},
        {"Control with a click is the same", true, true, 13, true, R"(menu opened "": Cut | Copy | Paste)", "gamma"},
        {"on a space: a caret, nothing to cut or copy", true, false, 5, true,
         R"(menu opened "": Cut (disabled) | Copy (disabled) | Paste)", ""},
        {"nothing copied: no paste", true, false, 1, false,
         R"(menu opened "": Cut | Copy | Paste (disabled))", "alpha"},
        {"a text that cannot be edited: only Copy", false, false, 1, true, R"(menu opened "": Copy)", "alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(line);
        text->setEditable(c.editable);
        if (c.pasteboardHasText) {
            copyToPasteboard("copied");
        } else {
            Pasteboard::general().clearContents();
        }
        secondaryClick(inText(line, c.clickedAt), c.withControl);
        EXPECT_EQ(openMenu(), c.menu);
        EXPECT_EQ(selectedText(), c.selected);
        menus.dismiss();
    }
    // A word of one letter is as much to cut and copy as any.
    show("I am");
    text->setEditable(true);
    copyToPasteboard("copied");
    secondaryClick(inText("I am", 0), false);
    EXPECT_EQ(openMenu(), R"(menu opened "": Cut | Copy | Paste)");
    EXPECT_EQ(selectedText(), "I");
    menus.dismiss();
    // A text that cannot even be selected offers no menu.
    show(line);
    text->setEditable(false);
    text->setSelectable(false);
    secondaryClick(inText(line, 1), false);
    EXPECT_EQ(openMenu(), "(no menu)");
    EXPECT_EQ(selectedText(), "");
    menus.dismiss();
    text->setSelectable(true);

    // On the edge between a space and a word: the word, whose first character the edge begins.
    show(line);
    text->setEditable(true);
    secondaryClick(edgeInText(line, 6), false);
    EXPECT_EQ(selectedText(), "beta");
    menus.dismiss();
    // Left of the first character, in the text's margin: the first word.
    show(line);
    secondaryClick(onLine(-2), false);
    EXPECT_EQ(selectedText(), "alpha");
    menus.dismiss();

    // A click inside the selection, on its first letter as on its last,
    // keeps it; the menu's commands act on it. One past it does not.
    show(line);
    text->setEditable(true);
    mouse.drag(edgeInText(line, 2), edgeInText(line, 9));
    ASSERT_EQ(selectedText(), "pha bet");
    secondaryClick(inText(line, 9), false);
    EXPECT_EQ(selectedText(), "beta");
    menus.dismiss();
    mouse.drag(edgeInText(line, 2), edgeInText(line, 9));
    for (const std::size_t inside : {2, 8}) {
        SCOPED_TRACE(inside);
        secondaryClick(inText(line, inside), false);
        EXPECT_EQ(selectedText(), "pha bet");
        menus.dismiss();
    }
    secondaryClick(inText(line, 4), false);
    EXPECT_EQ(selectedText(), "pha bet");
    menus.choose("Cut");
    EXPECT_EQ(text->string(), "ala gamma");
    EXPECT_EQ(Pasteboard::general().string(), "pha bet");
    secondaryClick(inText("ala gamma", 7), true);
    menus.choose("Paste");
    EXPECT_EQ(text->string(), "ala pha bet");
}

TEST_F(TextSelectionGesturesTest, AFieldsMenuActsOnItsTextAndAPasswordIsNeverCopied) {
    auto field = addField(TextField::make("old name"));
    copyToPasteboard("new");
    secondaryClick(inField(*field, "old name", 1), false);
    EXPECT_TRUE(field->isEditing()) << "the field the menu is for takes the keys";
    EXPECT_EQ(openMenu(), R"(menu opened "": Cut | Copy | Paste)");
    menus.choose("Paste");
    EXPECT_EQ(field->stringValue(), "new") << "taking the keys selected all of it, which the click was in";

    auto password = addField(SecureTextField::make("secret words"));
    password->setFrame({20, 60, 300, 24});
    const std::string bullets = "••••••••••••";  // three bytes each
    mouse.click(edgeInField(*password, bullets, 11 * 3));
    secondaryClick(edgeInField(*password, bullets, 2 * 3), true);
    EXPECT_EQ(password->selectedRange(), (TextRange{2, 0})) << "no word of the password is picked out";
    EXPECT_EQ(openMenu(), R"(menu opened "": Cut (disabled) | Copy (disabled) | Paste)");
    menus.dismiss();
    keyboard.press('a', ModifierFlags{ModifierFlags::command});
    secondaryClick(edgeInField(*password, bullets, 2 * 3), true);
    EXPECT_EQ(openMenu(), R"(menu opened "": Cut (disabled) | Copy (disabled) | Paste)");
    menus.dismiss();
}

// The focus in a field, a secondary click on the text: the text takes the
// keys, and the menu's Paste lands in it, not in the field.
TEST_F(TextSelectionGesturesTest, ASecondaryClickTakesTheFocusToTheTextItsMenuActsOn) {
    show("alpha beta");
    auto field = addField(TextField::make("field"));
    window->makeFirstResponder(field);
    copyToPasteboard("copied");
    secondaryClick(inText("alpha beta", 7), false);
    EXPECT_TRUE(window->firstResponder() == text) << "the text takes the keys";
    menus.choose("Paste");
    EXPECT_EQ(text->string(), "alpha copied");
    EXPECT_EQ(field->stringValue(), "field");
}

TEST_F(TextSelectionGesturesTest, DraggingTheSelectionMovesItOptionCopiesItAndOneUndoTakesItBack) {
    const std::string line = "red green blue";
    struct Case {
        const char* what;
        std::size_t from, to;  // the selection dragged out
        std::size_t pressAt, dropAt;
        bool option;
        std::string after;
        std::string selected;
    } cases[] = {
        {"moved forward", 0, 4, 1, 14, false, "green bluered ", "red "},
        {"moved back", 10, 14, 11, 0, false, "bluered green ", "blue"},
        {"copied with Option", 4, 10, 5, 0, true, "green red green blue", "green "},
        {"let go on itself: nothing moves", 4, 10, 5, 7, false, "red green blue", "green "},
        {"one letter moved", 0, 1, 0, 14, false, "ed green bluer", "r"},
    };
    text->setAllowsUndo(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(line);
        mouse.drag(edgeInText(line, c.from), edgeInText(line, c.to));
        ASSERT_EQ(text->selectedRange(), (TextRange{c.from, c.to - c.from}));
        advance(1);
        mouse.modifiers = c.option ? ModifierFlags{ModifierFlags::option} : ModifierFlags{};
        mouse.drag(inText(line, c.pressAt), edgeInText(line, c.dropAt));
        mouse.modifiers = {};
        EXPECT_EQ(text->string(), c.after);
        EXPECT_EQ(selectedText(), c.selected) << "the text is selected where it went";
        keyboard.press('z', ModifierFlags{ModifierFlags::command});
        EXPECT_EQ(text->string(), line);
        advance(1);
    }

    // A press on the selection let go where it went down is a click; held
    // still a while before it moves, it selects from there.
    show(line);
    mouse.drag(edgeInText(line, 4), edgeInText(line, 10));
    advance(1);
    mouse.click(edgeInText(line, 7));
    EXPECT_EQ(text->selectedRange(), (TextRange{7, 0}));
    mouse.drag(edgeInText(line, 4), edgeInText(line, 10));
    advance(1);
    // Pressed at `from`, held still past the carry delay, dragged to `to`.
    const auto holdThenDrag = [&](std::size_t from, std::size_t to) {
        mouse.moveTo(edgeInText(line, from));
        mouse.press();
        advance(TextSelectionDrag::carryDelay + 0.1);
        mouse.moveTo(edgeInText(line, to), 4);
        mouse.release();
    };
    holdThenDrag(7, 14);
    EXPECT_EQ(text->string(), line);
    EXPECT_EQ(selectedText(), "en blue");
    // So it does back from there, by letters, though a double click chose
    // the word pressed on.
    show(line);
    mouse.doubleClick(inText(line, 5));
    ASSERT_EQ(selectedText(), "green");
    advance(1);
    holdThenDrag(7, 5);
    EXPECT_EQ(selectedText(), "re");
    // A press beside the selection, on its line, selects from there.
    show(line);
    mouse.drag(edgeInText(line, 4), edgeInText(line, 10));
    advance(1);
    mouse.drag(edgeInText(line, 11), edgeInText(line, 14));
    EXPECT_EQ(text->string(), line);
    EXPECT_EQ(selectedText(), "lue");
    // A press on the selection whose release never reaches the text (a
    // secondary click's menu took the pointer meanwhile) leaves nothing
    // behind: the next press beside the selection selects from there.
    show(line);
    mouse.drag(edgeInText(line, 4), edgeInText(line, 10));
    advance(1);
    mouse.moveTo(inText(line, 5));
    mouse.press();
    mouse.press(MouseButton::right);
    menus.dismiss();
    mouse.release(MouseButton::right);
    mouse.release();
    advance(1);
    mouse.drag(edgeInText(line, 11), edgeInText(line, 14));
    EXPECT_EQ(text->string(), line) << "the old selection was carried";
    EXPECT_EQ(selectedText(), "lue");

    // A field's selection is carried the same way, once the field has the
    // keys: the press that gives them to it selects, though taking the keys
    // selected all of its text.
    auto field = addField(TextField::make("left right"));
    mouse.drag(edgeInField(*field, "left right", 0), edgeInField(*field, "left right", 5));
    ASSERT_EQ(field->stringValue(), "left right");
    ASSERT_EQ(field->selectedRange(), (TextRange{0, 5}));
    advance(1);
    mouse.drag(inField(*field, "left right", 1), edgeInField(*field, "left right", 10));
    EXPECT_EQ(field->stringValue(), "rightleft ");
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 5}));
    keyboard.press('z', ModifierFlags{ModifierFlags::command});
    EXPECT_EQ(field->stringValue(), "left right");
    advance(1);
    mouse.click(edgeInField(*field, "left right", 2));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0})) << "a click on the selection puts the caret there";
    mouse.drag(edgeInField(*field, "left right", 0), edgeInField(*field, "left right", 5));
    advance(1);
    mouse.moveTo(edgeInField(*field, "left right", 4));
    mouse.press();
    advance(TextSelectionDrag::carryDelay + 0.1);
    mouse.moveTo(edgeInField(*field, "left right", 1), 4);
    mouse.release();
    EXPECT_EQ(field->stringValue(), "left right");
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 3})) << "held still, the press selects back from where it went down";
}

// Words chosen by a double click leave no doubled space behind when cut or
// dragged away, and get one where they are pasted or dropped against
// another word; words written without spaces get none, and text chosen
// letter by letter is cut as it is.
TEST_F(TextSelectionGesturesTest, DoubleClickedWordsKeepSingleSpacesWhenCutPastedOrDropped) {
    const ModifierFlags command{ModifierFlags::command};
    const auto middleOf = [&](std::string_view line, std::size_t from, std::size_t to) {
        return onLine((widthOf(line.substr(0, from)) + widthOf(line.substr(0, to))) / 2);
    };
    struct Cut {
        const char* what;
        std::string line;
        std::size_t wordStart, wordEnd;  // the word double-clicked
        std::string afterCut;
        std::size_t pasteAt;  // an edge of the text after the cut
        std::string afterPaste;
    } cuts[] = {
        {"between two words", "one two three", 4, 7, "one three", 9, "one three two"},
        {"at the end", "one two", 4, 7, "one", 0, "two one"},
        {"before a full stop", "say two.", 4, 7, "say.", 3, "say two."},
        {"at the start", "two three", 0, 3, "three", 5, "three two"},
        {"written without spaces", "我们喜欢编程", 6, 12, "我们编程", 12, "我们编程喜欢"},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        show(c.line);
        mouse.doubleClick(middleOf(c.line, c.wordStart, c.wordEnd));
        keyboard.press('x', command);
        EXPECT_EQ(text->string(), c.afterCut);
        advance(1);
        mouse.click(edgeInText(c.afterCut, c.pasteAt));
        keyboard.press('v', command);
        EXPECT_EQ(text->string(), c.afterPaste);
        advance(1);
    }

    struct Drop {
        const char* what;
        std::size_t pressAt, dropAt;
        std::string after;
    } drops[] = {
        {"to the end", 1, 14, "green blue red"},
        {"to the start", 11, 0, "blue red green"},
    };
    const std::string line = "red green blue";
    for (const auto& c : drops) {
        SCOPED_TRACE(c.what);
        show(line);
        mouse.doubleClick(inText(line, c.pressAt));
        advance(1);
        mouse.drag(inText(line, c.pressAt), edgeInText(line, c.dropAt));
        EXPECT_EQ(text->string(), c.after);
        advance(1);
    }

    show("one two three");
    mouse.drag(edgeInText("one two three", 4), edgeInText("one two three", 7));
    keyboard.press('x', command);
    EXPECT_EQ(text->string(), "one  three") << "letters chosen one by one are cut without their space";

    auto field = addField(TextField::make("left right"));
    mouse.click(edgeInField(*field, "left right", 0));
    advance(1);
    mouse.doubleClick(inField(*field, "left right", 7));
    keyboard.press('x', command);
    EXPECT_EQ(field->stringValue(), "left") << "a field's words are cut with their space too";
}

}  // namespace
}  // namespace tallowmere::platform
