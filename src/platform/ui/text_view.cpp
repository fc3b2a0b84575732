/*
 * A multi-line text view. A storage holds the text, an editor applies edits and selection changes,
 * and a layout wraps lines to the view's width and answers caret and position queries. Every
 * storage change is passed to the layout, and the band of lines it redrew accumulates in changed_
 * until textDidChange turns it into one dirty rect, follows the text's height and brings the caret
 * into view. Drawing paints only the lines under the dirty, visible area, then records the
 * selection's lines so the next selection change can repaint both the old lines and the new. Keys
 * become commands through the key bindings; presses select by character, word or paragraph, and
 * drags extend from the pressed range.
 */
#include "platform/ui/text_view.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/pasteboard.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_key_bindings.h"
#include "platform/ui/view_event_router.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// How far a line's letters may stand past its box, above and below: drawn
// again with the lines next to it.
constexpr double inkOverhang = 4;

// The scroll view this view is the document of, if any.
std::shared_ptr<ScrollView> enclosingScrollView(const View& view) {
    // The superview must be a ClipView whose own superview is a ScrollView. A view placed any
    // other way gets null, and the scrolling methods then do nothing.
    auto clip = std::dynamic_pointer_cast<ClipView>(view.superview());
    return clip ? std::dynamic_pointer_cast<ScrollView>(clip->superview()) : nullptr;
}

// The commands that change the text, which perform refuses when the view is not editable. Moves,
// copy and select all still work on read-only text.
bool isEditingCommand(TextCommand command) {
    switch (command) {
    case TextCommand::deleteBackward:
    case TextCommand::deleteForward:
    case TextCommand::deleteWordBackward:
    case TextCommand::deleteWordForward:
    case TextCommand::deleteToLineStart:
    case TextCommand::insertNewline:
    case TextCommand::insertTab:
    case TextCommand::cut:
    case TextCommand::paste:
    case TextCommand::undo:
    case TextCommand::redo: return true;
    default: return false;
    }
}

}  // namespace

std::shared_ptr<TextView> TextView::make(Rect frame) { return std::shared_ptr<TextView>(new TextView(frame)); }

TextView::TextView(Rect frame) : View(frame) {
    // Runs for each storage change, including each step of an undo. The merged band is cleared by
    // textDidChange and by setString.
    storage_.onChange = [this](const ParagraphChange& change) {
        layout_.textDidChange(change);
        // Several changes at once (an undo) are marked together.
        const auto& lines = layout_.lastChange();
        // Merges with the band already pending. For example, pending y 20–40 and a new 60–80
        // become 20–80, and movedWhatFollows stays set once any change set it.
        changed_ = !changed_ ? lines
                             : TextLayoutManager::ChangedLines{std::min(changed_->top, lines.top),
                                                               std::max(changed_->bottom, lines.bottom),
                                                               changed_->movedWhatFollows || lines.movedWhatFollows};
    };
    layout_.setWrapWidth(wrapWidthFor(frame.width()));
    // The caret starts at offset 0, downstream.
    editor_.setSelection({0, 0, false});
    setCursor(CursorShape::iBeam);
}

// The frame's width less the insets and padding on both sides, never below 1. For example, width
// 100 with inset 5 gives 90 − 2 × lineFragmentPadding.
double TextView::wrapWidthFor(double viewWidth) const {
    return std::max(1.0, viewWidth - 2 * inset_.width - 2 * lineFragmentPadding);
}

// Replaces the whole text and repaints the whole view, so the pending changed band is dropped.
// textDidChange is not called, so no edit is noted and nothing is scrolled.
void TextView::setString(std::string_view text) {
    editor_.setString(text);
    changed_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    updateCaretBlink(true);
}

// Selects without scrolling the caret into view, unlike selectionDidChange.
void TextView::setSelectedRange(TextRange range) {
    editor_.selectRange(range);
    markSelection();
    updateCaretBlink(true);
}

// The strong reference in self keeps the view alive until the end of the call.
void TextView::insertText(std::string_view text) {
    if (!editable_) return;
    auto self = weak_from_this().lock();
    editor_.insertText(text);
    textDidChange();
}

// No font means the system font at its standard size.
void TextView::setFont(std::optional<Font> font) {
    layout_.setFont(font.value_or(Font::systemFont(Font::systemFontSize)));
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextView::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    layout_.setAlignment(alignment);
    setNeedsDisplay();
}

// Negative insets become zero. The wrap width is recomputed because it depends on the horizontal
// inset.
void TextView::setTextContainerInset(Size inset) {
    inset_ = {std::max(0.0, inset.width), std::max(0.0, inset.height)};
    layout_.setWrapWidth(wrapWidthFor(bounds().width()));
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    setNeedsDisplay();
    updateCaretBlink(true);
}

// The width reported is the wrap width, not the widest line's width.
Size TextView::usedTextSize() const { return {layout_.wrapWidth(), layout_.height()}; }

// Sets the layout's wrap width as a side effect and remembers the height, so followTextHeight can
// later tell whether it changed. The vertical inset is added top and bottom before the size
// constraints apply.
double TextView::measureFittingHeightForWidth(double width) const {
    layout_.setWrapWidth(wrapWidthFor(width));
    measuredHeight_ = layout_.height();
    return sizeConstraints().apply(LayoutAxis::vertical, measuredHeight_ + 2 * inset_.height);
}

// Relayout up the view tree is asked only when the text's height differs from the last measured
// height, so an edit within a line causes none.
void TextView::followTextHeight() {
    // The layout is told; the lines that moved are marked already.
    if (layout_.height() == measuredHeight_) return;
    measuredHeight_ = layout_.height();
    invalidateLayoutUpward();
}

// Only a width change rewraps. A change of height alone leaves the lines as they are.
void TextView::viewDidChangeSize(Size oldSize) {
    if (oldSize.width == bounds().width()) return;
    layout_.setWrapWidth(wrapWidthFor(bounds().width()));
    setNeedsDisplay();
}

// --- Drawing ------------------------------------------------------------------

void TextView::draw(Canvas& canvas, Rect dirty) {
    // Only what shows: in a scroll view, the lines under the clip.
    const Rect visible = visibleRect();
    // An empty visible rect falls back to the bounds.
    const Rect area = dirty.intersection(visible.isEmpty() ? bounds() : visible);
    if (area.isEmpty()) return;
    canvas.save();
    if (drawsBackground) {
        canvas.setFillColor(backgroundColor_.value_or(Color::system(SystemColor::textBackground)));
        canvas.fillRect(area);
    }
    const Point origin = containerOrigin();
    // top and bottom are in the text container's coordinates, where the layout places its lines.
    const double top = area.minY() - origin.y, bottom = area.maxY() - origin.y;
    const TextRange selected = editor_.selectedRange();
    if (selected.length > 0) {
        // A selection in the focused view of the key window is drawn in translucent accent;
        // otherwise it uses the unemphasized color.
        const bool active = isFirstResponder() && inKeyWindow();
        canvas.setFillColor(active ? Color::system(SystemColor::selectedContentBackground).withAlphaComponent(0.35)
                                   : Color::system(SystemColor::unemphasizedSelectedContentBackground));
        for (const Rect& rect : layout_.selectionRects(selected, top, bottom))
            canvas.fillRect(rect.offsetBy(origin.x, origin.y));
    }
    const Color color = textColor_.value_or(Color::system(SystemColor::text));
    // With the lines just outside the area, whose letters may reach into
    // it; only those whose ink does (a caret's blink repaints one line's
    // sliver, not three lines).
    const double outline = 2 / std::max(1.0, canvas.backingScale());
    layout_.forEachLayoutBetween(top - inkOverhang, bottom + inkOverhang, [&](const TextLayout& laid, double y) {
        const Rect ink = laid.inkBounds().offsetBy(origin.x, origin.y + y).insetBy(-outline, -outline);
        if (ink.intersects(area)) canvas.drawTextLayout(laid, {origin.x, origin.y + y}, color);
    });
    if (caretShows()) {
        // Shown, the caret blinks: the blink starts with its first showing.
        if (!blink_.isRunning()) updateCaretBlink(false);
        if (blink_.isOn()) {
            canvas.setFillColor(color);
            canvas.fillRect(caretRect());
        }
    }
    drawDropCaret(canvas);
    canvas.restore();
    // Recorded after painting, so markSelection can repaint these lines once the selection leaves
    // them.
    shownSelection_ = linesOf(selected);
    // Heights learnt while laying out: the frame follows at the next layout.
    followTextHeight();
}

Rect TextView::caretRect() const { return caretRect(editor_.caretPosition()); }

// One point wide at the caret's x rounded down, and as tall as the caret's line.
Rect TextView::caretRect(TextPosition position) const {
    const CaretPlace place = layout_.caret(position);
    const Point origin = containerOrigin();
    return {origin.x + std::floor(place.x), origin.y + place.top, 1, place.height};
}

// --- The caret's blink --------------------------------------------------------

bool TextView::inKeyWindow() const {
    // A view in a window asks that window; one without a window asks its event router. With
    // neither, it is never key.
    if (auto shown = window()) return shown->isKeyWindow();
    auto router = eventRouter();
    return router && router->windowIsKey();
}

// A read-only view never shows a caret, though it may be selectable. A non-empty selection hides
// the caret too.
bool TextView::caretShows() const {
    return isFirstResponder() && editable_ && editor_.selection().isEmpty() && inKeyWindow();
}

// Each tick repaints only the caret's rect. The callback holds the view weakly, so once the view
// is gone a tick does nothing.
void TextView::updateCaretBlink(bool restart) {
    if (!caretShows()) {
        blink_.stop();
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    blink_.run(restart, [weak] {
        if (auto self = std::static_pointer_cast<TextView>(weak.lock())) self->setNeedsDisplayInRect(self->caretRect());
    });
}

void TextView::windowKeyStatusDidChange(bool isKey) {
    (void)isKey;
    updateCaretBlink(true);
    setNeedsDisplay();
}

void TextView::viewDidMoveToWindow() { updateCaretBlink(true); }

// Refuses focus when the view is not selectable. changedThisRound_ is cleared, so
// resignFirstResponder reports an end of editing only if an edit sets it again during this focus.
bool TextView::becomeFirstResponder() {
    if (!isSelectable()) return false;
    changedThisRound_ = false;
    setNeedsDisplay();
    return true;
}

// Stops the blink, closes the editor's undo group and calls onTextDidEndEditing only when the text
// changed while focused. The flag is cleared before the handler runs, and self keeps the view
// alive through it.
bool TextView::resignFirstResponder() {
    auto self = weak_from_this().lock();
    const bool changed = changedThisRound_;
    changedThisRound_ = false;
    blink_.stop();
    editor_.endUndoGroup();
    setNeedsDisplay();
    if (changed && onTextDidEndEditing) onTextDidEndEditing(*this);
    return true;
}

// --- Changes --------------------------------------------------------------------

void TextView::textDidChange() {
    if (changed_) {
        // The lines the edit drew anew, with what their letters reached
        // past them; all below when it moved them.
        const Point origin = containerOrigin();
        const double top = origin.y + changed_->top - inkOverhang;
        // When the edit moved the lines below it, everything down to the bounds' bottom is
        // repainted, as when an inserted line pushes every later line down.
        const double bottom =
            changed_->movedWhatFollows ? bounds().maxY() : origin.y + changed_->bottom + inkOverhang;
        setNeedsDisplayInRect({0, top, bounds().width(), bottom - top});
        changed_.reset();
    }
    followTextHeight();
    selectionDidChange();
    noteEdit();
}

void TextView::selectionDidChange() {
    markSelection();
    // Scrolls to the caret, not to the whole selection.
    scrollRectToVisible(caretRect());
    updateCaretBlink(true);
}

// Repaints the lines the selection was last shown on as well as the ones it covers now, so a
// shrinking selection clears its old highlight.
void TextView::markSelection() {
    if (shownSelection_) setNeedsDisplayInRect(*shownSelection_);
    shownSelection_ = linesOf(editor_.selectedRange());
    setNeedsDisplayInRect(*shownSelection_);
}

// A full-width band from the top of the range's first line to the bottom of its last. The end is
// clamped to the text's length: a range past the end of a 10-character text ends at 10.
Rect TextView::linesOf(TextRange range) const {
    const Point origin = containerOrigin();
    const std::size_t end = std::min(range.end(), storage_.length());
    // From the line a caret at the start stands on at a wrap's end too.
    const CaretPlace first = layout_.caret({std::min(range.location, end), true});
    const CaretPlace last = layout_.caret({end, false});
    const double top = origin.y + std::min(first.top, last.top);
    const double bottom = origin.y + std::max(first.top + first.height, last.top + last.height);
    return {0, top, bounds().width(), bottom - top};
}

// The union of one-point carets at both ends, so a range spanning lines is scrolled to from its
// first line to its last.
void TextView::scrollRangeToVisible(TextRange range) {
    const Point origin = containerOrigin();
    const auto placeOf = [&](std::size_t offset) {
        const CaretPlace place = layout_.caret({offset, false});
        return Rect{origin.x + place.x, origin.y + place.top, 1, place.height};
    };
    scrollRectToVisible(placeOf(range.location).unionWith(placeOf(range.end())));
}

void TextView::scrollRectToVisible(Rect rect) {
    auto scroll = enclosingScrollView(*this);
    if (!scroll) return;
    // The frame follows the text first, so the end of a longer text can be shown.
    scroll->layoutSubtreeIfNeeded();
    scroll->scrollRectToVisible(rect.insetBy(-1, 0));
}

// --- Keys -------------------------------------------------------------------------

void TextView::keyDown(const Event& event) {
    // A view that cannot be selected leaves keys to View.
    if (!isSelectable()) {
        View::keyDown(event);
        return;
    }
    auto self = weak_from_this().lock();
    // A command that perform refuses, such as Delete in a read-only view, or Escape, passes the
    // key on to View.
    if (auto command = textCommandForKey(event)) {
        if (perform(*command, extendsSelection(event))) return;
    } else if (const std::string typed = typedText(event); editable_ && !typed.empty()) {
        editor_.insertText(typed, TextEditKind::typing);
        textDidChange();
        return;
    }
    View::keyDown(event);
}

// Returns false only when the command is refused, so the key can go elsewhere: editing while
// read-only, undo or redo without allowsUndo, backtab, and cancel. Everything else counts as
// handled even when nothing happened.
bool TextView::perform(TextCommand command, bool extend) {
    if (isEditingCommand(command) && !editable_) return false;
    switch (command) {
    case TextCommand::copy:
    case TextCommand::cut:
    case TextCommand::paste: return performClipboard(command);
    case TextCommand::undo:
    case TextCommand::redo: {
        if (!allowsUndo()) return false;
        if (command == TextCommand::undo ? editor_.undo() : editor_.redo()) textDidChange();
        return true;
    }
    case TextCommand::scrollToDocumentStart:
    case TextCommand::scrollToDocumentEnd:
    case TextCommand::scrollPageUp:
    case TextCommand::scrollPageDown: scrollBy(command); return true;
    case TextCommand::insertBacktab:
    case TextCommand::cancel: return false;
    default: break;
    }
    const Rect visible = visibleRect();
    // A page is the visible height less one line, but at least one line. For example, 300 visible
    // with 20-point lines gives 280, so one line stays in view across a page move.
    const double lineHeight = layout_.caret({0, false}).height;
    const double page = std::max(lineHeight, visible.height() - lineHeight);
    // The editor uses the layout for moves by line and by page. Its outcome decides whether the
    // text or only the selection is marked.
    switch (editor_.perform(command, extend, layout_, page)) {
    case TextEditor::Outcome::changed: textDidChange(); break;
    case TextEditor::Outcome::moved: selectionDidChange(); break;
    case TextEditor::Outcome::none: break;
    }
    return true;
}

bool TextView::performClipboard(TextCommand command) {
    const TextRange selected = editor_.selectedRange();
    auto& pasteboard = Pasteboard::general();
    // Paste with no string on the pasteboard does nothing but still counts as handled. With the
    // smart-paste marker present, the string goes in through insertWords.
    if (command == TextCommand::paste) {
        const auto pasted = pasteboard.string();
        if (!pasted) return true;
        if (pasteboard.data(PasteboardType::smartPaste)) {
            editor_.insertWords(*pasted);
        } else {
            editor_.insertText(*pasted);
        }
        textDidChange();
        return true;
    }
    // Copy or cut of an empty selection leaves the pasteboard untouched.
    if (selected.length == 0) return true;
    pasteboard.clearContents();
    pasteboard.setString(storage_.substring(selected));
    // A word selection also puts the smart-paste marker on the pasteboard, which the paste branch
    // above checks.
    if (editor_.selectsWords()) pasteboard.setData({}, PasteboardType::smartPaste);
    if (command == TextCommand::cut) {
        editor_.deleteSelection();
        textDidChange();
    }
    return true;
}

// These commands move the view, never the caret or the selection, and do nothing without an
// enclosing scroll view. End scrolls to the bounds' height less the shown height: bounds 1000 and
// shown 300 scroll to 700. Page Up and Page Down use the same page as perform.
void TextView::scrollBy(TextCommand command) {
    auto scroll = enclosingScrollView(*this);
    if (!scroll) return;
    const Rect shown = scroll->documentVisibleRect();
    const double lineHeight = layout_.caret({0, false}).height;
    const double page = std::max(lineHeight, shown.height() - lineHeight);
    switch (command) {
    case TextCommand::scrollToDocumentStart: scroll->scrollToTop(); break;
    case TextCommand::scrollToDocumentEnd: scroll->scrollTo({shown.minX(), bounds().height() - shown.height()}); break;
    case TextCommand::scrollPageUp: scroll->scrollTo({shown.minX(), shown.minY() - page}); break;
    default: scroll->scrollTo({shown.minX(), shown.minY() + page}); break;
    }
}

// --- The pointer ------------------------------------------------------------------

TextRange TextView::rangeAt(std::size_t offset, Granularity granularity) const {
    // A character click selects nothing: it gives an empty range at the offset.
    switch (granularity) {
    case Granularity::word: return editor_.wordRange(offset);
    case Granularity::paragraph: return editor_.paragraphRangeWithSeparator(offset);
    case Granularity::character: break;
    }
    return {offset, 0};
}

void TextView::mouseDown(const Event& event) {
    if (!isSelectable()) {
        View::mouseDown(event);
        return;
    }
    // When beginSelectionDrag takes the press, the selection is left as it is.
    const TextPosition at = layout_.positionAt(inContainer(locationInView(event)));
    if (beginSelectionDrag(event, at)) return;
    clickGranularity_ = event.clickCount >= 3   ? Granularity::paragraph
                        : event.clickCount == 2 ? Granularity::word
                                                : Granularity::character;
    const TextRange clicked = rangeAt(at.offset, clickGranularity_);
    const TextRange selected = editor_.selectedRange();
    // Shift-click keeps the selection's far end as the anchor. With 10–20 selected, a click at 5
    // selects from 20 back to 5, and one at 30 selects 10 to 30. pressedRange_ becomes that
    // anchor, so a following drag extends from it.
    if (extendsSelection(event) && event.clickCount == 1) {
        // Shift-click moves the end of the selection nearer the click.
        const bool before = at.offset < selected.location;
        pressedRange_ = before ? TextRange{selected.end(), 0} : TextRange{selected.location, 0};
        editor_.setSelection({before ? selected.end() : selected.location, at.offset, at.upstream});
    } else {
        pressedRange_ = clicked;
        // Upstream affinity is kept only for an empty selection. The flag is set only for a double
        // click.
        editor_.setSelection({clicked.location, clicked.end(), clicked.length == 0 && at.upstream},
                             clickGranularity_ == Granularity::word);
    }
    selectionDidChange();
}

void TextView::mouseDragged(const Event& event) {
    if (!isSelectable()) {
        View::mouseDragged(event);
        return;
    }
    // A drag that carries the selection is followed there and changes no selection.
    if (followSelectionDrag(event)) return;
    const TextPosition at = layout_.positionAt(inContainer(locationInView(event)));
    const TextRange reached = rangeAt(at.offset, clickGranularity_);
    // From the far end of what the press selected to the far end of what
    // the pointer is over.
    const bool byWords = clickGranularity_ == Granularity::word;
    // Dragging before the pressed range anchors at its end, and otherwise at its start, so the
    // pressed word or paragraph stays selected. With word 10–15 pressed, dragging over the word
    // 2–6 selects from 15 back to 2, and over 20–25 it selects 10 to 25.
    if (reached.location < pressedRange_.location) {
        editor_.setSelection({pressedRange_.end(), reached.location, false}, byWords);
    } else {
        editor_.setSelection({pressedRange_.location, reached.end(), at.upstream && reached.length == 0}, byWords);
    }
    selectionDidChange();
}

}  // namespace tallowmere::platform
