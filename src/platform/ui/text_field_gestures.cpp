// A text field's gestures on its selection while it is edited: carrying it
// elsewhere in the line, and the context menu of a secondary click.
#include <utility>

#include "platform/base/text.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/text_editing_menu.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_field_editing.h"
#include "platform/ui/text_key_bindings.h"

namespace tallowmere::platform {

bool TextField::beginSelectionDrag(const Event& press, TextPosition at) {
    editing_->selectionDrag.reset();
    if (!std::exchange(editing_->pressedWhileEditing, true)) return false;
    const TextRange selected = editing_->editor.selectedRange();
    // A password's characters are not carried, as they are not copied.
    if (!editable_ || !allowsCopying() || selected.length == 0 || press.clickCount != 1 || extendsSelection(press))
        return false;
    const Point point = locationInView(press);
    for (const Rect& rect : editing_->selectionRects()) {
        if (!rect.contains(point)) continue;
        editing_->selectionDrag.emplace(selected, editing_->editor.selectsWords(), press, point, at);
        return true;
    }
    return false;
}

bool TextField::followSelectionDrag(const Event& drag) {
    auto& carried = editing_->selectionDrag;
    if (!carried) return false;
    const Point point = locationInView(drag);
    if (!carried->follow(drag, point, editing_->positionAt(editing_->inLine(point)))) {
        // Held before it moved: the press selects from where it went down.
        editing_->pressed = {carried->pressedPosition().offset, 0};
        editing_->pressedWords = false;
        carried.reset();
        return false;
    }
    setNeedsDisplay();
    return true;
}

void TextField::mouseUp(const Event& event) {
    if (!editing_ || !editing_->selectionDrag) {
        Control::mouseUp(event);
        return;
    }
    const TextSelectionDrag drag = *std::exchange(editing_->selectionDrag, std::nullopt);
    auto self = weak_from_this().lock();
    auto& editor = editing_->editor;
    const Point point = locationInView(event);
    if (!drag.isCarrying()) {
        // It was a click on the selection: the caret goes there.
        const TextPosition at = drag.pressedPosition();
        editor.setSelection({at.offset, at.offset, at.upstream});
        editing_->scrollToCaret();
        updateCaretBlink(true);
    } else if (bounds().contains(point) &&
               editor.moveText(drag.carried(), editing_->positionAt(editing_->inLine(point)).offset,
                               TextSelectionDrag::copies(event), drag.carriesWords())) {
        noteChange();
    }
    setNeedsDisplay();
}

void TextField::drawDropCaret(Canvas& canvas) {
    const auto& carried = editing_->selectionDrag;
    if (!carried || !carried->target()) return;
    canvas.setFillColor(textColor_.value_or(Color::system(SystemColor::text)));
    canvas.fillRect(editing_->caretRect(*carried->target()));
}

std::shared_ptr<Menu> TextField::menuForEvent(const Event& event) {
    if (!isEnabled() || !isSelectable()) return nullptr;
    auto self = std::static_pointer_cast<TextField>(weak_from_this().lock());
    if (!isFirstResponder()) makeFirstResponder();
    // Only a field being edited has a selection to act on.
    if (!editing_) return nullptr;
    auto& editor = editing_->editor;
    const TextRange selected = editor.selectedRange();
    const Point point = editing_->inLine(locationInView(event));
    const TextPosition at = editing_->positionAt(point);
    // A click outside the selection selects the word it is on (a caret
    // there when it is on none); a password shows no words. The word of
    // the character under the pointer, left of the nearest caret position.
    const std::size_t character = at.offset - (at.offset > 0 && point.x < editing_->caret(at).x ? 1 : 0);
    if (character < selected.location || character >= selected.end()) {
        const TextRange word = editor.wordRange(character);
        const bool onWord =
            allowsCopying() && !Text::trimmingWhitespaceAndNewlines(editing_->storage.substring(word)).empty();
        editor.setSelection(onWord ? TextSelection{word.location, word.end(), false}
                                   : TextSelection{at.offset, at.offset, at.upstream});
        editing_->scrollToCaret();
        updateCaretBlink(true);
        setNeedsDisplay();
    }
    std::weak_ptr<TextField> weak = self;
    const bool copyable = allowsCopying() && editor.selectedRange().length > 0;
    return TextEditingMenu::make({editable_, copyable}, [weak](TextCommand command) {
        auto field = weak.lock();
        if (field && field->editing_) field->perform(command, false);
    });
}

}  // namespace tallowmere::platform
