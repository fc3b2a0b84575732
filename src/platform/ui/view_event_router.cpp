/*
 * Routes window events into a tree of views: presses go to the view under the pointer, which then
 * gets that press's drags and its release; keys go to the first responder or else the root;
 * scrolls go to the view hit. It also keeps the set of tracking areas the pointer is inside and
 * sends entered, exited and moved calls as that set changes. Root, first responder and pressed
 * view are held weakly, and viewWillLeaveTree drops whatever a departing subtree held. The last
 * pointer event is kept so updateTracking can redo tracking when activity rules change without the
 * pointer moving.
 */
#include "platform/ui/view_event_router.h"

#include <algorithm>
#include <utility>

#include "platform/ui/tracking_area.h"

namespace tallowmere::platform {

namespace {

// Either modifier makes a key a candidate for key equivalents before the responder sees it, and
// keeps Tab from moving focus.
bool holdsCommandOrControl(const Event& event) {
    const auto flags = event.modifierFlags.deviceIndependent();
    return flags.contains(ModifierFlags::command) || flags.contains(ModifierFlags::control);
}

}  // namespace

// Owned by a shared_ptr from the start, which setRootView needs in order to give the root a
// weak_from_this back-reference.
std::shared_ptr<ViewEventRouter> ViewEventRouter::make() {
    return std::shared_ptr<ViewEventRouter>(new ViewEventRouter());
}

// The old root loses its back-reference only if it still points here. The responder is asked to
// resign with its answer ignored, and press and tracking state is dropped, so nothing from the old
// tree reaches the new one. Setting the same root keeps all state.
void ViewEventRouter::setRootView(const std::shared_ptr<View>& root) {
    auto old = root_.lock();
    if (old == root) return;
    if (old && old->router_.lock().get() == this) old->router_.reset();
    if (auto current = firstResponder()) {
        current->resignFirstResponder();
        current->setIsFirstResponder(false);
    }
    firstResponder_.reset();
    pressed_.reset();
    inside_.clear();
    root_ = root;
    if (root) root->router_ = weak_from_this();
}

// Key status decides whether activeInKeyWindow and activeWhenFirstResponder areas count, so
// tracking is redone at the last known pointer place, without move calls.
void ViewEventRouter::setWindowIsKey(bool isKey) {
    if (isKey == windowIsKey_) return;
    windowIsKey_ = isKey;
    updateTracking();
    if (auto first = firstResponder()) first->windowKeyStatusDidChange(isKey);
}

bool ViewEventRouter::dispatch(const Event& event, Point locationInWindow) {
    auto root = rootView();
    if (!root) return false;
    const EventType type = event.type;
    if (isMouseDown(type)) {
        root->layoutSubtreeIfNeeded();
        track(event, locationInWindow);
        pressWentUnhandled_ = false;
        routeMouseDown(event, locationInWindow);
        // pressWentUnhandled_ is cleared just before routing, so only a report made during this
        // press counts against it.
        return pressed_.lock() != nullptr && !pressWentUnhandled_;
    }
    if (isMouseDragged(type)) {
        track(event, locationInWindow);
        auto pressed = pressed_.lock();
        if (!pressed) return false;
        pressed->mouseDragged(event);
        return true;
    }
    if (isMouseUp(type)) {
        // Cleared before the up is delivered, so a dispatch made from inside mouseUp sees no press
        // in progress.
        auto pressed = pressed_.lock();
        pressed_.reset();
        if (pressed) {
            if (type == EventType::rightMouseUp) {
                pressed->rightMouseUp(event);
            } else {
                pressed->mouseUp(event);
            }
        }
        // Tracking runs after the release, so enter and exit follow the button being let go.
        track(event, locationInWindow);
        return pressed != nullptr;
    }
    switch (type) {
    case EventType::mouseMoved:
        root->layoutSubtreeIfNeeded();
        track(event, locationInWindow);
        return true;
    case EventType::scrollWheel: {
        auto hit = hitTest(locationInWindow);
        if (!hit) return false;
        hit->scrollWheel(event);
        return true;
    }
    case EventType::keyDown:
        return routeKeyDown(event);
    case EventType::keyUp: {
        // Key releases skip key equivalents and go straight to the responder or the root.
        auto target = firstResponder();
        (target ? target : root)->keyUp(event);
        return true;
    }
    default:
        return false;
    }
}

void ViewEventRouter::routeMouseDown(const Event& event, Point location) {
    pressed_.reset();
    auto root = rootView();
    // When a control-click opens a context menu, pressed_ stays empty: dispatch reports false and
    // the following drags and release go nowhere.
    auto hit = root ? root->hitTest(location) : nullptr;
    if (!hit) return;
    if (event.type == EventType::leftMouseDown && event.modifierFlags.deviceIndependent().contains(ModifierFlags::control)) {
        // Control with the left button is the secondary click of a
        // one-button mouse: a view with a context menu opens it.
        for (auto view = hit; view; view = view->superview())
            if (view->showContextMenu(event)) return;
    }
    // Only left presses move focus; if the current responder refuses to resign, focus stays put
    // and the press still goes ahead.
    if (event.type == EventType::leftMouseDown && hit->acceptsFirstResponder() && hit != firstResponder())
        makeFirstResponder(hit);
    // Recorded before the view's handler runs. Presses with other buttons are recorded too, and
    // get their drags and release, but no down call.
    pressed_ = hit;
    if (event.type == EventType::rightMouseDown) {
        hit->rightMouseDown(event);
    } else if (event.type == EventType::leftMouseDown) {
        hit->mouseDown(event);
    }
}

bool ViewEventRouter::routeKeyDown(const Event& event) {
    auto root = rootView();
    if (!root) return false;
    // Command and control equivalents are offered to the whole tree before the responder sees the
    // key.
    if (holdsCommandOrControl(event) && root->performKeyEquivalent(event)) return true;
    keyWentUnhandled_ = false;
    auto target = firstResponder();
    (target ? target : root)->keyDown(event);
    return !keyWentUnhandled_;
}

// Reached when a key climbs to the root unwanted. Tab moves focus forward, and Shift-Tab backward;
// if no key view takes it, the key falls through to plain key equivalents and is finally reported
// unhandled.
void ViewEventRouter::keyDownReachedRoot(const Event& event) {
    auto root = rootView();
    if (event.keyCode == KeyCode::tab && !holdsCommandOrControl(event)) {
        if (selectNextKeyView(event.modifierFlags.contains(ModifierFlags::shift))) return;
    }
    // Keys such as Return and Escape press the button that has them as its
    // key equivalent once no view wanted the key itself.
    if (root && !holdsCommandOrControl(event) && root->performKeyEquivalent(event)) return;
    keyWentUnhandled_ = true;
}

void ViewEventRouter::pointerExitedWindow(const Event& event) {
    // Moved out before the calls, so a handler that changes tracking cannot disturb this loop.
    // Forgetting the last place makes updateTracking do nothing until the pointer comes back.
    auto leaving = std::move(inside_);
    inside_.clear();
    lastLocation_.reset();
    lastEvent_.reset();
    for (auto& tracked : leaving) {
        auto area = tracked.area.lock();
        auto view = tracked.view.lock();
        if (area && view && area->options().contains(TrackingOption::mouseEnteredAndExited)) view->mouseExited(event);
    }
}

void ViewEventRouter::updateTracking() {
    if (lastLocation_ && lastEvent_) trackAt(*lastEvent_, *lastLocation_, false);
}

void ViewEventRouter::track(const Event& event, Point location) {
    lastLocation_ = location;
    lastEvent_ = event;
    // Presses and releases update enter and exit only; move calls need a moved or dragged event.
    const bool moves = event.type == EventType::mouseMoved || isMouseDragged(event.type);
    trackAt(event, location, moves);
}

// The first option found decides. For example, an activeInKeyWindow area counts only while the
// window is key and the app is active; an area with none of these options never counts.
bool ViewEventRouter::isActive(const TrackingArea& area, const View& view) const {
    const auto options = area.options();
    if (options.contains(TrackingOption::activeAlways)) return true;
    if (options.contains(TrackingOption::activeInActiveApp)) return applicationIsActive_;
    if (options.contains(TrackingOption::activeInKeyWindow)) return windowIsKey_ && applicationIsActive_;
    if (options.contains(TrackingOption::activeWhenFirstResponder))
        return windowIsKey_ && view.isFirstResponder();
    return false;
}

// A hidden view hides its whole subtree's areas. Each hit records the area's raw address as an
// identity, so entries from different passes can be compared without locking.
void ViewEventRouter::collectInside(const std::shared_ptr<View>& view, Point location, std::vector<Tracked>& into) const {
    if (view->isHidden()) return;
    if (!view->trackingAreas().empty()) {
        const Point local = view->convertFromWindow(location);
        for (const auto& area : view->trackingAreas()) {
            if (!isActive(*area, *view)) continue;
            // An inVisibleRect area follows the visible rect, so scrolling moves it with no update
            // to the area.
            const Rect rect = area->options().contains(TrackingOption::inVisibleRect) ? view->visibleRect() : area->rect();
            if (rect.contains(local)) into.push_back({area, view, area.get()});
        }
    }
    for (const auto& subview : view->subviews()) collectInside(subview, location, into);
}

void ViewEventRouter::trackAt(const Event& event, Point location, bool sendMoves) {
    auto root = rootView();
    if (!root) return;
    std::vector<Tracked> now;
    collectInside(root, location, now);
    const auto contains = [](const std::vector<Tracked>& list, const TrackingArea* identity) {
        return std::any_of(list.begin(), list.end(), [&](const Tracked& t) { return t.identity == identity; });
    };
    // inside_ is replaced before any call goes out, so a handler that triggers updateTracking
    // compares against the new set.
    const auto previous = std::exchange(inside_, now);
    // Exits first, so a view moving from one area to its neighbour's sees
    // the old one end before the new one begins.
    for (const auto& tracked : previous) {
        if (contains(now, tracked.identity)) continue;
        auto area = tracked.area.lock();
        auto view = tracked.view.lock();
        if (area && view && area->options().contains(TrackingOption::mouseEnteredAndExited)) view->mouseExited(event);
    }
    for (const auto& tracked : now) {
        auto area = tracked.area.lock();
        auto view = tracked.view.lock();
        if (!area || !view) continue;
        const bool entered = !contains(previous, tracked.identity);
        if (entered && area->options().contains(TrackingOption::mouseEnteredAndExited)) view->mouseEntered(event);
        // Drags bring moves only with enabledDuringMouseDrag: an area with just mouseMoved gets
        // mouseMoved events, never drags.
        const bool movesWanted = area->options().contains(TrackingOption::mouseMoved) &&
                                 (event.type == EventType::mouseMoved ||
                                  area->options().contains(TrackingOption::enabledDuringMouseDrag));
        if (sendMoves && movesWanted) view->mouseMoved(event);
    }
}

std::shared_ptr<View> ViewEventRouter::hitTest(Point locationInWindow) {
    auto root = rootView();
    if (!root) return nullptr;
    // Laid out first so events never go to stale frames.
    root->layoutSubtreeIfNeeded();
    return root->hitTest(locationInWindow);
}

CursorShape ViewEventRouter::cursorAt(Point locationInWindow) {
    // The nearest view with a cursor, walking up from the one hit, decides; the arrow is used if
    // none has one.
    for (auto view = hitTest(locationInWindow); view; view = view->superview())
        if (auto cursor = view->cursor()) return *cursor;
    return CursorShape::arrow;
}

std::shared_ptr<View> ViewEventRouter::firstResponder() const {
    auto current = firstResponder_.lock();
    auto root = root_.lock();
    // A stored responder that has left the root's tree is reported as none, though the weak
    // pointer stays set.
    if (current && (!root || !current->isDescendantOf(*root))) return nullptr;
    return current;
}

// A null view clears focus and returns true once the current one resigns. A view outside the tree,
// or one that refuses, returns false and leaves no responder, since the old one has already
// resigned.
bool ViewEventRouter::makeFirstResponder(const std::shared_ptr<View>& view) {
    auto current = firstResponder();
    if (current && current == view) return true;
    if (current) {
        if (!current->resignFirstResponder()) return false;
        current->setIsFirstResponder(false);
    }
    firstResponder_.reset();
    if (!view) return true;
    auto root = rootView();
    if (!root || !view->isDescendantOf(*root)) return false;
    if (!view->acceptsFirstResponder()) return false;
    // Recorded before asking, so a view starting to edit already counts as
    // first responder; taken back when it refuses.
    firstResponder_ = view;
    view->setIsFirstResponder(true);
    if (!view->becomeFirstResponder()) {
        firstResponder_.reset();
        view->setIsFirstResponder(false);
        return false;
    }
    return true;
}

// Pre-order walk: a view comes before its subviews, subviews in array order, so Tab follows the
// tree; hidden subtrees are skipped.
void ViewEventRouter::collectKeyViews(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& into) const {
    if (view->isHidden()) return;
    if (view->acceptsFirstResponder()) into.push_back(view);
    for (const auto& subview : view->subviews()) collectKeyViews(subview, into);
}

bool ViewEventRouter::selectNextKeyView(bool backwards) {
    auto root = rootView();
    if (!root) return false;
    std::vector<std::shared_ptr<View>> keyViews;
    collectKeyViews(root, keyViews);
    if (keyViews.empty()) return false;
    const auto current = firstResponder();
    auto it = std::find(keyViews.begin(), keyViews.end(), current);
    const auto count = static_cast<std::ptrdiff_t>(keyViews.size());
    std::ptrdiff_t index;
    if (it == keyViews.end()) {
        // With no current key view, forward starts at the first and backward at the last.
        index = backwards ? count - 1 : 0;
    } else {
        const auto position = it - keyViews.begin();
        // Wraps both ways: with 3 key views, backward from position 0 gives (0+3-1)%3 = 2, and
        // forward from 2 gives 3%3 = 0.
        index = backwards ? (position + count - 1) % count : (position + 1) % count;
    }
    return makeFirstResponder(keyViews[static_cast<std::size_t>(index)]);
}

// The resign answer is ignored because the view is leaving anyway. Tracked areas whose view is
// gone or inside the subtree are dropped with no exited call.
void ViewEventRouter::viewWillLeaveTree(const View& view) {
    if (auto current = firstResponder(); current && current->isDescendantOf(view)) {
        current->resignFirstResponder();
        current->setIsFirstResponder(false);
        firstResponder_.reset();
    }
    if (auto pressed = pressed_.lock(); pressed && pressed->isDescendantOf(view)) pressed_.reset();
    std::erase_if(inside_, [&](const Tracked& tracked) {
        auto owner = tracked.view.lock();
        return !owner || owner->isDescendantOf(view);
    });
}

}  // namespace tallowmere::platform
