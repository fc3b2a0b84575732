/*
 * Keeps a view's geometry and its place in the tree. Setters first sanitize their input and do
 * nothing on no change; a change marks display, and a size change also resizes subviews, marks
 * layout and runs the size hooks. Adding and removing subviews keeps the plain superview pointer,
 * the weak window link and the layout marks of the ancestors in step, and the window is handed
 * down the whole subtree, whose hooks fire only where it changed.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/canvas.h"
#include "platform/ui/view_event_router.h"
#include "platform/ui/view_internal.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// Non-finite values become 0 and negative sizes 0: {NaN, 5, -3, 10} becomes {0, 5, 0, 10}.
Rect sanitized(Rect rect) {
    return {finiteOr(rect.origin.x, 0), finiteOr(rect.origin.y, 0), std::max(0.0, finiteOr(rect.size.width, 0)),
            std::max(0.0, finiteOr(rect.size.height, 0))};
}

// Compares control blocks rather than live objects, so the answer holds after the window is gone;
// two empty links are the same.
bool sameWindow(const std::weak_ptr<Window>& a, const std::weak_ptr<Window>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

namespace view_internal {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace view_internal

std::shared_ptr<View> View::make(Rect frame) { return std::shared_ptr<View>(new View(frame)); }

// Every mark starts at one fresh display mark, so a new view counts as marked whole.
View::View(Rect frame)
    : frame_(sanitized(frame)),
      displayMark_(nextDisplayMark()),
      wholeMark_(displayMark_),
      subviewsMark_(displayMark_),
      latestMarkBelow_(displayMark_) {}

// Subviews may outlive this view through other owners, so their back pointer is cleared and each
// subtree is told it left its window.
View::~View() {
    for (auto& subview : subviews_) {
        subview->superview_ = nullptr;
        subview->propagateWindow({});
    }
}

// --- Geometry -------------------------------------------------------------

void View::setFrame(Rect frame) {
    frame = sanitized(frame);
    if (frame == frame_) return;
    const Size oldSize = frame_.size;
    frame_ = frame;
    // Subviews are resized before `viewDidChangeSize`, so the hook sees them at their new size.
    if (!(oldSize == frame.size)) {
        resizeSubviews(oldSize);
        markNeedsLayout();
        viewDidChangeSize(oldSize);
        updateTrackingAreas();
    }
    setNeedsDisplay();
    // The superview is redrawn too, since the old frame's area may now be uncovered.
    if (superview_) superview_->setNeedsDisplay();
}

void View::setBoundsOrigin(Point origin) {
    origin = {finiteOr(origin.x, 0), finiteOr(origin.y, 0)};
    if (origin == boundsOrigin_) return;
    boundsOrigin_ = origin;
    updateTrackingAreas();
    setNeedsDisplay();
}

void View::setFlipped(bool flipped) {
    if (flipped == flipped_) return;
    flipped_ = flipped;
    markNeedsLayout();
    setNeedsDisplay();
}

// --- The tree -------------------------------------------------------------

bool View::addSubview(std::shared_ptr<View> view) { return addSubview(std::move(view), Order::above, nullptr); }

bool View::addSubview(std::shared_ptr<View> view, Order order, const View* relativeTo) {
    // Refuses null and any view that is this one or one of its ancestors, which would make a
    // cycle.
    if (!view || isDescendantOf(*view)) return false;
    // A subview re-added to the same superview is only taken out to be reinserted, so no removal
    // hooks fire for it.
    if (view->superview_ == this) {
        std::erase(subviews_, view);
    } else {
        view->removeFromSuperview();
    }
    auto position = subviews_.end();
    auto relative = std::find_if(subviews_.begin(), subviews_.end(),
                                 [&](const std::shared_ptr<View>& s) { return s.get() == relativeTo; });
    // Without `relativeTo` among the subviews, above means at the end (on top) and below at the
    // beginning.
    if (relative != subviews_.end()) {
        position = order == Order::above ? relative + 1 : relative;
    } else if (order == Order::below) {
        position = subviews_.begin();
    }
    subviews_.insert(position, view);
    view->superview_ = this;
    // The window is set before the hooks, so they see the new one.
    view->propagateWindow(window_);
    didAddSubview(*view);
    view->viewDidMoveToSuperview();
    invalidateLayoutUpward();
    setNeedsDisplay();
    return true;
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // The router hears of it while the view is still in the tree.
    if (auto router = eventRouter()) router->viewWillLeaveTree(*this);
    parent->willRemoveSubview(*this);
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                           [&](const std::shared_ptr<View>& s) { return s.get() == this; });
    // Keeps this view alive until the removal is finished, even when the
    // superview held the last reference.
    std::shared_ptr<View> keepAlive = it != parent->subviews_.end() ? *it : nullptr;
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    superview_ = nullptr;
    propagateWindow({});
    parent->invalidateLayoutUpward();
    parent->setNeedsDisplay();
    viewDidMoveToSuperview();
}

void View::removeAllSubviews() {
    while (!subviews_.empty()) subviews_.back()->removeFromSuperview();
}

bool View::isDescendantOf(const View& ancestor) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == &ancestor) return true;
    return false;
}

std::shared_ptr<View> View::rootView() {
    View* top = this;
    while (top->superview_) top = top->superview_;
    return top->weak_from_this().lock();
}

std::shared_ptr<View> View::findView(const std::string& identifier) {
    if (identifier_ == identifier) return weak_from_this().lock();
    for (auto& subview : subviews_)
        if (auto found = subview->findView(identifier)) return found;
    return nullptr;
}

std::shared_ptr<View> View::findViewWithTag(int tag) {
    if (tag_ == tag) return weak_from_this().lock();
    for (auto& subview : subviews_)
        if (auto found = subview->findViewWithTag(tag)) return found;
    return nullptr;
}

std::shared_ptr<View> View::superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }

std::shared_ptr<Window> View::window() const { return window_.lock(); }

void View::setWindowOfTree(std::weak_ptr<Window> window) { propagateWindow(window); }

void View::propagateWindow(const std::weak_ptr<Window>& window) {
    // Compared before assigning, so the hooks run only on a real change, while the walk still goes
    // down every subtree.
    const bool changed = !sameWindow(window_, window);
    window_ = window;
    if (changed) {
        viewDidMoveToWindow();
        updateTrackingAreas();
        if (layer_.hasAnimations()) noteLayerAnimations();
    }
    for (auto& subview : subviews_) subview->propagateWindow(window);
}

}  // namespace tallowmere::platform
