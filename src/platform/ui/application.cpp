/*
 * Connects the program to the simulated desktop and keeps its launch state, activation, hiding,
 * appearance, windows and modal sessions. The constructor hooks callbacks into the desktop:
 * administrator, calendar and screen-area prompts, the AirDrop sheet, URL-open and reopen. It also
 * observes the workspace's activation notifications, and the destructor unhooks all of these while
 * the desktop still exists. The state moves from notLaunched to launching, running and terminated;
 * URLs arriving before running are queued and delivered right after did-finish-launching. Windows
 * are held weakly and dead ones are skipped on each read; a key history lets an earlier window
 * take the keys back. Modal sessions form a stack indexed by depth, and each raises its window's
 * level and restores it when the session ends.
 */
#include "platform/ui/application.h"

#include <algorithm>

#include "platform/desktop/calendar_database.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen_capture_command.h"
#include "platform/desktop/sharing_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/administrator_prompt.h"
#include "platform/ui/administrator_alert.h"
#include "platform/ui/air_drop_sheet.h"
#include "platform/ui/calendar_access_alert.h"
#include "platform/ui/character_palette.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_item.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// Text for the trace line written by setActivationPolicy; the return after the switch covers a
// value outside the three enumerators.
std::string rawValue(ActivationPolicy policy) {
    switch (policy) {
        case ActivationPolicy::regular: return "regular";
        case ActivationPolicy::accessory: return "accessory";
        case ActivationPolicy::prohibited: return "prohibited";
    }
    return "regular";
}

// Sets the current Apple event for the scope of its handling.
class ScopedAppleEvent {
public:
    // Keeps the slot's earlier value so nested scopes unwind in reverse: inside
    // receiveURLOpenEvent's scope, deliverURLs sets 'GURL' again and restores 'GURL' when it ends,
    // and the outer scope then restores whatever was current before.
    ScopedAppleEvent(std::optional<std::uint32_t>& slot, std::uint32_t id) : slot_(slot), previous_(slot) {
        slot_ = id;
    }
    ~ScopedAppleEvent() { slot_ = previous_; }
    ScopedAppleEvent(const ScopedAppleEvent&) = delete;
    ScopedAppleEvent& operator=(const ScopedAppleEvent&) = delete;

private:
    // A reference, so the guard must not outlive the optional it writes to.
    std::optional<std::uint32_t>& slot_;
    std::optional<std::uint32_t> previous_;
};

// True only when the notification carries a non-null RunningApplication whose process id is the
// desktop's current one; notifications about other programs, or without the key, leave activation
// unchanged.
bool isCurrentProcess(const Notification& notification) {
    const auto* app = notification.info<std::shared_ptr<RunningApplication>>(Workspace::applicationKey);
    if (!app || !*app) return false;
    return (*app)->processIdentifier() == DesktopLink::desktop().currentProcessIdentifier();
}

}  // namespace

Application::Application() {
    // Commands that need administrator rights ask the person at this desktop.
    AdministratorPrompt::shared().setAsk(askForAdministratorPassword);
    auto& desktop = DesktopLink::desktop();
    // Held weakly so the destructor unhooks only from a desktop that still exists.
    desktop_ = desktop.weak_from_this();
    // So does a request for the calendars.
    desktop.calendars().ask = askForCalendarAccess;
    // And the area of an interactive screen capture.
    desktop.screenCapture().chooseArea = [] { return Application::shared().askForScreenArea(); };
    // Items handed to AirDrop show the system's sheet.
    desktop.sharingServices().showSheet = [](const SharingServices::Performed& performed) {
        AirDropSheet::shared().show(performed.items);
    };
    auto& notifications = desktop.workspace().notificationCenter();
    // The desktop decides who is frontmost (a click on another application's
    // window activates it); the program follows what it posts.
    activationObserver_ = notifications.addObserver(Workspace::didActivateApplicationNotification, nullptr,
                                                    [this](const Notification& notification) {
                                                        if (isCurrentProcess(notification)) becameActive();
                                                    });
    deactivationObserver_ = notifications.addObserver(Workspace::didDeactivateApplicationNotification, nullptr,
                                                      [this](const Notification& notification) {
                                                          if (isCurrentProcess(notification)) resignedActive();
                                                      });
    // URLs the workspace opens with the program arrive as the URL-open event.
    desktop.currentApplication().onOpenURL = [](SimulatedApplication&, const std::string& url) {
        Application::shared().receiveURLOpenEvent({url});
    };
    // So does a click on its Dock tile, the reopen event.
    desktop.currentApplication().onReopen = [](SimulatedApplication&) { (void)Application::shared().receiveReopenEvent(); };
    // Starts from what the desktop already knows, so the policy and active flag are right before
    // any notification arrives; with no running application the defaults (regular, inactive) stay.
    if (auto running = desktop.currentApplication().runningApplication()) {
        activationPolicy_ = running->activationPolicy();
        active_ = running->isActive();
    }
}

Application::~Application() {
    if (auto desktop = desktop_.lock()) {
        desktop->currentApplication().onOpenURL = nullptr;
        desktop->currentApplication().onReopen = nullptr;
        desktop->workspace().notificationCenter().removeObserver(activationObserver_);
        desktop->workspace().notificationCenter().removeObserver(deactivationObserver_);
    }
}

Application& Application::shared() { return AppContext::current().shared<Application>(); }

// --- Life ----------------------------------------------------------------------

void Application::finishLaunching() {
    // Launching happens once; every later call returns here.
    if (state_ != State::notLaunched) return;
    state_ = State::launching;
    if (auto owner = delegate()) owner->applicationWillFinishLaunching();
    if (auto owner = delegate()) owner->applicationDidFinishLaunching();
    // A delegate that calls terminate during either callback finds the state launching, so it is
    // not asked and the state becomes terminated; the program never becomes running and the queued
    // URLs are not delivered.
    if (state_ != State::launching) return;  // terminated while launching
    state_ = State::running;
    UiTrace::shared().record("application finished launching");
    // Clearing after the move leaves the member certainly empty, since a moved-from vector's
    // contents are unspecified.
    auto waiting = std::move(pendingURLs_);
    pendingURLs_.clear();
    for (const auto& urls : waiting) deliverURLs(urls);
}

void Application::run() {
    finishLaunching();
    auto& context = AppContext::current();
    // On a deterministic context only the work already due runs, so tests get control back instead
    // of blocking.
    if (context.isDeterministic()) {
        context.mainQueue().runUntilIdle();
        return;
    }
    // A program terminated while launching never enters the blocking loop.
    if (state_ == State::running) context.mainQueue().run();
}

void Application::terminate() {
    if (state_ == State::running) {
        // Only a running program's delegate is asked; before that, terminate goes straight to
        // terminateWithoutAsking.
        if (auto owner = delegate(); owner && owner->applicationShouldTerminate() == TerminateReply::cancel) {
            UiTrace::shared().record("application termination cancelled");
            return;
        }
    }
    terminateWithoutAsking();
}

void Application::terminateWithoutAsking() {
    // Makes repeated calls do nothing, so the delegate hears willTerminate once.
    if (state_ == State::terminated) return;
    if (auto owner = delegate()) owner->applicationWillTerminate();
    // Posted before the state changes, so observers still read the earlier state.
    AppContext::current().notificationCenter().post(willTerminateNotification, this);
    state_ = State::terminated;
    UiTrace::shared().record("application terminated");
    AppContext::current().mainQueue().stop();
}

// --- Activation ------------------------------------------------------------------

void Application::setActivationPolicy(ActivationPolicy policy) {
    // Setting the current policy again changes nothing and writes no trace.
    if (policy == activationPolicy_) return;
    activationPolicy_ = policy;
    if (auto running = DesktopLink::desktop().currentApplication().runningApplication()) {
        running->setActivationPolicy(policy);
    }
    UiTrace::shared().record("activation policy " + rawValue(policy));
}

void Application::activate(bool ignoringOtherApps) {
    auto& desktop = DesktopLink::desktop();
    // Unhides first so the windows hidden with `hide` are back before the program comes forward.
    if (hidden_) unhide();
    ActivationOptions options;
    options.ignoringOtherApps = ignoringOtherApps;
    // The program orders its windows itself: what it shows comes forward
    // alone, not the window it showed last with it.
    options.raisesNoWindow = true;
    desktop.activate(desktop.currentApplication(), options);
    // The desktop posts the change when the program was not frontmost; when
    // it already was, nothing is posted and the program stays active.
    if (!active_ && desktop.frontmostApplication().get() == &desktop.currentApplication()) becameActive();
}

void Application::becameActive() {
    if (active_) return;
    active_ = true;
    // What went with the deactivation comes back, in the order it stood,
    // unless its owner has since ordered it out or in itself.
    const auto hidden = std::move(hiddenOnDeactivation_);
    hiddenOnDeactivation_.clear();
    for (const auto& weak : hidden) {
        if (auto window = weak.lock(); window && window->hiddenByDeactivation_) window->orderFront();
    }
    if (auto owner = delegate()) owner->applicationDidBecomeActive();
}

void Application::resignedActive() {
    if (!active_) return;
    active_ = false;
    hiddenOnDeactivation_.clear();
    // Visits windows back to front, so hiddenOnDeactivation_ is stored in that order for
    // becameActive.
    for (const auto& window : visibleWindowsBackToFront()) {
        // A sheet goes and stays with its window.
        const auto parent = window->sheetParent();
        if (!(parent ? parent : window)->hidesOnDeactivate()) continue;
        window->orderOut();
        // This flag is what becameActive checks before bringing the window back.
        window->hiddenByDeactivation_ = true;
        hiddenOnDeactivation_.push_back(window);
    }
    if (auto owner = delegate()) owner->applicationDidResignActive();
}

void Application::hide() {
    if (hidden_) return;
    hidden_ = true;
    hiddenByHide_.clear();
    // Records only windows that were visible, so `unhide` does not show windows that were already
    // ordered out.
    for (const auto& window : windows()) {
        if (!window->isVisible()) continue;
        hiddenByHide_.push_back(window);
        window->orderOut();
    }
    DesktopLink::desktop().currentApplication().setHidden(true);
}

void Application::unhide() {
    if (!hidden_) return;
    hidden_ = false;
    DesktopLink::desktop().currentApplication().setHidden(false);
    // Windows destroyed while hidden fail to lock and are skipped; the rest come forward in
    // creation order.
    auto windows = std::move(hiddenByHide_);
    hiddenByHide_.clear();
    for (const auto& weak : windows) {
        if (auto window = weak.lock()) window->orderFront();
    }
}

std::optional<Image> Application::applicationIconImage() const {
    return DesktopLink::desktop().currentApplication().applicationSpec().icon;
}

void Application::setApplicationIconImage(Image image) {
    DesktopLink::desktop().currentApplication().setIcon(std::move(image));
}

void Application::setAppearance(std::optional<Appearance> appearance) {
    appearance_ = appearance;
    appearanceChanged();
}

void Application::setSystemAppearance(Appearance appearance) {
    systemAppearance_ = appearance;
    appearanceChanged();
}

// An explicit appearance wins; with none set the system's is used: system dark and nothing set
// gives dark, setting light gives light whatever the system says.
Appearance Application::effectiveAppearance() const { return appearance_.value_or(systemAppearance_); }

void Application::appearanceChanged() {
    // The shared appearance is set before any content view is told of the change.
    CurrentAppearance::shared().setAppearance(effectiveAppearance());
    for (const auto& window : windows()) {
        if (auto content = window->contentView()) content->noteEffectiveAppearanceChanged();
    }
}

// --- Events from the system --------------------------------------------------------

void Application::receiveURLOpenEvent(std::vector<std::string> urls) {
    // Events for a terminated program are dropped.
    if (state_ == State::terminated) return;
    // Before running, each event's URLs are kept as one batch; finishLaunching delivers the
    // batches in arrival order.
    if (state_ != State::running) {
        pendingURLs_.push_back(std::move(urls));
        return;
    }
    // This scope keeps 'GURL' current through the reopen call below as well; deliverURLs sets its
    // own scope for queued URLs delivered from finishLaunching.
    ScopedAppleEvent event(currentAppleEventID_, AppleEventID::getURL);
    deliverURLs(urls);
    if (auto owner = delegate()) {
        // Counts only windows that are still alive and visible; the delegate's answer to this
        // reopen is not used here.
        const bool anyVisible = std::any_of(windows_.begin(), windows_.end(), [](const auto& weak) {
            auto window = weak.lock();
            return window && window->isVisible();
        });
        owner->applicationShouldHandleReopen(anyVisible);
    }
}

void Application::deliverURLs(const std::vector<std::string>& urls) {
    ScopedAppleEvent event(currentAppleEventID_, AppleEventID::getURL);
    if (auto owner = delegate()) owner->applicationOpenURLs(urls);
}

bool Application::receiveReopenEvent() {
    // Not running or no delegate: reported as not handled, and the delegate is not called.
    if (state_ != State::running) return false;
    ScopedAppleEvent event(currentAppleEventID_, AppleEventID::reopenApplication);
    auto owner = delegate();
    if (!owner) return false;
    bool anyVisible = false;
    for (const auto& window : windows()) anyVisible = anyVisible || window->isVisible();
    return owner->applicationShouldHandleReopen(anyVisible);
}

Application::ScopedCurrentEvent::ScopedCurrentEvent(Application& application, const Event& event)
    : application_(application), previous_(application.currentEvent_) {
    // Copies the event into the application; the destructor restores the one that was current, so
    // nested dispatches unwind correctly.
    application_.currentEvent_ = event;
}

Application::ScopedCurrentEvent::~ScopedCurrentEvent() { application_.currentEvent_ = previous_; }

// --- Windows -----------------------------------------------------------------------

std::vector<std::shared_ptr<Window>> Application::windows() const {
    // Registration order, skipping windows that have been destroyed.
    std::vector<std::shared_ptr<Window>> alive;
    for (const auto& weak : windows_) {
        if (auto window = weak.lock()) alive.push_back(std::move(window));
    }
    return alive;
}

std::vector<std::shared_ptr<Window>> Application::visibleWindowsBackToFront() const {
    std::vector<std::shared_ptr<Window>> visible;
    for (const auto& window : windows()) {
        if (window->isVisible()) visible.push_back(window);
    }
    // The window server's order; windows it does not show (transparent
    // ones) go to the back.
    const auto shown = DesktopLink::desktop().windowServer().orderedWindows();
    const auto depth = [&shown](const Window& window) {
        const auto found = std::find_if(shown.begin(), shown.end(), [&](const auto& entry) {
            return entry->windowNumber() == window.windowNumber();
        });
        // A window the server does not list gets shown.size(), larger than any listed index, so
        // the descending sort puts it first, at the back.
        return found - shown.begin();
    };
    // Sorts by descending index. With shown [W2, W1] and visible [W1, W2, W3], W3 unlisted, the
    // indexes are 1, 0, 2 and the result is W3, W1, W2. The stable sort keeps creation order among
    // unlisted windows.
    std::stable_sort(visible.begin(), visible.end(),
                     [&](const auto& a, const auto& b) { return depth(*a) > depth(*b); });
    return visible;
}

// The first living window with that number, or nullptr when none has it.
std::shared_ptr<Window> Application::windowWithNumber(int windowNumber) const {
    for (const auto& weak : windows_) {
        auto window = weak.lock();
        if (window && window->windowNumber() == windowNumber) return window;
    }
    return nullptr;
}

void Application::registerWindow(const std::shared_ptr<Window>& window) {
    // Dead entries are pruned on each registration, so the list grows only with living windows.
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    windows_.push_back(window);
}

void Application::windowBecameKey(const std::shared_ptr<Window>& window) {
    keyWindow_ = window;
    // Removes dead entries and the window's earlier entry before appending, so each window appears
    // once, latest last: history [A, B] with A becoming key gives [B, A].
    std::erase_if(keyHistory_, [&window](const auto& weak) {
        auto earlier = weak.lock();
        return !earlier || earlier == window;
    });
    keyHistory_.push_back(window);
}

void Application::windowResignedKey(const Window& window) {
    // Clears only when this window is the current key, so a late resign from another window leaves
    // the key window in place.
    if (keyWindow_.lock().get() == &window) keyWindow_.reset();
}

void Application::handBackKeys(const Window& gone) {
    if (!active_ || keyWindow()) return;
    // Walks from the newest entry: with history [A, B, C] and alert C gone, C is skipped and B, if
    // visible and able, becomes key.
    for (auto entry = keyHistory_.rbegin(); entry != keyHistory_.rend(); ++entry) {
        auto window = entry->lock();
        if (!window || window.get() == &gone || !window->isVisible() || !window->canBecomeKey()) continue;
        window->makeKey();
        return;
    }
}

void Application::windowBecameMain(const std::shared_ptr<Window>& window) { mainWindow_ = window; }

void Application::windowResignedMain(const Window& window) {
    if (mainWindow_.lock().get() == &window) mainWindow_.reset();
}

// Key and main are dropped first; the delegate is asked about terminating only while running, and
// terminate can still be cancelled by applicationShouldTerminate.
void Application::windowClosed(const Window& window) {
    windowResignedKey(window);
    windowResignedMain(window);
    auto owner = delegate();
    if (!owner || state_ != State::running) return;
    for (const auto& other : windows()) {
        // The closing window is excluded because it may still report itself visible at this point.
        if (other.get() != &window && other->isVisible()) return;
    }
    if (owner->applicationShouldTerminateAfterLastWindowClosed()) terminate();
}

// --- Modal sessions ------------------------------------------------------------------

Application::ModalSession::ModalSession(Application& application, const std::shared_ptr<Window>& window)
    : application_(application), depth_(application.modalStack_.size()) {
    // depth_ is the stack size before the push, so it is this session's own index; the window's
    // level is saved for restoring, and a null window gets an entry with level 0.
    application_.modalStack_.push_back({window, std::nullopt, window ? window->level() : 0});
    // Clicks anywhere else in the program are refused while the session
    // runs, so nothing of the program may cover its window.
    if (window) window->setLevel(application_.levelAboveOtherWindows(*window));
    // The question waits for the person, who answers it with the keys as
    // well as the pointer: it brings the program forward.
    application_.activate(true);
}

Application::ModalSession::~ModalSession() {
    // Unwinds from the top down to this session's depth, restoring inner sessions still on the
    // stack and then its own: with size 3 and depth_ 1, entries 2 and 1 are restored and the stack
    // is cut to 1.
    for (auto entry = application_.modalStack_.size(); entry-- > depth_;) {
        const auto& ending = application_.modalStack_[entry];
        if (auto window = ending.window.lock()) window->setLevel(ending.levelBefore);
    }
    application_.modalStack_.resize(depth_);
}

int Application::levelAboveOtherWindows(const Window& modal) const {
    // Starting from the modal window's own level means the result never lowers it.
    int level = modal.level();
    std::vector<const Window*> statusItemWindows;
    // Looks up the status bar only if it already exists, so no status bar is created here.
    if (auto* bar = AppContext::current().sharedIfMade<StatusBar>()) {
        for (const auto& item : bar->items()) statusItemWindows.push_back(item->window().get());
    }
    for (const auto& window : windows()) {
        if (window.get() == &modal || !window->isVisible() || window->ignoresMouseEvents()) continue;
        // Status items live in the menu bar, which no window of the
        // program covers.
        if (std::find(statusItemWindows.begin(), statusItemWindows.end(), window.get()) != statusItemWindows.end()) {
            continue;
        }
        level = std::max(level, window->level());
    }
    return level;
}

void Application::ModalSession::runPendingWork() { AppContext::current().mainQueue().runUntilIdle(); }

std::optional<ModalResponse> Application::ModalSession::response() const {
    // After the stack was cut below this session, there is no response to read.
    if (depth_ >= application_.modalStack_.size()) return std::nullopt;
    return application_.modalStack_[depth_].response;
}

std::shared_ptr<Window> Application::modalWindow() const {
    return modalStack_.empty() ? nullptr : modalStack_.back().window.lock();
}

std::optional<ModalResponse> Application::modalResponse() const {
    return modalStack_.empty() ? std::nullopt : modalStack_.back().response;
}

void Application::stopModal(ModalResponse response) {
    if (modalStack_.empty()) return;
    auto& innermost = modalStack_.back();
    // The first response wins: stopModal(1000) followed by abortModal still ends with 1000.
    if (!innermost.response) innermost.response = response;
}

ModalResponse Application::runModal(const std::shared_ptr<Window>& window) {
    // A null window gets abort without any session being opened.
    if (!window) return ModalResponses::abort;
    ModalSession session(*this, window);
    window->makeKeyAndOrderFront();
    UiTrace::shared().record("modal session for " + quotedForTrace(window->title()));
    // Work already queued may answer the question itself; the responder is asked only when it has
    // not.
    session.runPendingWork();
    if (!session.response() && responder_) {
        responder_->answerModalWindow(*window);
        // Runs the queue again for work the responder posted instead of stopping the session
        // directly.
        if (!session.response()) session.runPendingWork();
    }
    // The session's destructor restores the window's level on each return path.
    if (auto response = session.response()) return *response;
    // Nobody there to answer: the session ends as if cancelled.
    UiTrace::shared().record("modal session for " + quotedForTrace(window->title()) +
                             " ended without a person (cancelled)");
    return ModalResponses::abort;
}

void Application::orderFrontCharacterPalette() {
    // Counts every call, including calls made while the palette already shows.
    ++characterPaletteOpenings_;
    CharacterPalette::shared().show();
}

std::optional<ScreenRect> Application::askForScreenArea() {
    UiTrace::shared().record("screen area selection shown");
    std::optional<ScreenRect> area;
    if (responder_) area = responder_->answerScreenArea();
    if (area) {
        // The rounded rect is traced as "x,y wxh", e.g. origin 10,20 with size 300 by 200 gives
        // "10,20 300x200"; no area returns nothing and traces a cancel.
        const auto r = area->integral();
        UiTrace::shared().record("screen area selected " + std::to_string(static_cast<long>(r.minX())) + "," +
                                 std::to_string(static_cast<long>(r.minY())) + " " +
                                 std::to_string(static_cast<long>(r.width())) + "x" +
                                 std::to_string(static_cast<long>(r.height())));
    } else {
        UiTrace::shared().record("screen area selection cancelled");
    }
    return area;
}

}  // namespace tallowmere::platform
