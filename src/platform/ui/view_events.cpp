/*
 * Gives View its default responses to events: most mouse, scroll and key handlers pass the event
 * to the superview, so an event nobody overrides climbs the chain one view at a time. At the root,
 * a left press or a key down that no view took is reported to the router held in the root's
 * router_, which marks the press as unhandled or handles the key itself. Key equivalents travel
 * the other way, down through visible subviews. A right press first tries a context menu and only
 * climbs when there is none.
 */
#include "platform/ui/view.h"

#include "platform/ui/dragging_info.h"
#include "platform/ui/menu.h"
#include "platform/ui/view_event_router.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

// --- Responding to events ----------------------------------------------------

void View::passToSuperview(void (View::*hook)(const Event&), const Event& event) {
    // At the root there is no superview, so the event simply stops here and no router is told.
    if (superview_) (superview_->*hook)(event);
}

void View::mouseDown(const Event& event) {
    if (superview_) {
        superview_->mouseDown(event);
    } else if (auto router = router_.lock()) {
        router->mouseDownReachedRoot();
    }
}
void View::mouseDragged(const Event& event) { passToSuperview(&View::mouseDragged, event); }
void View::mouseUp(const Event& event) { passToSuperview(&View::mouseUp, event); }
void View::rightMouseDown(const Event& event) {
    if (!showContextMenu(event)) passToSuperview(&View::rightMouseDown, event);
}
void View::rightMouseUp(const Event& event) { passToSuperview(&View::rightMouseUp, event); }
void View::mouseMoved(const Event& event) { passToSuperview(&View::mouseMoved, event); }
void View::mouseEntered(const Event& event) { passToSuperview(&View::mouseEntered, event); }
void View::mouseExited(const Event& event) { passToSuperview(&View::mouseExited, event); }
void View::scrollWheel(const Event& event) { passToSuperview(&View::scrollWheel, event); }
void View::keyUp(const Event& event) { passToSuperview(&View::keyUp, event); }

void View::keyDown(const Event& event) {
    if (superview_) {
        superview_->keyDown(event);
    } else if (auto router = router_.lock()) {
        router->keyDownReachedRoot(event);
    }
}

bool View::performKeyEquivalent(const Event& event) {
    // Iterates over a copy so that a handler which adds or removes subviews cannot invalidate the
    // loop; the reverse order offers the key to the last, frontmost subview first and stops at the
    // first one that takes it.
    const auto children = subviews_;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!(*it)->hidden_ && (*it)->performKeyEquivalent(event)) return true;
    return false;
}

std::shared_ptr<Menu> View::menuForEvent(const Event&) { return nullptr; }

bool View::showContextMenu(const Event& event) {
    auto menu = menuForEvent(event);
    if (!menu) return false;
    Menu::popUpContextMenu(menu, event, *this);
    return true;
}

std::shared_ptr<ViewEventRouter> View::eventRouter() const {
    // Only the topmost view's router_ is read, so a view deep in the tree reaches the router by
    // walking up to the root.
    const View* top = this;
    while (top->superview_) top = top->superview_;
    return top->router_.lock();
}

bool View::makeFirstResponder() {
    auto router = eventRouter();
    // This lock fails when the view is not owned by a shared_ptr, for example inside its
    // constructor; the call then returns false.
    auto self = weak_from_this().lock();
    return router && self && router->makeFirstResponder(self);
}

DragOperation View::draggingEntered(const DraggingInfo&) { return DragOperation::none; }

bool View::performDragOperation(const DraggingInfo&) { return false; }

}  // namespace tallowmere::platform
