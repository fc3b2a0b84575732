/*
 * Routes a drag from the desktop to the program's views. Each step finds the own window at the
 * point, hit-tests its content view and climbs the superview chain to the first visible view
 * registered for one of the dragged types. The router keeps that destination weakly, together with
 * the operation it answered on entering. When the destination changes, the old view hears
 * draggingExited and the new one draggingEntered. Cancelling only leaves, and a drop performs only
 * when the destination accepted.
 */
#include "platform/ui/drag_destination_router.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/dragging_info.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// True when the view registered at least one type the pasteboard offers; a view with no registered
// types takes nothing.
bool takesAnyOf(const View& view, const std::vector<std::string>& types) {
    const auto& wanted = view.registeredDraggedTypes();
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    });
}

// `location` in the coordinates of `view`'s window.
Point windowPoint(const View& view, ScreenPoint location) {
    // The screen point goes into the view's coordinates and then out to its window's, which is
    // what hitTest and DraggingInfo are given.
    return view.convertToWindow(view.convertFromScreen(location));
}

}  // namespace

DragDestinationRouter& DragDestinationRouter::shared() {
    return AppContext::current().shared<DragDestinationRouter>();
}

std::shared_ptr<View> DragDestinationRouter::destinationAt(ScreenPoint location, const Pasteboard& dragged) const {
    auto hit = Desktop::shared().windowServer().windowAt(location);
    // Nothing under the point, or another application's window there, means no destination.
    if (!hit || !hit->isOwnWindow()) return nullptr;
    auto window = Application::shared().windowWithNumber(hit->windowNumber());
    auto content = window ? window->contentView() : nullptr;
    // An unknown window number, a window with no content view, or a hidden window means no
    // destination.
    if (!content || !window->isVisible()) return nullptr;
    auto view = content->hitTest(windowPoint(*content, location));
    const auto types = dragged.types();
    // The climb starts at the deepest view hit, so the innermost registered view wins. A hidden
    // view is skipped, but its ancestors are still tried.
    for (; view; view = view->superview()) {
        if (!view->isHidden() && takesAnyOf(*view, types)) return view;
    }
    return nullptr;
}

void DragDestinationRouter::leave() {
    // If the view was already released, the lock fails and it is simply forgotten, without
    // draggingExited.
    if (auto previous = destination_.lock()) previous->draggingExited();
    destination_.reset();
    operation_ = DragOperation::none;
}

DragOperation DragDestinationRouter::handle(DragStep step, ScreenPoint location, const Pasteboard& dragged) {
    if (step == DragStep::cancelled) {
        leave();
        return DragOperation::none;
    }
    auto view = destinationAt(location, dragged);
    // A released destination locks to null. So if nothing is under the point and nothing was
    // before, nothing is sent.
    if (view != destination_.lock()) {
        leave();
        if (view) {
            destination_ = view;
            operation_ = view->draggingEntered(DraggingInfo{dragged, windowPoint(*view, location)});
        }
    }
    // While the drag moves, the answer stays the one from draggingEntered; the view is not asked
    // again on each move.
    if (step == DragStep::moved) return operation_;
    // The drop: only a destination that accepted the drag performs it.
    const DragOperation accepted = operation_;
    // The state is cleared before the view is called, so the router is ready for the next drag
    // however this drop ends.
    destination_.reset();
    operation_ = DragOperation::none;
    if (!view) return DragOperation::none;
    // A view first entered on this same drop step is judged by that entry's answer. If it refused,
    // it gets draggingExited instead of the drop.
    if (accepted == DragOperation::none) {
        view->draggingExited();
        return DragOperation::none;
    }
    const bool done = view->performDragOperation(DraggingInfo{dragged, windowPoint(*view, location)});
    // If performDragOperation returns false, the drop reports no operation, even though the view
    // accepted on entering.
    return done ? accepted : DragOperation::none;
}

}  // namespace tallowmere::platform
