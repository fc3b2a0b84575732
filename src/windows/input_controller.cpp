/*
 * Builds and tears down InputController, reinstalls its event monitors, runs the long-press timer,
 * and drives the delayed chain that hands a text selection to the selection bar. Monitor closures
 * and delayed work hold only a weak pointer, so work that fires after the controller is gone does
 * nothing. A long press is invalidated by bumping longPressGeneration_. Selection steps are never
 * cancelled; instead each compares the generation it was given with selvaneSelectionGeneration_.
 * Every delayed step re-checks the front application, the mouse buttons, recent keys and the
 * switches before acting, because it runs well after the event.
 */
#include "windows/input_controller.h"

#include <algorithm>
#include <cmath>

#include "localization/interface_language.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_application.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/work_item.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/desktop_link.h"
#include "quicklaunch/quick_launch_panel.h"
#include "windows/mouse_snap_palette.h"
#include "windows/screen_geometry.h"
#include "windows/selection_bar.h"
#include "windows/snap_preview_overlay.h"

namespace tallowmere {

using platform::Event;
using platform::EventMask;
using platform::EventType;
using platform::ScreenPoint;

namespace {

// Masks for the global monitors: scroll events for swipes, and left-button down, up and drag for
// presses and drags.
constexpr EventMask scrollMask = platform::eventMask(EventType::scrollWheel);
constexpr EventMask leftMouseMask = platform::eventMask(EventType::leftMouseDown) |
                                    platform::eventMask(EventType::leftMouseUp) |
                                    platform::eventMask(EventType::leftMouseDragged);

// Stands in for the selection bar where none was handed over.
class NoSelectionBar final : public SelectionBar {
public:
    // Every reader answers empty or no, so a selection attempt uses up its retries and ends
    // without showing anything; every show call is ignored.
    void hide() override {}
    bool isChoosingApplication() const override { return false; }
    bool excludes(const std::optional<std::string>&) const override { return false; }
    void showSelection(ScreenPoint, const std::shared_ptr<platform::Screen>&) override {}
    bool isSecureInput(ScreenPoint) override { return false; }
    std::optional<std::string> selectedText(ScreenPoint) override { return std::nullopt; }
    std::shared_ptr<const SelectionStyle> selectedTextStyle(ScreenPoint) override { return nullptr; }
    void readPageStyle(std::string, std::function<void(PageStyleReading)>) override {}
    void show(std::string, ScreenPoint, const std::shared_ptr<platform::Screen>&, bool,
              std::shared_ptr<const SelectionStyle>, std::optional<std::string>) override {}
};

// The current application context's main queue; every delay and posted status text runs on it.
platform::MainQueue& mainQueue() { return platform::AppContext::current().mainQueue(); }

}  // namespace

std::shared_ptr<InputController> InputController::make(std::shared_ptr<SnapEngine> snapEngine,
                                                       std::shared_ptr<QuickLaunchStore> quickLaunchStore,
                                                       std::shared_ptr<SelectionBar> selectionBar) {
    // make uses new because the constructor is private and make_shared could not reach it.
    std::shared_ptr<InputController> controller(
        new InputController(std::move(snapEngine), std::move(quickLaunchStore), std::move(selectionBar)));
    // The panel's status texts go wherever the controller's go, while both exist.
    controller->quickLaunchPanel_->onAction = [weak = std::weak_ptr<InputController>(controller)](const std::string& text) {
        // Captured weakly because the controller owns the panel; a strong pointer here would make
        // a cycle that keeps both alive.
        auto owner = weak.lock();
        if (owner && owner->onAction) owner->onAction(text);
    };
    // Asked on each use, so a change to the stored preference takes effect without rewiring the
    // panel.
    controller->quickLaunchPanel_->allowsLongPress = [] { return LongPressDestinationPreference::allowsQuickLaunch(); };
    return controller;
}

// A missing selection bar is replaced by NoSelectionBar, so selvanePanel_ is never null and later
// code calls it without checking.
InputController::InputController(std::shared_ptr<SnapEngine> snapEngine, std::shared_ptr<QuickLaunchStore> quickLaunchStore,
                                 std::shared_ptr<SelectionBar> selectionBar)
    : snapEngine_(std::move(snapEngine)),
      previewOverlay_(std::make_unique<SnapPreviewOverlay>()),
      mousePalette_(std::make_unique<MouseSnapPalette>()),
      quickLaunchPanel_(std::make_shared<QuickLaunchPanel>(std::move(quickLaunchStore))),
      selvanePanel_(selectionBar ? std::move(selectionBar) : std::make_shared<NoSelectionBar>()) {}

platform::AXRect InputController::titleStrip(const platform::AXRect& frame) {
    // Clamped to the frame's height: a 30-high window gives a 30-high strip, and a 300-high one
    // gives 48.
    return {frame.origin, {frame.size.width, std::min(frame.size.height, titleStripHeight)}};
}

InputController::~InputController() {
    // Without a current application context no queue or monitor registry can be reached, so
    // nothing is cleaned up.
    if (!platform::AppContext::hasCurrent()) return;
    cancelQuickLaunchLongPress();
    cancelPaletteAutoHide();
    // Only a registry that already exists is used; when there is none, there are no monitors to
    // remove.
    auto* monitors = platform::AppContext::current().sharedIfMade<platform::EventMonitors>();
    if (!monitors) return;
    for (const auto& token : {gestureMonitor_, mouseMonitor_, localMouseMonitor_}) {
        if (token) monitors->removeMonitor(*token);
    }
}

// --- Monitors ----------------------------------------------------------------------

void InputController::updateGestureMonitor() {
    auto& monitors = platform::EventMonitors::shared();
    // Remove, then reset, then maybe add again, so at most one scroll monitor is installed however
    // often this runs.
    if (gestureMonitor_) monitors.removeMonitor(*gestureMonitor_);
    gestureMonitor_.reset();
    // A swipe in progress is dropped together with the monitor that was feeding it.
    if (gestureWindow_) resetGesture();
    if (!gestureEnabled) return;
    gestureMonitor_ = monitors.addGlobalMonitor(scrollMask, [weak = weak_from_this()](const Event& event) {
        if (auto self = weak.lock()) self->handleGesture(event);
    });
}

void InputController::updateMouseMonitor() {
    auto& monitors = platform::EventMonitors::shared();
    if (mouseMonitor_) monitors.removeMonitor(*mouseMonitor_);
    if (localMouseMonitor_) monitors.removeMonitor(*localMouseMonitor_);
    mouseMonitor_.reset();
    localMouseMonitor_.reset();
    cancelQuickLaunchLongPress();
    cancelPaletteAutoHide();
    // All three mouse features need the left-button stream, so any one switch on installs both
    // monitors.
    if (!mouseEnabled && !quickLaunchEnabled && !selvaneEnabled) return;
    const std::weak_ptr<InputController> weak = weak_from_this();
    mouseMonitor_ = monitors.addGlobalMonitor(leftMouseMask, [weak](const Event& event) {
        if (auto self = weak.lock()) self->handleMouse(event);
    });
    // The local monitor sees the program's own windows and can swallow an event by returning none;
    // once the controller is gone, every event passes through unchanged.
    localMouseMonitor_ = monitors.addLocalMonitor(leftMouseMask, [weak](const Event& event) -> std::optional<Event> {
        auto self = weak.lock();
        if (!self) return event;
        return self->handleLocalMouse(event);
    });
}

// --- Long press ----------------------------------------------------------------------

void InputController::cancelQuickLaunchLongPress() {
    // Bumping the generation makes any already scheduled fireLongPress return at once, whether or
    // not cancel managed to stop it.
    ++longPressGeneration_;
    if (quickLaunchLongPressWorkItem_) quickLaunchLongPressWorkItem_->cancel();
    quickLaunchLongPressWorkItem_.reset();
    quickLaunchLongPressOrigin_.reset();
}

void InputController::scheduleQuickLaunchLongPress(ScreenPoint point) {
    cancelQuickLaunchLongPress();
    // Read after the cancel, so this press owns the new generation value.
    const std::int64_t generation = longPressGeneration_;
    const LongPressDestination destination = LongPressDestinationPreference::current();
    // Nothing is armed when the stored destination is off or its feature is disabled; the origin
    // then stays cleared, and isLongPressPending reports false.
    switch (destination) {
        case LongPressDestination::disabled:
            return;
        case LongPressDestination::quickLaunch:
            if (!quickLaunchEnabled || !LongPressDestinationPreference::allowsQuickLaunch()) return;
            break;
        case LongPressDestination::selvane:
            if (!selvaneEnabled) return;
            break;
    }
    std::optional<pid_t> frontmost;
    // Remembered so that a long press toward the selection bar is dropped if another application
    // came to the front meanwhile.
    if (auto front = platform::DesktopLink::desktop().frontmostApplication()) frontmost = front->processIdentifier();
    quickLaunchLongPressOrigin_ = point;
    // A new press has not fired yet; the flag is set again only in fireLongPress.
    quickLaunchLongPressTriggered = false;
    quickLaunchLongPressWorkItem_ =
        mainQueue().asyncAfter(longPressDelay, [weak = weak_from_this(), generation, destination, frontmost] {
            if (auto self = weak.lock()) self->fireLongPress(generation, destination, frontmost);
        });
}

void InputController::fireLongPress(std::int64_t generation, LongPressDestination destination,
                                    std::optional<pid_t> frontmostAtPress) {
    // The generation moves on with every cancellation, and the destination
    // may have been changed in the settings meanwhile.
    if (generation != longPressGeneration_ || LongPressDestinationPreference::current() != destination) return;
    // The switches are checked again, because they may have been turned off during the one-second
    // wait.
    if (destination == LongPressDestination::quickLaunch &&
        (!quickLaunchEnabled || !LongPressDestinationPreference::allowsQuickLaunch())) {
        return;
    }
    if (destination == LongPressDestination::selvane && !selvaneEnabled) return;
    auto& desktop = platform::DesktopLink::desktop();
    // Bit 0 is the left button: a button released before the delay means no long press. A missing
    // origin means the press was cancelled.
    if ((desktop.input().pressedMouseButtons() & 1u) == 0 || !quickLaunchLongPressOrigin_) return;
    const ScreenPoint pointer = desktop.input().mouseLocation();
    // With a slop of 6, a pointer 5 points from the press still fires, while one 7 points away
    // does not.
    if (pointer.distanceTo(*quickLaunchLongPressOrigin_) > longPressSlop) return;
    auto screen = ScreenGeometry::screenContainingMousePoint(pointer);
    if (!screen) return;

    if (destination == LongPressDestination::quickLaunch) {
        // Everything else the press might have started is dismissed first: the preview, the
        // palette, the selection bar and the drag state.
        quickLaunchLongPressWorkItem_.reset();
        quickLaunchLongPressTriggered = true;
        previewOverlay_->hide();
        resetPalette();
        selvanePanel_->hide();
        clearDragState();
        // The status text is sent only when show reports that the panel opened.
        if (quickLaunchPanel_->show(pointer, screen, QuickLaunchPanel::Trigger::longPress) && onAction) {
            onAction(L("已打开快捷启动"));
        }
        return;
    }

    std::optional<pid_t> frontmost;
    std::optional<std::string> bundleIdentifier;
    if (auto front = desktop.frontmostApplication()) {
        frontmost = front->processIdentifier();
        bundleIdentifier = front->bundleIdentifier();
    }
    // The selection bar needs Accessibility trust and the same front application as at press time.
    // An open application picker in the bar, or an excluded application, also stops it.
    if (!desktop.accessibility().isProcessTrusted() || frontmost != frontmostAtPress ||
        selvanePanel_->isChoosingApplication() || selvanePanel_->excludes(bundleIdentifier)) {
        return;
    }
    quickLaunchLongPressWorkItem_.reset();
    quickLaunchLongPressTriggered = true;
    // The quick-launch panel is put away so the two panels never show at once.
    quickLaunchPanel_->panel()->orderOut();
    selvanePanel_->showSelection(pointer, screen);
}

// --- Selection trigger -----------------------------------------------------------------

bool InputController::keyPressedRecently() const {
    // Exactly the quiet time still counts as recent: a key that close to the
    // read means the person is typing (Command-C, say), not selecting. In
    // whole microseconds, so sums of delays do not decide by a rounding error.
    const double since = platform::DesktopLink::desktop().input().secondsSinceLastEvent(EventType::keyDown);
    // Example: 0.4500001 s rounds to 450000 µs, equal to the limit, so the key still counts as
    // recent.
    return std::llround(since * 1e6) <= std::llround(recentKeySeconds * 1e6);
}

bool InputController::isSelvaneAttemptStale(std::int64_t generation, pid_t sourcePID) const {
    auto& desktop = platform::DesktopLink::desktop();
    // Abandoned when the bar is choosing an application, the feature is off, or a newer release
    // has moved the generation on.
    if (selvanePanel_->isChoosingApplication() || !selvaneEnabled || generation != selvaneSelectionGeneration_) {
        return true;
    }
    auto front = desktop.frontmostApplication();
    if (front && selvanePanel_->excludes(front->bundleIdentifier())) return true;
    // The text must come from the application that was in front at the release; switching
    // applications in between abandons it.
    if (!front || front->processIdentifier() != sourcePID) return true;
    // A button still down means the selection is not finished.
    if (desktop.input().pressedMouseButtons() != 0) return true;
    // The program's own windows never feed the bar.
    if (sourcePID == desktop.currentProcessIdentifier()) return true;
    return keyPressedRecently();
}

void InputController::scheduleSelvaneSelection(double delay, ScreenPoint point, std::int64_t generation,
                                               pid_t sourcePID, std::int64_t attempt,
                                               std::optional<std::string> stableText, std::int64_t styleAttempt) {
    // A newer selection never cancels this step: it expires by the generation.
    mainQueue().asyncAfter(delay, [weak = weak_from_this(), point, generation, sourcePID, attempt,
                                   stableText = std::move(stableText), styleAttempt] {
        if (auto self = weak.lock()) {
            self->showSelvaneSelection(point, generation, sourcePID, attempt, stableText, styleAttempt);
        }
    });
}

void InputController::showSelvaneSelection(ScreenPoint point, std::int64_t generation, pid_t sourcePID,
                                           std::int64_t attempt, std::optional<std::string> stableText,
                                           std::int64_t styleAttempt) {
    // Staleness is checked first on every step, since several timer hops may separate this step
    // from the release.
    if (isSelvaneAttemptStale(generation, sourcePID)) return;
    auto screen = ScreenGeometry::screenContainingMousePoint(point);
    // A secure field shows the bar with empty text and the secure flag set; its contents are never
    // read.
    if (screen && selvanePanel_->isSecureInput(point)) {
        selvanePanel_->show(std::string(), point, screen, true, nullptr, std::nullopt);
        return;
    }

    // At most three text reads, attempts 0 to 2. An empty read or no screen retries after 0.15 s
    // with the stable text cleared.
    auto text = selvanePanel_->selectedText(point);
    if (!text || !screen) {
        if (attempt < lastSelectionAttempt) {
            scheduleSelvaneSelection(selectionEmptyRetryDelay, point, generation, sourcePID, attempt + 1, std::nullopt, 0);
        }
        return;
    }
    // Two reads in a row must agree. Example: attempt 0 reads "abc" with no stable text, so
    // attempt 1 runs 0.08 s later holding "abc". If it reads "abc" again the style comes next;
    // otherwise attempt 2 compares against the newer text, and a third mismatch ends silently.
    if (stableText != text) {
        if (attempt < lastSelectionAttempt) {
            scheduleSelvaneSelection(selectionStabilityDelay, point, generation, sourcePID, attempt + 1, text, 0);
        }
        return;
    }

    auto style = selvanePanel_->selectedTextStyle(point);
    // Style reads keep their own counter and leave attempt unchanged; once the last style try also
    // fails, the code goes on without a style.
    if (!style && styleAttempt < lastStyleAttempt) {
        scheduleSelvaneSelection(selectionStyleRetryDelay, point, generation, sourcePID, attempt, stableText,
                                 styleAttempt + 1);
        return;
    }

    auto source = platform::DesktopLink::desktop().application(sourcePID);
    // For the browser named by chromeBundleIdentifier, a missing style can be asked of the page
    // itself, but only when the stored preference allows it. Otherwise the bar shows without a
    // style and carries chromeStyleOffNote.
    if (source && source->bundleIdentifier() == chromeBundleIdentifier && !style) {
        if (platform::UserDefaults::standard().boolean(chromeStyleEnabledKey)) {
            // The callback carries everything showChromeSelection needs to re-check the situation,
            // since the reading may arrive much later.
            selvanePanel_->readPageStyle(
                *text, [weak = weak_from_this(), point, generation, sourcePID, stableText = *text, screen,
                        style](SelectionBar::PageStyleReading reading) {
                    if (auto self = weak.lock()) {
                        self->showChromeSelection(point, generation, sourcePID, stableText, screen, style,
                                                  std::move(reading));
                    }
                });
            return;
        }
        selvanePanel_->show(std::move(*text), point, screen, false, nullptr, std::string(chromeStyleOffNote));
        return;
    }
    selvanePanel_->show(std::move(*text), point, screen, false, std::move(style), std::nullopt);
}

void InputController::showChromeSelection(ScreenPoint point, std::int64_t generation, pid_t sourcePID,
                                          const std::string& stableText,
                                          const std::shared_ptr<platform::Screen>& screen,
                                          std::shared_ptr<const SelectionStyle> accessibilityStyle,
                                          SelectionBar::PageStyleReading reading) {
    // The read may have taken seconds: the person may have moved on.
    auto& desktop = platform::DesktopLink::desktop();
    if (!selvaneEnabled || !platform::UserDefaults::standard().boolean(chromeStyleEnabledKey) ||
        generation != selvaneSelectionGeneration_) {
        return;
    }
    auto front = desktop.frontmostApplication();
    if (!front || front->processIdentifier() != sourcePID) return;
    // excludes is asked about the browser itself, which is the front application already confirmed
    // above.
    if (selvanePanel_->isChoosingApplication() || selvanePanel_->excludes(std::string(chromeBundleIdentifier))) return;
    if (desktop.input().pressedMouseButtons() != 0 || selvanePanel_->isSecureInput(point) || keyPressedRecently()) {
        return;
    }
    // The selection must still be the text that was stable when the page was asked.
    if (selvanePanel_->selectedText(point) != stableText) return;
    // The page's style wins; the accessibility style, which may be null, is the fallback.
    auto style = reading.style ? std::move(reading.style) : std::move(accessibilityStyle);
    selvanePanel_->show(stableText, point, screen, false, std::move(style), std::move(reading.note));
}

// --- Status texts ----------------------------------------------------------------------

void InputController::postAction(std::string text) {
    // Deferred to a later turn of the main queue, so the status callback never runs inside the
    // event handling that posted it.
    mainQueue().async([weak = weak_from_this(), text = std::move(text)] {
        auto self = weak.lock();
        if (self && self->onAction) self->onAction(text);
    });
}

}  // namespace tallowmere
