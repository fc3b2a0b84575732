#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/pasteboard.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/caret_blink.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// A text view as an editor window holds it, in a scroll view that gives it
// its width, driven by the person's pointer and keys through the desktop.
class TextViewEditingTest : public testing::DesktopTest {
protected:
    static constexpr Size inset{16, 14};
    const Font font = Font::monospacedSystemFont(14);
    std::shared_ptr<Window> window =
        Window::make(ScreenRect{200, 200, 500, 300}, WindowStyleMask{WindowStyleMask::titled});
    std::shared_ptr<ScrollView> scroll = ScrollView::make({0, 0, 500, 300});
    std::shared_ptr<TextView> text = TextView::make();

    void SetUp() override {
        text->setFont(font);
        text->setTextContainerInset(inset);
        scroll->setDocumentView(text);
        scroll->setDocumentTracksWidth(true);
        auto content = View::make({0, 0, 500, 300});
        content->addSubview(scroll);
        window->setContentView(content);
        application.activate(true);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(text);
    }
    void show(const std::string& string) {
        text->setString(string);
        window->contentView()->layoutSubtreeIfNeeded();
    }

    double lineHeight() const { return TextLayout::make("", font)->size().height; }
    double wrapWidth() const { return text->bounds().width() - 2 * inset.width - 2 * TextView::lineFragmentPadding; }
    // Where the caret before `offset` of a line stands in the view, at the
    // line's middle, as the layout engine lays that line out alone.
    Point before(std::size_t line, std::string_view lineText, std::size_t offset) const {
        const double x = TextLayout::make(lineText, font, wrapWidth())->caret({offset, false}).x;
        return {inset.width + TextView::lineFragmentPadding + x, inset.height + (double(line) + 0.5) * lineHeight()};
    }
    ScreenPoint onScreen(Point point) const { return text->convertToScreen(point); }

    // What the view draws now, as the screen would show it.
    std::unique_ptr<RecordingCanvas> drawn() const {
        auto canvas = std::make_unique<RecordingCanvas>(Size{2000, 2000});
        text->display(*canvas);
        return canvas;
    }
    // The caret as drawn: the one-point-wide bar.
    static std::optional<Rect> caretIn(const std::unique_ptr<RecordingCanvas>& canvas) {
        for (const auto& fill : canvas->operationsOf<RecordingCanvas::FillOp>()) {
            const Rect box = fill.path.bounds();
            if (box.width() == 1) return box;
        }
        return std::nullopt;
    }
    std::string selectedText() const {
        const TextRange range = text->selectedRange();
        return text->string().substr(range.location, range.length);
    }
};

TEST_F(TextViewEditingTest, AClickPutsTheCaretAtTheCharacterAndTypingGoesThere) {
    const std::string lines[] = {"# hosts", "127.0.0.1 localhost", "::1 localhost"};
    show(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
    // Between "127.0.0.1" and " localhost", a little right of the gap.
    const Point gap = before(1, lines[1], 9);
    mouse.click(onScreen({gap.x + 2, gap.y}));
    keyboard.type("Z");
    EXPECT_EQ(text->string(), "# hosts\n127.0.0.1Z localhost\n::1 localhost\n");

    // The caret is drawn after the Z, on that line.
    const auto caret = caretIn(drawn());
    ASSERT_TRUE(caret) << "no caret drawn";
    const Point expected = before(1, "127.0.0.1Z localhost", 10);
    EXPECT_NEAR(caret->minX(), expected.x, 1);
    EXPECT_NEAR(caret->midY(), expected.y, 1);
}

TEST_F(TextViewEditingTest, UpAndDownMoveByLinesKeepingTheColumnAndShiftDownSelectsALine) {
    show("a long first line\nshort\nanother long line\n");
    mouse.click(onScreen(before(0, "a long first line", 12)));
    keyboard.press(KeyCode::downArrow);
    keyboard.press(KeyCode::downArrow);
    keyboard.type("2");
    EXPECT_EQ(text->string(), "a long first line\nshort\nanother long2 line\n")
        << "down passed the end of the short line and came back to the column it started in";
    keyboard.press(KeyCode::upArrow);
    keyboard.type("1");
    EXPECT_EQ(text->string(), "a long first line\nshort1\nanother long2 line\n");

    keyboard.press(KeyCode::upArrow, {}, ModifierFlags{ModifierFlags::command});
    keyboard.press(KeyCode::downArrow, {}, ModifierFlags{ModifierFlags::shift});
    EXPECT_EQ(selectedText(), "a long first line\n");
}

// A move that does not extend a selection starts from the selection's end
// it goes toward, whichever end the drag that made it ended at, as on the
// Mac: the selection collapses there first.
TEST_F(TextViewEditingTest, MovesFromASelectionStartAtItsEndInTheirDirection) {
    const std::string lines[] = {"one two three four", "second line here", "third"};
    const ModifierFlags option{ModifierFlags::option};
    struct Case {
        const char* what;
        // The drag that selects, from (line, offset) to (line, offset).
        std::size_t fromLine, fromOffset, toLine, toOffset;
        std::uint16_t key;
        ModifierFlags modifiers;
        std::string typedAfter;  // the text once "|" is typed where the caret went
    } cases[] = {
        {"option-right from a selection dragged leftward", 0, 11, 0, 4, KeyCode::rightArrow, option,
         "one two three| four\nsecond line here\nthird"},
        {"option-left from a selection dragged rightward", 0, 4, 0, 11, KeyCode::leftArrow, option,
         "|one two three four\nsecond line here\nthird"},
        {"left collapses to the start", 0, 4, 0, 11, KeyCode::leftArrow, {},
         "one |two three four\nsecond line here\nthird"},
        {"right collapses to the end", 0, 11, 0, 4, KeyCode::rightArrow, {},
         "one two thr|ee four\nsecond line here\nthird"},
        {"option-down to the end of the paragraph the selection ends in", 2, 3, 1, 2, KeyCode::downArrow, option,
         "one two three four\nsecond line here\nthird|"},
        {"option-up to the start of the paragraph it starts in, no further", 1, 0, 2, 3, KeyCode::upArrow, option,
         "one two three four\n|second line here\nthird"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(lines[0] + "\n" + lines[1] + "\n" + lines[2]);
        mouse.drag(onScreen(before(c.fromLine, lines[c.fromLine], c.fromOffset)),
                   onScreen(before(c.toLine, lines[c.toLine], c.toOffset)));
        ASSERT_GT(text->selectedRange().length, 0u);
        keyboard.press(c.key, {}, c.modifiers);
        keyboard.type("|");
        EXPECT_EQ(text->string(), c.typedAfter);
        advance(1);  // the next drag is not a second click
    }
}

TEST_F(TextViewEditingTest, DoubleAndTripleClicksSelectWordsAndParagraphsAndADragSelects) {
    const std::string chinese = "我们喜欢编程";
    show("hello brave world\n" + chinese + "\nlast line");
    struct Case {
        const char* what;
        Point at;
        int clicks;
        std::string selected;
    } cases[] = {
        {"an English word", before(0, "hello brave world", 8), 2, "brave"},
        {"a Chinese word", before(1, chinese, 7), 2, "喜欢"},
        {"a paragraph with its line break", before(0, "hello brave world", 3), 3, "hello brave world\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPoint point = onScreen(c.at);
        mouse.moveTo(point);
        for (int click = 1; click <= c.clicks; ++click) {
            mouse.press(testing::MouseButton::left, click);
            mouse.release();
        }
        EXPECT_EQ(selectedText(), c.selected);
        advance(1);  // the next case's clicks start a new series
    }
    // Up from outside the paragraph selected: a drag from inside a selection would carry it.
    mouse.drag(onScreen(before(2, "last line", 4)), onScreen(before(0, "hello brave world", 6)));
    EXPECT_EQ(selectedText(), "brave world\n" + chinese + "\nlast");
    mouse.modifiers = ModifierFlags{ModifierFlags::shift};
    mouse.click(onScreen(before(0, "hello brave world", 1)));
    EXPECT_EQ(selectedText(), "ello brave world\n" + chinese + "\nlast") << "shift-click extends from the far end";
}

TEST_F(TextViewEditingTest, CopyCutAndPasteCarryPlainTextOverThePasteboard) {
    show("one two three");
    mouse.doubleClick(onScreen(before(0, "one two three", 5)));
    const ModifierFlags command{ModifierFlags::command};
    keyboard.press('x', command);
    EXPECT_EQ(text->string(), "one three");
    EXPECT_EQ(Pasteboard::general().string(), "two");
    keyboard.press(KeyCode::rightArrow, {}, command);
    keyboard.press('v', command);
    EXPECT_EQ(text->string(), "one three two");
    keyboard.press('a', command);
    keyboard.press('c', command);
    EXPECT_EQ(Pasteboard::general().string(), "one three two");
    keyboard.press('z', command);
    EXPECT_EQ(text->string(), "one three two") << "this view does not allow undo";
}

// However long the text, a frame lays out and draws only the lines it
// shows, and typing at the end scrolls there.
TEST_F(TextViewEditingTest, DrawsOnlyTheLinesItShowsAndKeepsTheCaretInSight) {
    std::string hosts;
    for (int i = 0; i < 10000; ++i) hosts += "0.0.0.0 ads-" + std::to_string(i) + ".example\n";
    show(hosts);
    const auto shownLines = [&] { return drawn()->drawnTexts(); };
    const std::size_t fitting = static_cast<std::size_t>(300 / lineHeight()) + 2;
    auto first = shownLines();
    ASSERT_FALSE(first.empty());
    EXPECT_LE(first.size(), fitting);
    EXPECT_EQ(first.front(), "0.0.0.0 ads-0.example");

    keyboard.press(KeyCode::downArrow, {}, ModifierFlags{ModifierFlags::command});
    keyboard.type("x");
    window->contentView()->layoutSubtreeIfNeeded();
    const auto last = shownLines();
    ASSERT_FALSE(last.empty());
    EXPECT_LE(last.size(), fitting);
    EXPECT_EQ(last.back(), "x") << "the typed line is in sight";
    EXPECT_EQ(last[last.size() - 2], "0.0.0.0 ads-9999.example");
    EXPECT_NEAR(text->frame().height(), 10001 * lineHeight() + 2 * inset.height, 0.5)
        << "the scroller knows the whole text's height";
}

// Lines drawn before a line was added or taken above them are drawn with
// their own text after it, and a click on one lands in it.
TEST_F(TextViewEditingTest, ALineAddedOrTakenLeavesEveryLineBelowWithItsText) {
    show("alpha\nbr\ncharlie\ndelta\necho");
    ASSERT_EQ(drawn()->drawnTexts(), (std::vector<std::string>{"alpha", "br", "charlie", "delta", "echo"}));
    mouse.click(onScreen(before(1, "br", 2)));
    keyboard.press(KeyCode::returnKey, "\r");
    keyboard.type("avo");
    EXPECT_EQ(drawn()->drawnTexts(), (std::vector<std::string>{"alpha", "br", "avo", "charlie", "delta", "echo"}));
    mouse.click(onScreen(before(4, "delta", 1)));
    keyboard.type("x");
    EXPECT_EQ(text->string(), "alpha\nbr\navo\ncharlie\ndxelta\necho") << "the click landed on the line drawn there";
    keyboard.press(KeyCode::upArrow, {}, ModifierFlags{ModifierFlags::command});
    keyboard.press(KeyCode::downArrow, {}, ModifierFlags{ModifierFlags::shift});
    keyboard.press(KeyCode::deleteKey);
    EXPECT_EQ(drawn()->drawnTexts(), (std::vector<std::string>{"br", "avo", "charlie", "dxelta", "echo"}));
}

// Typing lines past the text's bottom grows the view with them, so the
// scroller knows the whole text and the typed line comes into sight.
TEST_F(TextViewEditingTest, TypingPastTheBottomGrowsTheViewWithItsLines) {
    show("first");
    keyboard.press(KeyCode::downArrow, {}, ModifierFlags{ModifierFlags::command});
    for (int i = 0; i < 30; ++i) keyboard.press(KeyCode::returnKey, "\r");
    keyboard.type("last");
    window->contentView()->layoutSubtreeIfNeeded();
    EXPECT_NEAR(text->frame().height(), 31 * lineHeight() + 2 * inset.height, 0.5);
    const auto shown = drawn()->drawnTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "last") << "the typed line is out of sight";
    // Drawn again at the height it has, it asks for no layout.
    window->contentView()->layoutSubtreeIfNeeded();
    (void)drawn();
    EXPECT_FALSE(text->needsLayout()) << "a drawing that learnt no new height asked for a layout";
}

TEST_F(TextViewEditingTest, TheCaretBlinksOnlyWhileItsWindowIsKey) {
    show("text");
    drawn();
    advance(CaretBlink::interval);
    EXPECT_FALSE(caretIn(drawn())) << "after a blink, the caret is hidden";
    advance(CaretBlink::interval);
    EXPECT_TRUE(caretIn(drawn()));

    auto other = Window::make(ScreenRect{800, 200, 200, 100}, WindowStyleMask{WindowStyleMask::titled});
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(caretIn(drawn())) << "no caret in a window that is not key";
    int wakeUps = 0;
    context().mainQueue().onItemPerformed = [&] { ++wakeUps; };
    advance(5);
    EXPECT_EQ(wakeUps, 0) << "nothing shows the caret, so nothing wakes the program for it";
    context().mainQueue().onItemPerformed = nullptr;

    window->makeKeyAndOrderFront();
    EXPECT_TRUE(caretIn(drawn()));
}

}  // namespace
}  // namespace tallowmere::platform
