/*
 * Puts a simulated settings application and two permission-prompt agents on a Desktop, and wires
 * address opens and permission requests to windows whose text and pressable rows are rebuilt from
 * live state. pageTitle maps an address to a title through the pages table, and privacyPage turns
 * that title into switches read from the desktop's accessibility, screen-capture, finder and
 * browser-scripting state. showPage writes those switches into the settings window and adds one
 * button element per row; pressing it flips the switch and redraws. install must run first: it
 * registers the applications and sets each permission's onPrompt, which launches the agent if
 * needed and shows a prompt whose first button opens the permission's page.
 */
#include "platform/desktop/system_settings_application.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text_measurer.h"

namespace tallowmere::platform::SystemSettingsApplication {

namespace {

struct Page {
    std::string_view address;  // after the scheme's colon
    std::string_view title;
};

// The pages the program opens; an address with an anchor names the anchor's
// page, the same address without one the pane itself.
constexpr std::array pages = {
    Page{"com.apple.preference.security?Privacy_Accessibility", "Privacy & Security › Accessibility"},
    Page{"com.apple.preference.security?Privacy_Automation", "Privacy & Security › Automation"},
    Page{"com.apple.preference.security?Privacy_ScreenCapture",
         "Privacy & Security › Screen & System Audio Recording"},
    Page{"com.apple.preference.security", "Privacy & Security"},
    Page{"com.apple.LoginItems-Settings.extension", "General › Login Items & Extensions"},
    Page{"com.apple.Desktop-Settings.extension?Window", "Desktop & Dock › Windows"},
    Page{"com.apple.Desktop-Settings.extension", "Desktop & Dock"},
    Page{"com.apple.preference.dock", "Desktop & Dock"},
    Page{"com.apple.Lock-Screen-Settings.extension", "Lock Screen"},
};

// A system prompt and the agent that shows it.
struct PromptKind {
    // The agent is looked up by this identifier, and registered under it by installPrompt if
    // absent.
    const char* agentBundleIdentifier;
    const char* agentName;
    const char* agentPath;
    const char* title;
    const char* request;  // after the program's name
    const char* where;
    const char* pageURL;
};

// Lambdas in showPrompt and installPrompt capture these by reference, so they must stay
// namespace-scope objects that outlive every prompt.
constexpr PromptKind accessibilityPrompt{
    "com.apple.accessibility.universalAccessAuthWarn",
    "Accessibility Access",
    "/System/Library/CoreServices/Accessibility Access.app",
    "Accessibility Access",
    " asks to control this computer through accessibility features.",
    "Allow it under Privacy & Security › Accessibility in System Settings.",
    accessibilityPageURL,
};
constexpr PromptKind screenRecordingPrompt{
    "com.apple.UserNotificationCenter",
    "UserNotificationCenter",
    "/System/Library/CoreServices/UserNotificationCenter.app",
    "Screen & System Audio Recording",
    " would like to record this computer's screen and audio.",
    "Allow it under Privacy & Security › Screen Recording in System Settings.",
    screenRecordingPageURL,
};

// Any value other than accessibility maps to the screen-recording prompt.
const PromptKind& kindOf(Prompt prompt) {
    return prompt == Prompt::accessibility ? accessibilityPrompt : screenRecordingPrompt;
}

constexpr std::string_view settingsTitle = "System Settings";
constexpr double contentInset = 12;  // where the window painter starts the content text

// Row buttons are placed by this height, so it has to match the line spacing the window uses for
// its content text.
double lineHeight() { return TextMeasurer::shared().measure("Xg", Font::systemFont(13)).height; }

// A row of the content text that a press acts on, as a button element over
// that line (element frames are relative to the window's top-left corner).
void addRowButton(SimulatedWindow& window, int line, std::string title, std::function<void()> press) {
    ElementSpec spec;
    spec.role = AXRole::button;
    spec.title = std::move(title);
    const double height = lineHeight();
    spec.frame = {contentInset - 4, window.windowSpec().titleBarHeight + contentInset + line * height - 2,
                  window.frame().width() - 2 * (contentInset - 4), height + 4};
    auto button = window.addElement(spec);
    // The action reports success whatever `press` does.
    button->setAction(AXAction::press, [press = std::move(press)]() -> Result<void> {
        press();
        return {};
    });
}

std::string programName(Desktop& desktop) { return desktop.currentApplication().name(); }

// One switch of a privacy page: its row's label and what it turns.
struct PrivacySwitch {
    std::string label;
    bool on = false;
    std::function<void(Desktop&, bool)> set;
};

// What a privacy page lists: the line above its switches (the program, on
// the Automation page, whose switches are the applications it controls).
struct PrivacyPage {
    std::string explanation;
    std::vector<std::string> heading;
    std::vector<PrivacySwitch> switches;
};

std::optional<PrivacyPage> privacyPage(Desktop& desktop, const std::string& url) {
    // Matching by title means any address that maps to the same title picks the same page.
    const std::string title = pageTitle(url);
    const std::string program = programName(desktop);
    if (title == pageTitle(accessibilityPageURL)) {
        return PrivacyPage{"Allow the applications below to control your computer.",
                           {},
                           {{program, desktop.accessibility().isProcessTrusted(),
                             [](Desktop& d, bool on) { d.accessibility().setTrusted(on); }}}};
    }
    if (title == pageTitle(screenRecordingPageURL)) {
        return PrivacyPage{"Allow the applications below to record the content of your screen and audio.",
                           {},
                           {{program, desktop.windowServer().preflightScreenCaptureAccess(),
                             [](Desktop& d, bool on) { d.windowServer().setScreenCaptureAllowed(on); }}}};
    }
    // Every other title has no switches and is drawn as a plain page.
    if (title != pageTitle(automationPageURL)) return std::nullopt;
    // The program controls Finder, and the browsers whose pages it scripts.
    PrivacyPage page{"Allow the applications below to control other applications.", {program}, {}};
    // The leading spaces indent these rows under the program's heading line; showPage strips them
    // for the button title.
    page.switches.push_back({"    Finder", desktop.finder().isAutomationAllowed(),
                             [](Desktop& d, bool on) { d.finder().setAutomationAllowed(on); }});
    for (const auto& app : desktop.applications()) {
        const auto& browser = app->applicationSpec().browser;
        // Only applications with a browser scripting spec get a row, in the order
        // desktop.applications() lists them.
        if (!browser) continue;
        const std::string identifier = app->bundleIdentifier();
        // The press captures the bundle identifier rather than the application and looks it up
        // again, so a browser removed since then is ignored.
        page.switches.push_back({"    " + app->name(), browser->automationAllowed, [identifier](Desktop& d, bool on) {
                                     auto target = d.application(identifier);
                                     if (!target || !target->applicationSpec().browser) return;
                                     // Copies the scripting spec, flips only the flag, and hands
                                     // the whole spec back.
                                     auto scripting = *target->applicationSpec().browser;
                                     scripting.automationAllowed = on;
                                     target->setBrowserScripting(scripting);
                                 }});
    }
    return page;
}

// Fills the settings window for `url`: the page's title and text, and on a
// privacy page a row for each of its switches.
void showPage(Desktop& desktop, SimulatedWindow& window, const std::string& url) {
    window.setTitle(pageTitle(url));
    // A copy, so removing children does not disturb the loop; only buttons with no subrole (the
    // row buttons) are removed.
    const auto children = window.children();
    for (const auto& child : children) {
        if (child->role() == AXRole::button && child->subrole().empty()) child->removeFromParent();
    }
    const auto page = privacyPage(desktop, url);
    if (!page) {
        // Non-privacy pages show just their title as content.
        window.setContent(pageTitle(url));
        return;
    }
    std::string content = page->explanation + "\n";
    for (const auto& line : page->heading) content += "\n" + line;
    // Weak pointers let a row's press do nothing once the desktop or window is gone. They also
    // keep the window's own buttons from owning it.
    std::weak_ptr<Desktop> weakDesktop = desktop.weak_from_this();
    std::weak_ptr<SimulatedWindow> weakWindow = std::static_pointer_cast<SimulatedWindow>(window.shared_from_this());
    const int firstRow = 2 + static_cast<int>(page->heading.size());
    for (std::size_t i = 0; i < page->switches.size(); ++i) {
        const auto& row = page->switches[i];
        content += "\n" + row.label + (row.on ? "        ● On" : "        ○ Off");
        addRowButton(window, firstRow + static_cast<int>(i), row.label.substr(row.label.find_first_not_of(' ')),
                     [weakDesktop, weakWindow, url, i] {
                         auto owner = weakDesktop.lock();
                         auto shown = weakWindow.lock();
                         if (!owner || !shown) return;
                         // Read afresh: the switch may have turned elsewhere since the page was drawn.
                         auto current = privacyPage(*owner, url);
                         // Index i assumes the page still lists the same switches in the same
                         // order; a shorter list, such as after a browser is removed, ignores the
                         // press.
                         if (!current || i >= current->switches.size()) return;
                         current->switches[i].set(*owner, !current->switches[i].on);
                         // Redraws so the row's On/Off text shows the new state.
                         showPage(*owner, *shown, url);
                     });
    }
    window.setContent(content);
}

void openSettingsURL(SimulatedApplication& app, const std::string& url) {
    auto desktop = app.owningDesktop();
    if (!desktop) return;
    auto window = app.mainWindow();
    // Reusing the main window keeps the application to one window; the first open creates it at a
    // fixed 640 by 420 frame.
    if (!window) {
        WindowSpec spec;
        spec.frame = {260, 120, 640, 420};
        window = app.addWindow(spec);
    }
    showPage(*desktop, *window, url);
    window->raise();
}

void closePrompt(const std::weak_ptr<SimulatedWindow>& window) {
    auto shown = window.lock();
    if (!shown) return;
    auto agent = shown->application();
    // The window is closed before its agent is terminated.
    shown->close();
    // The agent runs only while it asks.
    if (agent) agent->terminate();
}

void showPrompt(Desktop& desktop, const PromptKind& kind) {
    auto agent = desktop.application(kind.agentBundleIdentifier);
    // Without install having registered the agent, no prompt appears.
    if (!agent) return;
    if (!agent->isRunning()) {
        std::weak_ptr<Desktop> weakDesktop = desktop.weak_from_this();
        // A stopped agent is launched and this function runs again from the launch callback, now
        // finding it running.
        agent->launch([weakDesktop, &kind](const std::shared_ptr<RunningApplication>&) {
            if (auto owner = weakDesktop.lock()) showPrompt(*owner, kind);
        });
        return;
    }
    // A repeated request while a prompt is up only raises it.
    if (auto shown = agent->mainWindow()) {
        shown->raise();
        return;
    }
    WindowSpec spec;
    spec.title = kind.title;
    spec.frame = {480, 200, 560, 190};
    spec.hasMinimizeButton = false;
    spec.resizable = false;
    spec.level = WindowLevel::systemPrompt;
    spec.content = programName(desktop) + kind.request + "\n" + kind.where + "\n\n[ Open System Settings ]\n[ Deny ]";
    auto window = agent->addWindow(spec);
    std::weak_ptr<Desktop> weakDesktop = desktop.weak_from_this();
    std::weak_ptr<SimulatedWindow> weakWindow = window;
    addRowButton(*window, 3, "Open System Settings", [weakDesktop, weakWindow, &kind] {
        // The prompt closes (and its agent quits) before the page opens.
        closePrompt(weakWindow);
        if (auto owner = weakDesktop.lock()) owner->workspace().openURL(kind.pageURL);
    });
    addRowButton(*window, 4, "Deny", [weakWindow] { closePrompt(weakWindow); });
    // Activating the agent brings the prompt to the front.
    desktop.activate(*agent);
}

void installPrompt(Desktop& desktop, PrivacyPermission& permission, const PromptKind& kind) {
    // Registered only once, so repeated install calls add no duplicate agent.
    if (!desktop.application(kind.agentBundleIdentifier)) {
        (void)desktop.addApplication({.bundleIdentifier = kind.agentBundleIdentifier,
                                      .name = kind.agentName,
                                      .bundlePath = kind.agentPath,
                                      .activationPolicy = ActivationPolicy::accessory,
                                      .running = false,
                                      .launchDuration = 0.1});
    }
    std::weak_ptr<Desktop> weakDesktop = desktop.weak_from_this();
    // Replaces any earlier onPrompt on this permission.
    permission.onPrompt = [weakDesktop, &kind] {
        if (auto owner = weakDesktop.lock()) showPrompt(*owner, kind);
    };
}

}  // namespace

std::string pageTitle(const std::string& url) {
    const std::string prefix = std::string(urlScheme) + ":";
    // rfind at position 0 tests for the prefix; an address without the scheme and colon gets the
    // generic title.
    if (url.rfind(prefix, 0) != 0) return std::string(settingsTitle);
    const std::string_view address = std::string_view(url).substr(prefix.size());
    // An exact address match wins first.
    for (const Page& page : pages) {
        if (address == page.address) return std::string(page.title);
    }
    // An unknown anchor still opens its pane.
    const auto anchor = address.find('?');
    for (const Page& page : pages) {
        // Example: the security pane with an anchor missing from the table falls back to "Privacy
        // & Security".
        if (anchor != std::string_view::npos && address.substr(0, anchor) == page.address) {
            return std::string(page.title);
        }
    }
    return std::string(settingsTitle);
}

void install(Desktop& desktop) {
    // Added only when absent, so a repeated install keeps the existing application and its
    // handlers, while the prompts below are reinstalled each time.
    if (!desktop.application(bundleIdentifier)) {
        auto settings = desktop.addApplication({.bundleIdentifier = bundleIdentifier,
                                                .name = std::string(settingsTitle),
                                                .bundlePath = bundlePath,
                                                .running = false,
                                                .urlSchemes = {urlScheme},
                                                .menuTitles = {"Edit", "View", "Window", "Help"}});
        if (settings) {
            // Opened again from the Dock with no window, it shows the page it showed last.
            auto lastPage = std::make_shared<std::string>(std::string(urlScheme) + ":");
            (*settings)->onOpenURL = [lastPage](SimulatedApplication& app, const std::string& url) {
                *lastPage = url;
                openSettingsURL(app, url);
            };
            (*settings)->onReopen = [lastPage](SimulatedApplication& app) {
                // With a window already open, reopening leaves it as it is.
                if (!app.mainWindow()) openSettingsURL(app, *lastPage);
            };
        }
    }
    installPrompt(desktop, desktop.accessibility().permission(), accessibilityPrompt);
    installPrompt(desktop, desktop.windowServer().screenCapturePermission(), screenRecordingPrompt);
}

std::shared_ptr<SimulatedWindow> settingsWindow(Desktop& desktop) {
    auto settings = desktop.application(bundleIdentifier);
    return settings ? settings->mainWindow() : nullptr;
}

std::shared_ptr<SimulatedWindow> promptWindow(Desktop& desktop, Prompt prompt) {
    // Reports whatever the agent's main window is, or null when the agent is not registered.
    auto agent = desktop.application(kindOf(prompt).agentBundleIdentifier);
    return agent ? agent->mainWindow() : nullptr;
}

}  // namespace tallowmere::platform::SystemSettingsApplication
