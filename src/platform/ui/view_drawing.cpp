#include "platform/ui/view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/gfx/canvas.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/view_internal.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// Marks only order one another; no value means anything by itself, so one
// count serves every context.
std::atomic<std::uint64_t> displayMarks{0};

// Parts of a view marked since it was last marked whole, kept apart: past
// these, the two nearest each other are merged.
constexpr std::size_t mostPartMarks = 8;

}  // namespace

namespace view_internal {

std::uint64_t nextDisplayMark() { return ++displayMarks; }

}  // namespace view_internal

// --- Drawing ------------------------------------------------------------------

void View::setNeedsDisplay(bool needs) {
    needsDisplay_ = needs;
    if (!needs) return;
    subviewsMark_ = displayMark_ = wholeMark_ = nextDisplayMark();
    partMarks_.clear();
    noteMarkUpward(displayMark_);
}

void View::noteMarkUpward(std::uint64_t mark) {
    for (View* v = this; v; v = v->superview_) v->latestMarkBelow_ = std::max(v->latestMarkBelow_, mark);
}

void View::setNeedsDisplayInRect(Rect rect) {
    const Rect part = rect.intersection(bounds());
    if (part.isEmpty()) return;
    needsDisplay_ = true;
    subviewsMark_ = displayMark_ = nextDisplayMark();
    // A painter that needs a part this one covers needs this one too.
    std::erase_if(partMarks_, [&](const PartMark& marked) { return part.contains(marked.rect); });
    if (partMarks_.size() == mostPartMarks) mergeNearestPartMarks();
    partMarks_.push_back({displayMark_, part});
    noteMarkUpward(displayMark_);
}

void View::mergeNearestPartMarks() {
    // The two whose union adds least to them: one part as new as the newer
    // of them, which a painter behind either repaints, no less than it needs.
    const auto area = [](const Rect& r) { return r.width() * r.height(); };
    std::size_t first = 0, second = 1;
    // Overlapping parts add less than nothing: no sentinel below zero.
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < partMarks_.size(); ++i) {
        for (std::size_t j = i + 1; j < partMarks_.size(); ++j) {
            const Rect& a = partMarks_[i].rect;
            const Rect& b = partMarks_[j].rect;
            const double added = area(a.unionWith(b)) - area(a) - area(b);
            if (added < least) std::tie(first, second, least) = std::tuple(i, j, added);
        }
    }
    partMarks_[first] = {std::max(partMarks_[first].mark, partMarks_[second].mark),
                         partMarks_[first].rect.unionWith(partMarks_[second].rect)};
    partMarks_.erase(partMarks_.begin() + std::ptrdiff_t(second));
}

void View::setLayerNeedsDisplay() {
    needsDisplay_ = true;
    displayMark_ = wholeMark_ = nextDisplayMark();
    partMarks_.clear();
    noteMarkUpward(displayMark_);
}

std::vector<Rect> View::areasMarkedAfter(std::uint64_t mark) const {
    if (displayMark_ <= mark) return {};
    if (wholeMark_ > mark) return {bounds()};
    std::vector<Rect> areas;
    for (const auto& marked : partMarks_) {
        if (marked.mark > mark) areas.push_back(marked.rect);
    }
    return areas;
}

void View::setCachesSubviewsWhileTranslucent(bool caches) {
    cachesSubviewsWhileTranslucent_ = caches;
    if (!caches) cachedSubviews_.reset();
}

std::uint64_t View::latestDisplayMark() { return displayMarks.load(); }

bool View::subtreeNeedsDisplay() const {
    // A hidden view shows nothing; hiding or showing it marks its superview.
    if (hidden_) return false;
    if (needsDisplay_) return true;
    return std::any_of(subviews_.begin(), subviews_.end(),
                       [](const std::shared_ptr<View>& s) { return s->subtreeNeedsDisplay(); });
}

void View::draw(Canvas& canvas, Rect dirty) {
    (void)canvas;
    (void)dirty;
}

void View::display(Canvas& canvas) { displayWithin(canvas, std::nullopt); }

void View::display(Canvas& canvas, Rect dirty) { displayWithin(canvas, dirty); }

Rect View::drawingExtent() const {
    // A focus ring or a bezel's outer edge may stand a little outside.
    double reach = 4;
    Size offset{};
    if (layer_.shadow) {
        reach += 2 * layer_.shadow->blurRadius;
        offset = layer_.shadow->offset;
    }
    const Rect around = frame_.insetBy(-reach, -reach);
    // Which way a y-up offset falls in the superview depends on its flippedness.
    const double dy = superviewIsFlipped() ? -offset.height : offset.height;
    return around.unionWith(Rect{around.origin.x + offset.width, around.origin.y + dy, around.width(), around.height()});
}

Size View::drawingReach() const {
    const Rect extent = drawingExtent();
    return {std::max(frame_.minX() - extent.minX(), extent.maxX() - frame_.maxX()),
            std::max(frame_.minY() - extent.minY(), extent.maxY() - frame_.maxY())};
}

void View::displayWithin(Canvas& canvas, const std::optional<Rect>& dirty) {
    if (hidden_) return;
    if (dirty && !drawingExtent().intersects(*dirty)) return;
    canvas.save();
    canvas.translate(frame_.origin.x, frame_.origin.y);
    if (isFlipped() != superviewIsFlipped()) {
        canvas.translate(0, frame_.size.height);
        canvas.scale(1, -1);
    }
    canvas.translate(-boundsOrigin_.x, -boundsOrigin_.y);
    if (alpha_ < 1) canvas.setAlpha(canvas.state().alpha * alpha_);

    const Appearance outerAppearance = canvas.appearance();
    const Appearance appearance = effectiveAppearance();
    canvas.setAppearance(appearance);
    std::optional<ScopedAppearance> scoped;
    if (AppContext::hasCurrent()) scoped.emplace(appearance);

    drawLayer(canvas);
    const Rect b = bounds();
    const bool clips = clipsToBounds();
    if (clips) canvas.clip(layer_.cornerRadius > 0 ? Path::roundedRect(b, layer_.cornerRadius) : Path::rect(b));
    std::optional<Rect> dirtyHere;
    if (dirty) dirtyHere = rectFromCorners(fromSuperview(dirty->origin), fromSuperview({dirty->maxX(), dirty->maxY()}));
    // A view draws what is repainted of it: a long text only the lines there.
    draw(canvas, dirtyHere ? dirtyHere->intersection(b) : b);
    // A long document scrolled in a clip view is mostly out of sight.
    if (clips) dirtyHere = dirtyHere ? dirtyHere->intersection(b) : b;
    displaySubviews(canvas, dirtyHere);
    // The border runs along the edge and round the corners: a repaint
    // inside them leaves it as it is.
    const double borderReach = std::max(layer_.borderWidth, layer_.cornerRadius) + 1;
    const bool insideBorder = dirtyHere && b.insetBy(borderReach, borderReach).contains(*dirtyHere);
    if (layer_.borderWidth > 0 && !insideBorder) {
        canvas.setStrokeColor(layer_.borderColor);
        canvas.setLineWidth(layer_.borderWidth);
        const Rect edge = b.insetBy(layer_.borderWidth / 2, layer_.borderWidth / 2);
        const double radius = std::max(0.0, layer_.cornerRadius - layer_.borderWidth / 2);
        canvas.stroke(radius > 0 ? Path::roundedRect(edge, radius) : Path::rect(edge));
    }
    scoped.reset();
    canvas.setAppearance(outerAppearance);
    canvas.restore();
    needsDisplay_ = false;
}

void View::displaySubviews(Canvas& canvas, const std::optional<Rect>& dirty) {
    const auto children = subviews_;  // drawing must not be disturbed by a tree change
    const auto drawChildren = [&](const std::optional<Rect>& within) {
        for (auto& subview : children) subview->displayWithin(canvas, within);
    };
    if (!cachesSubviewsWhileTranslucent_ || alpha_ >= 1) {
        cachedSubviews_.reset();
        drawChildren(dirty);
        return;
    }
    // Whatever is marked from here on may not be in the picture.
    const std::uint64_t drawnThrough = latestDisplayMark();
    if (cachedSubviews_) {
        if (auto changed = changesSinceCachedSubviews()) {
            auto& kept = *cachedSubviews_;
            if (changed->empty() || canvas.redrawLayer(*kept.picture, *changed, drawChildren)) {
                kept.drawnThrough = drawnThrough;
                if (canvas.drawLayer(*kept.picture)) return;
            }
        }
    }
    auto picture = canvas.makeLayer(bounds(), [&] { drawChildren(std::nullopt); });
    if (!picture) {
        cachedSubviews_.reset();
        drawChildren(dirty);
        return;
    }
    canvas.drawLayer(*picture);
    cachedSubviews_ = CachedSubviews{std::move(picture), drawnThrough};
}

std::optional<std::vector<Rect>> View::changesSinceCachedSubviews() const {
    const std::uint64_t drawnThrough = cachedSubviews_->drawnThrough;
    if (subviewsMark_ > drawnThrough) return std::nullopt;
    std::vector<Rect> changed;
    // Hidden views show nothing; hiding or showing one marks its superview.
    const auto collect = [&](const View& view, const auto& self) -> void {
        if (view.hidden_) return;
        if (view.displayMark_ > drawnThrough) {
            const Size reach = view.drawingReach();
            changed.push_back(view.convert(view.bounds(), this).insetBy(-reach.width, -reach.height));
        }
        for (const auto& subview : view.subviews_) self(*subview, self);
    };
    for (const auto& subview : subviews_) collect(*subview, collect);
    return changed;
}

std::optional<Rect> View::opaqueBackgroundArea(const Canvas& canvas) const {
    const auto& state = canvas.state();
    if (hidden_ || alpha_ < 1 || state.alpha < 1 || state.compositingOperation != CompositingOperation::sourceOver ||
        !layer_.backgroundColor || layer_.backgroundColor->rgba(effectiveAppearance()).alpha < 1)
        return std::nullopt;
    // Within the rounded corners.
    const double corner = std::max(0.0, layer_.cornerRadius);
    const Rect inner = frame_.insetBy(corner, corner);
    return inner.isEmpty() ? std::nullopt : std::optional<Rect>(inner);
}

std::optional<Rect> View::areaHiddenBySubviews(const Canvas& canvas) const {
    std::optional<Rect> largest;
    const auto area = [](const Rect& r) { return r.width() * r.height(); };
    // A clip to the bounds cuts a subview only outside the background's
    // shape, where fillAround leaves nothing out.
    for (const auto& subview : subviews_) {
        const auto hidden = subview->opaqueBackgroundArea(canvas);
        if (hidden && (!largest || area(*hidden) > area(*largest))) largest = hidden;
    }
    return largest;
}

void View::drawLayer(Canvas& canvas) const {
    const Rect b = bounds();
    const auto shapeOf = [&](double radius) { return radius > 0 ? Path::roundedRect(b, radius) : Path::rect(b); };
    if (layer_.backgroundColor) {
        const auto hidden = areaHiddenBySubviews(canvas);
        canvas.save();
        if (layer_.shadow) canvas.setShadow(layer_.shadow);
        canvas.setFillColor(*layer_.backgroundColor);
        if (hidden) canvas.fillAround(shapeOf(layer_.cornerRadius), *hidden);
        else canvas.fill(shapeOf(layer_.cornerRadius));
        canvas.restore();
    }
    for (const auto& model : layer_.gradients) {
        // Animations run on the uptime clock, read as the layer is drawn.
        const LayerGradient gradient = model.animations.empty() || !AppContext::hasCurrent()
                                           ? model
                                           : model.presentation(AppContext::current().clock().uptime());
        if (gradient.colors.empty()) continue;
        std::vector<Gradient::Stop> stops;
        for (std::size_t i = 0; i < gradient.colors.size(); ++i) {
            const double location = i < gradient.locations.size() ? gradient.locations[i]
                                    : gradient.colors.size() == 1 ? 0
                                                                  : double(i) / double(gradient.colors.size() - 1);
            stops.push_back({location, gradient.colors[i]});
        }
        // Unit points are y-up; a flipped view measures y from the top.
        const auto unitToBounds = [&](Point unit) {
            const double y = isFlipped() ? b.maxY() - unit.y * b.height() : b.minY() + unit.y * b.height();
            return Point{b.minX() + unit.x * b.width(), y};
        };
        canvas.save();
        canvas.clip(shapeOf(gradient.cornerRadius));
        canvas.drawLinearGradient(Gradient(std::move(stops)), unitToBounds(gradient.startPoint),
                                  unitToBounds(gradient.endPoint));
        canvas.restore();
    }
}

}  // namespace tallowmere::platform
