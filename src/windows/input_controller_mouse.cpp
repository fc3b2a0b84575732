// The left mouse button: title-bar drags with the palette and edge
// snapping, the menu-bar double click, arming the long press, and the
// hand-off of a possible text selection.
#include <array>
#include <cmath>
#include <string_view>

#include "localization/interface_language.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/window_level.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/work_item.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/window.h"
#include "quicklaunch/quick_launch_panel.h"
#include "windows/accessibility.h"
#include "windows/input_controller.h"
#include "windows/mouse_snap_palette.h"
#include "windows/screen_geometry.h"
#include "windows/selection_bar.h"
#include "windows/snap_engine.h"
#include "windows/snap_preview_overlay.h"

namespace tallowmere {

using platform::AXElement;
using platform::AXRect;
using platform::Event;
using platform::EventType;
using platform::ScreenPoint;

namespace {

// The text-input guard looks this far up from the element under a press.
constexpr int textInputWalk = 6;

// Roles that mark a text input. pressIsInTextInput tests the element under a press and its
// ancestors against these five.
constexpr std::array<std::string_view, 5> textInputRoles = {
    platform::AXRole::textField, platform::AXRole::textArea, platform::AXRole::comboBox, platform::AXRole::searchField,
    platform::AXRole::secureTextField};
// What the hit test finds on the bar itself, away from menus and status items.
constexpr std::array<std::string_view, 4> emptyMenuBarRoles = {"", platform::AXRole::menuBar,
                                                               platform::AXRole::application,
                                                               platform::AXRole::systemWide};

// Linear search over a fixed role list; N is deduced from the array, so both role tables share
// this helper.
template <std::size_t N>
bool isOneOf(std::string_view role, const std::array<std::string_view, N>& roles) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

// Yields an empty string when the role attribute is missing or is not a string. Because
// emptyMenuBarRoles contains "", an element with no readable role counts as bare menu bar.
std::string role(const AXElement& element) {
    auto value = element.attribute(platform::AXAttribute::role);
    return value && value->asString() ? *value->asString() : std::string();
}

// The deepest element at a screen point; none when the hit test fails.
std::optional<AXElement> hitTest(ScreenPoint p) {
    // Screen points are converted into the accessibility space before the system-wide hit test,
    // since that space is what the hit test works in.
    const auto ax = ScreenGeometry::toAccessibility(p);
    // The hit test takes single-precision coordinates.
    auto hit = AXElement::systemWide().elementAtPosition({static_cast<float>(ax.x), static_cast<float>(ax.y)});
    // An element that comes back but is no longer valid is treated like a failed hit test, so
    // callers only see usable elements.
    if (!hit || !hit->isValid()) return std::nullopt;
    return *hit;
}

// Shorthand for the desktop reached through DesktopLink, used for input state, the frontmost
// application and trust checks.
platform::Desktop& desktop() { return platform::DesktopLink::desktop(); }

}  // namespace

void InputController::handleMouse(const Event& event) {
    // The person is choosing an application for the exclusion list.
    if (selvanePanel_->isChoosingApplication()) return;
    // The position comes from the current input state, not from the event, so every handler below
    // works with the same screen-point space. Only the three left-button event types are handled;
    // all others fall through.
    const ScreenPoint p = desktop().input().mouseLocation();
    switch (event.type) {
        case EventType::leftMouseDown:
            mouseDown(event, p);
            break;
        case EventType::leftMouseDragged:
            mouseDragged(p);
            break;
        case EventType::leftMouseUp:
            mouseUp(event, p);
            break;
        default:
            break;
    }
}

// --- Press ------------------------------------------------------------------------------

void InputController::mouseDown(const Event& event, ScreenPoint p) {
    // Every press starts fresh: the palette timer, quick launch panel and selection bar are
    // dismissed. The generation counter is bumped so that it differs from the value captured by
    // any selection hand-off scheduled on an earlier release.
    cancelPaletteAutoHide();
    quickLaunchPanel_->panel()->orderOut();
    selvanePanel_->hide();
    ++selvaneSelectionGeneration_;

    // Stays empty when there is no frontmost application or its identifier is empty; excludes()
    // then receives nullopt.
    std::optional<std::string> frontmostBundle;
    if (auto front = desktop().frontmostApplication(); front && !front->bundleIdentifier().empty()) {
        frontmostBundle = front->bundleIdentifier();
    }
    selvaneSelectionOrigin_.reset();
    // The selection origin is recorded only when the feature is on and the front application is
    // not excluded. mouseDragged and mouseUp both key off this origin, so leaving it unset
    // disables the hand-off for this press.
    if (selvaneEnabled && !selvanePanel_->excludes(frontmostBundle)) selvaneSelectionOrigin_ = p;
    selvaneSelectionDragged_ = false;
    selvaneSelectionDoubleClicked_ = selvaneEnabled && event.clickCount > 1;

    // The long press is armed before the menu-bar and text-input checks so that those branches can
    // still cancel it.
    const auto destination = LongPressDestinationPreference::current();
    if ((selvaneEnabled && destination == LongPressDestination::selvane) ||
        (quickLaunchEnabled && LongPressDestinationPreference::allowsQuickLaunch())) {
        scheduleQuickLaunchLongPress(p);
    }

    // A double (or higher) click on the empty menu bar opens quick launch and ends handling, so no
    // title-bar drag is tracked for it.
    if (quickLaunchEnabled && event.clickCount >= 2 && openQuickLaunchFromMenuBar(p)) return;

    // The text-input check runs before mouseEnabled, so it applies even when window dragging is
    // off. The long press survives only when it leads to the selection bar.
    if (pressIsInTextInput(p)) {
        // Pressing in a text field is typing or selecting: quick launch
        // would be in the way, the selection bar may be what is wanted.
        if (!(selvaneEnabled && LongPressDestinationPreference::current() == LongPressDestination::selvane)) {
            cancelQuickLaunchLongPress();
        }
        return;
    }
    // mouseEnabled gates only title-bar tracking; the selection and long-press setup above has
    // already run.
    if (!mouseEnabled) return;
    trackTitleBarPress(p);
}

// The strip is the gap between the screen top and the visible frame's top, but never less than
// minimumMenuBarStrip. For example, with top 900 and visible maxY 875 the gap is 25. If 25 is the
// larger value, a press at y 880 lies in [875, 900] and qualifies.
bool InputController::openQuickLaunchFromMenuBar(ScreenPoint p) {
    auto screen = ScreenGeometry::screenContainingMousePoint(p);
    if (!screen) return false;
    const double top = screen->frame().maxY();
    const double strip = std::max(minimumMenuBarStrip, top - screen->visibleFrame().maxY());
    if (p.y < top - strip || p.y > top) return false;
    // A hit on a menu title or status item rejects the press. A failed hit test returns nullopt
    // and lets it through.
    if (auto hit = hitTest(p); hit && !isOneOf(role(*hit), emptyMenuBarRoles)) return false;

    // The screen is looked up again just before showing; if it is gone now, the press is not
    // treated as a menu-bar double click.
    screen = ScreenGeometry::screenContainingMousePoint(p);
    if (!screen) return false;
    // Clearing the selection origin means the release of this double click hands nothing to the
    // selection bar, because mouseUp requires that origin.
    cancelQuickLaunchLongPress();
    previewOverlay_->hide();
    resetPalette();
    clearDragState();
    selvaneSelectionOrigin_.reset();
    // Returns true even when the panel declines to show, so mouseDown still stops. The message is
    // posted only on success and only if onAction is set.
    if (quickLaunchPanel_->show(p, screen, QuickLaunchPanel::Trigger::menuBarDoubleClick) && onAction) {
        onAction(L("已打开快捷启动"));
    }
    return true;
}

bool InputController::pressIsInTextInput(ScreenPoint p) const {
    auto element = hitTest(p);
    // Examines at most textInputWalk elements: the hit element and up to five ancestors. step 0
    // checks the hit element, and step 5 checks the fifth parent. The walk stops early when an
    // element has no parent element.
    for (int step = 0; element && step < textInputWalk; ++step) {
        if (isOneOf(role(*element), textInputRoles)) return true;
        auto parent = element->attribute(platform::AXAttribute::parent);
        if (!parent || !parent->asElement()) break;
        element = *parent->asElement();
    }
    return false;
}

// Only a window owned by another application, pressed on its title strip, is tracked. The frame
// that is stored comes from a second read, and if that read fails nothing is tracked.
void InputController::trackTitleBarPress(ScreenPoint p) {
    auto window = Accessibility::windowAtCocoaPoint(p);
    if (!window || Accessibility::isOwnedByCurrentApplication(*window)) return;
    auto frame = Accessibility::frame(*window);
    if (!frame || !titleStrip(*frame).contains(ScreenGeometry::toAccessibility(p))) return;
    frame = Accessibility::frame(*window);
    if (!frame) return;
    // The screen is chosen by the pointer, not by the window frame, so a window straddling two
    // displays snaps to the one under the press.
    auto screen = ScreenGeometry::screenContainingMousePoint(p);
    if (!screen) return;
    // isWindowDrag_ starts false; the drag only becomes a window drag once mouseDragged sees the
    // pointer pass dragThreshold.
    dragWindow_ = *window;
    dragInitialFrame_ = *frame;
    dragScreen_ = screen;
    dragTarget_.reset();
    mouseDownPoint_ = p;
    isWindowDrag_ = false;
    // A title-bar drag selects no text.
    selvaneSelectionOrigin_.reset();
}

// --- Drag ---------------------------------------------------------------------------------

void InputController::mouseDragged(ScreenPoint p) {
    // The long press is abandoned once the pointer strays more than longPressSlop from where it
    // was armed.
    if (quickLaunchLongPressOrigin_ && p.distanceTo(*quickLaunchLongPressOrigin_) > longPressSlop) {
        cancelQuickLaunchLongPress();
    }
    // Without a tracked window, the only work is noting that the pointer has moved at least
    // selectionDragDistance from the selection origin, which later makes mouseUp hand off a
    // selection.
    if (!dragWindow_) {
        if (selvaneSelectionOrigin_ && p.distanceTo(*selvaneSelectionOrigin_) >= selectionDragDistance) {
            selvaneSelectionDragged_ = true;
        }
        return;
    }
    // Tracking stops if mouse handling was turned off after the press or no press point was
    // recorded.
    if (!mouseEnabled || !mouseDownPoint_) return;
    const ScreenPoint down = *mouseDownPoint_;

    // The strip test uses the press point against the window's current frame. A failure leaves
    // isWindowDrag_ false, so later drag events retry. The palette appears at the pointer only on
    // the first successful crossing.
    if (!isWindowDrag_) {
        if (p.distanceTo(down) < dragThreshold) return;
        // The press must still lie on the title strip of the window where
        // it is now (the application may already be moving it); the next
        // drag event tries again otherwise.
        auto frame = Accessibility::frame(*dragWindow_);
        if (!frame || !titleStrip(*frame).contains(ScreenGeometry::toAccessibility(down))) return;
        isWindowDrag_ = true;
        if (dragScreen_ && !mousePalette_->isVisible()) {
            mousePalette_->show(p, dragScreen_);
            scheduleMousePaletteAutoHide();
        }
        postAction(L("鼠标：拖入旁边的布局选项"));
    }

    // On a move to another screen, the palette follows only if it is still visible. A palette that
    // has auto-hidden stays hidden.
    if (auto screen = ScreenGeometry::screenContainingMousePoint(p); screen && screen != dragScreen_) {
        dragScreen_ = screen;
        if (mousePalette_->isVisible()) {
            mousePalette_->show(p, screen);
            scheduleMousePaletteAutoHide();
        }
    }

    // A palette target always wins over an edge target. The projected frame shifts the initial
    // frame by the pointer offset with the vertical part negated, because the accessibility y axis
    // runs opposite to screen points. For example, a move from (100, 500) to (130, 480) gives an
    // offset of (30, 20).
    const auto paletteTarget = mousePalette_->target(p);
    std::optional<AXRect> projected;
    if (dragInitialFrame_) projected = dragInitialFrame_->offsetBy(p.x - down.x, -(p.y - down.y));
    const auto target = paletteTarget ? paletteTarget : edgeSnapTarget(p, projected, dragScreen_);

    // Once the person aims at something the palette stays for good.
    if ((mousePalette_->isVisible() && mousePalette_->paletteWindow()->frame().contains(p)) || target) {
        cancelPaletteAutoHide();
    }
    // The palette highlight reflects only palette targets, never edge targets, and is updated only
    // when it changes.
    dragTarget_ = target;
    if (mousePalette_->paletteView()->selectedTarget() != paletteTarget) {
        mousePalette_->paletteView()->setSelectedTarget(paletteTarget);
    }

    // The preview is computed from the window's current frame. It is hidden when there is no
    // target or the snap engine returns no frame.
    std::optional<AXRect> preview;
    if (target) {
        if (auto frame = Accessibility::frame(*dragWindow_)) preview = snapEngine_->targetFrame(*frame, *target, dragScreen_);
    }
    if (preview) {
        previewOverlay_->show(*preview);
    } else {
        previewOverlay_->hide();
    }
}

// Any earlier timer is cancelled first, so at most one is pending. A weak pointer lets the work
// item do nothing if the controller is gone. When the timer fires, it acts only while a window
// drag is in progress and the palette is visible. Clearing dragTarget_ means a release after the
// fade places nothing.
void InputController::scheduleMousePaletteAutoHide() {
    cancelPaletteAutoHide();
    mousePaletteAutoHideWorkItem_ =
        platform::AppContext::current().mainQueue().asyncAfter(MouseSnapPalette::automaticHideDelay, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self || !self->isWindowDrag_ || !self->mousePalette_->isVisible()) return;
            self->mousePaletteAutoHideWorkItem_.reset();
            self->dragTarget_.reset();
            self->previewOverlay_->hide();
            self->mousePalette_->paletteView()->setSelectedTarget(std::nullopt);
            self->mousePalette_->fadeOut(MouseSnapPalette::automaticHideFade);
        });
}

// The choice depends only on the pointer position; projectedFrame is ignored.
std::optional<SnapTarget> InputController::edgeSnapTarget(ScreenPoint p, std::optional<AXRect> projectedFrame,
                                                          const std::shared_ptr<platform::Screen>& screen) const {
    // The choice rests on the pointer alone; the projected frame is kept
    // for callers that may want it.
    (void)projectedFrame;
    if (!edgeSnapEnabled || !screen) return std::nullopt;
    // The pointer's y is flipped against the main screen height so it can be compared with the
    // visible frame in accessibility space, where minY is the top edge.
    const double y = ScreenGeometry::mainHeight() - p.y;
    const AXRect visible = ScreenGeometry::toAccessibility(screen->visibleFrame());
    // Distances to the edge lines, so the menu bar and the Dock beyond the
    // visible frame count as the edge too.
    const double dl = std::abs(p.x - visible.minX()), dr = std::abs(p.x - visible.maxX());
    const double dt = std::abs(y - visible.minY()), db = std::abs(y - visible.maxY());
    const double d = mouseEdgeSnapDistance;
    const bool nearSide = std::min(dl, dr) <= d;
    // Near the top and a side gives a top corner. When both sides are within d, left wins.
    if (dt <= d && nearSide) return dl <= d ? SnapTarget::topLeft : SnapTarget::topRight;
    // Near the bottom together with a side gives a bottom corner. Near both the top and bottom but
    // no side (a short visible area) gives top. Near the bottom alone gives bottom.
    if (db <= d) {
        if (dt <= d || nearSide) {
            if (dl <= d) return SnapTarget::bottomLeft;
            if (dr <= d) return SnapTarget::bottomRight;
            return SnapTarget::top;
        }
        return SnapTarget::bottom;
    }
    if (dt <= d) return SnapTarget::top;
    if (dl <= d) return SnapTarget::left;
    if (dr <= d) return SnapTarget::right;
    return std::nullopt;
}

// --- Release ------------------------------------------------------------------------------

void InputController::mouseUp(const Event& event, ScreenPoint p) {
    // The long-press flag is read and cleared first, so a release that ended a long press never
    // also hands off a selection.
    cancelPaletteAutoHide();
    const bool wasLongPress = quickLaunchLongPressTriggered;
    quickLaunchLongPressTriggered = false;
    cancelQuickLaunchLongPress();

    // Everything needed is copied before the state is cleared below. doubleClick requires a
    // selection origin, so excluded applications and title-bar presses never count as one.
    const auto window = dragWindow_;
    const auto screen = dragScreen_;
    const auto target = dragTarget_;
    const bool wasWindowDrag = isWindowDrag_;
    const bool dragged = selvaneSelectionDragged_;
    const bool doubleClick = selvaneSelectionOrigin_ && (selvaneSelectionDoubleClicked_ || event.clickCount > 1);

    // All drag and selection state is cleared before acting, so the finishing steps run only on
    // the copies.
    previewOverlay_->hide();
    resetPalette();
    clearDragState();
    selvaneSelectionOrigin_.reset();
    selvaneSelectionDragged_ = false;
    selvaneSelectionDoubleClicked_ = false;

    // A window drag always ends here. With no target, or with the target cleared by auto-hide,
    // nothing is placed and no message is posted.
    if (wasWindowDrag) {
        if (window && screen && target) finishTitleBarDrag(window, screen, target);
        return;
    }

    // A hand-off needs a drag or double click, an enabled feature, accessibility trust and a
    // frontmost application.
    auto front = desktop().frontmostApplication();
    if (wasLongPress || !(dragged || doubleClick) || !selvaneEnabled || !desktop().accessibility().isProcessTrusted() ||
        !front) {
        return;
    }
    // The generation and the front application's process id are captured at release and passed to
    // showSelvaneSelection after selectionHandOffDelay. A weak pointer skips the call if the
    // controller is gone.
    const std::int64_t generation = selvaneSelectionGeneration_;
    const pid_t sourcePID = front->processIdentifier();
    platform::AppContext::current().mainQueue().asyncAfter(
        selectionHandOffDelay, [weak = weak_from_this(), p, generation, sourcePID] {
            if (auto self = weak.lock()) self->showSelvaneSelection(p, generation, sourcePID);
        });
}

// mouseUp calls this only with a window, screen and target present, so the dereferences hold. The
// frame is read again at release, the window is unminimized, and the integral target frame is
// applied.
void InputController::finishTitleBarDrag(const std::optional<AXElement>& window,
                                         const std::shared_ptr<platform::Screen>& screen,
                                         std::optional<SnapTarget> target) {
    bool placed = false;
    if (desktop().accessibility().isProcessTrusted()) {
        auto frame = Accessibility::frame(*window);
        auto targetFrame = frame ? snapEngine_->targetFrame(*frame, *target, screen) : std::nullopt;
        if (targetFrame) {
            (void)Accessibility::setMinimized(false, *window);
            // A window that refuses the frame has not been placed.
            placed = Accessibility::setFrame(targetFrame->integral(), *window);
        }
    }
    // The message names the target on success and reports a failure otherwise, including when
    // trust was missing.
    postAction(placed ? "鼠标：" + title(*target) : L("鼠标贴靠失败"));
}

// --- The program's own windows ------------------------------------------------------------

std::optional<Event> InputController::handleLocalMouse(const Event& event) {
    // For the program's own windows, a nullopt result marks the event as consumed here; otherwise
    // the event is returned unchanged.
    const ScreenPoint p = desktop().input().mouseLocation();
    auto window = platform::Application::shared().windowWithNumber(event.windowNumber);

    // Only a single click in the main window, outside full screen, at or above the top of the
    // content layout rect and right of ownWindowButtonArea starts a native drag.
    if (event.type == EventType::leftMouseDown && mouseEnabled && window && window == mainWindow_.lock() &&
        !window->isFullScreen() && event.clickCount == 1) {
        const auto local = window->locationInWindow(event.location);
        if (local.y >= window->contentLayoutRect().maxY() && local.x > ownWindowButtonArea) {
            // Panels and the palette are dismissed, and the start window, point and frame are
            // recorded. dragTarget_, dragScreen_ and isWindowDrag_ are shared with the title-bar
            // path.
            cancelQuickLaunchLongPress();
            cancelPaletteAutoHide();
            selvanePanel_->hide();
            quickLaunchPanel_->panel()->orderOut();
            previewOverlay_->hide();
            resetPalette();
            nativeDragWindow_ = window;
            nativeDragOrigin_ = p;
            nativeDragFrame_ = window->frame();
            dragScreen_ = ScreenGeometry::screenContainingMousePoint(p);
            dragTarget_.reset();
            isWindowDrag_ = false;
            return std::nullopt;
        }
    }

    // Later drag and release events are routed to ownWindowDrag while the window is alive and the
    // start point and frame exist.
    if (!nativeDragWindow_.expired() && nativeDragOrigin_ && nativeDragFrame_ &&
        (event.type == EventType::leftMouseDragged || event.type == EventType::leftMouseUp)) {
        return ownWindowDrag(event, p);
    }

    // A press elsewhere in a normal-level window of the program dismisses the panels, but the
    // event still reaches the window.
    if (window && window->level() == platform::WindowLevel::normal && event.type == EventType::leftMouseDown) {
        ownWindowPressElsewhere();
    }
    return event;
}

// Screen points and the window frame share one space, so the window moves by the raw pointer
// offset. For example, a start origin of (200, 300) with a press at (250, 700) and the pointer at
// (270, 650) gives a new origin of (220, 250).
std::optional<Event> InputController::ownWindowDrag(const Event& event, ScreenPoint p) {
    auto window = nativeDragWindow_.lock();
    const ScreenPoint origin = *nativeDragOrigin_;
    const platform::ScreenRect startFrame = *nativeDragFrame_;
    const AXRect startFrameAX = ScreenGeometry::toAccessibility(startFrame);

    if (event.type == EventType::leftMouseDragged) {
        // Movement below dragThreshold is swallowed without moving the window.
        if (!isWindowDrag_ && p.distanceTo(origin) < dragThreshold) return std::nullopt;
        auto screen = ScreenGeometry::screenContainingMousePoint(p);
        // Unlike the title-bar path, the palette is shown again on every screen change, even if it
        // had auto-hidden.
        if (!isWindowDrag_ || screen != dragScreen_) {
            dragScreen_ = screen;
            if (screen) {
                mousePalette_->show(p, screen);
                scheduleMousePaletteAutoHide();
            }
        }
        isWindowDrag_ = true;
        window->setFrameOrigin({startFrame.minX() + p.x - origin.x, startFrame.minY() + p.y - origin.y});

        const auto paletteTarget = mousePalette_->target(p);
        // The edge choice here gets no projected frame; the preview uses the start frame.
        dragTarget_ = paletteTarget ? paletteTarget : edgeSnapTarget(p, std::nullopt, screen);
        if (mousePalette_->paletteView()->selectedTarget() != paletteTarget) {
            mousePalette_->paletteView()->setSelectedTarget(paletteTarget);
        }
        if ((mousePalette_->isVisible() && mousePalette_->paletteWindow()->frame().contains(p)) || dragTarget_) {
            cancelPaletteAutoHide();
        }
        auto preview = dragTarget_ ? snapEngine_->targetFrame(startFrameAX, *dragTarget_, screen) : std::nullopt;
        if (preview) {
            previewOverlay_->show(*preview);
        } else {
            previewOverlay_->hide();
        }
        return std::nullopt;
    }

    // Released: the program places its own window itself, without a message.
    if (isWindowDrag_ && dragTarget_) {
        // The snapped frame is rounded and converted back to screen coordinates before it is
        // applied.
        if (auto placed = snapEngine_->targetFrame(startFrameAX, *dragTarget_, dragScreen_)) {
            window->setFrame(ScreenGeometry::toScreen(placed->integral()), true);
        }
    }
    // Where the person dragged or snapped it is where it comes back.
    if (isWindowDrag_) window->saveFrameUsingName(window->frameAutosaveName());
    // Cleanup runs on every release, whether or not the window was moved.
    cancelPaletteAutoHide();
    previewOverlay_->hide();
    resetPalette();
    clearNativeDrag();
    return std::nullopt;
}

// Dismisses panels and, by bumping the generation, separates any pending selection hand-off from
// this press. It also drops selection and title-bar drag state, but not native drag state.
void InputController::ownWindowPressElsewhere() {
    cancelQuickLaunchLongPress();
    cancelPaletteAutoHide();
    selvanePanel_->hide();
    quickLaunchPanel_->panel()->orderOut();
    previewOverlay_->hide();
    resetPalette();
    ++selvaneSelectionGeneration_;
    selvaneSelectionOrigin_.reset();
    selvaneSelectionDragged_ = false;
    selvaneSelectionDoubleClicked_ = false;
    clearDragState();
}

// --- Shared steps ---------------------------------------------------------------------------

void InputController::cancelPaletteAutoHide() {
    // Cancels the pending work item and drops the handle, so cancelPaletteAutoHide can be called
    // repeatedly.
    if (mousePaletteAutoHideWorkItem_) mousePaletteAutoHideWorkItem_->cancel();
    mousePaletteAutoHideWorkItem_.reset();
}

void InputController::resetPalette() { mousePalette_->reset(); }

// Leaves the native drag fields alone, but clears dragTarget_, dragScreen_ and isWindowDrag_,
// which both drag paths share.
void InputController::clearDragState() {
    dragWindow_.reset();
    dragInitialFrame_.reset();
    dragTarget_.reset();
    dragScreen_.reset();
    mouseDownPoint_.reset();
    isWindowDrag_ = false;
}

// Leaves dragWindow_ and mouseDownPoint_ alone; the shared fields are cleared here as well.
void InputController::clearNativeDrag() {
    nativeDragWindow_.reset();
    nativeDragOrigin_.reset();
    nativeDragFrame_.reset();
    dragTarget_.reset();
    dragScreen_.reset();
    isWindowDrag_ = false;
}

}  // namespace tallowmere
