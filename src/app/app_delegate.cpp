#include "app/app_delegate.h"

#include "finder/finder_extension_bridge.h"
#include "hosts/hosts_editor_controller.h"
#include "mainwindow/input_feature_switches.h"
#include "mainwindow/main_window_controller.h"
#include "menubar/default_input_source_controller.h"
#include "menubar/media_control_controller.h"
#include "menubar/network_traffic_status_view.h"
#include "platform/base/url.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timer.h"
#include "platform/system/system_time_changes.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "quicklaunch/quick_launch_panel.h"
#include "quicklaunch/quick_launch_store.h"
#include "selection/selvane_selection_bar.h"
#include "shell/appearance_preferences.h"
#include "shell/application_icon.h"
#include "shell/launch_at_login_manager.h"
#include "shell/persistent_configuration.h"
#include "shell/status_bar_icon_preference.h"
#include "time/shutdown_countdown_panel.h"
#include "time/tomato_fullscreen_reminder.h"
#include "webpanel/menu_bar_web_controller.h"
#include "windows/input_controller.h"
#include "windows/layout_store.h"
#include "windows/snap_engine.h"
#include "windows/window_pin_controller.h"

namespace tallowmere {

using namespace platform;

namespace {

// A switch that is on unless it is stored as a boolean false: any other
// stored type (a string, say) leaves it on.
bool switchDefaultingOn(std::string_view key) {
    auto stored = UserDefaults::standard().object(key);
    const auto flag = stored ? stored->asBoolean() : std::nullopt;
    return flag.value_or(true);
}

}  // namespace

// --- Construction ---------------------------------------------------------------

std::shared_ptr<AppDelegate> AppDelegate::make() { return std::make_shared<AppDelegate>(Private{}); }

AppDelegate::ConfigurationMirrorActivated AppDelegate::activateConfigurationMirror() {
    PersistentConfiguration::shared().activate();
    return {};
}

AppDelegate::AppDelegate(Private)
    : tomatoReminderPanel_(std::make_shared<TomatoFullscreenReminder>()),
      shutdownCountdownPanel_(std::make_shared<ShutdownCountdownPanel>()),
      snapEngine_(std::make_shared<SnapEngine>()),
      layoutStore_(std::make_shared<LayoutStore>()),
      quickLaunchStore_(std::make_shared<QuickLaunchStore>()),
      networkTrafficStatusView_(NetworkTrafficStatusView::make()),
      windowPinController_(std::make_shared<WindowPinController>()),
      networkTrafficEnabled_(UserDefaults::standard().boolean("networkTrafficEnabled")),
      calendarEnabled_(switchDefaultingOn("calendarEnabled")),
      mediaControlsEnabled_(UserDefaults::standard().boolean("mediaControlsEnabled")),
      proxyTrafficEnabled_(switchDefaultingOn("proxyTrafficEnabled")) {}

AppDelegate::~AppDelegate() {
    if (!AppContext::hasCurrent()) return;
    AppContext::current().notificationCenter().removeObserver(statusIconObserver_);
    for (const auto& observer : timeChangeObservers_) AppContext::current().notificationCenter().removeObserver(observer);
    if (auto* desktop = AppContext::current().sharedIfMade<Desktop>()) {
        desktop->workspace().notificationCenter().removeObserver(activationObserver_);
    }
}

const std::shared_ptr<InputController>& AppDelegate::inputController() {
    if (!inputController_) {
        inputController_ =
            InputController::make(snapEngine_, quickLaunchStore_, std::make_shared<SelvaneSelectionBar>(ApplicationIcon::image()));
    }
    return inputController_;
}

// --- Start-up -----------------------------------------------------------------------

void AppDelegate::applicationDidFinishLaunching() {
    auto& defaults = UserDefaults::standard();
    auto& application = Application::shared();
    auto& desktop = DesktopLink::desktop();
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();

    DefaultInputSourceController::shared().start();

    scheduledShutdownDate_.reset();
    defaults.removeObject(scheduledShutdownDateKey);

    application.setActivationPolicy(ActivationPolicy::accessory);
    // What the system shows for the program: its Dock tile, its panels.
    application.setApplicationIconImage(ApplicationIcon::image());
    AppearancePreferences::applyTheme();
    LaunchAtLoginManager::synchronizePathIfEnabled();

    activationObserver_ = desktop.workspace().notificationCenter().addObserver(
        Workspace::didActivateApplicationNotification, nullptr, [weakSelf](const Notification& notification) {
            if (auto self = weakSelf.lock()) self->applicationActivated(notification);
        });
    if (auto frontmost = desktop.workspace().frontmostApplication();
        frontmost && frontmost->processIdentifier() != desktop.currentProcessIdentifier()) {
        lastExternalPID_ = frontmost->processIdentifier();
    }

    mainStatusMenu_ = Menu::make();
    mainStatusMenu_->setDelegate(weakSelf);
    makeStatusItems();
    MenuBarWebController::shared().installStatusItems();

    networkTrafficStatusView_->onMediaAction = [weakSelf](MediaControlAction action) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto& media = MediaControlController::shared();
        if (action == MediaControlAction::openPlayer && !media.hasCurrentPlayer()) {
            self->showMusicApplicationMenu();
        } else {
            media.perform(action);
        }
    };
    MediaControlController::shared().onStateChanged = [weakSelf](bool isPlaying, std::optional<Image> playerIcon) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto& view = *self->networkTrafficStatusView_;
        view.mediaIsPlaying = isPlaying;
        view.mediaPlayerIcon = std::move(playerIcon);
        view.setNeedsDisplay();
    };
    MediaControlController::shared().setMonitoringEnabled(mediaControlsEnabled_);

    refreshStatusBarIcon();
    restoreDisplayAwakeActivity();

    statusIconObserver_ = AppContext::current().notificationCenter().addObserver(
        std::string(StatusBarIconPreference::didChangeNotification), nullptr, [weakSelf](const Notification&) {
            if (auto self = weakSelf.lock()) self->refreshStatusBarIcon();
        });
    // The status bar's texts wait for their next change; a new zone or a
    // clock set moves that moment.
    SystemTimeChanges::shared();
    for (const char* name : {SystemTimeChanges::timeZoneDidChangeNotification,
                             SystemTimeChanges::clockDidChangeNotification}) {
        timeChangeObservers_.push_back(AppContext::current().notificationCenter().addObserver(
            name, nullptr, [weakSelf](const Notification&) {
                if (auto self = weakSelf.lock()) self->updateStatusBarActivityDisplay();
            }));
    }

    handInputControllerCallbacks();
    // The mouse and trackpad features run from the start, before the main
    // window (which hands the switches over again whenever it refreshes)
    // is ever opened.
    InputFeatureSwitches::apply(*inputController(), desktop.accessibility().isProcessTrusted());

    AppContext::current().mainQueue().async([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->runFinderLaunchCheck();
        if (self->onStartUpEnded) self->onStartUpEnded();
    });
    // The status menu is built again whenever it opens. Its first build, which also starts what its
    // rows read (the lock screen's settings, the hosts library) and the countdown day's reminder,
    // waits for the turn after the start-up sequence: neither the menu bar nor the main window waits
    // for it.
    AppContext::current().mainQueue().async([weakSelf] {
        if (auto self = weakSelf.lock()) self->rebuildStatusMenu();
    });
}

void AppDelegate::handInputControllerCallbacks() {
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    auto openSettings = [weakSelf] {
        if (auto self = weakSelf.lock()) self->showMainWindow();
    };
    // The add requests come from the quick-launch panel while another
    // application is in front: the program comes forward for the dialog.
    auto addApplication = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        Application::shared().activate(true);
        auto sender = Button::make();
        self->ensureMainWindowController()->addQuickApplication(*sender);
    };
    auto addWebsite = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        Application::shared().activate(true);
        self->ensureMainWindowController()->addQuickWebsite();
    };
    auto addInformation = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        Application::shared().activate(true);
        self->ensureMainWindowController()->addQuickInformation();
    };

    auto& controller = *inputController();
    controller.onRequestOpenSettings = openSettings;
    controller.onRequestAddQuickApplication = addApplication;
    controller.onRequestAddQuickWebsite = addWebsite;
    controller.onRequestAddQuickInformation = addInformation;
    auto& panel = controller.quickLaunchPanel();
    panel.onOpenSettings = openSettings;
    panel.onAddApplication = addApplication;
    panel.onAddWebsite = addWebsite;
    panel.onAddInformation = addInformation;
}

// --- Events from the system ----------------------------------------------------------

void AppDelegate::applicationOpenURLs(const std::vector<std::string>& urls) {
    std::vector<Url> requests;
    for (const auto& text : urls) {
        // Text that is no URL at all cannot be a request.
        if (auto url = Url::parse(text)) requests.push_back(std::move(*url));
    }
    FinderExtensionBridge::shared().handle(requests);
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
    // Opening a URL with the running program brings a reopen along; the
    // request must not open the main window.
    if (Application::shared().currentAppleEventID() == AppleEventID::getURL) return false;
    showMainWindow();
    return true;
}

void AppDelegate::applicationDidBecomeActive() {
    if (mainWindowController_) mainWindowController_->refreshRuntimeState();
}

void AppDelegate::applicationActivated(const Notification& notification) {
    const auto* running = notification.info<std::shared_ptr<RunningApplication>>(Workspace::applicationKey);
    if (!running || !*running) return;
    const pid_t pid = (*running)->processIdentifier();
    if (pid != DesktopLink::desktop().currentProcessIdentifier()) lastExternalPID_ = pid;
}

// --- Stop ----------------------------------------------------------------------------------

platform::TerminateReply AppDelegate::applicationShouldTerminate() {
    auto* hosts = AppContext::current().sharedIfMade<HostsEditorController>();
    return hosts && !hosts->mayQuitNow() ? platform::TerminateReply::cancel : platform::TerminateReply::now;
}

void AppDelegate::applicationWillTerminate() {
    // What the person typed in the hosts editor and did not save is kept first.
    if (auto* hosts = AppContext::current().sharedIfMade<HostsEditorController>()) hosts->keepUnsavedEditsAtQuit();
    // The quick-launch edits still waiting for their write hand the mirror
    // their list first. The mirror's last write comes next, while the
    // keep-display-awake keys are still live, and nothing after it reaches
    // the file: a period that was running resumes at the next start.
    if (quickLaunchStore_) quickLaunchStore_->writePendingEdits();
    PersistentConfiguration::shared().finalize();
    cancelDisplayAwakeActivity();
    if (statusBarCountdownTimer_) statusBarCountdownTimer_->invalidate();
    statusBarCountdownTimer_.reset();
    if (scheduledShutdownTimer_) scheduledShutdownTimer_->invalidate();
    scheduledShutdownTimer_.reset();
    scheduledShutdownDate_.reset();
    UserDefaults::standard().removeObject(scheduledShutdownDateKey);
}

}  // namespace tallowmere
