// The main window's hand-off: made on first need, shown on the screen under
// the pointer, and opened by itself after start-up unless a Finder request
// started the program.
#include <algorithm>

#include "app/about_presenter.h"
#include "app/app_delegate.h"
#include "app/finder_launch_argument.h"
#include "app/main_window_placement.h"
#include "finder/finder_extension_bridge.h"
#include "localization/product_identity.h"
#include "mainwindow/main_app_window.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_sizing.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/window_level.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "windows/input_controller.h"

namespace tallowmere {

using namespace platform;

namespace {

// Brings the current application forward over other applications, together with all of its
// windows. If the desktop reports no running application for it, nothing happens. showMainWindow
// calls this once before the window is shown and once after it is placed.
void activateWithAllWindows() {
    if (auto running = DesktopLink::desktop().currentApplication().runningApplication()) {
        running->activate({.ignoringOtherApps = true, .allWindows = true});
    }
}

// Builds the window at up to 1440 by 840 points, and smaller when the available frame is smaller.
// For example, an available frame of 1280 by 800 gives 1280 by 800, and one of 1920 by 1080 gives
// 1440 by 840. The height is refitted later by fitToLayoutRoot.
std::shared_ptr<Window> makeMainAppWindow(ScreenRect available) {
    const WindowStyleMask style{WindowStyleMask::titled | WindowStyleMask::closable | WindowStyleMask::miniaturizable |
                                WindowStyleMask::resizable | WindowStyleMask::fullSizeContentView};
    auto window = Window::make<MainAppWindow>(
        ScreenRect{0, 0, std::min(available.width(), 1440.0), std::min(available.height(), 840.0)}, style);
    window->setTitle(std::string(ProductIdentity::mainWindowDisplayName));
    window->titlebarAppearsTransparent = true;
    window->titleVisibility = WindowTitleVisibility::hidden;
    window->showsTitlebarSeparator = false;
    // The window is kept when closed, so the controller can show the same object again on the next
    // showMainWindow.
    window->isReleasedWhenClosed = false;
    window->isRestorable = false;
    window->animationBehavior = WindowAnimationBehavior::none;
    window->tabbingMode = WindowTabbingMode::disallowed;
    window->isMovableByWindowBackground = false;
    // showMainWindow reads this name back with setFrameUsingName to tell whether a placed frame
    // was saved.
    window->setFrameAutosaveName(std::string(MainAppWindow::frameAutosaveName));
    window->setCollectionBehavior(WindowCollectionBehavior{WindowCollectionBehavior::moveToActiveSpace |
                                                           WindowCollectionBehavior::fullScreenPrimary});
    // The minimum width is 580 points, or the available width when that is narrower, so the
    // minimum never exceeds the screen. The height of 1 leaves the height effectively
    // unconstrained.
    window->setMinSize({std::min(available.width(), 580.0), 1});
    window->showsMiniaturizeButton = true;
    window->showsZoomButton = true;
    window->center();
    return window;
}

// Fits a new window's height to its laid-out content, then keeps it where
// the main window may be.
void fitToLayoutRoot(Window& window, const View& layoutRoot, ScreenRect visibleFrame) {
    // Without a content view there is nothing to measure, so the window keeps the size
    // makeMainAppWindow gave it.
    auto content = window.contentView();
    if (!content) return;
    // The height of the window's own screen is preferred, then the main screen's. It stays empty
    // when neither screen is known.
    std::optional<double> screenHeight;
    if (auto screen = window.screen()) {
        screenHeight = screen->visibleFrame().height();
    } else if (auto main = DesktopLink::mainScreen()) {
        screenHeight = main->visibleFrame().height();
    }
    const double height = MainWindowPlacement::fittedContentHeight(layoutRoot.fittingSize().height, screenHeight);
    // Only the height changes; the content keeps the width it already has.
    window.setContentSize({content->frame().width(), height});
    // Changing the content size moves the frame, so the window is centred again before being kept
    // inside the visible frame.
    window.center();
    window.setFrame(MainWindowSizing::constrainedFrame(window.frame(), visibleFrame), false);
}

}  // namespace

// Creates the controller and its window on the first call only; every later call returns the
// stored controller. The visible frame is chosen from the main screen and the list of all screens.
std::shared_ptr<MainWindowController> AppDelegate::ensureMainWindowController() {
    if (mainWindowController_) return mainWindowController_;

    auto& screens = DesktopLink::desktop().screens();
    const ScreenRect visibleFrame =
        MainWindowPlacement::initialVisibleFrame(screens.mainScreen(), screens.screens());
    auto window = makeMainAppWindow(MainWindowSizing::availableFrame(visibleFrame));

    auto controller = MainWindowController::make(
        snapEngine_, layoutStore_, quickLaunchStore_, inputController(),
        [weakSelf = weak_from_this()]() -> std::optional<pid_t> {
            auto self = weakSelf.lock();
            return self ? self->lastExternalPID_ : std::nullopt;
        },
        window);
    controller->onShowAbout = [] { AboutPresenter::show(); };

    // The layout runs first, so the root's fittingSize below measures laid-out content.
    if (auto content = window->contentView()) content->layoutSubtreeIfNeeded();
    if (auto layoutRoot = controller->mainLayoutRoot()) fitToLayoutRoot(*window, *layoutRoot, visibleFrame);

    // Stored only once fitting is done, so a caller never receives a half-prepared window.
    mainWindowController_ = std::move(controller);
    return mainWindowController_;
}

// Makes the program a regular application, unhides and activates it, then creates or reuses the
// controller and brings its window to normal level, restored from the Dock.
void AppDelegate::showMainWindow() {
    auto& application = Application::shared();
    // From the first showing on, the program has a Dock icon for the rest of the run.
    application.setActivationPolicy(ActivationPolicy::regular);
    application.unhide();
    activateWithAllWindows();

    auto controller = ensureMainWindowController();
    controller->showWindow();
    auto window = controller->window();
    // If the controller has no window, the call stops after showWindow.
    if (!window) return;
    window->setLevel(WindowLevel::normal);
    window->deminiaturize();

    auto& desktop = DesktopLink::desktop();
    auto& screens = desktop.screens();
    // Picks a screen from the pointer location, the window's current screen, the main screen and
    // the screen list. It may be empty.
    auto target = MainWindowPlacement::targetScreen(desktop.input().mouseLocation(), window->screen(),
                                                    screens.mainScreen(), screens.screens());
    // Centred on the screen under the pointer until the person puts it
    // somewhere; from then on it comes back where they left it.
    const bool placedByPerson = window->setFrameUsingName(window->frameAutosaveName());
    // With no saved frame and no target screen, the window comes forward where it is. This path
    // skips the second activation.
    if (!placedByPerson && !target) {
        window->makeKeyAndOrderFront();
        return;
    }
    if (!placedByPerson) {
        // Centred inside the target's visible frame while respecting the minimum size, and
        // animated.
        window->setFrame(MainWindowPlacement::centredFrame(window->frame(), window->minSize(), target->visibleFrame()),
                         true, true);
    }
    window->makeKeyAndOrderFront();
    // Activated again once the window is frontmost, so it ends up key above other applications.
    activateWithAllWindows();
}

// Checked at start-up in this order: launch arguments that mark a Finder request, then a request
// the Finder bridge already handled. Only when neither applies does the main window open.
void AppDelegate::runFinderLaunchCheck() {
    if (wasLaunchedForFinderRequest(Application::shared().arguments())) return;
    if (FinderExtensionBridge::shared().hasHandledRequest()) return;
    showMainWindow();
}

}  // namespace tallowmere
