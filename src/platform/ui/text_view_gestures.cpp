// A text view's gestures on its selection: carrying it elsewhere in the
// text, and the context menu of a secondary click.
#include <utility>

#include "platform/base/text.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/text_editing_menu.h"
#include "platform/ui/text_key_bindings.h"
#include "platform/ui/text_view.h"

namespace tallowmere::platform {

bool TextView::beginSelectionDrag(const Event& press, TextPosition at) {
    selectionDrag_.reset();
    const TextRange selected = editor_.selectedRange();
    if (!editable_ || selected.length == 0 || press.clickCount != 1 || extendsSelection(press)) return false;
    const Point point = inContainer(locationInView(press));
    for (const Rect& rect : layout_.selectionRects(selected, point.y, point.y + 1)) {
        if (!rect.contains(point)) continue;
        selectionDrag_.emplace(selected, editor_.selectsWords(), press, locationInView(press), at);
        return true;
    }
    return false;
}

bool TextView::followSelectionDrag(const Event& drag) {
    if (!selectionDrag_) return false;
    const Point point = locationInView(drag);
    if (const auto& shown = selectionDrag_->target()) setNeedsDisplayInRect(caretRect(*shown));
    if (!selectionDrag_->follow(drag, point, layout_.positionAt(inContainer(point)))) {
        // Held before it moved: the press selects from where it went down.
        pressedRange_ = {selectionDrag_->pressedPosition().offset, 0};
        clickGranularity_ = Granularity::character;
        selectionDrag_.reset();
        return false;
    }
    if (const auto& shown = selectionDrag_->target()) setNeedsDisplayInRect(caretRect(*shown));
    return true;
}

void TextView::mouseUp(const Event& event) {
    if (!selectionDrag_) {
        View::mouseUp(event);
        return;
    }
    const TextSelectionDrag drag = *std::exchange(selectionDrag_, std::nullopt);
    if (const auto& shown = drag.target()) setNeedsDisplayInRect(caretRect(*shown));
    auto self = weak_from_this().lock();
    if (!drag.isCarrying()) {
        // It was a click on the selection: the caret goes there.
        const TextPosition at = drag.pressedPosition();
        editor_.setSelection({at.offset, at.offset, at.upstream});
        selectionDidChange();
        return;
    }
    // Let go outside the text, it stays where it was.
    const Point point = locationInView(event);
    if (!visibleRect().contains(point)) return;
    const TextPosition at = layout_.positionAt(inContainer(point));
    if (editor_.moveText(drag.carried(), at.offset, TextSelectionDrag::copies(event), drag.carriesWords()))
        textDidChange();
}

void TextView::drawDropCaret(Canvas& canvas) {
    if (!selectionDrag_ || !selectionDrag_->target()) return;
    canvas.setFillColor(textColor_.value_or(Color::system(SystemColor::text)));
    canvas.fillRect(caretRect(*selectionDrag_->target()));
}

std::shared_ptr<Menu> TextView::menuForEvent(const Event& event) {
    if (!isSelectable()) return nullptr;
    auto self = std::static_pointer_cast<TextView>(weak_from_this().lock());
    if (!isFirstResponder()) makeFirstResponder();
    // A click outside the selection selects the word it is on (a caret
    // there when it is on none), so the menu acts on what was clicked.
    const Point point = inContainer(locationInView(event));
    const TextPosition at = layout_.positionAt(point);
    // The character under the pointer: the one before the caret position
    // when the pointer is left of it.
    const std::size_t character = at.offset - (at.offset > 0 && point.x < layout_.caret(at).x ? 1 : 0);
    const TextRange selected = editor_.selectedRange();
    if (character < selected.location || character >= selected.end()) {
        const TextRange word = editor_.wordRange(character);
        const bool onWord = !Text::trimmingWhitespaceAndNewlines(storage_.substring(word)).empty();
        editor_.setSelection(onWord ? TextSelection{word.location, word.end(), false}
                                    : TextSelection{at.offset, at.offset, at.upstream});
        selectionDidChange();
    }
    std::weak_ptr<TextView> weak = self;
    return TextEditingMenu::make({editable_, editor_.selectedRange().length > 0}, [weak](TextCommand command) {
        if (auto view = weak.lock()) view->perform(command, false);
    });
}

}  // namespace tallowmere::platform
