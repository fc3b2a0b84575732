/*
 * Maps points and rects between a view's space, its superview's, the window's and the screen's,
 * and finds the deepest visible view under a point. Each view converts one step with toSuperview
 * and fromSuperview, using its frame origin, its bounds origin and whether its flippedness differs
 * from its superview's. Longer conversions chain those steps up to the root, whose space is window
 * space, and back down. Screen conversions add the window's origin, and rect conversions map two
 * opposite corners and rebuild the rect from them.
 */
#include "platform/ui/view.h"

#include <algorithm>

#include "platform/ui/view_internal.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace view_internal {

// Accepts the corners in either order, because converting across a flip swaps which corner is on
// top; for example (5,8) and (1,2) give origin (1,2) and size 4 by 6.
Rect rectFromCorners(Point a, Point b) {
    const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

}  // namespace view_internal

// --- Hit testing and conversion ----------------------------------------------

std::shared_ptr<View> View::hitTest(Point pointInSuperview) {
    // A hidden view hides its whole subtree from hits.
    if (hidden_) return nullptr;
    const Point local = fromSuperview(pointInSuperview);
    if (!bounds().contains(local)) return nullptr;
    // The last subview is frontmost, so it is tried first; subviews that overflow their parent's
    // bounds are never reached, since the bounds test above already failed.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (auto hit = (*it)->hitTest(local)) return hit;
    return weak_from_this().lock();
}

bool View::superviewIsFlipped() const { return superview_ && superview_->isFlipped(); }

Point View::toSuperview(Point point) const {
    const double x = frame_.origin.x + (point.x - boundsOrigin_.x);
    const double localY = point.y - boundsOrigin_.y;
    // When flippedness differs, y is measured from the opposite edge; e.g. frame y 10, height 100,
    // local y 30 and a zero bounds origin give 80 here, but 40 when both flips agree.
    const double y = isFlipped() != superviewIsFlipped() ? frame_.origin.y + frame_.size.height - localY
                                                         : frame_.origin.y + localY;
    return {x, y};
}

Point View::fromSuperview(Point point) const {
    const double x = point.x - frame_.origin.x + boundsOrigin_.x;
    const double localY = isFlipped() != superviewIsFlipped() ? frame_.origin.y + frame_.size.height - point.y
                                                              : point.y - frame_.origin.y;
    return {x, localY + boundsOrigin_.y};
}

Point View::convert(Point point, const View* to) const {
    // With no target view the loop ends in root coordinates, which are window coordinates.
    for (const View* v = this; v; v = v->superview_) point = v->toSuperview(point);
    return to ? to->convertFrom(point, nullptr) : point;
}

Point View::convertFrom(Point point, const View* from) const {
    if (from) point = from->convert(point, nullptr);
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_) chain.push_back(v);
    // Applied root first, because each view's fromSuperview expects a point already in its
    // superview's space.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromSuperview(point);
    return point;
}

Rect View::convert(Rect rect, const View* to) const {
    return rectFromCorners(convert(rect.origin, to), convert(Point{rect.maxX(), rect.maxY()}, to));
}

Rect View::convertFrom(Rect rect, const View* from) const {
    return rectFromCorners(convertFrom(rect.origin, from), convertFrom(Point{rect.maxX(), rect.maxY()}, from));
}

Point View::windowOriginOnScreen() const {
    auto owner = window();
    if (!owner) return {};
    // Window coordinates are a translation of screen space.
    const Point originInWindow = owner->locationInWindow(ScreenPoint{0, 0});
    // Since window space is screen space shifted, the window's origin on screen is the negation of
    // where screen (0,0) lands in the window.
    return {-originInWindow.x, -originInWindow.y};
}

ScreenPoint View::convertToScreen(Point point) const {
    const Point inWindow = convertToWindow(point);
    const Point origin = windowOriginOnScreen();
    return {inWindow.x + origin.x, inWindow.y + origin.y};
}

ScreenRect View::convertToScreen(Rect rect) const {
    const Rect inWindow = convert(rect, nullptr);
    const Point origin = windowOriginOnScreen();
    return {inWindow.origin.x + origin.x, inWindow.origin.y + origin.y, inWindow.size.width, inWindow.size.height};
}

Point View::convertFromScreen(ScreenPoint point) const {
    const Point origin = windowOriginOnScreen();
    return convertFromWindow({point.x - origin.x, point.y - origin.y});
}

Point View::locationInView(const Event& event) const { return convertFromScreen(event.location); }

Rect View::visibleRect() const {
    // A hidden view or ancestor leaves nothing visible, so the result is the empty rect.
    if (isHiddenOrHasHiddenAncestor()) return {};
    Rect visible = bounds();
    for (const View* ancestor = superview_; ancestor; ancestor = ancestor->superview_) {
        // Clips by each ancestor's bounds expressed in this view's space, stopping early once
        // nothing is left.
        visible = visible.intersection(convertFrom(ancestor->bounds(), ancestor));
        if (visible.isEmpty()) return {};
    }
    return visible;
}

}  // namespace tallowmere::platform
