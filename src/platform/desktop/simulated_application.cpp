/*
 * Implements an application of the simulated desktop, which is both the application's
 * Accessibility element and the owner of its process, windows, focus and menu bar. A launch
 * request queues its completion and schedules one delayed start on the desktop's main queue.
 * `startRunning` then creates the `RunningApplication`, tells the desktop, opens the launch
 * windows, and runs the `onLaunched` hook and the completions, in that order. Windows are owned by
 * the element tree and held weakly in `windowOrder_`, front to back; the window server drives
 * restacking so that both orders agree. Application-level Accessibility attributes are answered
 * here, and the rest are passed to `SimulatedElement`.
 */
#include "platform/desktop/simulated_application.h"

#include <algorithm>

#include "platform/base/url.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/ax_error.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/utf16_offsets.h"
#include "platform/desktop/window_server.h"
#include "platform/runtime/app_context.h"

namespace tallowmere::platform {

namespace {

// The application element carries only its role, with the application's name as its title; every
// other field keeps its `ElementSpec` default.
ElementSpec applicationElementSpec(const ApplicationSpec& spec) {
    ElementSpec element;
    element.role = AXRole::application;
    element.title = spec.name;
    return element;
}

// "file:///Users/me/Notes.txt" and "/Users/me/Notes.txt" give "Notes.txt";
// "https://example.com/" gives the URL itself.
std::string windowTitleForURL(const std::string& url) {
    // A file URL names its file with escapes ("Space%20Dir"); the window shows the name itself.
    if (url.rfind("file:", 0) == 0) {
        // A string starting with "file:" that does not parse as a file URL falls through to the
        // checks below. Since it does not start with '/', it comes back unchanged.
        if (auto parsed = Url::parse(url); parsed && parsed->isFileUrl()) return parsed->lastPathComponent();
    }
    // Anything not starting with '/', such as a web URL or a bare name, is its own title.
    if (url.rfind('/', 0) != 0) return url;
    std::string path = url;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes are dropped first, so "/Users/me/Dir/" gives "Dir". The root "/" keeps its
    // one slash and gives the empty string after it.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SimulatedApplication::SimulatedApplication(std::weak_ptr<Desktop> desktop, ApplicationSpec spec,
                                           bool isCurrentProcess)
    : SimulatedElement(applicationElementSpec(spec)),
      desktop_(std::move(desktop)),
      spec_(std::move(spec)),
      isCurrentProcess_(isCurrentProcess) {
    // A spec without a bundle path gets one built from its name, so a spec named "Notes" reports
    // "/Applications/Notes.app".
    if (spec_.bundlePath.empty()) spec_.bundlePath = "/Applications/" + spec_.name + ".app";
}

pid_t SimulatedApplication::processIdentifier() const {
    // Zero stands for no process, both before a launch and after termination.
    return running_ ? running_->processIdentifier() : 0;
}

void SimulatedApplication::setHidden(bool hidden) {
    // A request that changes nothing, or one made while the application is not running, is
    // ignored. The desktop therefore hears only of real changes to a running application.
    if (hidden_ == hidden || !isRunning()) return;
    hidden_ = hidden;
    if (auto desktop = desktop_.lock()) desktop->applicationDidChangeHidden(*this);
}

void SimulatedApplication::launch(
    std::function<void(std::shared_ptr<RunningApplication>)> completion) {
    auto desktop = desktop_.lock();
    if (!desktop) return;
    // When the application already runs, the completion still runs later on the main queue and
    // never inside this call, just as on the delayed path.
    if (isRunning()) {
        if (completion) {
            desktop->context().mainQueue().async(
                [completion, running = running_] { completion(running); });
        }
        return;
    }
    // Every completion is kept, but only the first request schedules the start. Later calls made
    // while launching only add to the list.
    if (completion) launchCompletions_.push_back(std::move(completion));
    if (pendingLaunch_) return;
    std::weak_ptr<SimulatedApplication> weak =
        std::static_pointer_cast<SimulatedApplication>(shared_from_this());
    // A negative launch duration is clamped to zero. The scheduled block holds only a weak
    // pointer, so an application destroyed during the delay is not kept alive. The desktop must
    // also still exist, because it allocates the process identifier.
    pendingLaunch_ =
        desktop->context().mainQueue().asyncAfter(std::max(0.0, spec_.launchDuration), [weak] {
            auto app = weak.lock();
            if (!app) return;
            auto owner = app->desktop_.lock();
            if (!owner) return;
            // The pending item is cleared before `startRunning`, so `isLaunching` is already false
            // when the hooks and completions run.
            app->pendingLaunch_.reset();
            app->startRunning(owner->allocateProcessIdentifier());
        });
}

void SimulatedApplication::startRunning(pid_t pid) {
    auto self = std::static_pointer_cast<SimulatedApplication>(shared_from_this());
    running_ = std::make_shared<RunningApplication>(pid, self);
    hidden_ = false;
    // The desktop hears of the launch before any launch window opens, so each window-open
    // notification is for a process it has already been told of.
    if (auto desktop = desktop_.lock()) desktop->applicationDidLaunch(*this);
    for (const WindowSpec& window : spec_.launchWindows) addWindow(window);
    if (onLaunched) onLaunched(*this);
    // Completions are moved out and the member is cleared before any of them runs. A completion
    // that calls `launch` or `terminate` therefore works on a fresh list and does not touch this
    // loop.
    auto completions = std::move(launchCompletions_);
    launchCompletions_.clear();
    for (auto& completion : completions) completion(running_);
}

void SimulatedApplication::terminate() {
    // A launch still waiting is cancelled and its completions are dropped without being called.
    // This happens even when the application is the current process.
    if (pendingLaunch_) {
        pendingLaunch_->cancel();
        pendingLaunch_.reset();
        launchCompletions_.clear();
    }
    // The current process is never ended, and an application that is not running has nothing to
    // end.
    if (!running_ || isCurrentProcess_) return;
    auto desktop = desktop_.lock();
    // Each window goes through `windowClosed`, so the desktop and the window server hear of it.
    // `windows()` returns a copy, so the loop does not walk the list it erases from.
    for (const auto& window : windows()) windowClosed(*window);
    windowOrder_.clear();
    running_->terminated_ = true;
    // `running_` is cleared before the desktop is told, so observers see `isRunning` as false
    // while still receiving the ended process, which is already marked terminated.
    auto ended = std::move(running_);
    running_.reset();
    hidden_ = false;
    if (desktop) desktop->applicationDidTerminate(*this, ended);
}

std::vector<std::shared_ptr<SimulatedWindow>> SimulatedApplication::windows() const {
    std::vector<std::shared_ptr<SimulatedWindow>> result;
    // Expired entries are skipped here but not removed; `windowClosed` prunes them.
    for (const auto& weak : windowOrder_) {
        if (auto window = weak.lock()) result.push_back(window);
    }
    return result;
}

std::shared_ptr<SimulatedWindow> SimulatedApplication::addWindow(WindowSpec spec) {
    auto desktop = desktop_.lock();
    // Without a desktop, the window gets number 0 and is never registered with a window server.
    const int number = desktop ? desktop->windowServer().allocateWindowNumber() : 0;
    auto window = std::make_shared<SimulatedWindow>(number, std::move(spec));
    adoptChild(window);
    window->addStandardButtons();
    // A new window goes to the front of this application's order. It joins the element tree and
    // gets its standard buttons before the window server and the desktop hear of it.
    windowOrder_.insert(windowOrder_.begin(), window);
    if (desktop) {
        desktop->windowServer().insert(window);
        desktop->windowDidChange(*window, Desktop::windowDidOpenNotification);
    }
    return window;
}

std::shared_ptr<WorkItem> SimulatedApplication::addWindowAfter(double seconds, WindowSpec spec) {
    auto desktop = desktop_.lock();
    // With no desktop, an inert work item is returned so that callers can still hold it and cancel
    // it.
    if (!desktop) return WorkItem::make([] {});
    std::weak_ptr<SimulatedApplication> weak =
        std::static_pointer_cast<SimulatedApplication>(shared_from_this());
    return desktop->context().mainQueue().asyncAfter(
        std::max(0.0, seconds), [weak, spec = std::move(spec)] {
            // The window is added only if the application still exists and is running when the
            // delay ends. An application that was terminated in the meantime gets no window.
            if (auto app = weak.lock(); app && app->isRunning()) app->addWindow(spec);
        });
}

std::shared_ptr<SimulatedWindow> SimulatedApplication::mainWindow() const {
    for (const auto& window : windows()) {
        // The frontmost window that is ordered in and not minimized; windows in front of it that
        // fail either test are passed over.
        if (window->isOrderedIn() && !window->isMinimized()) return window;
    }
    return nullptr;
}

std::shared_ptr<SimulatedWindow> SimulatedApplication::focusedWindow() const {
    // The focused window is always the main window here.
    return mainWindow();
}

std::shared_ptr<SimulatedElement> SimulatedApplication::focusedElement() const {
    auto window = focusedWindow();
    if (!window) return nullptr;
    auto focused = focusedElement_.lock();
    // A remembered element counts only while it sits in the current focused window. Otherwise,
    // including when the element is gone, focus falls back to the window itself.
    if (focused && focused->window() == window) return focused;
    return window;
}

void SimulatedApplication::setFocusedElement(const std::shared_ptr<SimulatedElement>& element) {
    focusedElement_ = element;
    if (!element) return;
    // The element is remembered even when it lies outside any window or belongs to another
    // application. Only a window of this application is raised, and only when it is not already
    // the focused one.
    if (auto window = element->window(); window && window->application().get() == this) {
        if (window != focusedWindow()) window->raise();
    }
}

void SimulatedApplication::bringWindowToFront(const std::shared_ptr<SimulatedWindow>& window) {
    // The window server keeps this order in step with its own.
    if (auto desktop = desktop_.lock()) {
        desktop->windowServer().bringToFront(*window);
    } else {
        // With no desktop there is no window server to ask, so the local order is changed directly
        // and the window moves to the very front.
        restackWindow(*window, nullptr, true);
    }
}

void SimulatedApplication::restackWindow(const SimulatedWindow& window, const SimulatedWindow* neighbour,
                                         bool inFront) {
    // Entries are matched by address through their weak pointers, and an expired entry never
    // matches.
    const auto at = [this](const SimulatedWindow* wanted) {
        return std::find_if(windowOrder_.begin(), windowOrder_.end(),
                            [wanted](const auto& weak) { return weak.lock().get() == wanted; });
    };
    auto it = at(&window);
    // A window this application does not list is left alone.
    if (it == windowOrder_.end()) return;
    const auto moved = *it;
    windowOrder_.erase(it);
    auto position = inFront ? windowOrder_.begin() : windowOrder_.end();
    if (neighbour) {
        // An unknown neighbour leaves the position at the very front or the very back. For
        // example, with order A,B,C, moving C in front of B first erases C to give A,B; B is then
        // found at index 1, and inserting there gives A,C,B.
        if (auto beside = at(neighbour); beside != windowOrder_.end()) position = inFront ? beside : beside + 1;
    }
    windowOrder_.insert(position, moved);
}

void SimulatedApplication::windowClosed(SimulatedWindow& window) {
    // Expired entries are pruned together with the closed window.
    std::erase_if(windowOrder_, [&](const auto& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == &window;
    });
    if (auto desktop = desktop_.lock()) {
        // The close notification goes out while the window server still holds the window, and the
        // window leaves the element tree last.
        desktop->windowDidChange(window, Desktop::windowDidCloseNotification);
        desktop->windowServer().remove(window);
    }
    window.removeFromParent();
}

std::shared_ptr<SimulatedWindow> SimulatedApplication::adoptOwnWindow(
    std::shared_ptr<SimulatedWindow> window) {
    // Unlike `addWindow`, this gives the program's own window no window number, no standard
    // buttons, no window-server registration and no open notification.
    adoptChild(window);
    windowOrder_.insert(windowOrder_.begin(), window);
    return window;
}

std::shared_ptr<SimulatedElement> SimulatedApplication::menuBar(AXRect menuBarFrame) {
    // The bar and its items are built once; later calls only lay them out again within the new
    // frame.
    if (!menuBar_) {
        ElementSpec bar;
        bar.role = AXRole::menuBar;
        menuBar_ = addElement(bar);
        // The items are an "Apple" menu, then the application menu, then the spec's menu titles.
        std::vector<std::string> titles = {"Apple", spec_.name};
        titles.insert(titles.end(), spec_.menuTitles.begin(), spec_.menuTitles.end());
        for (const auto& title : titles) {
            ElementSpec item;
            item.role = AXRole::menuBarItem;
            item.title = title;
            menuBar_->addElement(item);
        }
    }
    menuBar_->setFrame(menuBarFrame);
    // A fixed advance per character keeps the layout the same on every machine.
    double x = menuBarFrame.minX() + 10;
    for (const auto& item : menuBar_->children()) {
        const double characters =
            static_cast<double>(std::min<std::int64_t>(Utf16::length(item->title()), 12));
        // Titles longer than 12 UTF-16 units are measured as 12. For example, at minX 0, "Apple"
        // starts at x 10 and is 20+8×5 = 60 wide, and a 20-unit title is 20+8×12 = 116 wide.
        const double width = 20 + 8 * characters;
        item->setFrame({x, menuBarFrame.minY(), width, menuBarFrame.height()});
        x += width;
    }
    return menuBar_;
}

void SimulatedApplication::deliver(const Event& event) {
    // Every event is recorded, whatever its type, before any handling; only key-down events go
    // further.
    receivedEvents_.push_back(event);
    if (event.type != EventType::keyDown) return;
    // A hook that returns true keeps the key from the focused element.
    if (onKeyEvent && onKeyEvent(*this, event)) return;
    if (auto focused = focusedElement()) focused->handleKeyDown(event);
}

void SimulatedApplication::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    if (onOpenURL) {
        // A set hook replaces the default behaviour entirely; the URL has already been recorded.
        onOpenURL(*this, url);
        return;
    }
    for (const auto& window : windows()) {
        // Documents are matched by exact string, so two spellings of the same file open two
        // windows.
        if (window->document() == url) {
            window->raise();
            return;
        }
    }
    // New windows cascade down and right from the last one.
    const double offset = 22.0 * static_cast<double>(windows().size());
    WindowSpec spec;
    spec.title = windowTitleForURL(url);
    spec.document = url;
    spec.frame = {100 + offset, 100 + offset, 800, 600};
    addWindow(spec);
}

void SimulatedApplication::recordLaunchArguments(std::vector<std::string> arguments) {
    launchArguments_.push_back(std::move(arguments));
}

Result<AXValue> SimulatedApplication::readAttribute(std::string_view name) const {
    // Lookup order is an injected failure first, then an explicit spec attribute, then the
    // application attributes below, and last the element's own.
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    if (auto it = spec().attributes.find(std::string(name)); it != spec().attributes.end())
        return it->second;
    auto handle = [](const std::shared_ptr<SimulatedElement>& element) -> Result<AXValue> {
        if (!element) return axFailure(AXError::noValue);
        return AXValue(AXElement(element));
    };
    if (name == AXAttribute::windows) {
        std::vector<AXElement> handles;
        for (const auto& window : windows()) {
            // Windows that are not ordered in are left out; the rest keep their front-to-back
            // order.
            if (window->isOrderedIn()) handles.emplace_back(window);
        }
        return AXValue(std::move(handles));
    }
    if (name == AXAttribute::mainWindow || name == AXAttribute::focusedWindow)
        return handle(mainWindow());
    if (name == AXAttribute::focusedUIElement) return handle(focusedElement());
    if (name == AXAttribute::frontmost) {
        auto desktop = desktop_.lock();
        // True only when the desktop still exists and reports this application as frontmost.
        return AXValue(desktop && desktop->frontmostApplication().get() == this);
    }
    if (name == AXAttribute::hidden) return AXValue(hidden_);
    // An application has no position or size, so these are refused rather than read from the empty
    // `axFrame`.
    if (name == AXAttribute::position || name == AXAttribute::size)
        return axFailure(AXError::attributeUnsupported);
    return SimulatedElement::readAttribute(name);
}

Result<void> SimulatedApplication::writeAttribute(std::string_view name, const AXValue& value) {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    if (name == AXAttribute::frontmost) {
        auto flag = value.asBool();
        // A value that is not a boolean is rejected. False is accepted but does nothing.
        if (!flag) return axFailure(AXError::illegalArgument);
        auto desktop = desktop_.lock();
        // A failed activation is reported as `cannotComplete`. Without a desktop, true is accepted
        // and nothing happens.
        if (*flag && desktop && !desktop->activate(*this))
            return axFailure(AXError::cannotComplete);
        return {};
    }
    if (name == AXAttribute::hidden) {
        auto flag = value.asBool();
        if (!flag) return axFailure(AXError::illegalArgument);
        setHidden(*flag);
        return {};
    }
    return SimulatedElement::writeAttribute(name, value);
}

bool SimulatedApplication::isAttributeSettable(std::string_view name) const {
    if (name == AXAttribute::frontmost || name == AXAttribute::hidden)
        return !injectedFailure(name);
    return SimulatedElement::isAttributeSettable(name);
}

std::vector<std::string> SimulatedApplication::attributeNames() const {
    std::vector<std::string> names = {AXAttribute::role,
                                      AXAttribute::title,
                                      AXAttribute::children,
                                      AXAttribute::windows,
                                      AXAttribute::mainWindow,
                                      AXAttribute::focusedWindow,
                                      AXAttribute::focusedUIElement,
                                      AXAttribute::frontmost,
                                      AXAttribute::hidden};
    // Each spec attribute adds its name once, after the fixed list.
    for (const auto& [key, value] : spec().attributes) {
        if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
    }
    return names;
}

}  // namespace tallowmere::platform
