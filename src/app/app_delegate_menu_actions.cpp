// The status menu's own actions: workspace saving, Finder's path, blank
// documents, the AI and music sites, the menu-bar switches and the pin.
#include "app/about_presenter.h"
#include "app/app_delegate.h"
#include "finder/finder_destination_resolver.h"
#include "hosts/hosts_editor_controller.h"
#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/main_window_controller.h"
#include "menubar/media_control_controller.h"
#include "platform/base/url.h"
#include "platform/base/uuid.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_item.h"
#include "quicklaunch/new_file_type.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/launch_at_login_manager.h"
#include "shell/status_menu_links.h"
#include "time/calendar_panel_controller.h"
#include "time/countdown_day_controller.h"
#include "windows/accessibility.h"
#include "windows/layout_store.h"
#include "windows/window_pin_controller.h"

namespace tallowmere {

using namespace platform;

namespace {

// Compared against each running application's bundle identifier to find Finder.
constexpr std::string_view finderBundleIdentifier = "com.apple.finder";
// Finder needs a moment to come forward before it takes the chord, then a
// moment per try to put the path on the pasteboard.
constexpr double finderActivationDelay = 0.22;
// 20 checks, 0.05 seconds apart, give Finder about one second after the chord, counted from the
// end of the 0.22-second activation wait.
constexpr double pasteboardPollInterval = 0.05;
constexpr int pasteboardPollCount = 20;
// The C key with Command and Option: Finder's copy-as-pathname chord.
constexpr std::uint16_t copyPathKeyCode = 8;

// Searches in order: the last external application, the frontmost one, then every running
// application. The first one whose bundle identifier is Finder's wins. A lookup that finds no
// process is skipped, and nullptr comes back when Finder is not running.
std::shared_ptr<RunningApplication> findFinder(std::optional<pid_t> lastExternalPID) {
    auto& workspace = DesktopLink::desktop().workspace();
    std::vector<std::shared_ptr<RunningApplication>> candidates;
    if (lastExternalPID) candidates.push_back(workspace.runningApplication(*lastExternalPID));
    if (auto frontmost = workspace.frontmostApplication()) candidates.push_back(frontmost);
    for (const auto& candidate : candidates) {
        if (candidate && candidate->bundleIdentifier() == finderBundleIdentifier) return candidate;
    }
    for (const auto& running : workspace.runningApplications()) {
        if (running->bundleIdentifier() == finderBundleIdentifier) return running;
    }
    return nullptr;
}

// Keeps only the service addresses that parse as URLs, in the order of aiNavigationServices.
std::vector<std::string> statusMenuAIURLs() {
    std::vector<std::string> urls;
    for (const auto& service : aiNavigationServices) {
        if (Url::parse(service.address)) urls.emplace_back(service.address);
    }
    return urls;
}

// Writes the switch to the standard defaults under key and shows the same value as the sender's
// check mark.
void storeSwitch(std::string_view key, bool on, MenuItem& sender) {
    UserDefaults::standard().set(key, PropertyValue(on));
    sender.setState(on ? MenuItemState::on : MenuItemState::off);
}

}  // namespace

// The program is activated first so the modal alert appears in front. runModal returns only once
// the single button is pressed.
void AppDelegate::showAlert(const std::string& message, const std::string& informativeText) {
    Application::shared().activate(true);
    auto alert = Alert::make();
    alert->messageText = message;
    alert->informativeText = informativeText;
    alert->addButton(L("好"));
    alert->runModal();
}

void AppDelegate::saveWorkspaceFromMenu() {
    // Before the main window has been made there is no controller, and the menu item does nothing.
    if (!mainWindowController_) return;
    Application::shared().activate(true);
    mainWindowController_->saveLayout();
}

// Asks Finder to copy the selection's path by posting its chord, then watches the pasteboard.
// Posting key events needs Accessibility trust. For that reason, trust is checked before anything
// else, and an untrusted process only gets the permission prompt.
void AppDelegate::copyPathFromMenu() {
    auto& desktop = DesktopLink::desktop();
    auto finder = findFinder(lastExternalPID_);
    if (!desktop.accessibility().isProcessTrusted()) {
        presentAccessibilityPermissionPrompt();
        return;
    }
    const std::string notFound = L("未找到当前文件或文件夹");
    if (!finder) {
        showAlert(notFound, L("请先在桌面或 Finder 中选中文件、文件夹，或打开一个文件夹窗口。"));
        return;
    }
    // Read before Finder is activated, so any later change count means the pasteboard was written
    // afterwards.
    const int changeCount = desktop.pasteboard().changeCount();
    finder->activate();
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    auto& queue = AppContext::current().mainQueue();
    // Waited for on the main queue rather than by blocking it, so the
    // program keeps drawing while Finder works.
    queue.asyncAfter(finderActivationDelay, [weakSelf, finder, changeCount, notFound] {
        auto self = weakSelf.lock();
        // If the delegate is gone by the time the delay ends, the request is dropped silently.
        if (!self) return;
        auto& desktop = DesktopLink::desktop();
        // The chord goes to whatever is frontmost: unless Finder really came
        // forward, it would land in another application.
        auto frontmost = desktop.workspace().frontmostApplication();
        if (finder->isTerminated() || !frontmost || frontmost->processIdentifier() != finder->processIdentifier()) {
            self->showAlert(notFound, L("请先在桌面或 Finder 中选中文件、文件夹，或打开一个文件夹窗口。"));
            return;
        }
        const ModifierFlags flags{ModifierFlags::command | ModifierFlags::option};
        // Key down, then key up, with Command and Option held, to the frontmost application.
        desktop.post(Event::key(EventType::keyDown, copyPathKeyCode, "c", flags));
        desktop.post(Event::key(EventType::keyUp, copyPathKeyCode, "c", flags));
        // The poll function is stored in a shared_ptr and refers to itself only weakly, so it
        // holds no cycle. Each scheduled retry holds it strongly until that retry runs, and
        // nothing keeps it once the chain stops.
        auto poll = std::make_shared<std::function<void(int)>>();
        *poll = [weakSelf, changeCount, notFound, weakPoll = std::weak_ptr(poll)](int attempt) {
            auto self = weakSelf.lock();
            auto again = weakPoll.lock();
            if (!self || !again) return;
            auto& pasteboard = DesktopLink::desktop().pasteboard();
            const auto text = pasteboard.string();
            // Success means a changed count and non-empty text. The chain then ends quietly,
            // leaving the path on the pasteboard.
            if (pasteboard.changeCount() != changeCount && text && !text->empty()) return;
            // Attempts count from 0. Attempt 19 is the last check, and it shows the alert if the
            // pasteboard is still unchanged.
            if (attempt + 1 >= pasteboardPollCount) {
                self->showAlert(notFound, L("请先在桌面或 Finder 中选中文件或文件夹，再点击复制文件或文件夹路径。"));
                return;
            }
            AppContext::current().mainQueue().asyncAfter(pasteboardPollInterval,
                                                         [again, attempt] { (*again)(attempt + 1); });
        };
        AppContext::current().mainQueue().asyncAfter(pasteboardPollInterval, [poll] { (*poll)(0); });
    });
}

// The item's represented object names a file type by its raw value. A missing or unknown value
// does nothing. The destination folder arrives asynchronously, and an empty folder or a gone
// delegate also does nothing. A blank file based on the name "new" is created and then revealed in
// Finder. If creation fails, the error message is shown instead.
void AppDelegate::createDesktopFileFromMenu(const MenuItem& sender) {
    const auto* raw = sender.representedObjectAs<std::string>();
    const auto type = raw ? newFileTypeFromRawValue(*raw) : std::nullopt;
    if (!type) return;
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    FinderDestinationResolver::shared().resolve([weakSelf, type = *type](std::optional<std::filesystem::path> folder) {
        auto self = weakSelf.lock();
        if (!self || !folder) return;
        auto created = QuickLaunchStore::createBlankDesktopFile("new", rawValue(type), *folder);
        if (!created) {
            self->showErrorAlert(created.error().message);
            return;
        }
        DesktopLink::desktop().workspace().activateFileViewerSelecting({created->string()});
    });
}

// The tag indexes the parsed address list. A negative or too-large tag is ignored.
void AppDelegate::openAINavigationFromMenu(const MenuItem& sender) {
    const auto urls = statusMenuAIURLs();
    const int tag = sender.tag();
    if (tag < 0 || static_cast<std::size_t>(tag) >= urls.size()) return;
    DesktopLink::desktop().workspace().openURL(urls[static_cast<std::size_t>(tag)]);
}

// Opens every address that parsed, one after another.
void AppDelegate::openAllAINavigationFromMenu() {
    for (const auto& url : statusMenuAIURLs()) DesktopLink::desktop().workspace().openURL(url);
}

// The tag indexes workScenePlaylistAddresses. An out-of-range tag or an address that does not
// parse is ignored.
void AppDelegate::openWorkSceneMusicFromMenu(const MenuItem& sender) {
    const int tag = sender.tag();
    if (tag < 0 || static_cast<std::size_t>(tag) >= workScenePlaylistAddresses.size()) return;
    const std::string address(workScenePlaylistAddresses[static_cast<std::size_t>(tag)]);
    if (!Url::parse(address)) return;
    DesktopLink::desktop().workspace().openURL(address);
}

// The represented object is the file URL string set by showMusicApplicationMenu. Anything missing,
// unparseable or not a file URL is ignored.
void AppDelegate::openMusicApplicationFromMenu(const MenuItem& sender) {
    const auto* location = sender.representedObjectAs<std::string>();
    if (!location) return;
    const auto url = Url::parse(*location);
    if (!url || !url->isFileUrl()) return;
    DesktopLink::desktop().workspace().openApplication(url->path(), OpenConfiguration{.activates = true}, {});
}

// The flag flips and is saved. Turning it off also hides an open calendar panel before the status
// bar is updated.
void AppDelegate::toggleCalendarDisplayFromMenu(MenuItem& sender) {
    calendarEnabled_ = !calendarEnabled_;
    storeSwitch("calendarEnabled", calendarEnabled_, sender);
    if (!calendarEnabled_) CalendarPanelController::shared().hideCalendar();
    updateStatusBarActivityDisplay();
}

void AppDelegate::toggleMediaControlsFromMenu(MenuItem& sender) {
    mediaControlsEnabled_ = !mediaControlsEnabled_;
    storeSwitch("mediaControlsEnabled", mediaControlsEnabled_, sender);
    // Media monitoring follows the switch, in both directions.
    MediaControlController::shared().setMonitoringEnabled(mediaControlsEnabled_);
    updateStatusBarActivityDisplay();
}

void AppDelegate::toggleNetworkTrafficFromMenu(MenuItem& sender) {
    // After the switch is saved, the proxy item is refreshed, the traffic rates are reset, and the
    // status bar is updated, in that order.
    networkTrafficEnabled_ = !networkTrafficEnabled_;
    storeSwitch("networkTrafficEnabled", networkTrafficEnabled_, sender);
    // The proxy switch only means something while traffic is shown.
    if (auto proxy = proxyTrafficMenuItem_.lock()) refreshProxyTrafficMenuItem(*proxy);
    resetNetworkTrafficRates();
    updateStatusBarActivityDisplay();
}

void AppDelegate::toggleProxyTrafficFromMenu(MenuItem& sender) {
    proxyTrafficEnabled_ = !proxyTrafficEnabled_;
    // Saved directly rather than through storeSwitch, because refreshProxyTrafficMenuItem sets the
    // item's state along with its title and enabled flag.
    UserDefaults::standard().set("proxyTrafficEnabled", PropertyValue(proxyTrafficEnabled_));
    refreshProxyTrafficMenuItem(sender);
    networkTraffic_.clearVPN();
    updateStatusBarActivityDisplay();
}

void AppDelegate::togglePinnedWindowFromMenu() {
    // When the toggle succeeds, the menu is rebuilt so the pin item's title and mark follow the
    // new state. Every error ends in an alert. The accessibility error first runs the trust check
    // with its argument set to true.
    auto toggled = windowPinController_->toggle(lastExternalPID_);
    const auto* error = std::get_if<WindowPinError>(&toggled);
    if (!error) {
        rebuildStatusMenu();
        return;
    }
    if (*error == WindowPinError::accessibilityRequired) {
        DesktopLink::desktop().accessibility().isProcessTrusted(true);
    }
    showAlert(ProductIdentity::localizedBrand("无法钉住窗口", "Unable to Pin Window"), localizedDescription(*error));
}

// --- The shell's status-menu actions ------------------------------------------------------

void AppDelegate::showAboutFromMenu() { AboutPresenter::show(); }

// The represented object is a saved layout's UUID string, and an invalid one does nothing. A
// successful restore shows nothing.
void AppDelegate::restoreWorkspaceFromMenu(const MenuItem& sender) {
    const auto* text = sender.representedObjectAs<std::string>();
    const auto id = text ? Uuid::fromString(*text) : std::nullopt;
    if (!id) return;
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    layoutStore_->restore(*id, [weakSelf](Result<int> restored) {
        if (restored) return;
        // Shown on the next turn: the menu that asked has closed by then.
        AppContext::current().mainQueue().async([weakSelf, message = restored.error().message] {
            if (auto self = weakSelf.lock()) self->showErrorAlert(message);
        });
    });
}

void AppDelegate::toggleLaunchAtLoginFromMenu() {
    // Sets launch at login to the opposite of its current value. A failure is reported in an
    // alert. On success, a main window controller that already exists refreshes its runtime state.
    auto switched = LaunchAtLoginManager::setEnabled(!LaunchAtLoginManager::isEnabled());
    if (!switched) {
        showErrorAlert(switched.error().message);
        return;
    }
    if (mainWindowController_) mainWindowController_->refreshRuntimeState();
}

void AppDelegate::showCountdownFromMenu() {
    // Activated first, so the editor comes up in front of other applications.
    Application::shared().activate(true);
    CountdownDayController::shared().presentEditor();
}

void AppDelegate::showHostsEditorFromMenu() { HostsEditorController::shared().show(); }

void AppDelegate::quit() { Application::shared().terminate(); }

void AppDelegate::showErrorAlert(const std::string& message) {
    // An accessory program has no Dock icon to come forward by.
    Application::shared().activate(true);
    auto alert = Alert::make();
    alert->messageText = message;
    alert->addButton(L("好"));
    alert->runModal();
}

}  // namespace tallowmere
