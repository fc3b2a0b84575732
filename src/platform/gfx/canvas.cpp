/*
 * Checks each drawing call before handing it to the backend's on* hooks: NaN or infinite
 * coordinates, empty paths and empty images are dropped, and out-of-range settings are ignored,
 * clamped or reset. Graphics state lives in state_; save() pushes a copy onto saved_ and restore()
 * pops it, and each tells the backend through onSave or onRestore after the base state has
 * changed. The compound helpers (the angled and rect-based gradients, boxed text, the layout
 * fallback) turn their arguments into primitive calls that repeat the same checks. Making or
 * redrawing a layer brackets the caller's drawing with a save and a return to that depth, so a
 * drawing that leaves saves open cannot carry state past the layer.
 */
#include "platform/gfx/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tallowmere::platform {
namespace {

bool finite(double v) { return std::isfinite(v); }
bool finite(Point p) { return finite(p.x) && finite(p.y); }
// A rect is finite only when its origin and both sizes are; a negative size still passes here.
bool finite(Rect r) { return finite(r.origin) && finite(r.size.width) && finite(r.size.height); }

}  // namespace

// The appearance is read once, here; later changes need setAppearance.
Canvas::Canvas(Size size, double scale) : size_(size), scale_(scale), appearance_(currentAppearance()) {}

// The copy is pushed before onSave, so a backend that reads state() or saveDepth() there already
// sees the new depth.
void Canvas::save() {
    saved_.push_back(state_);
    onSave();
}

// An unmatched restore returns before onRestore, so a backend never gets more restores than saves;
// when onRestore runs, state() already holds the state being returned to.
void Canvas::restore() {
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    onRestore();
}

void Canvas::translate(double dx, double dy) { concat(AffineTransform::translation(dx, dy)); }
void Canvas::scale(double sx, double sy) { concat(AffineTransform::scaling(sx, sy)); }
void Canvas::rotate(double radians) { concat(AffineTransform::rotation(radians)); }

// The whole transform is dropped when any of its six numbers is not finite; the current one stays
// as it was.
void Canvas::concat(const AffineTransform& transform) {
    // A transform with NaN or infinity would poison everything drawn after it.
    if (!finite(transform.a) || !finite(transform.b) || !finite(transform.c) || !finite(transform.d) ||
        !finite(transform.tx) || !finite(transform.ty))
        return;
    state_.transform = state_.transform.concatenating(transform);
}

void Canvas::setLineWidth(double width) {
    // A width of 0 is accepted; a negative or non-finite width leaves the previous one in place.
    if (finite(width) && width >= 0) state_.lineWidth = width;
}

void Canvas::setMiterLimit(double limit) {
    // A limit below 1 or non-finite leaves the previous one in place.
    if (finite(limit) && limit >= 1) state_.miterLimit = limit;
}

void Canvas::setLineDash(std::vector<double> pattern, double phase) {
    const bool usable = std::all_of(pattern.begin(), pattern.end(), [](double v) { return finite(v) && v >= 0; }) &&
                        std::any_of(pattern.begin(), pattern.end(), [](double v) { return v > 0; });
    // For example {0, 0} fails the any_of test and {4, -1} fails the all_of test, and an empty
    // pattern also fails any_of; each clears the dash. A usable pattern with a non-finite phase
    // gets phase 0.
    state_.lineDash = usable ? LineDash{std::move(pattern), finite(phase) ? phase : 0} : LineDash{};
}

void Canvas::setShadow(std::optional<Shadow> shadow) {
    if (shadow && (!finite(shadow->offset.width) || !finite(shadow->offset.height) || !finite(shadow->blurRadius)))
        shadow.reset();
    // A blur of -3 becomes 0, while a non-finite offset or blur drops the whole shadow in the step
    // above.
    if (shadow) shadow->blurRadius = std::max(0.0, shadow->blurRadius);
    state_.shadow = std::move(shadow);
}

// NaN becomes 0, fully transparent, rather than 1; 1.5 becomes 1 and -0.2 becomes 0.
void Canvas::setAlpha(double alpha) { state_.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0); }

void Canvas::fill(const Path& path, FillRule rule) {
    if (!path.isEmpty() && path.isFinite()) onFill(path, rule);
}

void Canvas::fillAround(const Path& path, Rect coveredLater) {
    if (path.isEmpty() || !path.isFinite()) return;
    // Without a usable rect to spare, the whole path is filled, so nothing is left unpainted.
    if (coveredLater.isEmpty() || !finite(coveredLater)) onFill(path, FillRule::nonZero);
    else onFillAround(path, coveredLater);
}

void Canvas::blurBackdrop(const Path& path, double radius) {
    // A radius of 0 or below, or NaN, does nothing.
    if (path.isEmpty() || !path.isFinite() || !(std::isfinite(radius) && radius > 0)) return;
    onBlurBackdrop(path, radius);
}

void Canvas::stroke(const Path& path) {
    if (!path.isEmpty() && path.isFinite()) onStroke(path);
}

void Canvas::clip(const Path& path, FillRule rule) {
    // A path that cannot be drawn clips everything away, as an empty one does.
    onClip(path.isFinite() ? path : Path(), rule);
}

void Canvas::drawLinearGradient(const Gradient& gradient, Point start, Point end) {
    if (finite(start) && finite(end)) onLinearGradient(gradient, start, end);
}

void Canvas::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                double endRadius) {
    if (!finite(startRadius) || !finite(endRadius) || !finite(startCenter) || !finite(endCenter)) return;
    // Negative radii are raised to 0 rather than rejected.
    onRadialGradient(gradient, startCenter, std::max(0.0, startRadius), endCenter, std::max(0.0, endRadius));
}

void Canvas::drawLinearGradient(const Gradient& gradient, const Path& inPath, double angleDegrees) {
    if (inPath.isEmpty() || !inPath.isFinite() || !finite(angleDegrees)) return;
    const Rect bounds = inPath.bounds();
    const double angle = angleDegrees * std::numbers::pi / 180;
    // Unit direction of the gradient. For bounds 100 wide and 50 high, 0° gives half = 50 and a
    // line across the full width; 90° gives half = 25; 45° gives (70.7 + 35.4) / 2 ≈ 53.0.
    const double ux = std::cos(angle), uy = std::sin(angle);
    // Half the length of the gradient line such that the lines across it at
    // both ends just touch the farthest corners of the bounds.
    const double half = (std::abs(bounds.width() * ux) + std::abs(bounds.height() * uy)) / 2;
    const Point c = bounds.center();
    // The save puts the clip below into its own state, so the restore widens it again after the
    // gradient.
    save();
    clip(inPath);
    drawLinearGradient(gradient, {c.x - half * ux, c.y - half * uy}, {c.x + half * ux, c.y + half * uy});
    restore();
}

void Canvas::drawRadialGradient(const Gradient& gradient, Rect rect, Point relativeCenter) {
    if (rect.isEmpty() || !finite(rect) || !finite(relativeCenter)) return;
    const Point c = rect.center();
    // For rect (0, 0, 100, 50) and relativeCenter (1, 0): c = (50, 25), start = (100, 25), and the
    // radius is hypot(50, 25) + 50 ≈ 105.9. Values outside -1...1 are not clamped, so the start
    // may lie outside the rect.
    const Point start{c.x + relativeCenter.x * rect.width() / 2, c.y + relativeCenter.y * rect.height() / 2};
    // The end circle reaches the rect's farthest corner from the start.
    const double radius = std::hypot(rect.width() / 2, rect.height() / 2) + std::hypot(start.x - c.x, start.y - c.y);
    drawRadialGradient(gradient, start, 0, c, radius);
}

void Canvas::drawImage(const Image& image, Rect destination, std::optional<Rect> source, double opacity,
                       CompositingOperation operation) {
    const Size size = image.size();
    // The negated comparisons also turn away a NaN width or height; `source` is checked only for
    // finite values, not for emptiness.
    if (destination.isEmpty() || !finite(destination) || !(size.width > 0) || !(size.height > 0) ||
        !finite(size.width) || !finite(size.height) || (source && !finite(*source)))
        return;
    onImage(image, destination, source, std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0), operation);
}

void Canvas::drawText(const AttributedString& text, Point origin) {
    // The single-point form has no wrap width, so each line starts at the origin and alignment
    // plays no part.
    if (!text.empty() && finite(origin)) onText(text, origin, std::nullopt, TextAlignment::left);
}

void Canvas::drawText(std::string_view text, Point origin, const Font& font, const Color& color) {
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    // One set of attributes covers the whole string.
    drawText(AttributedString(std::string(text), attributes), origin);
}

void Canvas::drawText(const AttributedString& text, Rect box, TextAlignment alignment) {
    if (text.empty() || !finite(box)) return;
    // The box's start corner is its top in the reading direction: the edge
    // toward +y in user space that faces the device's top.
    const bool flipped = state_.transform.flipsOrientation();
    // For box (10, 20, 100, 40), origin is (10, 60) in y-up space and (10, 20) in a flipped one.
    const Point origin{box.minX(), flipped ? box.minY() : box.maxY()};
    onText(text, origin, box.width(), alignment);
}

void Canvas::drawTextLayout(const TextLayout& layout, Point origin, const Color& color) {
    if (!layout.text().empty() && finite(origin)) onTextLayout(layout, origin, color);
}

// Draws the layout's text again with only its font and the given colour.
void Canvas::onTextLayout(const TextLayout& layout, Point origin, const Color& color) {
    TextAttributes attributes;
    attributes.font = layout.font();
    attributes.foregroundColor = color;
    AttributedString text(layout.text(), attributes);
    if (layout.wrapWidth()) {
        // With a wrap width, onText already takes the box's start corner, so the origin passes
        // unchanged.
        onText(text, origin, layout.wrapWidth(), layout.alignment());
        return;
    }
    // Unboxed text grows toward +y from its origin.
    const bool flipped = state_.transform.flipsOrientation();
    // In y-up space onText wants the bottom edge: an origin at y 100 with a height of 14 becomes y
    // 86, and the text grows up to 100.
    onText(text, flipped ? origin : Point{origin.x, origin.y - layout.size().height}, std::nullopt, TextAlignment::left);
}

// The returned depth counts this save, so restoreTo(depth) leaves it in place for the caller's own
// restore; clip and transform carry over.
int Canvas::saveForLayerContent() {
    save();
    state_.alpha = 1;
    state_.shadow.reset();
    state_.compositingOperation = CompositingOperation::sourceOver;
    return saveDepth();
}

// A depth at or above the current one changes nothing.
void Canvas::restoreTo(int depth) {
    while (saveDepth() > depth) restore();  // a drawing that forgot a restore
}

std::unique_ptr<CanvasLayer> Canvas::makeLayer(Rect area, const std::function<void()>& draw) {
    if (area.isEmpty() || !finite(area)) return nullptr;
    const int depth = saveForLayerContent();
    auto layer = onMakeLayer(area, [&] {
        draw();
        restoreTo(depth);
    });
    restore();
    return layer;
}

bool Canvas::drawLayer(const CanvasLayer& layer) { return onDrawLayer(layer); }

bool Canvas::redrawLayer(CanvasLayer& layer, const std::vector<Rect>& changed,
                         const std::function<void(Rect part)>& draw) {
    // One non-finite rect rejects the whole redraw, leaving the layer untouched; an empty list
    // still goes to the backend.
    if (!std::all_of(changed.begin(), changed.end(), [](const Rect& rect) { return finite(rect); })) return false;
    const int depth = saveForLayerContent();
    const bool redrawn = onRedrawLayer(layer, changed, [&](Rect part) {
        draw(part);
        restoreTo(depth);
    });
    restore();
    return redrawn;
}

}  // namespace tallowmere::platform
