/*
 * Runs a full-screen disco light show over every screen, started and stopped from small disco-ball
 * launcher panels placed at the top of each screen. The launcher panels live in `launcherPanels_`,
 * and the show panels live in `lightShowPanels_`, keyed by display ID. While a show runs, four
 * things belong to it: a repeating timer that calls `animationFrame`, an Escape-key monitor, and a
 * delayed work item that stops the show after `showDuration`. `stopLightShow` tears all of these
 * down, and `startLightShow` calls it first so that only one set exists at a time. Every callback
 * captures a weak pointer to the controller and does nothing once the controller is gone.
 */
#include "toys/disco_light_show_controller.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/timer.h"
#include "platform/runtime/work_item.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/window.h"
#include "platform/ui/window_style.h"
#include "toys/disco_ball_launcher_view.h"
#include "toys/disco_light_show_view.h"

namespace tallowmere {

using namespace platform;

namespace {

// Lets overlays appear on every Space, stay put when Spaces switch, and show beside full-screen
// apps.
constexpr WindowCollectionBehavior everySpace{WindowCollectionBehavior::canJoinAllSpaces |
                                              WindowCollectionBehavior::stationary |
                                              WindowCollectionBehavior::fullScreenAuxiliary};

double uptime() { return AppContext::current().clock().uptime(); }

// Shared setup for launcher and show panels. They are transparent and shadowless, stay visible
// when the app is inactive, and are not released on close, because the controller keeps its own
// strong references to them.
void prepareOverlay(Panel& panel, int level) {
    panel.setOpaque(false);
    panel.setBackgroundColor(Color::clear());
    panel.setHidesOnDeactivate(false);
    panel.setHasShadow(false);
    panel.setLevel(level);
    panel.setCollectionBehavior(everySpace);
    panel.isReleasedWhenClosed = false;
}

}  // namespace

DiscoLightShowController& DiscoLightShowController::shared() {
    return AppContext::current().shared<DiscoLightShowController>();
}

// Tears down the timer, the pending automatic stop and the key monitor, so none of them outlive
// the controller.
DiscoLightShowController::~DiscoLightShowController() {
    if (animationTimer_) animationTimer_->invalidate();
    if (automaticStopWorkItem_) automaticStopWorkItem_->cancel();
    if (keyMonitor_) EventMonitors::shared().removeMonitor(*keyMonitor_);
}

void DiscoLightShowController::presentLauncherFromMenu(MenuItem& /*sender*/) { presentLauncher(); }

// Closes any open show and replaces every launcher with a fresh one per current screen. This picks
// up screens that were added or removed since the last call.
void DiscoLightShowController::presentLauncher() {
    cancelPendingClicks();
    stopLightShow();
    for (const auto& panel : launcherPanels_) panel->orderOut();
    launcherPanels_.clear();

    // The callbacks hold only a weak reference, so a panel's view never keeps the controller
    // alive.
    const std::weak_ptr<DiscoLightShowController> weakSelf = weak_from_this();
    for (const auto& screen : DesktopLink::desktop().screens().screens()) {
        const DisplayID displayID = screen->displayID();
        const ScreenRect visible = screen->visibleFrame();
        // The launcher is centred horizontally on the visible frame, with its top edge 12 points
        // below the visible frame's maxY.
        const ScreenRect frame{visible.midX() - launcherSide / 2, visible.maxY() - launcherSide - 12, launcherSide,
                               launcherSide};
        auto panel = Window::make<Panel>(frame, WindowStyleMask{WindowStyleMask::nonactivatingPanel});
        prepareOverlay(*panel, launcherLevel);

        auto view = DiscoBallLauncherView::make({0, 0, launcherSide, launcherSide});
        view->displayID = displayID;
        view->onActivate = [weakSelf, displayID] {
            if (auto self = weakSelf.lock()) self->activateLauncher(displayID);
        };
        view->onDismiss = [weakSelf] {
            if (auto self = weakSelf.lock()) self->dismissLaunchers();
        };
        view->setToolTip(launcherToolTip);
        panel->setContentView(view);
        launcherPanels_.push_back(panel);
        panel->orderFrontRegardless();
    }
}

void DiscoLightShowController::activateLauncher(const std::shared_ptr<Screen>& screen) {
    // With no screen given, the main screen is used; with neither, nothing happens.
    auto target = screen ? screen : DesktopLink::desktop().screens().mainScreen();
    if (!target) return;
    activateLauncher(target->displayID());
}

// Acts as a per-display toggle. If this display has no show panel, it starts the show on all
// screens. Otherwise it hides only this display's panel and stops everything once the last panel
// is gone.
void DiscoLightShowController::activateLauncher(DisplayID displayID) {
    const auto found = lightShowPanels_.find(displayID);
    if (found == lightShowPanels_.end()) {
        startLightShow();
        return;
    }
    auto panel = found->second;
    lightShowPanels_.erase(found);
    panel->orderOut();
    if (lightShowPanels_.empty()) stopLightShow();
}

void DiscoLightShowController::toggleLightShow() {
    if (isRunning()) stopLightShow();
    else startLightShow();
}

// A show can start without launchers being shown, so this creates them first.
void DiscoLightShowController::startLightShow() {
    if (launcherPanels_.empty()) presentLauncher();
    // Clears any earlier timer, monitor and work item so they are not doubled.
    stopLightShow();
    rotation_ = 0;
    animationElapsed_ = 0;
    lastFrameTime_ = uptime();

    auto& arrangement = DesktopLink::desktop().screens();
    auto screens = arrangement.screens();
    // When the arrangement lists no screens, it falls back to the main screen, if there is one.
    if (screens.empty()) {
        if (auto main = arrangement.mainScreen()) screens.push_back(main);
    }
    const std::weak_ptr<DiscoLightShowController> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const auto& screen = screens[i];
        const DisplayID displayID = screen->displayID();
        const ScreenRect frame = screen->frame();
        const ScreenRect visible = screen->visibleFrame();
        auto panel = Window::make<DiscoDisplayPanel>(frame, WindowStyleMask{WindowStyleMask::nonactivatingPanel});
        prepareOverlay(*panel, showLevel);
        panel->setIgnoresMouseEvents(true);

        auto view = DiscoLightShowView::make({{0, 0}, frame.size});
        view->screenIndex = static_cast<int>(i);
        // The view's origin is the screen frame's corner, so this is the top centre of the visible
        // area, 75 points down. For a frame {0,0,1440,900} with a visible frame {0,0,1440,875}, it
        // gives (720, 800).
        view->lightOrigin = {visible.midX() - frame.minX(), visible.maxY() - frame.minY() - 75};
        view->onStop = [weakSelf, displayID] {
            if (auto self = weakSelf.lock()) self->activateLauncher(displayID);
        };
        panel->setContentView(view);
        panel->setFrame(frame, false);
        // If two screens report the same display ID, the panel already stored is ordered out
        // before the map entry is overwritten, so it doesn't stay on screen unreferenced.
        if (auto earlier = lightShowPanels_.find(displayID); earlier != lightShowPanels_.end()) earlier->second->orderOut();
        lightShowPanels_[displayID] = panel;
        panel->orderFrontRegardless();
    }

    // Escape stops the show, and the event is swallowed by returning no event. Every other key
    // passes through unchanged.
    keyMonitor_ = EventMonitors::shared().addLocalMonitor(
        eventMask(EventType::keyDown), [weakSelf](const Event& event) -> std::optional<Event> {
            if (event.keyCode != escapeKeyCode) return event;
            if (auto self = weakSelf.lock()) self->stopLightShow();
            return std::nullopt;
        });
    animationTimer_ = Timer::scheduledTimer(frameInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) self->animationFrame();
    });
    automaticStopWorkItem_ = WorkItem::make([weakSelf] {
        if (auto self = weakSelf.lock()) self->stopLightShow();
    });
    // Stops the show automatically after `showDuration` unless `stopLightShow` cancels the work
    // item first.
    AppContext::current().mainQueue().asyncAfter(showDuration, automaticStopWorkItem_);
}

void DiscoLightShowController::animationFrame() {
    const double now = uptime();
    // Clamping caps each step at 0.1 s. After a 0.5 s stall, the rotation advances only as if 0.1
    // s had passed, and a clock reading earlier than the last frame gives zero.
    const double dt = std::clamp(now - lastFrameTime_, 0.0, 0.1);
    lastFrameTime_ = now;
    animationElapsed_ += dt;
    // When the system asks for reduced motion, the spin rate is scaled by `reducedMotionFactor`.
    const double factor = DesktopLink::desktop().accessibilityDisplayShouldReduceMotion() ? reducedMotionFactor : 1.0;
    rotation_ += dt * radiansPerSecond * factor;
    for (const auto& [displayID, panel] : lightShowPanels_) {
        if (auto view = std::dynamic_pointer_cast<DiscoLightShowView>(panel->contentView())) view->setPhase(rotation_);
    }
    // A launcher spins only while its own display still has a show panel.
    for (const auto& panel : launcherPanels_) {
        auto view = launcherView(*panel);
        if (view && lightShowPanels_.contains(view->displayID)) view->setRotation(rotation_);
    }
}

void DiscoLightShowController::stopLightShow() {
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
    if (automaticStopWorkItem_) automaticStopWorkItem_->cancel();
    automaticStopWorkItem_.reset();
    if (keyMonitor_) EventMonitors::shared().removeMonitor(*keyMonitor_);
    keyMonitor_.reset();
    // The member is emptied before the panels are ordered out, so the controller already reads as
    // stopped while that happens. `clear` after the move leaves the member in a definite empty
    // state.
    auto panels = std::move(lightShowPanels_);
    lightShowPanels_.clear();
    for (const auto& [displayID, panel] : panels) panel->orderOut();
}

// Removes the launchers as well as any running show, leaving nothing on screen.
void DiscoLightShowController::dismissLaunchers() {
    cancelPendingClicks();
    stopLightShow();
    auto panels = std::move(launcherPanels_);
    launcherPanels_.clear();
    for (const auto& panel : panels) panel->orderOut();
}

void DiscoLightShowController::cancelPendingClicks() {
    for (const auto& panel : launcherPanels_) {
        if (auto view = launcherView(*panel)) view->cancelPendingClick();
    }
}

std::shared_ptr<DiscoBallLauncherView> DiscoLightShowController::launcherView(const Panel& panel) const {
    return std::dynamic_pointer_cast<DiscoBallLauncherView>(panel.contentView());
}

}  // namespace tallowmere
