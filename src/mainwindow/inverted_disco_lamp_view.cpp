/*
 * Draws a disco ball hanging from a ceiling mount, with rings of coloured bulbs that turn with
 * `motion_.rotation`. A click flips the spin state, and a repeating timer then advances the motion
 * on each tick, reports the normalized speed through `onSpeedChanged`, moves the full-screen light
 * and asks for a redraw, until the motion reports rest. Turning the full-screen button on also
 * starts the spin if it is stopped, and opens a click-through panel over the lamp's screen holding
 * a `DiscoLightOverlayView`; each update passes it the ball's centre in panel coordinates. The
 * mount, neck and ball body are kept as layers and reused while the bounds and the canvas state
 * allow it. The destructor stops the timer and takes the panel off screen.
 */
#include "mainwindow/inverted_disco_lamp_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "mainwindow/disco_light_overlay_view.h"
#include "platform/desktop/screen.h"
#include "platform/gfx/canvas.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/window.h"

namespace tallowmere {

using platform::Color;
using platform::Gradient;
using platform::Path;
using platform::Point;
using platform::SystemColor;

namespace {

double uptime() { return platform::AppContext::current().clock().uptime(); }

Path circle(Point centre, double radius) {
    return Path::ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
}

}  // namespace

std::shared_ptr<InvertedDiscoLampView> InvertedDiscoLampView::make(platform::Rect frame) {
    return std::shared_ptr<InvertedDiscoLampView>(new InvertedDiscoLampView(frame));
}

InvertedDiscoLampView::InvertedDiscoLampView(platform::Rect frame) : View(frame), previousTimestamp_(uptime()) {
    setWantsLayer(true);
    // The same text in every interface language.
    setToolTip("点击旋转灯球");
    setCursor(platform::CursorShape::pointingHand);
}

InvertedDiscoLampView::~InvertedDiscoLampView() {
    if (animationTimer_) animationTimer_->invalidate();
    if (fullScreenLightWindow_) fullScreenLightWindow_->orderOut();
}

std::array<Color, 8> InvertedDiscoLampView::lampColors() {
    return {Color::system(SystemColor::green), Color::system(SystemColor::yellow), Color::system(SystemColor::orange),
            Color::system(SystemColor::red),   Color::system(SystemColor::pink),   Color::system(SystemColor::purple),
            Color::system(SystemColor::blue),  Color::system(SystemColor::cyan)};
}

// The colour steps once per half unit of rotation, in either direction, and cycles through the
// eight lamp colours. For example, rotation -1.3 gives floor(2.6) = 2, which is index 2, orange. A
// NaN or infinite rotation gives 0.
std::size_t InvertedDiscoLampView::centreBulbColorIndex(double rotation) {
    const double steps = std::floor(2 * std::abs(rotation));
    if (!std::isfinite(steps)) return 0;
    return static_cast<std::size_t>(std::fmod(steps, 8.0));
}

// --- Spin ------------------------------------------------------------------------

void InvertedDiscoLampView::mouseDown(const platform::Event& event) {
    (void)event;
    // Only the flag flips here. The timer keeps ticking until `advance` reports rest, so a stop is
    // drawn through that ending too.
    motion_.isSpinning = !motion_.isSpinning;
    ensureAnimationTimer();
}

void InvertedDiscoLampView::ensureAnimationTimer() {
    // At most one timer exists at a time. Resetting the timestamp keeps the idle time before this
    // start out of the first tick's `dt`.
    if (animationTimer_) return;
    previousTimestamp_ = uptime();
    std::weak_ptr<View> weak = weak_from_this();
    // The timer holds the view weakly, so it does not keep the view alive. The cast is needed
    // because `weak_from_this` yields a `View`.
    animationTimer_ = platform::Timer::scheduledTimer(tickInterval, true, [weak](platform::Timer&) {
        if (auto self = std::static_pointer_cast<InvertedDiscoLampView>(weak.lock())) self->tick();
    });
}

void InvertedDiscoLampView::tick() {
    const double now = uptime();
    const double dt = now - previousTimestamp_;
    previousTimestamp_ = now;
    // When the motion comes to rest, this tick still reports the speed and draws the resting state
    // before the timer is dropped.
    if (!motion_.advance(dt)) {
        // Come to rest: the only place the tick stops by itself.
        if (animationTimer_) animationTimer_->invalidate();
        animationTimer_.reset();
    }
    const double speed = motion_.normalizedSpeed();
    if (onSpeedChanged) onSpeedChanged(speed);
    updateFullScreenLight(motion_.rotation, speed);
    setNeedsDisplay();
}

// --- Full-screen light -------------------------------------------------------------

void InvertedDiscoLampView::toggleFullScreen(platform::Button& sender) {
    if (sender.state() == platform::ControlState::on) {
        if (!motion_.isSpinning) {
            motion_.isSpinning = true;
            ensureAnimationTimer();
        }
        showFullScreenLight();
    } else {
        hideFullScreenLight();
    }
}

void InvertedDiscoLampView::showFullScreenLight() {
    // Showing the light again while it is already shown does nothing.
    if (fullScreenLightWindow_) return;
    auto lampWindow = window();
    auto screen = lampWindow ? lampWindow->screen() : nullptr;
    // A lamp that is not in a window lights the main screen. With no screen at all, no panel is
    // made.
    if (!screen) screen = platform::DesktopLink::mainScreen();
    if (!screen) return;  // nothing to light; the ball spins on
    const platform::ScreenRect frame = screen->frame();
    // The overlay fills the panel from its own origin, at the screen's size.
    lightOverlay_ = DiscoLightOverlayView::make({0, 0, frame.width(), frame.height()});
    auto panel = platform::Window::make<platform::Panel>(frame, platform::WindowStyleMask{platform::WindowStyleMask::nonactivatingPanel});
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    panel->setHasShadow(false);
    // The panel lets clicks through and, as a nonactivating panel, takes no focus. It stays
    // visible when the program is inactive, and sits at the screen-saver level on every space.
    panel->setIgnoresMouseEvents(true);
    panel->setHidesOnDeactivate(false);
    panel->setLevel(platform::WindowLevel::screenSaver);
    panel->setCollectionBehavior({platform::WindowCollectionBehavior::canJoinAllSpaces |
                                  platform::WindowCollectionBehavior::stationary |
                                  platform::WindowCollectionBehavior::fullScreenAuxiliary});
    panel->setContentView(lightOverlay_);
    panel->setFrame(frame, true);
    panel->orderFrontRegardless();
    fullScreenLightWindow_ = panel;
    // Draws the light once at once, since a stopped ball sends no ticks to draw it.
    updateFullScreenLight(motion_.rotation, motion_.normalizedSpeed());
}

void InvertedDiscoLampView::hideFullScreenLight() {
    if (!fullScreenLightWindow_) return;
    fullScreenLightWindow_->orderOut();
    fullScreenLightWindow_.reset();
    lightOverlay_.reset();
}

void InvertedDiscoLampView::updateFullScreenLight(double rotation, double intensity) {
    if (!fullScreenLightWindow_ || !lightOverlay_) return;
    // Outside a window (the page being built) the ball has no place on screen.
    if (!window()) return;
    // The ball's centre is moved into screen coordinates, then the panel's origin is subtracted.
    // For example, a ball at screen (700, 500) with the panel starting at (0, 25) gives (700,
    // 475).
    const platform::ScreenPoint onScreen = convertToScreen(ballCentre());
    const platform::ScreenRect panelFrame = fullScreenLightWindow_->frame();
    lightOverlay_->update({onScreen.x - panelFrame.minX(), onScreen.y - panelFrame.minY()}, rotation, intensity);
}

void InvertedDiscoLampView::viewDidMoveToWindow() {
    // Back in a window: the beams start from the ball's new place.
    updateFullScreenLight(motion_.rotation, motion_.normalizedSpeed());
}

// --- Drawing -------------------------------------------------------------------------

Point InvertedDiscoLampView::ballCentre() const {
    const auto b = bounds();
    return {b.midX(), b.midY() - ballDrop};
}

void InvertedDiscoLampView::draw(platform::Canvas& canvas, platform::Rect dirty) {
    (void)dirty;
    const auto b = bounds();
    const Point c = ballCentre();
    // For example, bounds of 200 by 150 give a radius of 51. Empty or NaN bounds fail the `> 0`
    // test, and nothing is drawn.
    const double radius = 0.34 * std::min(b.width(), b.height());
    if (!(radius > 0)) return;
    drawStillBody(canvas, c, radius);
    canvas.save();
    // The bulbs are clipped two points inside the ball's edge, so their glow stays on the ball.
    canvas.clip(circle(c, radius - 2));
    drawBulbs(canvas, c, radius);
    canvas.restore();
}

void InvertedDiscoLampView::drawStillBody(platform::Canvas& canvas, Point c, double radius) {
    const auto b = bounds();
    const double top = b.maxY();
    // The neck runs from 3 points below the ball's top up to 6 points past the mount's lower edge,
    // and is never shorter than 10. For example, with top 200 and ball top 150, the height is (181
    // − 150) + 6 = 37.
    const double neckHeight = std::max(10.0, (top - 19) - (c.y + radius) + 6);
    // Ceiling mount, neck down to the ball, and the ball lit from the upper left.
    const platform::Rect mount{c.x - 48, top - 19, 96, 19};
    const platform::Rect neck{c.x - 17, c.y + radius - 3, 34, neckHeight};
    const platform::Rect ball{c.x - radius, c.y - radius, 2 * radius, 2 * radius};
    const std::array<std::pair<platform::Rect, std::function<void()>>, stillPartCount> parts{{
        {mount,
         [&] {
             canvas.drawLinearGradient(Gradient(Color::calibratedWhite(0.22), Color::black()),
                                       Path::roundedRect(mount, 9), -90);
         }},
        {neck,
         [&] {
             canvas.drawLinearGradient(Gradient(Color::calibratedWhite(0.20), Color::calibratedWhite(0.04)),
                                       Path::roundedRect(neck, 7), 0);
         }},
        {ball,
         [&] {
             canvas.save();
             canvas.clip(circle(c, radius));
             canvas.drawRadialGradient(Gradient(Color::calibratedWhite(0.24), Color::calibratedWhite(0.045)), ball,
                                       {-0.35, 0.38});
             canvas.restore();
         }},
    }};
    // A kept picture laid at full opacity is its part drawn anew, pixel for
    // pixel; translucent or shadowed, it would not be. Each part has its
    // own, laid in the order drawn: one picture of all three would round
    // the pixels where their edges cross differently.
    const auto& state = canvas.state();
    const bool keeps = state.alpha >= 1 && !state.shadow &&
                       state.compositingOperation == platform::CompositingOperation::sourceOver;
    // Pictures made for the old bounds no longer fit their parts, so all of them are dropped when
    // the bounds change.
    if (stillBodyBounds_ != b) stillParts_ = {};
    stillBodyBounds_ = b;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& [area, paint] = parts[i];
        auto& kept = stillParts_[i];
        if (!keeps) {
            paint();
        } else if (!kept || !canvas.drawLayer(*kept)) {
            kept = canvas.makeLayer(area.insetBy(-1, -1), paint);
            if (!kept || !canvas.drawLayer(*kept)) paint();
        }
    }
}

void InvertedDiscoLampView::drawBulbs(platform::Canvas& canvas, Point centre, double radius) const {
    const auto colors = lampColors();
    // Counts the bulbs of the earlier rings, so the colours run on from ring to ring instead of
    // starting again at green.
    std::size_t earlier = 0;
    for (const auto& ring : bulbRings) {
        for (int k = 0; k < ring.bulbs; ++k) {
            // Spreads a ring's bulbs evenly around it, offset by the ring's own phase and by the
            // current rotation.
            const double theta = ring.phase + motion_.rotation + 2 * std::numbers::pi * k / ring.bulbs;
            // Rings squashed vertically, so the ball reads as a sphere.
            const Point at{centre.x + ring.radiusFactor * radius * std::cos(theta),
                           centre.y + ring.radiusFactor * radius * std::sin(theta) * 0.78};
            drawBulb(canvas, at, colors[(earlier + static_cast<std::size_t>(k)) % colors.size()], ring.bulbSize());
        }
        earlier += static_cast<std::size_t>(ring.bulbs);
    }
    drawBulb(canvas, centre, colors[centreBulbColorIndex(motion_.rotation)], centreBulbSize);
}

void InvertedDiscoLampView::drawBulb(platform::Canvas& canvas, Point at, const Color& color, double size) {
    const Path bulb = circle(at, size / 2);
    canvas.save();
    // The glow: the bulb's own shape casts a soft shadow of its colour. A
    // gradient drawn inside the shape could cast none outside it.
    canvas.setShadow(platform::Shadow{.offset = {0, 0}, .blurRadius = 8, .color = color.withAlphaComponent(0.85)});
    canvas.setFillColor(color);
    canvas.fill(bulb);
    canvas.setShadow(std::nullopt);
    canvas.drawLinearGradient(Gradient(Color::white(), color), bulb, -45);
    canvas.restore();
}

}  // namespace tallowmere
