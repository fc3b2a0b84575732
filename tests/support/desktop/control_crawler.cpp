#include "support/desktop/control_crawler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_trace.h"
#include "platform/desktop/display_hardware.h"
#include "platform/desktop/now_playing_service.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/system_log.h"
#include "platform/system/trace_switches.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_item.h"
#include "platform/ui/text_field.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/window.h"
#include "support/desktop/aim_checks.h"
#include "support/desktop/desktop_driver.h"
#include "support/desktop/keyboard_driver.h"
#include "support/desktop/mouse_driver.h"

namespace tallowmere::testing {

namespace fs = std::filesystem;
using platform::Application;
using platform::Control;

namespace {

// Long enough for a window's or menu's animation to end and for the next
// click not to make a double click with the last.
constexpr double settleSeconds = 0.6;
// After the control tried: long enough for what it started to finish
// (Finder asked for a path is polled for a second and more).
constexpr double outcomeSeconds = 2.5;
// A menu taller than its screen scrolls while the pointer rests on an
// arrow: long enough to reach its end at any length a status menu has.
constexpr double arrowRestSeconds = 0.5;
constexpr int arrowRestsAtMost = 20;
// What a person types into a field: a digit, which numeric fields take too.
constexpr const char* typedText = "7";
// Larger grids of like controls are tried by their first and last few.
constexpr std::size_t gridSize = 24;
constexpr std::size_t gridSampleHead = 8;
constexpr std::size_t gridSampleTail = 4;
// A drop onto a control is dragged there in steps, as a hand moves, and so
// is the hand's way from a menu row into its submenu.
constexpr int dropSteps = 8;
constexpr int handSteps = 6;

// A control is the same control whatever its digits read (counts and
// clocks: "25:00", "3 个") and whether its row is ticked.
std::string withoutDigits(const std::string& text) {
    std::string_view rest = text;
    for (const std::string_view tick : {"✓", " "}) {
        while (rest.starts_with(tick)) rest.remove_prefix(tick.size());
    }
    std::string out;
    for (const char c : rest) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (out.empty() || out.back() != '#') out += '#';
        } else {
            out += c;
        }
    }
    return out;
}

// Lines every chosen row leaves, whatever its action did, and the cancel
// choice a question takes when the crawl leaves it unanswered.
bool isBookkeeping(const std::string& line) {
    return line.starts_with("menu item chosen ") || line.starts_with("menu closed ") ||
           line.starts_with("alert answered without a person ");
}

// Fields, text views and date pickers are used with keys once clicked into.
bool takesKeys(const std::string& role) {
    return role == "AXTextField" || role == "AXTextArea" || role == "AXDateTimeArea";
}

bool isScrollArrow(const std::string& role) { return role == scrollArrowRole; }

// The keys a dialog takes, by the name their step gives them.
struct DialogKey {
    const char* name;
    std::uint16_t code;
    const char* characters;
    std::uint64_t modifiers;
};
constexpr DialogKey dialogKeys[] = {
    {"Tab", platform::KeyCode::tab, "\t", 0},
    {"Shift-Tab", platform::KeyCode::tab, "\t", platform::ModifierFlags::shift},
    {"Return", platform::KeyCode::returnKey, "\r", 0},
    {"Escape", platform::KeyCode::escape, "\x1b", 0},
};
constexpr const char* keyRole = "key";

std::string keyStepKey(const char* name) { return std::string(keyRole) + " " + platform::quotedForTrace(name); }

const DialogKey& dialogKey(const std::string& stepKey) {
    for (const auto& key : dialogKeys) {
        if (stepKey == keyStepKey(key.name)) return key;
    }
    std::abort();  // only steps made from the table come here
}

bool movesKeyView(const std::string& stepKey) {
    return stepKey == keyStepKey("Tab") || stepKey == keyStepKey("Shift-Tab");
}

// Which view takes the window's keys, by its role and place.
std::string keyViewOf(const platform::Window& window) {
    const auto view = window.firstResponder();
    if (!view) return "none";
    return view->accessibilityRole() + " at " + platform::rectForTrace(view->convertToScreen(view->bounds()));
}

// What makes a window a dialog that takes keys: a field to type in, a
// default or cancel button, and how many views Tab visits.
struct DialogParts {
    int keyViews = 0;
    bool textField = false;
    // The first field of one line, where a person types before a key.
    std::optional<platform::ScreenRect> firstField;
    std::optional<platform::ScreenRect> defaultButton, cancelButton;
};

void collectDialogParts(const platform::View& view, DialogParts& parts) {
    if (view.isHidden()) return;
    if (view.acceptsFirstResponder()) ++parts.keyViews;
    if (const auto* field = dynamic_cast<const platform::TextField*>(&view); field && field->isEditable()) {
        parts.textField = true;
        if (!parts.firstField) parts.firstField = field->convertToScreen(field->visibleRect());
    }
    if (const auto* button = dynamic_cast<const platform::Button*>(&view); button && button->isEnabled()) {
        const auto frame = button->convertToScreen(button->visibleRect());
        if (button->keyEquivalent() == "\r") parts.defaultButton = frame;
        if (button->keyEquivalent() == "\x1b") parts.cancelButton = frame;
    }
    for (const auto& subview : view.subviews()) collectDialogParts(*subview, parts);
}

std::string surfaceKey(const std::string& title, bool inMenu) {
    return (inMenu ? "menu " : "window ") + platform::quotedForTrace(withoutDigits(title));
}

// Notes where on screen a control was when its action ran: each control's
// `onAction` is wrapped once before the control tried is used.
struct ActionProbe {
    Control::Action wrapped;
    std::shared_ptr<std::vector<platform::ScreenRect>> sent;
    void operator()(Control& sender) const {
        sent->push_back(sender.convertToScreen(sender.visibleRect()));
        wrapped(sender);
    }
};

void probeActions(platform::View& view, const std::shared_ptr<std::vector<platform::ScreenRect>>& sent) {
    if (auto* control = dynamic_cast<Control*>(&view); control && control->onAction &&
                                                        !control->onAction.target<ActionProbe>()) {
        control->onAction = ActionProbe{std::move(control->onAction), sent};
    }
    for (const auto& subview : view.subviews()) probeActions(*subview, sent);
}

std::vector<std::shared_ptr<platform::Window>> statusItemWindows() {
    std::vector<std::shared_ptr<platform::Window>> windows;
    for (const auto& item : platform::StatusBar::shared().items()) {
        if (item->window()) windows.push_back(item->window());
    }
    return windows;
}

// Whether the listing surface (`"Title" #12`) is a status item's window.
bool isStatusItemSurface(const std::string& surface) {
    const auto windows = statusItemWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const auto& window) {
        return surface == platform::quotedForTrace(window->title()) + " #" + std::to_string(window->windowNumber());
    });
}

// Whether a row of a menu open in both listings moved: the menu scrolled.
bool menuRowsMoved(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    const auto was = readViewsListing(before);
    const auto now = readViewsListing(after);
    return std::any_of(now.begin(), now.end(), [&](const ListedControl& row) {
        return row.role == "row" && std::any_of(was.begin(), was.end(), [&](const ListedControl& old) {
                   return old.role == "row" && old.surface == row.surface && old.label == row.label &&
                          !(old.frame == row.frame);
               });
    });
}

}  // namespace

// Answers modal questions the way the desktop viewer does, by the person's
// clicks on them: it lets the crawler use the question's controls.
class CrawlResponder final : public platform::ModalResponder {
  public:
    explicit CrawlResponder(ControlCrawler& crawler) : crawler_(crawler) {}

    std::optional<platform::ModalResponse> answerAlert(platform::Alert& alert) override {
        return answer(alert.window().get());
    }
    bool answerModalWindow(platform::Window& window) override { return answer(&window).has_value(); }
    std::optional<std::vector<fs::path>> answerOpenPanel(platform::OpenPanel& panel) override {
        if (answer(panel.window().get()) != platform::ModalResponses::ok || !panel.browser()) return std::nullopt;
        return panel.browser()->choice();
    }
    std::optional<fs::path> answerSavePanel(platform::SavePanel& panel) override {
        if (answer(panel.window().get()) != platform::ModalResponses::ok || !panel.browser()) return std::nullopt;
        const auto& choice = panel.browser()->choice();
        if (!choice || choice->empty()) return std::nullopt;
        return choice->front();
    }
    // Escape: the sampler and the area selection are used by pointing at
    // the screen, not at controls.
    std::optional<std::optional<platform::Color>> answerColorSampler(platform::ColorSampler&) override {
        return std::optional<platform::Color>();
    }

  private:
    std::optional<platform::ModalResponse> answer(const platform::Window* question = nullptr) {
        if (!crawler_.answerModal(question)) return std::nullopt;
        return Application::shared().modalResponse();
    }

    ControlCrawler& crawler_;
};

struct ControlCrawler::Footprint {
    std::size_t uiLines = 0;
    std::size_t desktopLines = 0;
    platform::PropertyValue::Dictionary defaults;
    int pasteboardChanges = 0;
    // What the program asked the system to open (a site, an application),
    // whether or not the desktop has anything that opens it.
    std::size_t openedURLs = 0;
    std::size_t openedApplications = 0;
    // Remote commands sent to whatever player plays (a track skipped).
    std::size_t playerCommands = 0;
    std::vector<std::string> systemLog;
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    // Each window's controls as shown, without the values a person sets in
    // them (menus are seen opening in the UI trace).
    std::vector<std::string> shown;
    // The values set in pop-ups and fields.
    std::vector<std::string> values;
    // The program's windows on screen, with or without controls (a shade
    // that dims a screen, a status item's width).
    std::vector<std::string> windows;
    std::vector<float> brightness;
    // The views trace as it was, menus included.
    std::vector<std::string> listed;
    // The key window and its key view.
    int keyWindow = 0;
    std::string keyView;
    // Other applications' windows where they are.
    std::vector<std::string> othersWindows;
    bool terminated = false;
};

ControlCrawler::ControlCrawler(StartProgram start) : start_(std::move(start)) {}

ControlCrawler::~ControlCrawler() = default;

void ControlCrawler::startRun() {
    run_.reset();
    run_ = start_();
    uiLines_ = std::make_shared<std::vector<std::string>>();
    desktopLines_ = std::make_shared<std::vector<std::string>>();
    platform::UiTrace::shared().onLine = [lines = uiLines_](const std::string& line) { lines->push_back(line); };
    platform::DesktopTrace::shared().onLine = [lines = desktopLines_](const std::string& line) {
        lines->push_back(line);
    };
    responder_ = std::make_shared<CrawlResponder>(*this);
    Application::shared().setModalResponder(responder_);
    hand_ = std::make_unique<MouseDriver>(platform::Desktop::shared());
    settle(settleSeconds);
}

void ControlCrawler::settle(double seconds) {
    auto& queue = platform::AppContext::current().mainQueue();
    queue.runUntilIdle();
    letTimePass(seconds);
    queue.runUntilIdle();
}

// Closes what the last try left open, as far as a fresh start needs.
void ControlCrawler::reset() {
    // A question the last try left to come up later is nobody's to answer.
    steps_.clear();
    cursor_ = 0;
    if (!run_ || Application::shared().state() == Application::State::terminated) startRun();
    // A drag the last try left held is let go where it is.
    if (platform::Desktop::shared().input().pressedMouseButtons() & 1u) hand_->release();
    platform::MenuTracker::shared().close();
    if (auto& lock = platform::ScreenLockService::shared(); lock.isLocked()) lock.unlock();
    const auto keep = statusItemWindows();
    for (const auto& window : Application::shared().windows()) {
        if (!window->isVisible() || std::find(keep.begin(), keep.end(), window) != keep.end()) continue;
        window->close();
    }
    settle(settleSeconds);
}

std::vector<ListedControl> ControlCrawler::listing() const {
    return readViewsListing(listScreen());
}

std::vector<std::string> ControlCrawler::keysOf(const std::vector<ListedControl>& listing) const {
    std::vector<std::string> keys;
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const auto& control = listing[i];
        // Not the text beside an unnamed control: it may change with what
        // the control did (a "Copied: ★" line under a grid).
        const std::string name = labelIsValue(control.role) ? std::string() : control.label;
        const std::string base = control.role + " " + platform::quotedForTrace(withoutDigits(name));
        const int rank = seen[surfaceKey(control.surfaceTitle, control.inMenu) + " " + base]++;
        keys.push_back(rank == 0 ? base : base + " #" + std::to_string(rank + 1));
    }
    return keys;
}

std::string ControlCrawler::describe(const std::vector<Step>& route) {
    std::string text;
    for (const auto& step : route) {
        if (!text.empty()) text += " | ";
        text += step.use == Use::gesture ? step.key : surfaceKey(step.surfaceTitle, step.inMenu) + " " + step.key;
    }
    return text;
}

std::string ControlCrawler::describe(const Outcome& outcome) {
    std::string text = surfaceKey(outcome.window, outcome.inMenu) + " " + outcome.role + " " +
                       platform::quotedForTrace(outcome.name);
    if (outcome.disabled) return text + ": disabled";
    if (!outcome.problem.empty()) return text + ": " + outcome.problem + " (after " + describe(outcome.route) + ")";
    if (outcome.effects.empty()) return text + ": went nowhere (after " + describe(outcome.route) + ")";
    return text + ": " + outcome.effects.front() +
           (outcome.firstTry.empty() ? "" : " (on a fresh start; first: " + outcome.firstTry + ")");
}

bool ControlCrawler::isExcluded(const std::vector<Step>& route) const {
    const std::string text = describe(route);
    return std::any_of(excludedKeys.begin(), excludedKeys.end(),
                       [&](const std::string& prefix) { return text.starts_with(prefix); });
}

void ControlCrawler::discover(const std::vector<Step>& route) {
    if (route.size() >= maximumRouteLength) return;
    const auto shown = listing();
    const auto keys = keysOf(shown);
    // A grid of like controls (dozens of one role and size: an emoji list)
    // is one loop's work: its first and last few stand for the rest.
    std::map<std::string, std::vector<std::size_t>> grids;
    const auto gridOf = [&](const ListedControl& control) {
        return control.surface + " " + control.role + " " + std::to_string(std::lround(control.frame.width())) + "x" +
               std::to_string(std::lround(control.frame.height()));
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A menu's rows all have one size; each is its own.
        if (!shown[i].inMenu) grids[gridOf(shown[i])].push_back(i);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& control = shown[i];
        const auto& grid = grids[gridOf(control)];
        const auto rank = static_cast<std::size_t>(std::find(grid.begin(), grid.end(), i) - grid.begin());
        const bool standsForTheGrid = control.inMenu || grid.size() <= gridSize || rank < gridSampleHead ||
                                      rank >= grid.size() - gridSampleTail;
        // One place, one control: a status item and the button that fills it.
        const bool samePlaceAsEarlier = std::any_of(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(i),
                                                    [&](const ListedControl& earlier) {
                                                        return earlier.surface == control.surface &&
                                                               earlier.frame == control.frame;
                                                    });
        if (samePlaceAsEarlier) continue;
        const std::string known = surfaceKey(control.surfaceTitle, control.inMenu) + " " + keys[i] +
                                  (control.enabled ? "" : " disabled");
        if (control.role == "AXStaticText" || !known_.insert(known).second) continue;
        if (!control.inMenu && (std::find(windowsTriedElsewhere.begin(), windowsTriedElsewhere.end(),
                                          control.surfaceTitle) != windowsTriedElsewhere.end() ||
                                (menuBarOnly && !isStatusItemSurface(control.surface))))
            continue;
        if (!standsForTheGrid) {
            ++alike_;
            continue;
        }
        Target target;
        target.route = route;
        target.step = {control.surfaceTitle, control.inMenu, keys[i],
                       control.role == "row" || isScrollArrow(control.role) ? Use::point
                       : takesKeys(control.role)         ? Use::type
                                                         : Use::click,
                       control.frame};
        target.window = control.surfaceTitle;
        target.role = control.role;
        target.name = nameOf(shown, i);
        target.disabled = !control.enabled;
        if (isExcluded(route)) continue;
        queue_.push_back(std::move(target));
    }
    discoverKeys(route);
}

void ControlCrawler::discoverKeys(const std::vector<Step>& route) {
    if (isExcluded(route)) return;
    const auto window = Application::shared().keyWindow();
    if (!window || !window->isVisible() || window->alphaValue() <= 0 || !window->contentView()) return;
    const std::string title = window->title();
    const std::string surface = platform::quotedForTrace(title) + " #" + std::to_string(window->windowNumber());
    if (std::find(windowsTriedElsewhere.begin(), windowsTriedElsewhere.end(), title) != windowsTriedElsewhere.end() ||
        (menuBarOnly && !isStatusItemSurface(surface)))
        return;
    const auto shown = listing();
    const bool listsControls = std::any_of(shown.begin(), shown.end(), [&](const ListedControl& control) {
        return !control.inMenu && control.surface == surface && control.role != "AXStaticText";
    });
    std::vector<Step> steps;
    if (!listsControls) {
        steps.push_back({title, false, keyStepKey("Escape"), Use::key});
    } else {
        DialogParts parts;
        collectDialogParts(*window->contentView(), parts);
        if (!parts.textField || !(parts.defaultButton || parts.cancelButton)) return;
        // With one view to visit, Tab has nowhere to move the keys to.
        if (parts.keyViews >= 2) {
            steps.push_back({title, false, keyStepKey("Tab"), Use::key});
            steps.push_back({title, false, keyStepKey("Shift-Tab"), Use::key});
        }
        if (parts.defaultButton) steps.push_back({title, false, keyStepKey("Return"), Use::key, *parts.defaultButton});
        if (parts.cancelButton) steps.push_back({title, false, keyStepKey("Escape"), Use::key, *parts.cancelButton});
    }
    for (auto& step : steps) {
        if (!known_.insert(surfaceKey(title, false) + " " + step.key).second) continue;
        Target target;
        target.route = route;
        target.window = title;
        target.role = keyRole;
        target.name = dialogKey(step.key).name;
        target.step = std::move(step);
        queue_.push_back(std::move(target));
    }
}

std::vector<std::string> ControlCrawler::keyEffects(const Step& step) const {
    if (movesKeyView(step.key)) {
        const auto window = Application::shared().keyWindow();
        const std::string now = window ? keyViewOf(*window) : "no key window";
        if (now == before_->keyView) return {};
        return {"the key view moved to " + now};
    }
    // Escape on a window without controls: it goes.
    if (step.frame.isEmpty()) {
        const auto window = Application::shared().windowWithNumber(before_->keyWindow);
        if (window && window->isVisible()) return {};
        return {"the window went"};
    }
    const auto ran = [&](const platform::ScreenRect& control) {
        return std::any_of(sent_->begin(), sent_->end(), [&](const auto& frame) { return frame == control; });
    };
    const bool isReturn = step.key == keyStepKey("Return");
    if (ran(step.frame)) return {std::string("pressed its ") + (isReturn ? "default" : "cancel") + " button"};
    if (isReturn && keyField_ && ran(*keyField_)) return {"ran its field's own action"};
    return {};
}

const std::vector<ControlCrawler::Outcome>& ControlCrawler::crawl() {
    reset();
    // What the start route passes through belongs to other entries.
    for (std::size_t i = 0; i < startRoute.size(); ++i) {
        const auto shown = listing();
        const auto keys = keysOf(shown);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            known_.insert(surfaceKey(shown[k].surfaceTitle, shown[k].inMenu) + " " + keys[k] +
                          (shown[k].enabled ? "" : " disabled"));
        }
        steps_ = {startRoute.begin(), startRoute.begin() + static_cast<std::ptrdiff_t>(i + 1)};
        cursor_ = i;
        if (!performSteps()) {
            Outcome failed;
            failed.window = startRoute[i].surfaceTitle;
            failed.inMenu = startRoute[i].inMenu;
            failed.role = startRoute[i].inMenu ? "row" : "start";
            failed.name = startRoute[i].key;
            failed.problem = "the start route could not be followed";
            outcomes_.push_back(failed);
            return outcomes_;
        }
    }
    discover(startRoute);
    for (std::size_t next = 0; next < queue_.size(); ++next) {
        const Target target = queue_[next];
        outcomes_.push_back(tryTarget(target));
    }
    return outcomes_;
}

ControlCrawler::Outcome ControlCrawler::tryTarget(const Target& target) {
    mishits_.clear();
    auto outcome = tryOnce(target);
    outcome.mishits = mishits_;
    if (outcome.problem.empty() && !outcome.effects.empty()) return outcome;
    // What earlier tries changed (the interface's language, a list's
    // entries, a remembered tab) can hide the way to a control: it is
    // tried once more on a program started afresh.
    const auto first = outcome;
    startRun();
    ++freshStarts_;
    outcome = tryOnce(target);
    outcome.mishits = mishits_;
    outcome.firstTry = first.problem.empty() ? "went nowhere" : first.problem;
    return outcome;
}

ControlCrawler::Outcome ControlCrawler::tryOnce(const Target& target) {
    Outcome outcome;
    outcome.window = target.window;
    outcome.inMenu = target.step.inMenu;
    outcome.role = target.role;
    outcome.name = target.name;
    outcome.route = target.route;
    outcome.disabled = target.disabled;
    if (target.disabled) return outcome;
    if (target.step.use == Use::point) {
        // A row is pointed at first: a row with a submenu opens it then.
        outcome.route.push_back(target.step);
    }
    if (freshStartEachTry) startRun();
    reset();
    steps_ = target.route;
    steps_.push_back(target.step);
    cursor_ = 0;
    dropped_ = false;
    before_.reset();
    typedInQuestion_.reset();
    problem_.clear();
    performSteps();
    const bool scrolled =
        before_ && isScrollArrow(target.role) && menuRowsMoved(before_->listed, listScreen());
    if (before_ && problem_.empty() && target.step.use == Use::point && !isScrollArrow(target.role)) {
        const auto pointed = footprint();
        if (effectsBetween(*before_, pointed, false).empty()) {
            // No submenu: the row is chosen with a click.
            Step click = target.step;
            click.use = Use::click;
            steps_.push_back(click);
            before_.reset();
            performSteps();
        }
    }
    if (!problem_.empty() || !before_) {
        outcome.problem = problem_.empty() ? "was not used" : problem_;
        return outcome;
    }
    const bool keyed = target.step.use == Use::key;
    outcome.effects = typedInQuestion_ ? *typedInQuestion_
                      : keyed          ? keyEffects(target.step)
                                       : effectsBetween(*before_, footprint(), target.step.use == Use::type);
    if (dropped_) {
        // Letting go ends the drag, which takes the surface dropped on and
        // its previews away, and the desktop reports where the drag left
        // the dragged window: only what the drop did besides counts (a
        // window placed).
        std::erase_if(outcome.effects, [](const std::string& effect) {
            return effect.starts_with("ui: window ") || effect.starts_with("desktop: window frame ") ||
                   effect.starts_with("shown: ") || effect == "windows on screen changed";
        });
    }
    if (scrolled) outcome.effects.push_back("the menu scrolled");
    const bool openedSubmenu =
        target.step.inMenu && target.step.use == Use::point &&
        std::any_of(outcome.effects.begin(), outcome.effects.end(),
                    [](const std::string& effect) { return effect.starts_with("ui: menu opened "); });
    // A key stands for one button: another's action is no sign of it.
    for (const auto& frame : keyed ? std::vector<platform::ScreenRect>() : *sent_) {
        // Only the used control's own action, or a pop-up's when its row was
        // chosen: a neighbour's action means the click went astray.
        if (frame.contains(usedAt_) || target.step.inMenu) {
            outcome.effects.push_back("its action ran");
            break;
        }
    }
    discover(steps_);
    if (openedSubmenu) checkParentRowClick(target.name);
    if (outcome.effects.empty() && !keyed) {
        // Some actions show only when their menu or window is opened again
        // (a countdown in a row's title).
        const auto listedBefore = before_->listed;
        reset();
        steps_ = target.route;
        cursor_ = 0;
        reopening_ = true;
        const bool reopened = performSteps();
        reopening_ = false;
        if (reopened) {
            // Digits aside: a clock running in a row is no sign of this control.
            std::vector<std::string> before;
            for (const auto& line : listedBefore) before.push_back(withoutDigits(line));
            for (const auto& line : listScreen()) {
                if (std::find(before.begin(), before.end(), withoutDigits(line)) != before.end()) continue;
                outcome.effects.push_back("shown when opened again: " + line);
                break;
            }
        }
    }
    return outcome;
}

bool ControlCrawler::performSteps() {
    while (cursor_ < steps_.size()) {
        const std::size_t index = cursor_++;
        if (!perform(index)) {
            if (problem_.empty()) {
                problem_ = "could not find " + describe({steps_[index]});
                if (index + 1 < steps_.size()) problem_ += " on the way";
            }
            cursor_ = steps_.size();
            return false;
        }
    }
    return true;
}

bool ControlCrawler::answerModal(const platform::Window* question) {
    // A question that comes up while a control is shown again belongs to
    // an earlier try; nobody answers it.
    if (steps_.empty() || reopening_) return false;
    if (question && question->isVisible()) {
        // The next click and key are the question's.
        const std::string name = platform::quotedForTrace(question->title());
        if (auto front = windowInFrontOf(*question)) {
            mishit(Mishit::Kind::windowOrder, "the modal " + name + " showed behind " + *front);
        }
        if (const auto key = Application::shared().keyWindow(); key.get() != question) {
            mishit(Mishit::Kind::windowOrder, "the modal " + name + " showed without the keys: " +
                                                  (key ? platform::quotedForTrace(key->title()) : "no window") +
                                                  " has them");
        }
    }
    std::vector<Step> shownBy(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    discover(shownBy);
    auto& application = Application::shared();
    while (cursor_ < steps_.size() && !application.modalResponse()) {
        const std::size_t index = cursor_++;
        if (!perform(index)) {
            if (problem_.empty()) problem_ = "could not find " + describe({steps_[index]}) + " in the modal question";
            cursor_ = steps_.size();
            break;
        }
        // Keys typed into a question's field show while it is up; unanswered,
        // it goes with them.
        if (index + 1 == steps_.size() && before_) {
            if (steps_[index].use == Use::type) typedInQuestion_ = effectsBetween(*before_, footprint(), true);
            if (steps_[index].use == Use::key) typedInQuestion_ = keyEffects(steps_[index]);
        }
    }
    return application.modalResponse().has_value();
}

std::optional<ListedControl> ControlCrawler::locate(const Step& step) const {
    if (step.use == Use::key) {
        // Keys go to the key window.
        const auto window = Application::shared().keyWindow();
        if (!window || !window->isVisible() || withoutDigits(window->title()) != withoutDigits(step.surfaceTitle))
            return std::nullopt;
        ListedControl keyWindow;
        keyWindow.surfaceTitle = window->title();
        keyWindow.role = keyRole;
        keyWindow.frame = window->frame();
        return keyWindow;
    }
    const auto shown = listing();
    const auto keys = keysOf(shown);
    std::optional<std::size_t> found, samePlace;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].inMenu != step.inMenu || !shown[i].enabled ||
            withoutDigits(shown[i].surfaceTitle) != withoutDigits(step.surfaceTitle))
            continue;
        if (!found && keys[i] == step.key) found = i;
        const auto& frame = shown[i].frame;
        if (!samePlace && step.key.starts_with(shown[i].role + " ") && std::abs(frame.minX() - step.frame.minX()) < 1 &&
            std::abs(frame.minY() - step.frame.minY()) < 1 && std::abs(frame.width() - step.frame.width()) < 1)
            samePlace = i;
    }
    // A control without a name is known by its place first: its rank
    // among the unnamed shifts as others come and go.
    if (samePlace && step.key.find(" \"\"") != std::string::npos) found = samePlace;
    if (!found) found = samePlace;
    if (!found) return std::nullopt;
    return shown[*found];
}

bool ControlCrawler::perform(std::size_t index) {
    const Step& step = steps_[index];
    const auto shownBefore = windowsShown();
    if (step.use == Use::gesture) {
        step.gesture(*hand_);
        settle(settleSeconds);
        checkWindowsShown(shownBefore);
        return true;
    }
    auto control = locate(step);
    if (!control) {
        // What the step before started may still be coming (a question
        // asked a second later); a question that comes up meanwhile takes
        // this step itself.
        cursor_ = index;
        settle(outcomeSeconds);
        if (cursor_ > index) return true;
        cursor_ = index + 1;
        control = locate(step);
        if (!control) return false;
    }
    if (step.use == Use::key) {
        // Pressed in the dialog's first field, as after typing there; a field
        // of its own may take Return for its action (a path to go to).
        keyField_.reset();
        if (const auto window = Application::shared().keyWindow(); window && window->contentView()) {
            DialogParts parts;
            collectDialogParts(*window->contentView(), parts);
            keyField_ = parts.firstField;
        }
        if (keyField_) {
            hand_->click({keyField_->midX(), keyField_->midY()});
            settle(settleSeconds);
        }
    }
    auto& desktop = platform::Desktop::shared();
    auto& mouse = *hand_;
    auto at = control->centre();
    // A click into text is aimed between two of its characters.
    std::optional<CaretAim> caret;
    if (!step.inMenu && (step.use == Use::type || control->role == "AXTextArea") &&
        !(desktop.input().pressedMouseButtons() & 1u)) {
        caret = aimBetweenCharacters(at);
        if (caret) at = caret->at;
    }
    if (step.inMenu && step.use != Use::key && !(desktop.input().pressedMouseButtons() & 1u)) moveSidewaysToward(at);
    if (index + 1 == steps_.size()) {
        sent_ = std::make_shared<std::vector<platform::ScreenRect>>();
        for (const auto& window : Application::shared().windows()) {
            if (auto content = window->contentView()) probeActions(*content, sent_);
        }
        usedAt_ = at;
        before_ = std::make_unique<Footprint>(footprint());
    }
    const auto lastSettle = index + 1 == steps_.size() ? outcomeSeconds : settleSeconds;
    if (step.use == Use::key) {
        const auto& key = dialogKey(step.key);
        KeyboardDriver(desktop).press(key.code, key.characters, {key.modifiers});
        settle(lastSettle);
        checkWindowsShown(shownBefore);
        return true;
    }
    if (desktop.input().pressedMouseButtons() & 1u) {
        // Shown under a drag still held: dropped on.
        if (step.use == Use::click) {
            hand_->moveTo(at, dropSteps);
            dropped_ = index + 1 == steps_.size();
            // What the drag did on its way there (a window it moves) is not
            // the drop's.
            if (dropped_) before_ = std::make_unique<Footprint>(footprint());
            hand_->release();
        }
        settle(lastSettle);
        checkWindowsShown(shownBefore);
        return true;
    }
    mouse.moveTo(at);
    if (step.key.starts_with(std::string(scrollArrowRole) + " ")) {
        // Rests until the menu has scrolled to its end, where the arrow goes.
        for (int rest = 0; rest < arrowRestsAtMost && locate(step); ++rest) settle(arrowRestSeconds);
    }
    const bool onRow = step.inMenu && control->role == "row";
    if (step.use != Use::point) {
        const auto drawnRow = onRow ? menuRowUnder(listing(), mouse.location()) : std::nullopt;
        const auto linesBefore = uiLines_->size();
        mouse.press();
        letTimePass(0.05);
        mouse.release();
        if (onRow) checkRowChosen(*control, drawnRow, linesBefore);
    }
    if (caret) {
        platform::AppContext::current().mainQueue().runUntilIdle();
        if (auto away = caretAwayFrom(*caret)) mishit(Mishit::Kind::caret, *away);
    }
    if (step.use == Use::type) {
        platform::AppContext::current().mainQueue().runUntilIdle();
        KeyboardDriver keyboard(desktop);
        // A date picker's part steps with the arrow keys; a field takes text.
        if (step.key.starts_with("AXDateTimeArea ")) {
            keyboard.press(platform::KeyCode::upArrow);
        } else {
            keyboard.type(typedText);
        }
    }
    settle(lastSettle);
    if (onRow && step.use == Use::point) checkStillOnRow(*control);
    checkWindowsShown(shownBefore);
    return true;
}

// --- The aim ------------------------------------------------------------------

namespace {

// Digits aside, so that a row with a clock in it is one row in a report.
std::string rowName(const ListedControl& row) {
    return row.surface + " row " + platform::quotedForTrace(withoutDigits(row.label));
}

bool sameRow(const ListedControl& a, const ListedControl& b) {
    return a.surface == b.surface && withoutDigits(a.label) == withoutDigits(b.label);
}

constexpr std::string_view chosenLine = "menu item chosen ";

}  // namespace

void ControlCrawler::mishit(Mishit::Kind kind, std::string what) {
    if (std::any_of(mishits_.begin(), mishits_.end(), [&](const Mishit& known) { return known.what == what; })) return;
    mishits_.push_back({kind, std::move(what)});
}

void ControlCrawler::moveSidewaysToward(platform::ScreenPoint to) {
    const auto from = hand_->location();
    const auto shown = listing();
    const auto onRow = menuRowUnder(shown, from);
    const auto target = menuRowUnder(shown, to);
    // From a row into the submenu it opened: along the row first, so the
    // pointer crosses no other row of its menu on the way. A target level
    // with the row is reached by the last move itself.
    if (onRow && target && onRow->surface != target->surface && !target->frame.contains({to.x, from.y}))
        hand_->moveTo({to.x, from.y}, handSteps);
}

void ControlCrawler::checkStillOnRow(const ListedControl& aimed) {
    const auto under = menuRowUnder(listing(), hand_->location());
    if (!under || sameRow(*under, aimed)) return;
    mishit(Mishit::Kind::menuRow, "pointing at " + rowName(aimed) + " opened a menu over it: the pointer is on " +
                                      rowName(*under) + " now");
}

void ControlCrawler::checkRowChosen(const ListedControl& aimed, const std::optional<ListedControl>& drawn,
                                    std::size_t linesBefore) {
    const std::string drawnName = drawn ? rowName(*drawn) : "no row";
    if (!drawn || !sameRow(*drawn, aimed)) {
        mishit(Mishit::Kind::menuRow, "aimed at " + rowName(aimed) + ", the pointer was on " + drawnName);
    }
    for (std::size_t i = linesBefore; i < uiLines_->size(); ++i) {
        const auto& line = (*uiLines_)[i];
        if (!line.starts_with(chosenLine)) continue;
        // Digits aside: a clock in the row may tick between the press and the choice.
        if (!drawn || withoutDigits(line) != withoutDigits(std::string(chosenLine) + platform::quotedForTrace(drawn->label))) {
            mishit(Mishit::Kind::menuRow, "a click on " + drawnName + " chose " + line.substr(chosenLine.size()));
        }
        break;
    }
}

void ControlCrawler::checkParentRowClick(const std::string& title) {
    const auto linesBefore = uiLines_->size();
    hand_->press();
    letTimePass(0.05);
    hand_->release();
    settle(settleSeconds);
    for (std::size_t i = linesBefore; i < uiLines_->size(); ++i) {
        const auto& line = (*uiLines_)[i];
        if (!line.starts_with(chosenLine)) continue;
        mishit(Mishit::Kind::menuRow, "a click on the row " + platform::quotedForTrace(withoutDigits(title)) +
                                          ", which opens a submenu, chose " + line.substr(chosenLine.size()));
        // What the row chosen did is no try's: later tries start afresh.
        startRun();
        break;
    }
}

std::set<int> ControlCrawler::windowsShown() const {
    std::set<int> shown;
    const auto statusItems = statusItemWindows();
    for (const auto& window : Application::shared().windows()) {
        // Windows below the normal level (on the desktop) are behind others on purpose.
        if (!window->isVisible() || window->alphaValue() <= 0 || window->level() < platform::WindowLevel::normal ||
            std::find(statusItems.begin(), statusItems.end(), window) != statusItems.end())
            continue;
        shown.insert(window->windowNumber());
    }
    return shown;
}

void ControlCrawler::checkWindowsShown(const std::set<int>& shownBefore) {
    std::set<int> shownNow;
    for (const int number : windowsShown()) {
        if (!shownBefore.contains(number)) shownNow.insert(number);
    }
    for (const int number : shownNow) {
        const auto window = Application::shared().windowWithNumber(number);
        if (auto front = window ? windowInFrontOf(*window, shownNow) : std::nullopt) {
            mishit(Mishit::Kind::windowOrder,
                   "the window " + platform::quotedForTrace(window->title()) + " showed behind " + *front);
        }
    }
}

ControlCrawler::Footprint ControlCrawler::footprint() const {
    Footprint print;
    print.uiLines = uiLines_->size();
    print.desktopLines = desktopLines_->size();
    print.defaults = platform::UserDefaults::standard().dictionaryRepresentation();
    print.pasteboardChanges = platform::Desktop::shared().pasteboard().changeCount();
    const auto& workspace = platform::Desktop::shared().workspace();
    print.openedURLs = workspace.openedURLs().size();
    print.openedApplications = workspace.openedApplications().size();
    print.playerCommands = platform::Desktop::shared().nowPlaying().commandsReceived().size();
    print.systemLog = platform::SystemLog::shared().lines();
    std::error_code error;
    if (const char* home = std::getenv("HOME")) {
        for (fs::recursive_directory_iterator it(home, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error)) {
            std::error_code ignored;
            const auto size = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
            print.files[it->path().string()] = {size, it->last_write_time(ignored)};
        }
    }
    print.listed = listScreen();
    if (const auto window = Application::shared().keyWindow()) {
        print.keyWindow = window->windowNumber();
        print.keyView = keyViewOf(*window);
    }
    auto& desktop = platform::Desktop::shared();
    for (const auto& application : desktop.applications()) {
        if (application->isCurrentProcess()) continue;
        for (const auto& window : application->windows()) {
            print.othersWindows.push_back(platform::quotedForTrace(window->title()) + " " +
                                          platform::rectForTrace(desktop.screens().toScreen(window->axFrame())));
        }
    }
    const auto shown = readViewsListing(print.listed);
    for (const auto& control : shown) {
        if (control.inMenu) continue;
        const bool isValue = labelIsValue(control.role);
        print.shown.push_back(control.surface + " " + control.role + " " +
                              (isValue ? std::string() : platform::quotedForTrace(control.label)) +
                              (control.enabled ? "" : " disabled") + " " + std::to_string(control.frame.minX()) +
                              "," + std::to_string(control.frame.minY()) + "," + std::to_string(control.frame.width()) +
                              "," + std::to_string(control.frame.height()));
        if (isValue) print.values.push_back(control.surface + " " + control.label);
    }
    for (const auto& window : Application::shared().windows()) {
        if (!window->isVisible()) continue;
        const auto frame = window->frame();
        print.windows.push_back(platform::quotedForTrace(window->title()) + " " + platform::rectForTrace(frame) + " " +
                                std::to_string(window->alphaValue()));
    }
    for (const auto& screen : desktop.screens().screens()) {
        float level = -1;
        desktop.displayHardware().getBrightness(screen->displayID(), level);
        print.brightness.push_back(level);
    }
    print.terminated = Application::shared().state() == Application::State::terminated;
    return print;
}

std::vector<std::string> ControlCrawler::effectsBetween(const Footprint& before, const Footprint& after,
                                                        bool typed) const {
    std::vector<std::string> effects;
    for (std::size_t i = before.uiLines; i < uiLines_->size(); ++i) {
        if (!isBookkeeping((*uiLines_)[i])) effects.push_back("ui: " + (*uiLines_)[i]);
    }
    for (std::size_t i = before.desktopLines; i < desktopLines_->size(); ++i) {
        effects.push_back("desktop: " + (*desktopLines_)[i]);
    }
    for (const auto& [key, value] : after.defaults) {
        auto was = before.defaults.find(key);
        if (was == before.defaults.end() || !(was->second == value)) effects.push_back("stored " + key);
    }
    for (const auto& [key, value] : before.defaults) {
        if (!after.defaults.contains(key)) effects.push_back("removed " + key);
    }
    if (after.pasteboardChanges != before.pasteboardChanges) effects.push_back("copied");
    const auto& workspace = platform::Desktop::shared().workspace();
    if (after.openedURLs != before.openedURLs) effects.push_back("opened " + workspace.openedURLs().back());
    if (after.openedApplications != before.openedApplications) {
        effects.push_back("opened " + workspace.openedApplications().back());
    }
    if (after.playerCommands != before.playerCommands) {
        const auto command = platform::Desktop::shared().nowPlaying().commandsReceived().back();
        effects.push_back("sent the player command " + std::to_string(command));
    }
    if (after.systemLog != before.systemLog) {
        effects.push_back("logged " + (after.systemLog.empty() ? std::string() : after.systemLog.back()));
    }
    if (after.files != before.files) {
        auto changed = std::find_if(after.files.begin(), after.files.end(), [&](const auto& file) {
            auto was = before.files.find(file.first);
            return was == before.files.end() || was->second != file.second;
        });
        effects.push_back(changed == after.files.end() ? "removed a file" : "wrote " + changed->first);
    }
    if (after.shown != before.shown) {
        std::string changed;
        for (const auto& line : after.shown) {
            if (std::find(before.shown.begin(), before.shown.end(), line) == before.shown.end()) {
                changed = line;
                break;
            }
        }
        effects.push_back("shown: " + (changed.empty() ? std::string("controls went") : changed));
    }
    // A value a pop-up shows is its own; what keys put in a field is what
    // reaching it means.
    if (typed && after.values != before.values) effects.push_back("the typed value shows");
    if (after.windows != before.windows) effects.push_back("windows on screen changed");
    for (const auto& window : after.othersWindows) {
        if (std::find(before.othersWindows.begin(), before.othersWindows.end(), window) != before.othersWindows.end())
            continue;
        effects.push_back("another application's window is now " + window);
        break;
    }
    if (after.brightness != before.brightness) effects.push_back("a screen's brightness changed");
    if (after.terminated && !before.terminated) effects.push_back("terminated");
    return effects;
}

}  // namespace tallowmere::testing
