#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/color.h"
#include "platform/gfx/font.h"
#include "platform/text/text_editor.h"
#include "platform/text/text_layout_manager.h"
#include "platform/text/text_storage.h"
#include "platform/ui/caret_blink.h"
#include "platform/ui/control.h"
#include "platform/ui/text_control_common.h"
#include "platform/ui/text_selection_drag.h"
#include "platform/ui/view.h"

namespace tallowmere::platform {

// A multi-line text editor (plain text), usually the document of a scroll
// view. It edits as the Mac's text view does: a click puts the caret where
// it was, a drag selects, a double click a word and a triple click a
// paragraph, Shift-click extends, and a drag of the selection moves it
// (copies it with Option); the keys of TextKeyBindings move and delete by
// characters, words, lines and pages; Command-C, -X and -V (and the
// context menu's Cut, Copy and Paste) use the general pasteboard's plain
// text; Command-Z undoes where undo is allowed. It keeps the caret in
// sight in its scroll view, and the caret blinks only while its window is
// key.
//
// While it has the keys, typing edits it (Return and Tab are text); every
// change by the person fires `onTextDidChange`. Its selection stays when it
// loses the keys. A round of editing runs from taking the keys to losing
// them; it ends (`onTextDidEndEditing`) only when it changed the text.
// Flipped: text runs from the top.
//
// The text is held and laid out by paragraphs (TextStorage,
// TextLayoutManager): a keystroke costs its paragraph and what is drawn,
// however long the text.
class TextView : public View, public TextControlCommon<TextView> {
public:
    // The room between the inset and the text on the left and right, as
    // the Mac's text containers keep.
    static constexpr double lineFragmentPadding = 5;

    static std::shared_ptr<TextView> make(Rect frame = {});

    std::string string() const { return storage_.string(); }
    // Whether the text is `text`, without copying it out.
    bool stringEquals(std::string_view text) const { return storage_.equals(text); }
    // Replaces the text (no callback fires, nothing to undo); the caret
    // goes to the end. The new text is the marked one.
    void setString(std::string_view text);
    // Whether the text is still `marked`, the one it was set to or held at
    // `markTextUnchanged()`, known from the edits since (see TextStorage).
    bool isUnchangedSinceMark(std::string_view marked) const { return storage_.unchangedSinceMark(marked); }
    void markTextUnchanged() { storage_.markUnchanged(); }
    // The text now differs from the marked one as if the person had
    // retyped all of it (their unsaved text put back).
    void markTextChanged() { storage_.markAllChanged(); }
    // The selection in UTF-8 bytes.
    TextRange selectedRange() const { return editor_.selectedRange(); }
    void setSelectedRange(TextRange range);
    // Puts `text` in place of the selection as typing does (callbacks fire);
    // nothing when not editable.
    void insertText(std::string_view text);
    // Scrolls the enclosing scroll view the least that shows `range`.
    void scrollRangeToVisible(TextRange range);

    Font font() const { return layout_.font(); }
    void setFont(std::optional<Font> font);
    bool drawsBackground = true;
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    // Room between the bounds and the text container, on each side.
    Size textContainerInset() const { return inset_; }
    void setTextContainerInset(Size inset);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    // Kept for callers that set them: the editor is plain text and makes no
    // substitutions of its own.
    bool isRichText = false;
    bool isAutomaticQuoteSubstitutionEnabled = false;
    bool isAutomaticDashSubstitutionEnabled = false;
    bool isAutomaticSpellingCorrectionEnabled = false;
    bool isContinuousSpellCheckingEnabled = false;
    // Command-Z and Shift-Command-Z undo and redo the person's edits.
    bool allowsUndo() const { return editor_.allowsUndo(); }
    void setAllowsUndo(bool allows) { editor_.setAllowsUndo(allows); }

    // The size the text takes when wrapped to the view's width (less insets).
    Size usedTextSize() const;

    std::string accessibilityRole() const override { return "AXTextArea"; }
    bool isFlipped() const override { return true; }
    double measureFittingHeightForWidth(double width) const override;
    void draw(Canvas& canvas, Rect dirty) override;
    bool acceptsFirstResponder() const override { return isSelectable(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void windowKeyStatusDidChange(bool isKey) override;
    void viewDidMoveToWindow() override;
    void viewDidChangeSize(Size oldSize) override;
    void keyDown(const Event& event) override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    // Cut, Copy and Paste, for the selection or the word clicked on.
    std::shared_ptr<Menu> menuForEvent(const Event& event) override;

protected:
    explicit TextView(Rect frame);

private:
    // What a click selects by: characters, words (a double click) or
    // paragraphs (a triple click); a drag extends by the same.
    enum class Granularity { character, word, paragraph };

    // The text container's origin in the view, and a view point in the container.
    Point containerOrigin() const { return {inset_.width + lineFragmentPadding, inset_.height}; }
    Point inContainer(Point point) const { return {point.x - containerOrigin().x, point.y - containerOrigin().y}; }
    double wrapWidthFor(double viewWidth) const;
    // Runs a command; false when it is not one for this view (the key goes on).
    bool perform(TextCommand command, bool extend);
    bool performClipboard(TextCommand command);
    void scrollBy(TextCommand command);
    TextRange rangeAt(std::size_t offset, Granularity granularity) const;
    // After an edit by the person: the callbacks, the size, the caret.
    void textDidChange();
    void selectionDidChange();
    // Marks where the selection (or the caret) was shown and where it is now.
    void markSelection();
    // The lines a range spans, the width of the view.
    Rect linesOf(TextRange range) const;
    // The frame follows the text's height when it changed.
    void followTextHeight();
    void scrollRectToVisible(Rect rect);
    Rect caretRect() const;
    bool inKeyWindow() const;
    bool caretShows() const;
    // Starts, restarts (the caret shown) or stops the blink as the view's state asks.
    void updateCaretBlink(bool restart);

    // Carrying the selection (text_view_gestures.cpp). A press on the
    // selection of an editable view may begin a drag of it: true when it did.
    bool beginSelectionDrag(const Event& press, TextPosition at);
    // The pointer dragged while carrying: true when the drag took it.
    bool followSelectionDrag(const Event& drag);
    // Where the carried text would go, drawn as a caret.
    void drawDropCaret(Canvas& canvas);
    Rect caretRect(TextPosition position) const;

    TextStorage storage_;
    // Layout is a cache: laying out a paragraph to measure or draw it does
    // not change the text.
    mutable TextLayoutManager layout_{storage_};
    TextEditor editor_{storage_};
    TextAlignment alignment_ = TextAlignment::natural;
    Size inset_;
    bool editable_ = true;
    bool selectable_ = true;

    // The lines the edits since the last marking drew anew (in the text's
    // space), and whether they moved what follows.
    std::optional<TextLayoutManager::ChangedLines> changed_;
    // The lines the selection was last shown on: where a change of it must
    // be drawn again, whatever became of the text since. The text's height
    // as last measured.
    std::optional<Rect> shownSelection_;
    mutable double measuredHeight_ = -1;

    Granularity clickGranularity_ = Granularity::character;
    // What the press selected, which a drag extends from.
    TextRange pressedRange_;
    std::optional<TextSelectionDrag> selectionDrag_;
    CaretBlink blink_;
};

}  // namespace tallowmere::platform
