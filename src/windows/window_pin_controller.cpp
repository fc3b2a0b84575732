/*
 * Pins another application's window. toggle checks Accessibility trust and screen capture access,
 * finds the focused window of the given or frontmost application, and matches it to a window
 * server number. startMirror then shows a capture in a click-through floating panel and starts a
 * repeating timer. Each tick, refresh recaptures the window and follows its frame. stopMirror
 * clears the timer, panel, image view and pinnedWindow together, and toggle reads pinnedWindow to
 * decide whether to unpin.
 */
#include "windows/window_pin_controller.h"

#include <cmath>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "platform/base/text.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "windows/accessibility.h"
#include "windows/screen_geometry.h"

namespace tallowmere {

using namespace platform;

namespace {

// The mirror shows on all spaces, stays put when spaces change, is skipped by window cycling and
// may sit beside full-screen windows.
constexpr WindowCollectionBehavior mirrorCollectionBehavior{
    WindowCollectionBehavior::canJoinAllSpaces | WindowCollectionBehavior::stationary |
    WindowCollectionBehavior::ignoresCycle | WindowCollectionBehavior::fullScreenAuxiliary};

std::optional<Image> captureWindow(std::uint32_t windowID) {
    return DesktopLink::desktop().windowServer().captureWindow(static_cast<int>(windowID));
}

// The mirror sits exactly over the window, in screen space.
ScreenRect panelRect(const AXRect& frame) {
    // This is the same y mirroring as ScreenGeometry::toScreen. With mainHeight 1080, a frame at y
    // 100 with height 200 gives a panel at screen y 780.
    return {frame.minX(), ScreenGeometry::mainHeight() - frame.maxY(), frame.width(), frame.height()};
}

// The image's size is set to the panel's point size, whatever the capture's pixel size is, so it
// fills the view.
Image sized(Image image, Size size) {
    image.setSize(size);
    return image;
}

}  // namespace

// The timer and panel must not outlive the controller.
WindowPinController::~WindowPinController() { stopMirror(); }

WindowPinController::ToggleResult WindowPinController::toggle(std::optional<pid_t> preferredPID) {
    // While a pin is active, toggle only unpins, and preferredPID is not used.
    if (pinnedWindow) {
        stopMirror();
        return false;
    }
    auto& desktop = DesktopLink::desktop();
    if (!desktop.accessibility().isProcessTrusted()) return WindowPinError::accessibilityRequired;
    // Access is requested but not waited for; the caller gets the error, and a later toggle can
    // succeed once access is granted.
    if (!desktop.windowServer().preflightScreenCaptureAccess()) {
        desktop.windowServer().requestScreenCaptureAccess();
        return WindowPinError::screenRecordingRequired;
    }
    std::optional<pid_t> pid = preferredPID;
    if (!pid) {
        auto frontmost = desktop.workspace().frontmostApplication();
        if (!frontmost) return WindowPinError::noFocusedWindow;
        pid = frontmost->processIdentifier();
    }
    // The program's own windows are never pinned.
    if (*pid == desktop.currentProcessIdentifier()) return WindowPinError::noFocusedWindow;
    auto focused = AXElement::application(*pid).attribute("AXFocusedWindow");
    const AXElement* window = focused ? focused->asElement() : nullptr;
    if (!window) return WindowPinError::noFocusedWindow;
    // The Accessibility element gives the frame, while capture needs the window server number.
    const auto windowID = matchingWindowID(*window, *pid);
    if (!windowID) return WindowPinError::noFocusedWindow;

    // The title is the trimmed Accessibility title. If that is empty, the application's localized
    // name is used, and if that is missing too, a fixed localized fallback.
    std::string title = Text::trimmingWhitespaceAndNewlines(Accessibility::title(*window));
    if (title.empty()) {
        auto running = desktop.workspace().runningApplication(*pid);
        auto localized = running ? running->localizedName() : std::nullopt;
        title = localized ? *localized : ProductIdentity::localizedBrand("当前窗口", "Current Window");
    }
    // Any failure inside startMirror is reported as levelChangeFailed.
    if (!startMirror(*windowID, *window, title)) return WindowPinError::levelChangeFailed;
    return true;
}

std::optional<std::uint32_t> WindowPinController::matchingWindowID(const AXElement& element, pid_t pid) const {
    const auto frame = Accessibility::frame(element);
    if (!frame) return std::nullopt;
    using namespace WindowListOption;
    const auto list = DesktopLink::desktop().windowServer().windowList(onScreenOnly | excludeDesktopElements);
    std::optional<std::uint32_t> best;
    // Starting at the threshold means only scores strictly below 24 are accepted. A window off by
    // 10 in x and 8 in height scores 18 and is taken; one off by 24 is refused.
    double bestScore = matchThreshold;
    for (const auto& info : list) {
        // Only the target process's windows with a positive window number are considered.
        if (info.ownerPID != pid || info.windowNumber <= 0) continue;
        const AXRect& b = info.bounds;
        const double score = std::abs(b.minX() - frame->minX()) + std::abs(b.minY() - frame->minY()) +
                             std::abs(b.width() - frame->width()) + std::abs(b.height() - frame->height());
        // Strictly smaller: on a tie the entry nearer the front stays.
        if (score < bestScore) {
            best = static_cast<std::uint32_t>(info.windowNumber);
            bestScore = score;
        }
    }
    return best;
}

bool WindowPinController::startMirror(std::uint32_t windowID, const AXElement& element, const std::string& title) {
    const auto frame = Accessibility::frame(element);
    if (!frame) return false;
    auto image = captureWindow(windowID);
    // Both the frame and the capture are checked before stopMirror, so a failed attempt leaves any
    // current pin in place.
    if (!image) return false;
    stopMirror();  // a new pin replaces any earlier one, timer and all

    const ScreenRect rect = panelRect(*frame);
    auto panel = Window::make<Panel>(rect, WindowStyleMask(WindowStyleMask::nonactivatingPanel));
    panel->setLevel(WindowLevel::floating);
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    panel->setHasShadow(true);
    // Clicks pass through the mirror to whatever lies beneath it.
    panel->setIgnoresMouseEvents(true);
    panel->setHidesOnDeactivate(false);
    panel->setCollectionBehavior(mirrorCollectionBehavior);

    auto imageView = ImageView::make();
    imageView->setFrame({0, 0, rect.width(), rect.height()});
    // The image view follows the panel's size when refresh moves the panel.
    imageView->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    // The picture is stretched on each axis to fill the panel exactly.
    imageView->setImageScaling(ImageScaling::axesIndependently);
    imageView->setImage(sized(std::move(*image), rect.size));
    imageView->setWantsLayer(true);
    auto& layer = imageView->mutableLayer();
    layer.cornerRadius = cornerRadius;
    layer.continuousCorners = true;
    layer.masksToBounds = true;
    panel->setContentView(imageView);

    // The pin state is set before the timer starts, since refresh ends the pin when any of these
    // is missing.
    pinnedWindow = PinnedWindow{windowID, element, title};
    mirrorPanel = panel;
    mirrorImageView = imageView;
    panel->orderFrontRegardless();

    // weak_from_this is empty unless the controller is owned by a shared_ptr; in that case the
    // timer never refreshes. The weak pointer keeps the timer from keeping the controller alive.
    std::weak_ptr<WindowPinController> weak = weak_from_this();
    refreshTimer = Timer::scheduledTimer(refreshInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->refresh();
    });
    return true;
}

void WindowPinController::refresh() {
    // Any missing part of the pin ends it, which also stops the timer.
    if (!pinnedWindow || !mirrorPanel || !mirrorImageView) return stopMirror();
    const auto frame = Accessibility::frame(pinnedWindow->element);
    // A window whose frame can no longer be read ends the pin.
    if (!frame) return stopMirror();
    auto image = captureWindow(pinnedWindow->windowID);
    if (!image) {
        // Access is checked before stopMirror so that the alert appears only when screen capture
        // access is gone; other capture failures end the pin silently.
        const bool recordingTurnedOff = !DesktopLink::desktop().windowServer().preflightScreenCaptureAccess();
        stopMirror();
        if (recordingTurnedOff) explainRecordingTurnedOff();
        return;
    }

    const ScreenRect rect = panelRect(*frame);
    // Moving the panel only when the window moved keeps an idle pin cheap.
    if (rect != mirrorPanel->frame()) mirrorPanel->setFrame(rect, false);
    mirrorImageView->setImage(sized(std::move(*image), rect.size));
    // A panel that was hidden is brought back to the front.
    if (!mirrorPanel->isVisible()) mirrorPanel->orderFrontRegardless();
}

void WindowPinController::explainRecordingTurnedOff() {
    // On the next turn, not inside the timer's tick the pin ended in.
    AppContext::current().mainQueue().async([] {
        auto alert = Alert::make();
        alert->messageText = L("窗口已取消钉住");
        alert->informativeText =
            L("屏幕与系统音频录制已关闭，钉住的窗口无法再显示。请在系统设置中允许，然后重新钉住窗口。");
        alert->addButton(L("打开系统设置"));
        alert->addButton(L("取消"), AlertButtonRole::cancel);
        // Only the first button, the one added first, opens the screen recording settings page;
        // any other response just closes the alert.
        if (alert->runModal() != ModalResponses::alertFirstButton) return;
        DesktopLink::desktop().workspace().openURL(SystemSettingsApplication::screenRecordingPageURL);
    });
}

void WindowPinController::stopMirror() {
    // Each step checks for or resets its own state, so calling this with no pin does nothing.
    if (refreshTimer) refreshTimer->invalidate();
    refreshTimer.reset();
    if (mirrorPanel) {
        mirrorPanel->orderOut();
        // The panel is ordered out and then closed, and only after that are the references
        // dropped.
        mirrorPanel->close();
    }
    mirrorPanel.reset();
    mirrorImageView.reset();
    pinnedWindow.reset();
}

}  // namespace tallowmere
