/*
 * Checks how TextEditor moves the caret, changes the text, groups its undo steps and moves dragged
 * text, over a TextStorage laid out by a TextLayoutManager. Edited wires the three together: the
 * storage reports each paragraph change to the layout, and perform hands every command the layout,
 * so that moves by line can find the lines. Each case is written as a text with marks for the
 * caret or the selection. Edited strips the marks to set the text and the selection, and marked()
 * puts them back, so each test compares one marked string with another.
 */
#include "platform/text/text_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text/text_layout_manager.h"

namespace tallowmere::platform {
namespace {

// A text being edited, laid out 300 points wide in a monospaced face, as an
// editor view holds it. `|` marks the caret in the texts of the cases, and
// `[` `]` a selection from its anchor `[` to its caret `]`.
struct Edited {
    // Declared first, so it is built before the layout and the editor that take it: members are
    // built in the order they are declared.
    TextStorage storage;
    TextLayoutManager layout{storage};
    TextEditor editor{storage};

    explicit Edited(std::string marked) {
        // Hooked up before any text is set, so the layout hears of the first setString as well as
        // of every edit after it.
        storage.onChange = [this](const ParagraphChange& change) { layout.textDidChange(change); };
        layout.setFont(Font::monospacedSystemFont(14));
        layout.setWrapWidth(300);
        // Removes the first copy of a one-byte mark and returns its offset in the text that is
        // left, or npos when the mark is absent.
        const auto take = [&](const char* mark) {
            const std::size_t at = marked.find(mark);
            if (at != std::string::npos) marked.erase(at, 1);
            return at;
        };
        // The marks are taken in this order, each offset measured in the text with the earlier
        // marks already gone.
        const std::size_t caret = take("|");
        const std::size_t anchor = take("[");
        const std::size_t end = take("]");
        // A `]` before the `[` was still there when the `[` was found.
        const std::size_t start = anchor != std::string::npos && end < anchor ? anchor - 1 : anchor;
        editor.setString(marked);
        // A `|` wins; otherwise the selection goes from the `[` offset to the `]` offset.
        if (caret != std::string::npos) editor.setSelection({caret, caret, false});
        else editor.setSelection({start, end, false});
    }
    // The text with the caret or the selection marked again.
    std::string marked() const {
        // The storage's whole text with the marks added back; an empty selection shows only `|`.
        std::string text = storage.string();
        const TextSelection s = editor.selection();
        if (s.isEmpty()) return text.insert(s.caret, "|");
        // The mark at the larger offset goes in first, so the smaller offset still points at the
        // same place: anchor 4 and caret 7 in "one two three" give `]` at 7, then `[` at 4, which
        // is "one [two] three".
        text.insert(std::max(s.anchor, s.caret), s.anchor > s.caret ? "[" : "]");
        text.insert(std::min(s.anchor, s.caret), s.anchor > s.caret ? "]" : "[");
        return text;
    }
    // Every command gets the same layout, to find lines and columns, and the same last argument;
    // `extend` true stretches the selection, as the shift key does in the cases' names.
    void perform(TextCommand command, bool extend = false) { editor.perform(command, extend, layout, 40); }
};

// Each case starts from a fresh Edited, performs its commands in order with one extend flag for
// all of them, and compares the marked result.
TEST(TextEditorTest, CommandsMoveAndDeleteAsTheMacsKeysDo) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<TextCommand> commands;
        bool extend;
        std::string after;
    } cases[] = {
        {"option-right goes to the end of the word", "|hello, world", {TextCommand::moveWordRight}, false, "hello|, world"},
        {"and on past punctuation to the next word's end", "hello|, world", {TextCommand::moveWordRight}, false, "hello, world|"},
        {"option-left to the start of the word", "hello, wor|ld", {TextCommand::moveWordLeft}, false, "hello, |world"},
        {"Chinese moves by its words", "|我们喜欢编程", {TextCommand::moveWordRight}, false, "我们|喜欢编程"},
        {"a word move crosses a line break", "one|\ntwo three", {TextCommand::moveWordRight}, false, "one\ntwo| three"},
        {"left collapses a selection to its start", "a[bc]d", {TextCommand::moveLeft}, false, "a|bcd"},
        {"shift-right extends by a character", "a|bcd", {TextCommand::moveRight, TextCommand::moveRight}, true, "a[bc]d"},
        {"right steps over an emoji with its skin tone", "|👍🏽x", {TextCommand::moveRight}, false, "👍🏽|x"},
        {"up keeps the column it began in", "abcdef\nab\nabcd|ef", {TextCommand::moveUp, TextCommand::moveUp}, false,
         "abcd|ef\nab\nabcdef"},
        {"down from the last line goes to the end", "ab|c\nde", {TextCommand::moveDown, TextCommand::moveDown}, false,
         "abc\nde|"},
        {"shift-down selects a line", "|one\ntwo", {TextCommand::moveDown}, true, "[one\n]two"},
        {"command-right goes to the line's end", "a|bc\ndef", {TextCommand::moveToLineEnd}, false, "abc|\ndef"},
        {"option-up to the paragraph's start, then the previous one's", "ab\ncd|ef",
         {TextCommand::moveToParagraphStart, TextCommand::moveToParagraphStart}, false, "|ab\ncdef"},
        {"option-up stops at the paragraph's start", "ab\ncd|ef", {TextCommand::moveToParagraphStart}, false,
         "ab\n|cdef"},
        {"option-down stops at the paragraph's end", "a|b\ncd", {TextCommand::moveToParagraphEnd}, false, "ab|\ncd"},
        {"and goes on from there to the next one's", "ab|\ncd", {TextCommand::moveToParagraphEnd}, false, "ab\ncd|"},
        {"option-up at the text's start stays there", "|ab\ncd", {TextCommand::moveToParagraphStart}, false, "|ab\ncd"},
        {"option-down at the text's end stays there", "ab\ncd|", {TextCommand::moveToParagraphEnd}, false, "ab\ncd|"},
        {"option-right from a selection starts at its end, whichever end was dragged", "one t]wo thr[ee four",
         {TextCommand::moveWordRight}, false, "one two three| four"},
        {"option-left from its start", "one t[wo thr]ee four", {TextCommand::moveWordLeft}, false,
         "one |two three four"},
        {"shift-option-left moves the selection's caret end, not its far end", "one [two three] four",
         {TextCommand::moveWordLeft}, true, "one [two ]three four"},
        {"shift-option-right from a selection dragged backwards", "one ]two thr[ee four", {TextCommand::moveWordRight},
         true, "one two] thr[ee four"},
        {"option-down from a selection stops at the end of the paragraph it ends in", "a[b\ncd]\nef",
         {TextCommand::moveToParagraphEnd}, false, "ab\ncd|\nef"},
        {"option-up at the start of the paragraph it starts in", "ab\n[cd\ne]f", {TextCommand::moveToParagraphStart},
         false, "ab\n|cd\nef"},
        {"delete takes the line break", "ab\n|cd", {TextCommand::deleteBackward}, false, "ab|cd"},
        {"delete takes CR LF as one", "ab\r\n|cd", {TextCommand::deleteBackward}, false, "ab|cd"},
        {"option-delete takes a word", "one two|", {TextCommand::deleteWordBackward}, false, "one |"},
        {"forward delete joins the next paragraph", "ab|\ncd", {TextCommand::deleteForward}, false, "ab|cd"},
        {"command-delete takes the line before the caret", "x\nab cd|", {TextCommand::deleteToLineStart}, false, "x\n|"},
        {"delete takes the whole combined letter", "e\u0301|", {TextCommand::deleteBackward}, false, "|"},
        {"command-up to the start", "ab\ncd|", {TextCommand::moveToDocumentStart}, true, "]ab\ncd["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Edited edited(c.before);
        for (TextCommand command : c.commands) edited.perform(command, c.extend);
        EXPECT_EQ(edited.marked(), c.after);
    }
}

// 73 bytes in three words. The first line's end and the second line's start are the same offset,
// told apart by the selection's upstream flag.
TEST(TextEditorTest, AWrappedLinesEndIsReachedUpstream) {
    // Three lines at this width; command-right stays on the first.
    Edited edited("|" + std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(10, 'c'));
    edited.perform(TextCommand::moveToLineEnd);
    const TextSelection end = edited.editor.selection();
    EXPECT_TRUE(end.upstream);
    // Offset 0, downstream, gives the first line's top and left edge to compare against.
    const CaretPlace first = edited.layout.caret({0, false});
    const CaretPlace atEnd = edited.layout.caret(edited.editor.caretPosition());
    EXPECT_EQ(atEnd.top, first.top) << "the caret stays on the first line";
    EXPECT_GT(atEnd.x, first.x);
    edited.perform(TextCommand::moveDown);
    EXPECT_GT(edited.layout.caret(edited.editor.caretPosition()).top, first.top);
    // A click right of the first line's end lands there too, not on the next line.
    const TextPosition clicked = edited.layout.positionAt({295, first.top + first.height / 2});
    EXPECT_EQ(clicked, (TextPosition{end.caret, true}));
    EXPECT_EQ(edited.layout.caret(clicked).top, first.top);
}

// The column Up and Down keep is the one the caret had when the moves
// began: a click in between starts a new one.
TEST(TextEditorTest, AClickBetweenUpAndDownSetsTheColumnAgain) {
    // Down from offset 6 lands at the end of the two-letter line below, which is too short for
    // column 6.
    Edited edited("abcdef|\nab\nabcdef\nabcdef");
    edited.perform(TextCommand::moveDown);
    EXPECT_EQ(edited.marked(), "abcdef\nab|\nabcdef\nabcdef");
    // Offset 8 lies between the a and the b of the second line: "abcdef\n" takes offsets 0 to 6,
    // and the line's a is at 7.
    edited.editor.setSelection({8, 8, false});  // clicked before "b"
    edited.perform(TextCommand::moveDown);
    EXPECT_EQ(edited.marked(), "abcdef\nab\na|bcdef\nabcdef") << "the column of the click, not the one before it";

    // So does text dragged elsewhere: Down goes on from where it landed.
    Edited dragged("abcdef|\nabcdef\nabcdef");
    dragged.perform(TextCommand::moveDown);
    // Moves the `a` at 0 to offset 3 of the text before the move; with the a taken out that is
    // offset 2, between c and d, and the moved text is left selected.
    ASSERT_TRUE(dragged.editor.moveText({0, 1}, 3, false));
    ASSERT_EQ(dragged.marked(), "bc[a]def\nabcdef\nabcdef");
    dragged.perform(TextCommand::moveDown);
    // Down from the selection goes to column 3 of the next line, that of the moved text's caret
    // end, not the column 6 kept from before the drag.
    EXPECT_EQ(dragged.marked(), "bcadef\nabc|def\nabcdef");
}

// What is put in may make one character with the text after it: a line
// that starts with an accent or a joiner, or LF after a CR. The caret goes
// after that character, never inside it, so what is typed next follows it.
TEST(TextEditorTest, AnEditJoinedToTheTextAfterItLeavesTheCaretAfterTheCharacterTheyMake) {
    struct Case {
        const char* what;
        std::string before;
        std::function<void(Edited&)> edit;
        std::string after;
    } cases[] = {
        {"delete joins a line that starts with an accent", "ab\n|\u0301c",
         [](Edited& e) { e.perform(TextCommand::deleteBackward); }, "ab\u0301y|c"},
        {"a letter typed before an accent", "|\u0301c",
         [](Edited& e) { e.editor.insertText("e", TextEditKind::typing); }, "e\u0301y|c"},
        {"an emoji pasted over a line before one that starts with a joiner", "[ab\n]\u200d🌈",
         [](Edited& e) { e.editor.insertText("😀"); }, "😀\u200d🌈y|"},
        {"CR pasted before LF", "ab|\ncd", [](Edited& e) { e.editor.insertText("\r"); }, "ab\r\ny|cd"},
        {"CR pasted before LF, lines below", "ab|\ncd\nef", [](Edited& e) { e.editor.insertText("\r"); },
         "ab\r\ny|cd\nef"},
        {"nothing joins", "ab|cd", [](Edited& e) { e.editor.insertText("x"); }, "abxy|cd"},
        {"nothing joins at a line's end", "ab|\ncd", [](Edited& e) { e.editor.insertText("x"); }, "abxy|\ncd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Edited edited(c.before);
        c.edit(edited);
        edited.editor.insertText("y", TextEditKind::typing);
        EXPECT_EQ(edited.marked(), c.after);
    }
}

// Eleven characters typed one by one, then two backward deletes, make three undo groups: the
// deletes, "world", and "hello " with its space.
TEST(TextEditorTest, UndoTakesBackTypingAWordAtATime) {
    Edited edited("|");
    edited.editor.setAllowsUndo(true);
    for (char c : std::string("hello world")) edited.editor.insertText(std::string(1, c), TextEditKind::typing);
    edited.perform(TextCommand::deleteBackward);
    edited.perform(TextCommand::deleteBackward);
    ASSERT_EQ(edited.marked(), "hello wor|");

    ASSERT_TRUE(edited.editor.undo());
    EXPECT_EQ(edited.marked(), "hello world|") << "the deletions go back together";
    ASSERT_TRUE(edited.editor.undo());
    EXPECT_EQ(edited.marked(), "hello |") << "then the last word";
    ASSERT_TRUE(edited.editor.undo());
    EXPECT_EQ(edited.marked(), "|") << "then the first, with its space";
    EXPECT_FALSE(edited.editor.undo());

    // Redo brings back the first group, "hello ", with the caret after it.
    ASSERT_TRUE(edited.editor.redo());
    EXPECT_EQ(edited.marked(), "hello |");
    // A move ends the group: what is typed after it is undone on its own.
    edited.perform(TextCommand::moveLeft);
    edited.editor.insertText("x", TextEditKind::typing);
    ASSERT_TRUE(edited.editor.undo());
    EXPECT_EQ(edited.marked(), "hello| ");
}

// Undo brings back the selection typed over, which no double click made:
// deleting it leaves the spaces around it.
TEST(TextEditorTest, TheSelectionAnUndoBringsBackIsNotOneMadeByWords) {
    // Typing 2 over the selected "two", then selecting the first word by words, sets selectsWords;
    // the undo that brings "two" back selected must clear it, so that the delete takes only those
    // three letters.
    Edited edited("one [two] three");
    edited.editor.setAllowsUndo(true);
    edited.editor.insertText("2", TextEditKind::typing);
    edited.editor.selectRange({0, 3}, true);
    ASSERT_TRUE(edited.editor.selectsWords());
    ASSERT_TRUE(edited.editor.undo());
    ASSERT_EQ(edited.marked(), "one [two] three");
    edited.editor.deleteSelection();
    EXPECT_EQ(edited.marked(), "one | three");
}

// Dragging a selection elsewhere in the text.
TEST(TextEditorTest, TextMovedOrCopiedLandsWhereItWasDroppedAndOneUndoTakesItBack) {
    struct Case {
        const char* what;
        const char* before;
        std::size_t destination;
        bool copy;
        const char* after;  // as before when nothing moves
    } cases[] = {
        {"moved forward, to an offset of the text before the move", "[one ]two three", 8, false, "two [one ]three"},
        {"moved backward", "one two [three]", 0, false, "[three]one two "},
        {"copied", "[one ]two", 7, true, "one two[one ]"},
        {"dropped on itself", "o[ne t]wo", 3, false, "o[ne t]wo"},
        {"dropped at its start", "o[ne t]wo", 1, false, "o[ne t]wo"},
        {"dropped at its end", "o[ne t]wo", 5, false, "o[ne t]wo"},
        {"dropped inside a character: before it", "[ab]c\u00E9", 4, false, "c[ab]\u00E9"},
    };
    // Each case moves or copies the selection to `destination`, an offset in the text before the
    // move; e.g. "[one ]two three" to 8: with "one " taken out the text is "two three", 8 becomes
    // 4, and "one " lands before "three".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Edited edited(c.before);
        edited.editor.setAllowsUndo(true);
        // A case whose text stays as it was expects moveText to report false and leave nothing to
        // undo.
        const bool moves = std::string(c.before) != c.after;
        const TextRange selected = edited.editor.selectedRange();
        // In the last case é takes two bytes, at 3 and 4, so destination 4 falls inside it and the
        // text lands at 3, before it.
        EXPECT_EQ(edited.editor.moveText(selected, c.destination, c.copy), moves);
        EXPECT_EQ(edited.marked(), c.after);
        EXPECT_EQ(edited.editor.undo(), moves);
        EXPECT_EQ(edited.marked(), c.before) << "one undo takes all of it back";
        if (!moves) continue;
        ASSERT_TRUE(edited.editor.redo());
        EXPECT_EQ(edited.marked(), c.after);
    }

    // A move forgets what could be redone, as any edit does.
    Edited edited("[one ]two");
    edited.editor.setAllowsUndo(true);
    edited.editor.insertText("x");
    ASSERT_TRUE(edited.editor.undo());
    ASSERT_TRUE(edited.editor.moveText(edited.editor.selectedRange(), 7, false));
    EXPECT_FALSE(edited.editor.redo());

    // A text that keeps no undo keeps none of a move either.
    Edited unrecorded("[one ]two");
    ASSERT_TRUE(unrecorded.editor.moveText(unrecorded.editor.selectedRange(), 7, false));
    EXPECT_FALSE(unrecorded.editor.canUndo());
}

// Deletes forward (Fn-Delete, Control-D) in a row are one undo step, as
// deletes backward are; a move between them starts another.
TEST(TextEditorTest, UndoTakesBackARunOfForwardDeletesAtOnce) {
    // Four forward deletes take "two " from offset 4; moveRight then steps over the t, and one
    // more delete takes the h.
    Edited edited("one |two three");
    edited.editor.setAllowsUndo(true);
    for (int i = 0; i < 4; ++i) edited.perform(TextCommand::deleteForward);
    ASSERT_EQ(edited.marked(), "one |three");
    edited.perform(TextCommand::moveRight);
    edited.perform(TextCommand::deleteForward);
    ASSERT_EQ(edited.marked(), "one t|ree");

    // Two undo steps: the lone delete after the move, then the four deletes together; a third undo
    // finds nothing left.
    ASSERT_TRUE(edited.editor.undo());
    EXPECT_EQ(edited.marked(), "one t|hree") << "the delete after the move, on its own";
    ASSERT_TRUE(edited.editor.undo());
    EXPECT_EQ(edited.marked(), "one |two three") << "the four before it, together";
    EXPECT_FALSE(edited.editor.undo());
}

}  // namespace
}  // namespace tallowmere::platform
