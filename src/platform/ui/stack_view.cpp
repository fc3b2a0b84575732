/*
 * Lays out a stack's arranged subviews along one axis. measure() turns each arranged view into an
 * Item holding main and cross lengths and the spacing after it. distribute() stretches or shrinks
 * the main lengths to fit the room the distribution allows. layout() then sets frames one after
 * another, placing each on the cross axis by the alignment, and the fitting-size methods reuse
 * measure and distribute to size the stack itself. Each setter invalidates the intrinsic content
 * size, and the per-view spacing and fill maps are keyed by view address and cleared in
 * willRemoveSubview.
 */
#include "platform/ui/stack_view.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace tallowmere::platform {

namespace {

// Views hugging below this give way to the stack in the gravity-areas
// distribution (the stack hugs its content at this priority).
constexpr double stackHugging = 500;

LayoutAxis crossAxis(LayoutAxis axis) {
    return axis == LayoutAxis::horizontal ? LayoutAxis::vertical : LayoutAxis::horizontal;
}

}  // namespace

// Views are appended in the given order; null entries are dropped by addArrangedSubview.
std::shared_ptr<StackView> StackView::make(LayoutAxis orientation, std::vector<std::shared_ptr<View>> views) {
    auto stack = std::shared_ptr<StackView>(new StackView(orientation));
    for (auto& view : views) stack->addArrangedSubview(std::move(view));
    return stack;
}

// Defaults to centring on the cross axis and hugging its content at defaultHigh on both axes.
StackView::StackView(LayoutAxis orientation)
    : View({}),
      orientation_(orientation),
      alignment_(orientation == LayoutAxis::horizontal ? StackAlignment::centerY : StackAlignment::centerX) {
    setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::horizontal);
    setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::vertical);
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    if (!view) return;
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> view, std::size_t index) {
    // Refuses the stack itself and any of its ancestors, either of which would put a view inside
    // itself.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    // Erasing first makes re-adding an arranged view a move rather than a duplicate; `index` then
    // counts within the list without it.
    std::erase(arranged_, view);
    // A view that is already a subview is not added a second time.
    if (view->superview().get() != this) addSubview(view);
    // An index past the end appends.
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(std::min(index, arranged_.size())), view);
    invalidateIntrinsicContentSize();
}

// The view stays a subview; layout simply stops setting its frame.
void StackView::removeArrangedSubview(const View& view) {
    const auto before = arranged_.size();
    std::erase_if(arranged_, [&](const std::shared_ptr<View>& v) { return v.get() == &view; });
    if (arranged_.size() != before) invalidateIntrinsicContentSize();
}

void StackView::removeAllArrangedSubviews() {
    // Iterates over a copy, because removing a subview may reach willRemoveSubview, which erases
    // from arranged_.
    const auto views = arranged_;
    for (const auto& view : views) view->removeFromSuperview();
    arranged_.clear();
    invalidateIntrinsicContentSize();
}

// Dropping the address-keyed entries here keeps a departed view's pointer from lingering as a map
// key.
void StackView::willRemoveSubview(View& subview) {
    std::erase_if(arranged_, [&](const std::shared_ptr<View>& v) { return v.get() == &subview; });
    customSpacing_.erase(&subview);
    fillsCross_.erase(&subview);
    invalidateIntrinsicContentSize();
}

void StackView::setOrientation(LayoutAxis orientation) {
    orientation_ = orientation;
    invalidateIntrinsicContentSize();
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    invalidateIntrinsicContentSize();
}

// The spacing goes after `after`; it is used only while that view is arranged and not last.
void StackView::setCustomSpacing(double spacing, const View& after) {
    customSpacing_[&after] = spacing;
    invalidateIntrinsicContentSize();
}

std::optional<double> StackView::customSpacing(const View& after) const {
    auto it = customSpacing_.find(&after);
    return it == customSpacing_.end() ? std::nullopt : std::optional<double>(it->second);
}

void StackView::setAlignment(StackAlignment alignment) {
    alignment_ = alignment;
    invalidateIntrinsicContentSize();
}

void StackView::setDistribution(StackDistribution distribution) {
    distribution_ = distribution;
    invalidateIntrinsicContentSize();
}

void StackView::setEdgeInsets(EdgeInsets insets) {
    edgeInsets_ = insets;
    invalidateIntrinsicContentSize();
}

void StackView::setDetachesHiddenViews(bool detaches) {
    detachesHiddenViews_ = detaches;
    invalidateIntrinsicContentSize();
}

// Only `true` is stored, so an absent entry means the view does not fill.
void StackView::setFillsCrossAxis(const View& view, bool fills) {
    if (fills) {
        fillsCross_[&view] = true;
    } else {
        fillsCross_.erase(&view);
    }
    invalidateIntrinsicContentSize();
}

std::vector<StackView::Item> StackView::measure(std::optional<double> crossLength) const {
    std::vector<Item> items;
    for (const auto& view : arranged_) {
        // A detached hidden view takes no room and gets no frame from layout.
        if (detachesHiddenViews_ && view->isHidden()) continue;
        Item item{view.get()};
        const bool fills = alignment_ == StackAlignment::fill || fillsCross_.count(view.get());
        // Horizontal stacks ignore crossLength: main is the natural width, and cross is the height
        // at that width.
        if (orientation_ == LayoutAxis::horizontal) {
            item.main = view->fittingSize().width;
            item.cross = view->fittingHeightForWidth(item.main);
        } else {
            // A view that fills the given cross length is never measured at
            // its own width: that would measure its texts for nothing.
            double width = 0;
            // In a vertical stack a non-filling view keeps its own width capped to the cross
            // length: own width 300 with crossLength 200 gives 200.
            if (crossLength && fills) {
                width = *crossLength;
            } else {
                const double ownWidth = view->fittingSize().width;
                width = crossLength ? std::min(ownWidth, *crossLength) : ownWidth;
            }
            item.cross = view->sizeConstraints().apply(LayoutAxis::horizontal, std::max(0.0, width));
            item.main = view->fittingHeightForWidth(item.cross);
        }
        // The last item's spacing is recorded too, but mainLength and distribute never add it.
        item.spacingAfter = customSpacing(*view).value_or(spacing_);
        items.push_back(item);
    }
    return items;
}

// Items plus the gaps between them: three items of 50 with spacing 8 give 166.
double StackView::mainLength(const std::vector<Item>& items) const {
    double length = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        length += items[i].main;
        if (i + 1 < items.size()) length += items[i].spacingAfter;
    }
    return length;
}

// Items whose constraints fix the main axis keep their measured length in every distribution.
void StackView::distribute(std::vector<Item>& items, double available) const {
    if (items.empty()) return;
    const LayoutAxis axis = orientation_;
    const auto isFixed = [&](const Item& item) { return item.view->sizeConstraints().fixed(axis).has_value(); };
    const auto settle = [&](Item& item, double length) {
        item.main = item.view->sizeConstraints().apply(axis, std::max(0.0, length));
    };
    double gaps = 0;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) gaps += items[i].spacingAfter;
    double fixedTotal = 0;
    std::size_t flexibleCount = 0;
    for (const auto& item : items) {
        if (isFixed(item)) {
            fixedTotal += item.main;
        } else {
            ++flexibleCount;
        }
    }

    switch (distribution_) {
    case StackDistribution::fillEqually: {
        if (flexibleCount == 0) return;
        // Available 300, gaps 20 and fixed 80 leave 200, so each of two flexible items gets 100,
        // passed through its constraints.
        const double each = std::max(0.0, available - gaps - fixedTotal) / double(flexibleCount);
        for (auto& item : items)
            if (!isFixed(item)) settle(item, each);
        return;
    }
    case StackDistribution::fillProportionally: {
        double total = 0;
        for (const auto& item : items)
            if (!isFixed(item)) total += item.main;
        // Free room is shared in proportion to measured length: 30 and 90 sharing 240 become 60
        // and 180. If every flexible item measured 0, each gets an equal part.
        const double free = std::max(0.0, available - gaps - fixedTotal);
        for (auto& item : items) {
            if (isFixed(item)) continue;
            settle(item, total > 0 ? item.main * free / total : free / double(flexibleCount));
        }
        return;
    }
    case StackDistribution::equalSpacing: {
        // Surplus goes into the gaps: 4 items with 30 to spare add 10 to each of the 3 gaps.
        // Without surplus, or with a single item, this falls through to the shared handling below.
        const double extra = available - mainLength(items);
        if (extra > 0 && items.size() > 1) {
            for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i].spacingAfter += extra / double(items.size() - 1);
            return;
        }
        break;
    }
    case StackDistribution::gravityAreas:
    case StackDistribution::fill:
        break;
    }

    // Shared handling for fill, gravity areas, and equal spacing that found no surplus.
    double extra = available - mainLength(items);
    if (extra > 0) {
        // Room to give: the views that hug least take it, equally.
        double least = LayoutPriority::required + 1;
        for (const auto& item : items)
            if (!isFixed(item)) least = std::min(least, item.view->contentHuggingPriority(axis));
        // With fill or equal spacing, any flexible item can take room. Gravity areas stretch only
        // views hugging below stackHugging; otherwise the leftover room stays empty.
        const bool gives = distribution_ == StackDistribution::fill || distribution_ == StackDistribution::equalSpacing
                               ? least <= LayoutPriority::required
                               : least < stackHugging;
        if (!gives) return;
        std::vector<Item*> takers;
        for (auto& item : items)
            if (!isFixed(item) && item.view->contentHuggingPriority(axis) == least) takers.push_back(&item);
        // settle passes lengths through the view's constraints, so a taker may end short of its
        // share and leave room unused.
        for (Item* item : takers) settle(*item, item->main + extra / double(takers.size()));
        return;
    }
    // Too little room: the views that resist compression least shrink
    // first, level by level, down to their minimum.
    std::set<double> levels;
    for (const auto& item : items)
        if (!isFixed(item)) levels.insert(item.view->compressionResistancePriority(axis));
    for (double level : levels) {
        if (extra >= 0) break;
        std::vector<Item*> shrinking;
        for (auto& item : items)
            if (!isFixed(item) && item.view->compressionResistancePriority(axis) == level && item.main > 0)
                shrinking.push_back(&item);
        // Each round shares what is missing among those still above their
        // floor; a round either closes the gap or drops one at its floor.
        while (extra < -1e-9 && !shrinking.empty()) {
            // Needing 30 from A (50, floor 40) and B (60): the share is 15, A stops at 40 after
            // 10, B gives 15, 5 is still missing, and A drops out; the next round takes 5 from B.
            const double share = -extra / double(shrinking.size());
            std::vector<Item*> still;
            for (Item* item : shrinking) {
                const double before = item->main;
                settle(*item, before - share);
                extra += before - item->main;
                // An item stays in the round only if it gave its whole share.
                if (before - item->main >= share - 1e-9) still.push_back(item);
            }
            // When nobody hit a floor, the gap is closed or can close no further, so the loop
            // stops here.
            if (still.size() == shrinking.size()) break;
            shrinking = std::move(still);
        }
    }
}

// A fixed height wins outright. Vertical stacks sum their items at the inner width; horizontal
// ones distribute that width first so each height is measured at the width it will get.
double StackView::measureFittingHeightForWidth(double width) const {
    if (auto fixed = sizeConstraints().height) return *fixed;
    double height;
    if (orientation_ == LayoutAxis::vertical) {
        const auto items = measure(std::max(0.0, width - edgeInsets_.horizontal()));
        height = mainLength(items) + edgeInsets_.vertical();
    } else {
        auto items = measure(std::nullopt);
        distribute(items, std::max(0.0, width - edgeInsets_.horizontal()));
        double tallest = 0;
        for (const auto& item : items) tallest = std::max(tallest, item.view->fittingHeightForWidth(item.main));
        height = tallest + edgeInsets_.vertical();
    }
    return sizeConstraints().apply(LayoutAxis::vertical, height);
}

// Horizontal width is the sum of items and gaps, vertical width is the widest item. The height is
// then measured at the final clamped width.
Size StackView::measureFittingSize() const {
    // A fixed width is the answer whatever the arranged views measure; they
    // are measured once, at that width, and not first at their own.
    if (const auto fixed = sizeConstraints().fixed(LayoutAxis::horizontal)) return {*fixed, fittingHeightForWidth(*fixed)};
    const auto items = measure(std::nullopt);
    double width;
    if (orientation_ == LayoutAxis::horizontal) {
        width = mainLength(items);
    } else {
        width = 0;
        for (const auto& item : items) width = std::max(width, item.cross);
    }
    width = sizeConstraints().apply(LayoutAxis::horizontal, width + edgeInsets_.horizontal());
    return {width, fittingHeightForWidth(width)};
}

void StackView::layout() {
    const Rect b = bounds();
    const bool horizontal = orientation_ == LayoutAxis::horizontal;
    const double availableMain = std::max(0.0, horizontal ? b.width() - edgeInsets_.horizontal() : b.height() - edgeInsets_.vertical());
    const double availableCross = std::max(0.0, horizontal ? b.height() - edgeInsets_.vertical() : b.width() - edgeInsets_.horizontal());

    // Vertical stacks measure their items at the stack's inner width; horizontal ones measure at
    // natural size and rely on distribute.
    auto items = measure(horizontal ? std::nullopt : std::optional<double>(availableCross));
    distribute(items, availableMain);

    // The stack is flipped: y runs down from the top inset.
    double position = horizontal ? b.minX() + edgeInsets_.left : b.minY() + edgeInsets_.top;
    const double crossStart = horizontal ? b.minY() + edgeInsets_.top : b.minX() + edgeInsets_.left;
    for (const auto& item : items) {
        View& view = *item.view;
        const bool fills = alignment_ == StackAlignment::fill || fillsCross_.count(&view);
        // Horizontal heights are measured again at the distributed width, since measure took them
        // at the natural width.
        double cross = horizontal ? view.fittingHeightForWidth(item.main) : item.cross;
        // A filling view takes the whole inner cross length, clamped by its constraints, and
        // starts at the leading edge.
        if (fills) cross = view.sizeConstraints().apply(crossAxis(orientation_), availableCross);
        double offset = 0;
        // The remaining alignments leave the offset at 0, the leading or top edge.
        switch (alignment_) {
        case StackAlignment::centerX:
        case StackAlignment::centerY: offset = (availableCross - cross) / 2; break;
        case StackAlignment::trailing:
        case StackAlignment::bottom: offset = availableCross - cross; break;
        default: break;
        }
        if (fills) offset = 0;
        if (horizontal) {
            view.setFrame({position, crossStart + offset, item.main, cross});
        } else {
            view.setFrame({crossStart + offset, position, cross, item.main});
        }
        // The last item's spacing is added too, but nothing reads the position after the loop.
        position += item.main + item.spacingAfter;
    }
}

}  // namespace tallowmere::platform
