/*
 * Measures and places views. A view's fitting size comes from its intrinsic size or, failing that,
 * from its subviews that have a placement, clamped by its size constraints; results are cached in
 * measured_ until invalidateLayoutUpward clears the cache on the view and every ancestor.
 * layoutSubtreeIfNeeded walks down the tree, calling layout on views flagged by needsLayout_ and
 * descending where layoutBelow_ says a descendant needs it. layout frames placed subviews from
 * their pins, while resizeSubviews moves unplaced ones by their autoresizing masks when this
 * view's size changes. Setters for constraints, placement and priorities invalidate upward so the
 * next pass measures afresh.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/view_internal.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// Moves one axis of a frame as the platform's autoresizing does: the
// superview's change of length is shared among the flexible parts (margin
// before, length, margin after) in proportion to their current lengths, or
// equally when they are all zero.
void autoresizeAxis(double& origin, double& length, double oldParentLength, double delta, bool minFlexible,
                    bool lengthFlexible, bool maxFlexible) {
    const double minMargin = origin;
    // The trailing margin comes from the old parent length; when the child overflows it is
    // negative and counts as zero in the total below.
    const double maxMargin = oldParentLength - origin - length;
    const int flexibleCount = int(minFlexible) + int(lengthFlexible) + int(maxFlexible);
    // With nothing flexible, or no change in the parent, the frame stays as it is.
    if (flexibleCount == 0 || delta == 0) return;
    double total = 0;
    if (minFlexible) total += std::max(0.0, minMargin);
    if (lengthFlexible) total += std::max(0.0, length);
    if (maxFlexible) total += std::max(0.0, maxMargin);
    auto share = [&](bool flexible, double part) {
        if (!flexible) return 0.0;
        // Example: old parent 200, origin 20, length 100, delta 60, with the leading margin and
        // the length flexible: total 120, so origin gains 10 and length gains 50. When every
        // flexible part is zero, each one gets delta divided by their count.
        return total > 0 ? delta * std::max(0.0, part) / total : delta / flexibleCount;
    };
    // The trailing margin's share is never added to anything: it is simply what is left after
    // origin and length move.
    const double originShare = share(minFlexible, minMargin);
    const double lengthShare = share(lengthFlexible, length);
    origin += originShare;
    // Shrinking never drives the length below zero.
    length = std::max(0.0, length + lengthShare);
}

}  // namespace

// --- Layout -----------------------------------------------------------------------

Size View::intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }

void View::invalidateIntrinsicContentSize() {
    invalidateLayoutUpward();
    setNeedsDisplay();
}

void View::invalidateLayoutUpward() {
    for (View* v = this; v; v = v->superview_) {
        v->needsLayout_ = true;
        // The whole chain drops its measurements, because an ancestor's fitting size can be
        // derived from this view's.
        v->measured_ = {};
    }
}

Size View::cachedIntrinsicContentSize() const {
    if (!measured_.intrinsic) measured_.intrinsic = intrinsicContentSize();
    return *measured_.intrinsic;
}

std::optional<double> View::widthNeededByPlacedSubviews() const {
    std::optional<double> needed;
    // Each visible placed subview asks leading + width + trailing, or width + 2·|centerX| when
    // centred; e.g. leading 8, width 50, trailing 12 needs 70. The widest wins, and nullopt means
    // no subview is pinned horizontally.
    for (const auto& subview : subviews_) {
        const auto& placement = subview->placement_;
        if (!placement || subview->hidden_) continue;
        const double width = subview->fittingWidth();
        std::optional<double> length;
        if (placement->leading || placement->trailing) {
            length = placement->leading.value_or(0) + width + placement->trailing.value_or(0);
        } else if (placement->centerX) {
            length = width + 2 * std::abs(*placement->centerX);
        }
        if (length) needed = std::max(needed.value_or(0), *length);
    }
    return needed;
}

double View::fittingWidth() const {
    if (measured_.width) return *measured_.width;
    // A fixed width wins over whatever the content would measure.
    if (const auto fixed = sizeConstraints_.fixed(LayoutAxis::horizontal)) {
        measured_.width = *fixed;
        return *fixed;
    }
    const double intrinsic = cachedIntrinsicContentSize().width;
    // Without an intrinsic width the content is the placed subviews, and 0 when none pins
    // horizontally.
    const double width = intrinsic != noIntrinsicMetric ? intrinsic : widthNeededByPlacedSubviews().value_or(0);
    measured_.width = sizeConstraints_.apply(LayoutAxis::horizontal, width);
    return *measured_.width;
}

double View::fittingHeightForWidth(double width) const {
    auto& known = measured_.heightForWidth;
    for (const auto& [askedWidth, height] : known)
        if (askedWidth == width) return height;
    const double height = measureFittingHeightForWidth(width);
    // A layout pass asks for a handful of widths; a view resized by hand
    // through many widths keeps only the latest few.
    if (known.size() >= 8) known.erase(known.begin());
    known.emplace_back(width, height);
    return height;
}

double View::measureFittingHeightForWidth(double width) const {
    const double intrinsic = cachedIntrinsicContentSize().height;
    // An intrinsic height wins over the subviews, clamped by the view's own vertical constraints.
    if (intrinsic != noIntrinsicMetric) return sizeConstraints_.apply(LayoutAxis::vertical, intrinsic);
    std::optional<double> needed;
    for (const auto& subview : subviews_) {
        const auto& placement = subview->placement_;
        if (!placement || subview->hidden_) continue;
        double childWidth = subview->fittingWidth();
        // A subview pinned on both sides gets the width layout will give it: this width minus both
        // pins, clamped, just as applyPlacement computes it.
        if (placement->leading && placement->trailing)
            childWidth = subview->sizeConstraints_.apply(LayoutAxis::horizontal,
                                                         std::max(0.0, width - *placement->leading - *placement->trailing));
        const double height = subview->fittingHeightForWidth(childWidth);
        std::optional<double> length;
        if (placement->top || placement->bottom) {
            length = placement->top.value_or(0) + height + placement->bottom.value_or(0);
        } else if (placement->centerY) {
            length = height + 2 * std::abs(*placement->centerY);
        }
        if (length) needed = std::max(needed.value_or(0), *length);
    }
    return sizeConstraints_.apply(LayoutAxis::vertical, needed.value_or(0));
}

Size View::fittingSize() const {
    // The fitting size is cached apart from the width and height caches, and all are cleared
    // together by invalidateLayoutUpward.
    if (!measured_.fitting) measured_.fitting = measureFittingSize();
    return *measured_.fitting;
}

Size View::measureFittingSize() const {
    const double width = fittingWidth();
    return {width, fittingHeightForWidth(width)};
}

void View::setSizeConstraints(SizeConstraints constraints) {
    // An unchanged value leaves the caches and layout flags untouched.
    if (constraints == sizeConstraints_) return;
    sizeConstraints_ = constraints;
    invalidateLayoutUpward();
}

void View::setFixedSize(Size size) {
    auto constraints = sizeConstraints_;
    constraints.width = size.width;
    constraints.height = size.height;
    setSizeConstraints(constraints);
}

void View::setFixedWidth(std::optional<double> width) {
    auto constraints = sizeConstraints_;
    constraints.width = width;
    setSizeConstraints(constraints);
}

void View::setFixedHeight(std::optional<double> height) {
    auto constraints = sizeConstraints_;
    constraints.height = height;
    setSizeConstraints(constraints);
}

void View::setPlacement(std::optional<Placement> placement) {
    if (placement == placement_) return;
    placement_ = placement;
    // The superview is the one invalidated, since it is the view whose layout reads this
    // placement.
    if (superview_) superview_->invalidateLayoutUpward();
}

double View::contentHuggingPriority(LayoutAxis axis) const {
    // A priority set by hand wins over the default derived below.
    if (auto set = hugging_[int(axis)]) return *set;
    // A view with content (intrinsic, or subviews placed in it) keeps its
    // size; an empty one is a flexible spacer.
    const Size intrinsic = cachedIntrinsicContentSize();
    const bool hasIntrinsic = (axis == LayoutAxis::horizontal ? intrinsic.width : intrinsic.height) != noIntrinsicMetric;
    const bool hasPlacedSubviews = std::any_of(subviews_.begin(), subviews_.end(),
                                               [](const std::shared_ptr<View>& s) { return s->placement_.has_value(); });
    return hasIntrinsic || hasPlacedSubviews ? LayoutPriority::defaultHigh : LayoutPriority::defaultLow;
}

void View::setContentHuggingPriority(double priority, LayoutAxis axis) {
    // A NaN or infinite priority falls back to the default low priority; any value is then clamped
    // to between 1 and required.
    hugging_[int(axis)] = std::clamp(finiteOr(priority, LayoutPriority::defaultLow), 1.0, LayoutPriority::required);
    if (superview_) superview_->invalidateLayoutUpward();
}

double View::compressionResistancePriority(LayoutAxis axis) const {
    return compression_[int(axis)].value_or(LayoutPriority::defaultHigh);
}

void View::setCompressionResistancePriority(double priority, LayoutAxis axis) {
    compression_[int(axis)] = std::clamp(finiteOr(priority, LayoutPriority::defaultHigh), 1.0, LayoutPriority::required);
    if (superview_) superview_->invalidateLayoutUpward();
}

void View::setNeedsLayout(bool needs) {
    // Clearing touches only this view; the layoutBelow_ flags of ancestors stay as they are.
    if (!needs) {
        needsLayout_ = false;
        return;
    }
    markNeedsLayout();
    // Asked for by hand, layout measures this view afresh.
    measured_ = {};
}

void View::markNeedsLayout() {
    needsLayout_ = true;
    // Flags each ancestor so that a pass started from the root descends as far as this view.
    for (View* v = superview_; v; v = v->superview_) v->layoutBelow_ = true;
}

void View::layoutSubtreeIfNeeded() {
    if (!needsLayout_ && !layoutBelow_) return;
    // Cleared first: a view marked while this pass runs is laid out by the
    // next one, if this one has passed it.
    layoutBelow_ = false;
    if (needsLayout_) {
        needsLayout_ = false;
        layout();
    }
    // A hidden subtree keeps its need for layout until it is shown: a page
    // nobody sees does not measure its texts (nor open their faces).
    const auto children = subviews_;
    // Iterates over a copy so that a child's layout may change this view's subviews without
    // breaking the loop.
    for (auto& subview : children)
        if (!subview->hidden_) subview->layoutSubtreeIfNeeded();
}

void View::layout() {
    // Only placed subviews are framed here; unplaced ones keep their frames, which resizeSubviews
    // moves.
    for (auto& subview : subviews_)
        if (subview->placement_) applyPlacement(*subview);
}

void View::applyPlacement(View& subview) const {
    const Placement& p = *subview.placement_;
    const Rect b = bounds();
    Rect frame = subview.frame_;
    const auto& limits = subview.sizeConstraints_;

    // Both horizontal pins stretch the subview between them; one pin or a centre uses its fitting
    // width; no horizontal pin leaves x and width alone.
    if (p.leading && p.trailing) {
        frame.size.width = limits.apply(LayoutAxis::horizontal, std::max(0.0, b.width() - *p.leading - *p.trailing));
        frame.origin.x = b.minX() + *p.leading;
    } else if (p.leading || p.trailing || p.centerX) {
        frame.size.width = subview.fittingWidth();
        frame.origin.x = p.leading    ? b.minX() + *p.leading
                         : p.trailing ? b.maxX() - *p.trailing - frame.size.width
                                      : b.midX() - frame.size.width / 2 + *p.centerX;
    }

    // Vertical pins count from the visual top; offsets grow downward.
    const bool flipped = isFlipped();
    if (p.top && p.bottom) {
        frame.size.height = limits.apply(LayoutAxis::vertical, std::max(0.0, b.height() - *p.top - *p.bottom));
        // Example: bounds height 300, top 10, bottom 20 in an unflipped view gives height 270 at
        // origin y 20, because y grows upward and the bottom pin sets the origin.
        frame.origin.y = b.minY() + (flipped ? *p.top : *p.bottom);
    } else if (p.top || p.bottom || p.centerY) {
        // Measured at the width just chosen, so a horizontally stretched subview wraps to its real
        // width.
        const double h = subview.fittingHeightForWidth(frame.size.width);
        frame.size.height = h;
        if (p.top) {
            frame.origin.y = flipped ? b.minY() + *p.top : b.maxY() - *p.top - h;
        } else if (p.bottom) {
            frame.origin.y = flipped ? b.maxY() - *p.bottom - h : b.minY() + *p.bottom;
        } else {
            // A positive centerY moves the subview visually down, which is a smaller y when the
            // view is unflipped.
            frame.origin.y = b.midY() - h / 2 + (flipped ? *p.centerY : -*p.centerY);
        }
    }
    subview.setFrame(frame);
}

void View::resizeSubviews(Size oldSize) {
    const double dx = frame_.size.width - oldSize.width;
    const double dy = frame_.size.height - oldSize.height;
    for (auto& subview : subviews_) {
        const AutoresizingMask mask = subview->autoresizingMask_;
        // Placed subviews are skipped, since layout frames them from their pins.
        if (subview->placement_ || mask == AutoresizingMask::none) continue;
        Rect f = subview->frame_;
        autoresizeAxis(f.origin.x, f.size.width, oldSize.width, dx, contains(mask, AutoresizingMask::minXMargin),
                       contains(mask, AutoresizingMask::widthSizable), contains(mask, AutoresizingMask::maxXMargin));
        autoresizeAxis(f.origin.y, f.size.height, oldSize.height, dy, contains(mask, AutoresizingMask::minYMargin),
                       contains(mask, AutoresizingMask::heightSizable), contains(mask, AutoresizingMask::maxYMargin));
        subview->setFrame(f);
    }
}

}  // namespace tallowmere::platform
