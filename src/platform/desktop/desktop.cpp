#include "platform/desktop/desktop.h"

#include <unistd.h>

#include "platform/base/url.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/audio_hardware.h"
#include "platform/desktop/browser_scripting.h"
#include "platform/desktop/calendar_database.h"
#include "platform/desktop/display_hardware.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/hot_key_service.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/keyboard_input_sources.h"
#include "platform/desktop/network_proxy_settings.h"
#include "platform/desktop/now_playing_service.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/power_management.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/screen_capture_command.h"
#include "platform/desktop/sharing_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/sound_output.h"
#include "platform/desktop/status_area.h"
#include "platform/desktop/system_settings.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/system_settings_commands.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/notification_center.h"
#include "platform/system/apple_script_command.h"
#include "platform/system/command_table.h"
#include "platform/system/paths.h"

namespace tallowmere::platform {

namespace {

// The element that stands for the whole system: it answers with the
// frontmost application and that application's focused element.
class SystemWideElement final : public SimulatedElement {
  public:
    // Holds the desktop weakly because the desktop owns this element through `systemWide_`; a
    // strong pointer back would form a cycle, and neither would ever be freed.
    explicit SystemWideElement(std::weak_ptr<Desktop> desktop)
        : SimulatedElement(ElementSpec{.role = AXRole::systemWide}), desktop_(std::move(desktop)) {}

    // The focus attributes are checked in order: no frontmost application gives noValue, one
    // without Accessibility gives notImplemented, an unresponsive one gives cannotComplete, and a
    // focused-element query with nothing focused gives noValue. The role answers even after the
    // desktop is gone.
    Result<AXValue> readAttribute(std::string_view name) const override {
        // An expired desktop leaves `front` null, so both focus attributes then answer noValue.
        auto desktop = desktop_.lock();
        auto front = desktop ? desktop->frontmostApplication() : nullptr;
        if (name == AXAttribute::focusedApplication || name == AXAttribute::focusedUIElement) {
            if (!front) return axFailure(AXError::noValue);
            // The question goes on to the frontmost application, which has to answer.
            if (!front->isAccessibilityEnabled()) return axFailure(AXError::notImplemented);
            if (!front->isResponsive()) return axFailure(AXError::cannotComplete);
            if (name == AXAttribute::focusedApplication) return AXValue(AXElement(front));
            auto focused = front->focusedElement();
            if (!focused) return axFailure(AXError::noValue);
            return AXValue(AXElement(focused));
        }
        if (name == AXAttribute::role) return AXValue(AXRole::systemWide);
        return axFailure(AXError::attributeUnsupported);
    }
    std::vector<std::string> attributeNames() const override {
        return {AXAttribute::role, AXAttribute::focusedApplication, AXAttribute::focusedUIElement};
    }
    // Every attribute of this element is read-only, matching `isAttributeSettable` below.
    Result<void> writeAttribute(std::string_view, const AXValue&) override {
        return axFailure(AXError::attributeUnsupported);
    }
    bool isAttributeSettable(std::string_view) const override { return false; }

  private:
    std::weak_ptr<Desktop> desktop_;
};

}  // namespace

Desktop& Desktop::shared() {
    return AppContext::current().shared<Desktop>();
}

// `start` runs only after `make_shared` because `weak_from_this()` is empty inside the
// constructor. Calling `start` on a desktop not owned by a `shared_ptr` would hand every handler
// an already-expired pointer.
std::shared_ptr<Desktop> Desktop::makeShared() {
    auto desktop = std::make_shared<Desktop>(AppContext::current());
    desktop->start();
    return desktop;
}

// Members are built in their declaration order in the header, not in this list's order. For
// example, `notifications_` and `screens_` come before the services that take
// `notifications_.get()` or `*screens_`. The screen arrangement and status area post on the
// context's notification centre, not the desktop's own.
Desktop::Desktop(AppContext& context)
    : context_(context),
      notifications_(std::make_unique<NotificationCenter>()),
      screens_(std::make_unique<ScreenArrangement>(context.notificationCenter())),
      windowServer_(std::make_unique<WindowServer>(*this)),
      workspace_(std::make_unique<Workspace>(*this)),
      pasteboard_(std::make_unique<Pasteboard>(notifications_.get())),
      input_(std::make_unique<InputState>(context.clock())),
      trust_(std::make_unique<AccessibilityTrust>()),
      power_(std::make_unique<PowerManagement>(notifications_.get())),
      finder_(std::make_unique<FinderModel>(Paths::desktop())),
      finderSync_(std::make_unique<FinderSyncController>()),
      sharing_(std::make_unique<SharingServices>()),
      sounds_(std::make_unique<SoundOutput>()),
      calendars_(std::make_unique<CalendarDatabase>()),
      systemSettings_(std::make_unique<SystemSettings>()),
      proxySettings_(std::make_unique<NetworkProxySettings>()),
      displayHardware_(std::make_unique<DisplayHardware>(*screens_)),
      statusArea_(std::make_unique<StatusArea>(*screens_, context.notificationCenter())),
      dock_(std::make_unique<Dock>(*this)),
      nowPlaying_(std::make_unique<NowPlayingService>(*this)),
      audio_(std::make_unique<AudioHardware>()),
      inputSources_(std::make_unique<KeyboardInputSources>()),
      hotKeys_(std::make_unique<HotKeyService>()),
      screenCapture_(std::make_unique<ScreenCaptureCommand>(*this)) {
    // These callbacks capture `this` and live inside `screens_`, which the desktop owns, so they
    // never outlive it. On a display change, the window server gets the previous arrangement to
    // move windows back onto screens.
    screens_->keyWindowFrame = [this] { return keyWindowFrame(); };
    screens_->displaysDidChange = [this](const std::vector<ScreenPlace>& before) {
        windowServer_->keepWindowsOnScreens(before);
    };
}

Desktop::~Desktop() = default;

void Desktop::start() {
    systemWide_ = std::make_shared<SystemWideElement>(weak_from_this());
    // Page scripts come from the program's reading thread; the walk of the
    // page is the main thread's.
    AppleScriptHandlers::shared().add(
        "browser page scripts", [weak = weak_from_this(), &mainQueue = context_.mainQueue()](const std::string& source,
                                                                                            CommandCall& call) {
            // The handler keeps only a weak pointer, leaving `runFromAnyThread` to find out on the
            // main thread whether the desktop still exists.
            return BrowserScripts::runFromAnyThread(mainQueue, weak, source, call);
        });
    AppleScriptHandlers::shared().addEvaluator("Finder", [weak = weak_from_this()](const std::string& source) {
        auto desktop = weak.lock();
        // A desktop that is gone answers nothing, the same as a Finder script the model does not
        // know.
        return desktop ? desktop->finder().answer(source) : std::nullopt;
    });
    // The setting tools act on this desktop's settings, from any thread;
    // one that outlives the desktop fails as a tool that cannot start.
    auto& commands = CommandTable::shared();
    // 127 is the shell's status for a command that could not be run.
    commands.installStandIn("/usr/bin/pmset", [weak = weak_from_this()](CommandCall& call) {
        auto desktop = weak.lock();
        return desktop ? SystemSettingsCommands::pmset(call, desktop->systemSettings()) : 127;
    });
    commands.installStandIn("/usr/bin/defaults", [weak = weak_from_this()](CommandCall& call) {
        auto desktop = weak.lock();
        return desktop ? SystemSettingsCommands::defaults(call, desktop->systemSettings()) : 127;
    });
    commands.installStandIn("/usr/sbin/sysadminctl", [weak = weak_from_this()](CommandCall& call) {
        auto desktop = weak.lock();
        return desktop ? SystemSettingsCommands::sysadminctl(call, desktop->systemSettings()) : 127;
    });
    commands.installStandIn(ScreenCaptureCommand::path, [weak = weak_from_this()](CommandCall& call) {
        auto desktop = weak.lock();
        return desktop ? desktop->screenCapture().run(call) : 127;
    });
    // The program registers as not running, then starts with its real process identifier from
    // `getpid()`. It is the first entry of `applications_` and becomes frontmost before any other
    // application can exist.
    ApplicationSpec own;
    own.bundleIdentifier = context_.bundleIdentifier();
    own.name = "Tallowmere Sparkwell";
    own.running = false;
    current_ = std::make_shared<SimulatedApplication>(weak_from_this(), own, true);
    applications_.push_back(current_);
    current_->startRunning(getpid());
    frontmost_ = current_;
    // Nobody can observe a desktop that is still being made.
    screens_->postsChanges_ = false;
    (void)screens_->addScreen(ScreenSpec{});
    screens_->postsChanges_ = true;
    SystemSettingsApplication::install(*this);
}

std::shared_ptr<SimulatedElement> Desktop::elementAt(AXPoint point) const {
    // Window hits are looked up in screen coordinates but descended in Accessibility space. The
    // window itself stands in when no child contains the point.
    if (auto window = windowServer_->windowAt(screens_->toScreen(point))) {
        auto hit = window->deepestElementAt(point);
        return hit ? hit : window;
    }
    auto primary = screens_->primaryScreen();
    auto front = frontmostApplication();
    if (!primary || !front) return nullptr;
    // The menu bar is the strip at the top of the primary screen, spanning its width and
    // `menuBarHeight` tall. A point outside every window and below that strip hits nothing.
    const AXRect bar = {primary->frame().minX(), 0, primary->frame().width(),
                        ScreenArrangement::menuBarHeight};
    if (!bar.contains(point)) return nullptr;
    auto menuBar = front->menuBar(bar);
    auto hit = menuBar->deepestElementAt(point);
    return hit ? hit : menuBar;
}

void Desktop::windowDidChange(const SimulatedWindow& window, const char* notification) {
    // The program's own windows and the current process's are skipped; the UI layer reports those.
    if (window.isOwnWindow()) return;
    auto app = window.application();
    if (!app || app->isCurrentProcess()) return;
    // Finder's model is updated before posting, so observers of the notification already see the
    // new front folder.
    if (app->bundleIdentifier() == finderBundleIdentifier) updateFinderFrontWindow(*app);
    // `shared_from_this` requires the window to be owned by a `shared_ptr`. The casts give
    // observers a mutable `SimulatedWindow` handle under `windowKey`.
    auto handle = std::const_pointer_cast<SimulatedWindow>(
        std::static_pointer_cast<const SimulatedWindow>(window.shared_from_this()));
    notifications_->post(notification, this, {{windowKey, handle}});
}

// Finder's front window is the first of its windows on screen, and what it
// shows is the folder of its document.
void Desktop::updateFinderFrontWindow(const SimulatedApplication& finder) {
    std::optional<std::filesystem::path> target;
    // Only the first visible, unminimized window with a document counts, because of the
    // unconditional `break`. If its document is a file or an unparsable URL, the target becomes
    // none rather than a later window's folder.
    for (const auto& window : finder.windows()) {
        if (!window->isOrderedIn() || window->isMinimized() || !window->document()) continue;
        const std::string& document = *window->document();
        std::optional<std::string> path;
        if (document.starts_with("/")) {
            path = document;
        } else if (auto url = Url::parse(document)) {
            path = url->fileSystemPath();
        }
        // The `error_code` overload makes a missing or unreadable path count as "not a folder"
        // instead of throwing.
        std::error_code error;
        if (path && std::filesystem::is_directory(*path, error)) target = std::filesystem::path(*path);
        break;
    }
    finder_->setFrontWindowTarget(std::move(target));
}

// When the program is frontmost, or nothing is, the key window comes from the window server's key
// number; otherwise it is the frontmost application's focused window. A missing or off-screen
// window gives none.
std::optional<ScreenRect> Desktop::keyWindowFrame() const {
    auto front = frontmostApplication();
    std::shared_ptr<SimulatedWindow> key;
    if (!front || front->isCurrentProcess()) {
        key = windowServer_->window(windowServer_->keyWindowNumber());
    } else {
        key = front->focusedWindow();
    }
    if (!key || !key->isOnScreen()) return std::nullopt;
    return key->screenFrame();
}

}  // namespace tallowmere::platform
