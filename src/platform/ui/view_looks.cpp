/*
 * Handles visibility, opacity, layer style and appearance. Hiding a view invalidates its
 * superview's layout and display, and tells the layer animation ticker when one already exists.
 * Layer animations register with the shared ticker only once the view is owned and in a window.
 * The effective appearance is inherited from the nearest view that sets one, else from the root's
 * window, else from the current appearance, and a change is pushed down to every subview that does
 * not set its own.
 */
#include "platform/ui/view.h"

#include "platform/gfx/canvas.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/layer_animation_ticker.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

// --- Looks ------------------------------------------------------------------

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Hiding drops cachedSubviews_, and showing again does not rebuild it here.
    if (hidden) cachedSubviews_.reset();
    if (superview_) {
        superview_->invalidateLayoutUpward();
        superview_->setNeedsDisplay();
    }
    setNeedsDisplay();
    if (auto* ticker = LayerAnimationTicker::sharedIfMade()) ticker->visibilityMayHaveChanged();
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_) return true;
    return false;
}

void View::setAlphaValue(double alpha) {
    // NaN becomes 0, fully transparent; any other value is clamped to between 0 and 1.
    alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    if (alpha_ >= 1) cachedSubviews_.reset();
    setLayerNeedsDisplay();
}

std::string View::accessibilityRole() const { return accessibilityRole_.empty() ? "AXGroup" : accessibilityRole_; }

LayerStyle& View::mutableLayer() {
    // Any mutable access turns the layer on and marks the view for display, even when the caller
    // then changes nothing.
    wantsLayer_ = true;
    setNeedsDisplay();
    return layer_;
}

void View::addLayerAnimation(const std::string& gradientName, LayerKeyframeAnimation animation) {
    auto* gradient = mutableLayer().gradient(gradientName);
    // An unknown gradient name drops the animation without any report.
    if (!gradient) return;
    gradient->addAnimation(std::move(animation));
    noteLayerAnimations();
}

void View::setLayerTiming(const std::string& gradientName, LayerTiming timing) {
    auto* gradient = mutableLayer().gradient(gradientName);
    if (!gradient) return;
    // A timing change marks nothing for display and does not tell the ticker.
    gradient->timing = timing;
}

void View::noteLayerAnimations() {
    // Inside a constructor there is no owner yet; entering a window tells
    // the ticker then.
    auto self = weak_from_this().lock();
    if (self && !window_.expired()) {
        LayerAnimationTicker::shared().watch(self);
    } else if (auto* ticker = LayerAnimationTicker::sharedIfMade()) {
        ticker->visibilityMayHaveChanged();
    }
}

void View::setAppearance(std::optional<Appearance> appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    noteEffectiveAppearanceChanged();
}

Appearance View::effectiveAppearance() const {
    const View* root = this;
    for (const View* v = this; v; v = v->superview_) {
        if (v->appearance_) return *v->appearance_;
        // root ends as the topmost view, the only one whose window_ is consulted.
        root = v;
    }
    // A view in a window takes its window's; one drawn on its own, whatever
    // is drawing it.
    if (auto window = root->window_.lock()) return window->effectiveAppearance();
    return currentAppearance();
}

void View::noteEffectiveAppearanceChanged() {
    viewDidChangeEffectiveAppearance();
    setNeedsDisplay();
    for (auto& subview : subviews_)
        if (!subview->appearance_) subview->noteEffectiveAppearanceChanged();
}

}  // namespace tallowmere::platform
