#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/attributed_string.h"
#include "platform/text/text_command.h"
#include "platform/ui/control.h"
#include "platform/ui/text_control_common.h"

namespace tallowmere::platform {

// Where lines break or text is cut when it does not fit.
enum class LineBreakMode { byWordWrapping, byCharWrapping, byClipping, byTruncatingHead, byTruncatingTail, byTruncatingMiddle };

// A box of text: editable with a bezel (a text field) or plain (a label, see
// Label). An editable field edits while it is first responder: typed keys
// change `stringValue` at once and `onTextDidChange` fires per change;
// editing ends when it loses the keys or on Return, which also runs
// `onAction`. Return, Tab and Escape that the field does not use go on to
// the window (Return then presses the default button, Tab moves on).
// It edits with the text system's keys and positions: a click puts the
// caret at the character under it, a drag selects, a double click selects
// a word; taking the keys from the keyboard selects all of the text. A
// line longer than the box scrolls to keep the caret in it.
class TextField : public Control, public TextControlCommon<TextField> {
public:
    // An editable, bezeled, single-line field.
    static std::shared_ptr<TextField> make(std::string text = {});
    ~TextField() override;

    // --- Text -----------------------------------------------------------------
    const std::string& stringValue() const;
    // Replaces the text (also while editing); no callback fires.
    void setStringValue(std::string value);
    // Styled text shown instead of the plain one when set; setting it sets
    // the plain text to its text.
    const std::optional<AttributedString>& attributedStringValue() const { return attributedString_; }
    void setAttributedStringValue(std::optional<AttributedString> value);
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string placeholder);

    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws);
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled);
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered);
    // Kept for callers that set it; the field draws no focus ring.
    bool showsFocusRing = true;

    // --- Lines ----------------------------------------------------------------
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // 0 is no limit; 1 keeps the text on one line.
    int maximumNumberOfLines() const { return maximumNumberOfLines_; }
    void setMaximumNumberOfLines(int lines);
    // The width a wrapping text's intrinsic size wraps at (none: unwrapped).
    std::optional<double> preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(std::optional<double> width);
    bool wraps() const;
    // Room around the text inside a bezel or border, or at the sides of a plain label.
    Size textInset() const;

    // --- Editing --------------------------------------------------------------
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    // True while the field has the keys and edits.
    bool isEditing() const { return editing_ != nullptr; }
    // The selection while editing (all of the text selected when editing starts).
    std::optional<TextRange> selectedRange() const;
    void setSelectedRange(TextRange range);
    // Puts `text` in place of the selection, as typing or pasting does
    // (the change callbacks fire); nothing when not editing.
    void insertText(std::string_view text);

    // --- View -----------------------------------------------------------------
    std::string accessibilityRole() const override;
    Size intrinsicContentSize() const override;
    double measureFittingHeightForWidth(double width) const override;
    void draw(Canvas& canvas, Rect dirty) override;
    bool acceptsFirstResponder() const override { return isEnabled() && isSelectable(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void keyDown(const Event& event) override;
    void windowKeyStatusDidChange(bool isKey) override;
    void viewDidChangeSize(Size oldSize) override;

protected:
    explicit TextField(Rect frame);

    // The height when wrapped to `width` (insets included).
    double wrappedHeight(double width) const;

    // The text as shown (a secure field shows bullets), and where an
    // offset of the text stands in it, and back.
    virtual std::string displayedText() const { return stringValue(); }
    virtual std::size_t displayedOffset(std::size_t offset) const { return offset; }
    virtual std::size_t offsetOfDisplayed(std::size_t displayed) const { return displayed; }
    // Whether the text may go to the pasteboard (not a password).
    virtual bool allowsCopying() const { return true; }
    AttributedString displayedAttributedText() const;

private:
    // The text while it is edited: its storage, selection and undo, and
    // its line as shown. Defined with the field's drawing.
    class Editing;

    void noteChange();
    void endEditing();
    // Runs a command of a key; false when the key goes on to the window.
    bool perform(TextCommand command, bool extend);
    void updateCaretBlink(bool restart);
    bool inKeyWindow() const;
    bool caretShows() const;

    std::string string_;
    std::optional<AttributedString> attributedString_;
    std::string placeholder_;
    bool drawsBackground_ = true;
    bool bezeled_ = true;
    bool bordered_ = false;
    LineBreakMode lineBreakMode_ = LineBreakMode::byClipping;
    int maximumNumberOfLines_ = 1;
    std::optional<double> preferredMaxLayoutWidth_;
    bool editable_ = true;
    bool selectable_ = true;
    std::unique_ptr<Editing> editing_;
};

}  // namespace tallowmere::platform
