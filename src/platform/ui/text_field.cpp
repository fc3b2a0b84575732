/*
 * TextField measures and draws its plain or styled text through ControlDrawing while idle, and
 * edits it through an Editing object while it is first responder. becomeFirstResponder creates
 * that Editing from `string_`; mouse and key events then change its editor, and noteChange copies
 * the editor's storage back into `string_`, lays the line out again and fires the change
 * callbacks. endEditing, reached on resigning or when the field is made uneditable, destroys the
 * Editing and fires onTextDidEndEditing. While editing, draw uses the Editing's laid-out line,
 * selection rectangles and caret. Every change or caret move restarts the caret blink.
 */
#include "platform/ui/text_field.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/desktop/pasteboard.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/control_drawing.h"
#include "platform/ui/text_field_editing.h"
#include "platform/ui/text_key_bindings.h"
#include "platform/ui/view_event_router.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// The system's colours for text on plain backgrounds, which a highlight
// takes over; a colour of the text's own stays.
bool isLabelColor(const Color& color) {
    const auto system = color.systemColor();
    // A colour that is not a system colour is never treated as a label colour.
    if (!system) return false;
    switch (*system) {
    case SystemColor::label:
    case SystemColor::secondaryLabel:
    case SystemColor::tertiaryLabel:
    case SystemColor::text:
    case SystemColor::controlText: return true;
    default: return false;
    }
}

}  // namespace

std::shared_ptr<TextField> TextField::make(std::string text) {
    // The constructor is protected, which is why the field is built with `new` rather than
    // std::make_shared; its frame starts empty.
    auto field = std::shared_ptr<TextField>(new TextField({}));
    // Going through setStringValue means the first text is UTF-8 repaired like any later one.
    field->setStringValue(std::move(text));
    return field;
}

TextField::TextField(Rect frame) : Control(frame) {}

TextField::~TextField() = default;

const std::string& TextField::stringValue() const { return string_; }

void TextField::setStringValue(std::string value) {
    // Repairing comes before the comparison, so it is the repaired text that is compared with the
    // stored one.
    std::string repaired = Text::repairUtf8(value);
    // The same text again (a status line told the same twice) is neither
    // measured nor drawn again.
    if (!editing_ && !attributedString_ && repaired == string_) return;
    // Equal plain text still gets here when styled text is set, so setting the plain text always
    // drops the styled one.
    string_ = std::move(repaired);
    attributedString_.reset();
    // While editing, the editor is given the new text and the line is laid out again; no change
    // callback fires.
    if (editing_) {
        editing_->editor.setString(string_);
        editing_->relay();
    }
    invalidateIntrinsicContentSize();
}

void TextField::setAttributedStringValue(std::optional<AttributedString> value) {
    // Setting none empties the plain text. There is no equality check here, so every call
    // invalidates the size.
    string_ = value ? Text::repairUtf8(value->text()) : std::string();
    attributedString_ = std::move(value);
    if (editing_) {
        editing_->editor.setString(string_);
        editing_->relay();
    }
    invalidateIntrinsicContentSize();
}

void TextField::setPlaceholderString(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    invalidateIntrinsicContentSize();
}

void TextField::setDrawsBackground(bool draws) {
    drawsBackground_ = draws;
    setNeedsDisplay();
}

void TextField::setBezeled(bool bezeled) {
    bezeled_ = bezeled;
    invalidateIntrinsicContentSize();
}

void TextField::setBackgroundStyle(BackgroundStyle style) {
    if (style == backgroundStyle_) return;
    backgroundStyle_ = style;
    setNeedsDisplay();
}

void TextField::setBordered(bool bordered) {
    bordered_ = bordered;
    invalidateIntrinsicContentSize();
}

void TextField::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    invalidateIntrinsicContentSize();
}

void TextField::setMaximumNumberOfLines(int lines) {
    // Negative counts are clamped to 0, which means no limit: -3 becomes 0.
    maximumNumberOfLines_ = std::max(0, lines);
    invalidateIntrinsicContentSize();
}

void TextField::setPreferredMaxLayoutWidth(std::optional<double> width) {
    preferredMaxLayoutWidth_ = width;
    invalidateIntrinsicContentSize();
}

bool TextField::wraps() const {
    // A limit other than 1 is not enough on its own: with the default byClipping mode the text
    // stays on one line even when the limit is 0.
    return maximumNumberOfLines_ != 1 &&
           (lineBreakMode_ == LineBreakMode::byWordWrapping || lineBreakMode_ == LineBreakMode::byCharWrapping);
}

void TextField::setEditable(bool editable) {
    editable_ = editable;
    // Making the field uneditable mid-edit ends the round, so onTextDidEndEditing fires.
    if (!editable && editing_) endEditing();
    setNeedsDisplay();
}

std::optional<TextRange> TextField::selectedRange() const {
    if (!editing_) return std::nullopt;
    return editing_->editor.selectedRange();
}

void TextField::setSelectedRange(TextRange range) {
    if (!editing_) return;
    editing_->editor.selectRange(range);
    editing_->scrollToCaret();
    setNeedsDisplay();
}

void TextField::insertText(std::string_view text) {
    if (!editing_) return;
    // Holding a strong reference keeps the field alive through the callbacks noteChange fires,
    // even if one of them drops the field's last other owner.
    auto self = weak_from_this().lock();
    editing_->editor.insertText(text);
    noteChange();
}

std::string TextField::accessibilityRole() const { return isEditable() ? "AXTextField" : "AXStaticText"; }

Size TextField::textInset() const {
    // Each inset is per side; measuring and drawing subtract or add it twice, once for each edge.
    if (bezeled_) return {4, 3};
    if (bordered_) return {3, 2};
    return {2, 0};
}

AttributedString TextField::displayedAttributedText() const {
    TextAttributes defaults;
    defaults.font = font();
    // The field's own text colour wins; without one, an editable field uses the text colour and a
    // label uses the label colour.
    defaults.foregroundColor = textColor_.value_or(Color::system(editable_ ? SystemColor::text : SystemColor::label));
    if (backgroundStyle_ == BackgroundStyle::emphasized && isLabelColor(*defaults.foregroundColor))
        defaults.foregroundColor = Color::system(SystemColor::alternateSelectedControlText);
    // Styled text is shown only while idle; while editing, the plain displayed text is laid out
    // instead.
    const bool styled = attributedString_ && !editing_;
    return ControlDrawing::withDefaults(styled ? *attributedString_ : AttributedString(displayedText()), defaults, !isEnabled());
}

Size TextField::intrinsicContentSize() const {
    const Size inset = textInset();
    const AttributedString text = displayedAttributedText();
    const Size unwrapped = ControlDrawing::measure(text);
    double width = unwrapped.width;
    // Only an editable field widens to fit its placeholder, so an empty editable field is never
    // narrower than its hint.
    if (editable_ && !placeholder_.empty()) width = std::max(width, ControlDrawing::measure(placeholder_, font()).width);
    // A wrapping text wider than the preferred inner width is capped. For example, with a bezel
    // (inset 4) and a preferred width of 200, the inner room is 192, so a 300-wide text gives a
    // width of 192 + 8 = 200 and the height wrapped at 200.
    if (wraps() && preferredMaxLayoutWidth_ && width > *preferredMaxLayoutWidth_ - 2 * inset.width) {
        // The inner width is clamped at 0, so a preferred width of 5 still yields 8, the insets
        // alone.
        const double capped = std::max(0.0, *preferredMaxLayoutWidth_ - 2 * inset.width) + 2 * inset.width;
        return {capped, wrappedHeight(capped)};
    }
    const double lineHeight = ControlDrawing::lineHeight(font());
    double height;
    if (wraps()) {
        // At its whole width a wrapping text breaks only where it has line
        // breaks: as tall as unwrapped, or as its first lines when limited.
        if (text.empty()) {
            height = lineHeight;
        } else if (maximumNumberOfLines_ > 0) {
            // With no width given, only the text's own line breaks count, and at most
            // `maximumNumberOfLines_` lines are measured.
            height = ControlDrawing::measureLines(text, std::nullopt, maximumNumberOfLines_).height;
        } else {
            height = unwrapped.height;
        }
    } else {
        // An empty non-wrapping field is one line tall; a placeholder does not add to the height.
        height = string_.empty() ? lineHeight : std::max(lineHeight, unwrapped.height);
    }
    // Only the height goes through the size constraints; the width is returned as measured.
    return {width + 2 * inset.width, sizeConstraints().apply(LayoutAxis::vertical, height + 2 * inset.height)};
}

double TextField::wrappedHeight(double width) const {
    const Size inset = textInset();
    const double lineHeight = ControlDrawing::lineHeight(font());
    const AttributedString text = displayedAttributedText();
    // At least 1 of inner width is passed, so a field narrower than its insets still measures by
    // character.
    const double height = text.empty() ? lineHeight
                          : ControlDrawing::measureLines(text, std::max(1.0, width - 2 * inset.width),
                                                         maximumNumberOfLines_)
                                .height;
    return sizeConstraints().apply(LayoutAxis::vertical, height + 2 * inset.height);
}

double TextField::measureFittingHeightForWidth(double width) const {
    // One line, whatever the width; a wrapping text given at least its
    // whole width does not wrap. Both are the measured intrinsic height.
    const Size intrinsic = cachedIntrinsicContentSize();
    if (!wraps()) return intrinsic.height;
    // An intrinsic width that already reached the preferred width was cut to it, so the text was
    // wrapped there. Offering that width or more then does not mean the text is unwrapped. For
    // example, with a cap at 200 and 250 offered, the text is measured again at 250.
    const bool capped = preferredMaxLayoutWidth_ && intrinsic.width >= *preferredMaxLayoutWidth_;
    if (!capped && width >= intrinsic.width) return intrinsic.height;
    return wrappedHeight(width);
}

void TextField::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    const Rect b = bounds();
    canvas.save();
    // A plain label with no background colour of its own draws no background, even when
    // drawsBackground is set.
    if (drawsBackground_ && (backgroundColor_ || bezeled_)) {
        canvas.setFillColor(backgroundColor_.value_or(Color::system(SystemColor::textBackground)));
        canvas.fillRect(b);
    }
    if (bezeled_ || bordered_) {
        // The border turns to the accent colour while editing. Insetting by half the line width
        // keeps the 1-wide stroke inside the bounds.
        canvas.setStrokeColor(isEditing() ? Color::system(SystemColor::controlAccent) : Color::system(SystemColor::separator));
        canvas.setLineWidth(1);
        canvas.strokeRect(b.insetBy(0.5, 0.5));
    }
    const Size inset = textInset();
    const Rect textBox = b.insetBy(inset.width, inset.height);
    // Natural alignment is drawn as left alignment.
    const TextAlignment alignment = this->alignment() == TextAlignment::natural ? TextAlignment::left : this->alignment();
    const bool flipped = isFlipped();

    // The placeholder is drawn before the editing branch, so it also shows under the caret while
    // an empty field is being edited.
    if (string_.empty() && !placeholder_.empty()) {
        TextAttributes attributes;
        attributes.font = font();
        attributes.foregroundColor = Color::system(SystemColor::placeholderText);
        ControlDrawing::drawText(canvas, AttributedString(placeholder_, attributes), textBox, alignment, flipped);
    }
    // Clipping to the bounds keeps a line scrolled past the box from being drawn outside the
    // field.
    canvas.clipToRect(b);
    if (editing_) {
        // The line being edited, as the editor laid it out: the caret and
        // the selection stand where its characters are.
        const bool active = inKeyWindow();
        if (!editing_->editor.selection().isEmpty()) {
            canvas.setFillColor(active ? Color::system(SystemColor::selectedContentBackground).withAlphaComponent(0.35)
                                       : Color::system(SystemColor::unemphasizedSelectedContentBackground));
            for (const Rect& rect : editing_->selectionRects()) canvas.fillRect(rect);
        }
        // While editing, the emphasized-background colour swap made for idle text is not applied.
        const Color color = textColor_.value_or(Color::system(SystemColor::text));
        canvas.drawTextLayout(editing_->line(), editing_->lineOrigin(), color);
        if (caretShows()) {
            // The blink timer is started on the first draw that shows the caret, without
            // restarting it.
            if (!editing_->blink.isRunning()) updateCaretBlink(false);
            if (editing_->blink.isOn()) {
                canvas.setFillColor(color);
                canvas.fillRect(editing_->caretRect());
            }
        }
        drawDropCaret(canvas);
        // This restore pairs with the save above, since this branch returns early.
        canvas.restore();
        return;
    }
    AttributedString text = displayedAttributedText();
    // Only plain single-line text in tail-truncation mode is shortened here. The shortened text
    // takes the attributes of its first character.
    if (!wraps() && !attributedString_ && lineBreakMode_ == LineBreakMode::byTruncatingTail) {
        TextAttributes attributes = text.attributesAt(0);
        text = AttributedString(ControlDrawing::truncatedToWidth(text.text(), font(), textBox.width()), attributes);
    }
    ControlDrawing::drawText(canvas, text, textBox, alignment, flipped, wraps(), wraps());
    canvas.restore();
}

bool TextField::inKeyWindow() const {
    // A field in a window asks that window; otherwise it asks its event router, and with neither
    // it counts as not key.
    if (auto shown = window()) return shown->isKeyWindow();
    auto router = eventRouter();
    return router && router->windowIsKey();
}

bool TextField::caretShows() const {
    // A caret shows only while editing, as first responder, with an empty selection, in the key
    // window.
    return editing_ && isFirstResponder() && editing_->editor.selection().isEmpty() && inKeyWindow();
}

void TextField::updateCaretBlink(bool restart) {
    if (!editing_) return;
    // When the caret cannot show, the timer is stopped, so no redraws are scheduled for an
    // invisible caret.
    if (!caretShows()) {
        editing_->blink.stop();
        return;
    }
    // The tick holds only a weak reference, so the timer never keeps the field alive. After the
    // field or its editing is gone, a tick does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    editing_->blink.run(restart, [weak] {
        auto self = std::static_pointer_cast<TextField>(weak.lock());
        if (self && self->editing_) self->setNeedsDisplayInRect(self->editing_->caretRect());
    });
}

void TextField::windowKeyStatusDidChange(bool isKey) {
    (void)isKey;
    // caretShows depends on key status, so this stops the blink when the window loses key and
    // restarts it when key returns.
    updateCaretBlink(true);
    setNeedsDisplay();
}

void TextField::viewDidChangeSize(Size oldSize) {
    (void)oldSize;
    if (!editing_) return;
    // Laid out after it took the keys (a panel shown with its field ready),
    // or resized: the text shows from its start as far as the caret allows.
    editing_->scrollToCaret();
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
    // A disabled or unselectable field refuses the keys.
    if (!isEnabled() || !isSelectable()) return false;
    if (editable_) {
        // Taking the keys selects all of the text; a click then puts the
        // caret where it was.
        editing_ = std::make_unique<Editing>(*this, string_);
        editing_->editor.selectRange({0, string_.size()});
        // Clearing the flag makes the round's first change fire onTextDidBeginEditing.
        changedThisRound_ = false;
        setNeedsDisplay();
    }
    return true;
}

bool TextField::resignFirstResponder() {
    endEditing();
    return true;
}

void TextField::endEditing() {
    if (!editing_) return;
    // The strong reference keeps the field alive through the end callback.
    auto self = weak_from_this().lock();
    // Editing is destroyed before the callback, so isEditing() is already false inside it. The
    // undo history goes with it.
    editing_.reset();
    changedThisRound_ = false;
    setNeedsDisplay();
    if (onTextDidEndEditing) onTextDidEndEditing(*this);
}

void TextField::noteChange() {
    // While editing, the editor's storage holds the text, and `string_` follows it after each
    // change; styled text is dropped.
    string_ = editing_->storage.string();
    attributedString_.reset();
    editing_->relay();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    // Restarting the blink keeps the caret lit while typing.
    updateCaretBlink(true);
    noteEdit();
}

void TextField::mouseDown(const Event& event) {
    // A label that cannot be selected lets the click through to what holds it.
    if (!isEnabled() || !isSelectable()) {
        Control::mouseDown(event);
        return;
    }
    // An uneditable but selectable field swallows the click without doing anything.
    if (!editing_) return;
    auto& editor = editing_->editor;
    // The point is moved into the line's coordinates, including its scroll, before it is turned
    // into a text position.
    const TextPosition at = editing_->positionAt(editing_->inLine(locationInView(event)));
    // The selection is read before the click changes it, for a shift-click.
    const TextRange selected = editor.selectedRange();
    // When beginSelectionDrag takes the press, the selection stays as it was.
    if (beginSelectionDrag(event, at)) return;
    editing_->pressedWords = event.clickCount >= 2;
    // A triple click selects everything; with pressedWords set, a later drag keeps at least the
    // whole text.
    if (event.clickCount >= 3) {
        editor.selectRange({0, editing_->storage.length()});
        editing_->pressed = editor.selectedRange();
    } else if (event.clickCount == 2) {
        editing_->pressed = editor.wordRange(at.offset);
        editor.selectRange(editing_->pressed, true);
    } else if (extendsSelection(event)) {
        // Shift-click anchors at the far end of the old selection. With 5..10 selected, a click at
        // 2 selects from 10 to 2; a click at 7 or 12 selects from 5.
        const std::size_t anchor = at.offset < selected.location ? selected.end() : selected.location;
        editing_->pressed = {anchor, 0};
        editor.setSelection({anchor, at.offset, false});
    } else {
        editing_->pressed = {at.offset, 0};
        // The upstream flag from the hit test is kept, so the caret stands on the side that was
        // clicked.
        editor.setSelection({at.offset, at.offset, at.upstream});
    }
    editing_->scrollToCaret();
    setNeedsDisplay();
    updateCaretBlink(true);
}

void TextField::mouseDragged(const Event& event) {
    if (!editing_) {
        // With no editing under way, drags go to the control.
        Control::mouseDragged(event);
        return;
    }
    if (followSelectionDrag(event)) return;
    auto& editor = editing_->editor;
    const TextPosition at = editing_->positionAt(editing_->inLine(locationInView(event)));
    // After a double or triple click the drag grows by whole words; otherwise it grows by
    // characters.
    const TextRange reached = editing_->pressedWords ? editor.wordRange(at.offset) : TextRange{at.offset, 0};
    const TextRange& pressed = editing_->pressed;
    const bool byWords = editing_->pressedWords;
    // The selection runs from the pressed range to the reached one, anchored at the pressed
    // range's far end. With word 10..15 pressed, dragging to word 3..6 gives {15, 3}, and dragging
    // to 20..24 gives {10, 24}.
    if (reached.location < pressed.location) editor.setSelection({pressed.end(), reached.location, false}, byWords);
    else editor.setSelection({pressed.location, reached.end(), false}, byWords);
    editing_->scrollToCaret();
    setNeedsDisplay();
    updateCaretBlink(true);
}

bool TextField::perform(TextCommand command, bool extend) {
    // `editing_` must be set; keyDown, the caller, checks it first.
    auto& editor = editing_->editor;
    switch (command) {
    case TextCommand::insertNewline:
    case TextCommand::insertTab:
    case TextCommand::insertBacktab:
    // Returning false hands these keys to the window, as the header describes.
    case TextCommand::cancel: return false;
    case TextCommand::copy:
    case TextCommand::cut: {
        const TextRange selected = editor.selectedRange();
        // Copying or cutting with nothing selected, or from a field that allows no copying, leaves
        // the pasteboard alone but still uses the key.
        if (!allowsCopying() || selected.length == 0) return true;
        auto& pasteboard = Pasteboard::general();
        pasteboard.clearContents();
        pasteboard.setString(editing_->storage.substring(selected));
        // An empty smart-paste entry marks text copied from a word selection; paste then inserts
        // it as words.
        if (editor.selectsWords()) pasteboard.setData({}, PasteboardType::smartPaste);
        if (command == TextCommand::cut) {
            editor.deleteSelection();
            noteChange();
        }
        return true;
    }
    case TextCommand::paste: {
        auto& pasteboard = Pasteboard::general();
        auto pasted = pasteboard.string();
        // With no text on the pasteboard, paste changes nothing and fires no callbacks.
        if (!pasted) return true;
        if (pasteboard.data(PasteboardType::smartPaste)) {
            editor.insertWords(*pasted);
        } else {
            editor.insertText(*pasted);
        }
        noteChange();
        return true;
    }
    case TextCommand::undo:
    case TextCommand::redo:
        // Callbacks fire only when there was something to undo or redo.
        if (command == TextCommand::undo ? editor.undo() : editor.redo()) noteChange();
        return true;
    // One line, nothing to scroll: these go to its ends.
    case TextCommand::scrollToDocumentStart:
    // These commands are rewritten here, then run by the editor like any other movement.
    case TextCommand::scrollPageUp: command = TextCommand::moveToDocumentStart; break;
    case TextCommand::scrollToDocumentEnd:
    case TextCommand::scrollPageDown: command = TextCommand::moveToDocumentEnd; break;
    default: break;
    }
    // The Editing is handed to the editor to answer layout questions such as positions and line
    // ends.
    switch (editor.perform(command, extend, *editing_, 0)) {
    case TextEditor::Outcome::changed: noteChange(); break;
    // A move without a change scrolls the caret into view and restarts the blink, but fires no
    // callbacks.
    case TextEditor::Outcome::moved:
        editing_->scrollToCaret();
        setNeedsDisplay();
        updateCaretBlink(true);
        break;
    case TextEditor::Outcome::none: break;
    }
    return true;
}

void TextField::keyDown(const Event& event) {
    if (!editing_ || !isEnabled()) {
        Control::keyDown(event);
        return;
    }
    // Keeps the field alive through the end callback and the action, either of which may release
    // it.
    auto self = weak_from_this().lock();
    const auto command = textCommandForKey(event);
    if (command == TextCommand::insertNewline) {
        // Return ends this round of editing; the field keeps the keys with
        // its text selected, as the platform's fields do.
        changedThisRound_ = false;
        editing_->editor.selectRange({0, string_.size()});
        setNeedsDisplay();
        if (onTextDidEndEditing) onTextDidEndEditing(*this);
        // When no action is sent, Return goes on to the control and from there toward the window's
        // default button.
        if (!sendAction()) Control::keyDown(event);
        return;
    }
    if (command) {
        if (!perform(*command, extendsSelection(event))) Control::keyDown(event);
        return;
    }
    if (const std::string typed = typedText(event); !typed.empty()) {
        // Text typed by a key is inserted as a typing edit.
        editing_->editor.insertText(typed, TextEditKind::typing);
        noteChange();
        return;
    }
    // Keys that are neither a command nor text go on to the control.
    Control::keyDown(event);
}

}  // namespace tallowmere::platform
