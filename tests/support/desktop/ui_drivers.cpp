/*
 * Drives the program's alerts, file panels, menus, menu bar, colour panel and windows as a person
 * would. It works either by queuing answers in a shared ModalScript or by posting mouse and key
 * events to the shared desktop. Menu helpers walk the open menu tree through MenuTracker, filling
 * submenus through their delegates. They reach rows beyond the screen edge by wheel-scrolling
 * until the row's layout shows it. Failures are reported as non-fatal test failures, returning an
 * empty point or false, so the calling test keeps running.
 */
#include "support/desktop/ui_drivers.h"

#include <gtest/gtest.h>

#include "support/desktop/find_view.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/color_panel.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_item.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace tallowmere::testing {

using namespace platform;

namespace {

std::string joined(const std::vector<std::string>& titles) {
    std::string text;
    // Separators go only between titles: {"A", "B"} gives "A | B", and an empty list gives "".
    for (const auto& title : titles) text += (text.empty() ? "" : " | ") + title;
    return text;
}

std::vector<std::string> titlesOf(const Menu& menu) {
    std::vector<std::string> titles;
    for (const auto& item : menu.items()) {
        // Hidden items are left out and separators shown as "—", so the list matches what a person
        // sees.
        if (item->isHidden()) continue;
        titles.push_back(item->isSeparatorItem() ? "—" : item->displayedTitle());
    }
    return titles;
}

// The path of items from `menu` down to the item titled `title`.
bool findPath(const Menu& menu, const std::string& title, std::vector<std::shared_ptr<MenuItem>>& path) {
    // Items at this level are checked before any submenu is entered, so a direct item wins over a
    // same-titled item deeper down. On success `path` ends with the item, preceded by the items
    // whose submenus lead to it.
    for (const auto& item : menu.items()) {
        if (item->isHidden() || item->isSeparatorItem()) continue;
        if (item->displayedTitle() == title) {
            path.push_back(item);
            return true;
        }
    }
    for (const auto& item : menu.items()) {
        if (item->isHidden() || !item->hasSubmenu()) continue;
        // The submenu is filled by its delegate as it opens; one already
        // open keeps the items it shows.
        if (auto owner = item->submenu()->delegate(); owner && !MenuTracker::shared().isOpen(*item->submenu())) {
            // Lets the delegate fill the submenu, so items it adds on opening can be found before
            // the submenu is shown.
            owner->menuNeedsUpdate(*item->submenu());
        }
        path.push_back(item);
        if (findPath(*item->submenu(), title, path)) return true;
        // Backtracks so `path` holds only the branch that leads to a match.
        path.pop_back();
    }
    return false;
}

void post(const Event& event) { Desktop::shared().post(event); }

// The open menu showing `item`, if any.
std::shared_ptr<Menu> menuShowing(const MenuItem& item) {
    auto& tracker = MenuTracker::shared();
    for (const auto& menu : tracker.openMenus()) {
        // Returns the first open menu whose layout has a row for the item.
        if (tracker.layoutOf(*menu)->rowOf(item)) return menu;
    }
    return nullptr;
}

// The middle of the item's row, scrolled into view first with the wheel
// over its menu, as a person reaches a row below the screen's edge.
ScreenPoint centreOfRow(const MenuItem& item) {
    auto& tracker = MenuTracker::shared();
    auto menu = menuShowing(item);
    if (!menu) return {};
    // Bounded at one notch per item plus one; a row still hidden after that is reported as a
    // failure.
    for (std::size_t notch = 0; notch <= menu->numberOfItems(); ++notch) {
        // The layout is read again on each pass because the posted scroll event changes which rows
        // are shown.
        const auto* layout = tracker.layoutOf(*menu);
        const auto* row = layout ? layout->rowOf(item) : nullptr;
        if (!row) return {};
        if (layout->isShown(*row)) return row->frame.center();
        // A row whose minY lies before the row area's gets a scroll of -1 line, otherwise +1, one
        // notch per pass.
        const double lines = row->frame.minY() < layout->rowArea().minY() ? -1 : 1;
        post(Event::scroll(layout->frame.center(), 0, lines, EventPhase::none, EventPhase::none, /*precise=*/false));
    }
    ADD_FAILURE() << "the menu item \"" << item.displayedTitle() << "\" could not be scrolled into view";
    return {};
}

}  // namespace

// --- AlertDriver ---------------------------------------------------------------

void AlertDriver::answer(ModalResponse response) {
    // Answers go to the back of the queue and ModalScript takes them from the front, so they match
    // alerts in the order shown.
    script_.alertAnswers.push_back([response](Alert&) { return std::optional<ModalResponse>(response); });
}

void AlertDriver::answerWith(std::function<ModalResponse(Alert&)> act) {
    // Wraps act's button in an optional; act may change the alert before it returns.
    script_.alertAnswers.push_back([act = std::move(act)](Alert& alert) { return std::optional<ModalResponse>(act(alert)); });
}

void AlertDriver::answerByHand(std::function<void(Alert&)> act) {
    script_.alertAnswers.push_back([act = std::move(act)](Alert& alert) {
        act(alert);
        // After act's events, the answer is the response the application recorded for the modal
        // session, not a value act returns.
        return Application::shared().modalResponse();
    });
}

ScreenPoint AlertDriver::buttonOnScreen(const Alert& alert, const std::string& title) {
    auto window = alert.window();
    auto button = findView<Button>(window->contentView(), [&](const Button& b) { return b.title() == title; });
    // A button in a hidden window counts as missing, as a person could not press it.
    if (!button || !window->isVisible()) {
        ADD_FAILURE() << "the alert \"" << alert.messageText << "\" shows no button \"" << title << "\"";
        return {};
    }
    // Aims at the centre of the button's bounds, converted to screen space.
    return button->convertToScreen(button->bounds().center());
}

const ModalScript::ShownAlert& AlertDriver::last() const {
    // A static empty record is returned on failure so the returned reference stays valid.
    static const ModalScript::ShownAlert none;
    if (script_.alertsShown.empty()) {
        ADD_FAILURE() << "no alert was shown";
        return none;
    }
    return script_.alertsShown.back();
}

// --- PanelDriver ------------------------------------------------------------------

void PanelDriver::choose(std::vector<std::filesystem::path> items) {
    // A filled optional is a choice; the cancel variants below queue an empty one instead.
    script_.openAnswers.push_back([items = std::move(items)](OpenPanel&) { return std::optional(items); });
}
void PanelDriver::saveAs(std::filesystem::path file) {
    script_.saveAnswers.push_back([file = std::move(file)](SavePanel&) { return std::optional(file); });
}
void PanelDriver::cancelNextOpen() {
    // A default-constructed result_type is an empty optional, the same result ModalScript gives
    // when nothing is queued.
    script_.openAnswers.push_back([](OpenPanel&) { return ModalScript::OpenAnswer::result_type(); });
}
void PanelDriver::cancelNextSave() {
    script_.saveAnswers.push_back([](SavePanel&) { return ModalScript::SaveAnswer::result_type(); });
}

namespace {

// Whether the panel's session ended with its confirm button.
bool endedWithOK(const FilePanel& panel) {
    // True only when the session ended with ok and the browser holds a choice, so callers may
    // dereference choice() afterwards.
    return Application::shared().modalResponse() == ModalResponses::ok && panel.browser() &&
           panel.browser()->choice();
}

}  // namespace

ScreenPoint PanelDriver::itemOnScreen(const FilePanel& panel, const std::string& name) {
    const auto* browser = panel.browser();
    auto window = panel.window();
    if (!browser || !window || !window->isVisible()) {
        ADD_FAILURE() << "no file panel is shown to find \"" << name << "\" in";
        return {};
    }
    const auto& items = browser->items();
    // Names must match exactly; the match's index in the browser's items is taken as its table
    // row.
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.filename() == name; });
    if (found == items.end()) {
        ADD_FAILURE() << "the panel does not list \"" << name << "\"";
        return {};
    }
    // Layout runs first so row rects and the visible rect are current.
    window->contentView()->layoutSubtreeIfNeeded();
    auto list = findView<TableView>(window->contentView());
    auto scroll = findView<ScrollView>(window->contentView());
    if (!list || !scroll) {
        ADD_FAILURE() << "the panel shows no list";
        return {};
    }
    const auto row = list->rectOfRow(static_cast<std::size_t>(found - items.begin()));
    // Bounds the scrolling at the list height in lines plus one: a list 400 tall with lineScroll
    // 20 allows at most 21 notches.
    const double notches = list->frame().height() / scroll->lineScroll + 1;
    for (double notch = 0; notch <= notches; ++notch) {
        const auto visible = scroll->documentVisibleRect();
        if (visible.contains(row)) return list->convertToScreen(row.center());
        // Here a row above the visible rect scrolls by +1, the opposite sign to the menu helper,
        // for this scroll view's convention.
        const double lines = row.minY() < visible.minY() ? 1 : -1;
        post(Event::scroll(scroll->convertToScreen(scroll->bounds().center()), 0, lines, EventPhase::none,
                           EventPhase::none, /*precise=*/false));
    }
    ADD_FAILURE() << "\"" << name << "\" could not be scrolled into view";
    return {};
}

ScreenPoint PanelDriver::buttonOnScreen(const FilePanel& panel, const std::string& title) {
    auto window = panel.window();
    auto button = window ? findView<Button>(window->contentView(), [&](const Button& b) { return b.title() == title; })
                         : nullptr;
    if (!button) {
        ADD_FAILURE() << "the panel shows no button \"" << title << "\"";
        return {};
    }
    // Layout runs before the conversion so the button's frame is current.
    window->contentView()->layoutSubtreeIfNeeded();
    return button->convertToScreen(button->bounds().center());
}

void PanelDriver::useNextOpenByHand(std::function<void(OpenPanel&)> act) {
    script_.openAnswers.push_back([act = std::move(act)](OpenPanel& panel) -> ModalScript::OpenAnswer::result_type {
        act(panel);
        // The panel's choice is returned only after an OK ending; any other ending answers with an
        // empty optional.
        if (!endedWithOK(panel)) return std::nullopt;
        return *panel.browser()->choice();
    });
}

void PanelDriver::useNextSaveByHand(std::function<void(SavePanel&)> act) {
    script_.saveAnswers.push_back([act = std::move(act)](SavePanel& panel) -> ModalScript::SaveAnswer::result_type {
        act(panel);
        // A save answers with the first chosen path; an OK with an empty choice counts as no
        // answer.
        if (!endedWithOK(panel) || panel.browser()->choice()->empty()) return std::nullopt;
        return panel.browser()->choice()->front();
    });
}
// Queued as plain values, with no callback run when the sampler appears.
void PanelDriver::pickColor(std::optional<Color> color) { script_.colorAnswers.push_back(std::move(color)); }
void PanelDriver::actInModalWindow(std::function<void(Window&)> act) { script_.windowAnswers.push_back(std::move(act)); }

// --- MenuBarDriver ----------------------------------------------------------------

void MenuBarDriver::click(const StatusItem& item, EventType down) {
    const auto frame = item.frame();
    // An empty frame is taken to mean the item is not shown in the menu bar.
    if (frame.isEmpty()) {
        ADD_FAILURE() << "the status item " << item.autosaveName() << " is not shown in the menu bar";
        return;
    }
    // A right-button press pairs with a right-button release; any other down type is released as
    // left.
    const EventType up = down == EventType::rightMouseDown ? EventType::rightMouseUp : EventType::leftMouseUp;
    post(Event::mouse(down, frame.center()));
    post(Event::mouse(up, frame.center()));
}

void MenuBarDriver::clickAt(ScreenPoint point, int clickCount) {
    // The click count goes on both events, so 2 yields a double click.
    post(Event::mouse(EventType::leftMouseDown, point, clickCount));
    post(Event::mouse(EventType::leftMouseUp, point, clickCount));
}

// --- MenuDriver -----------------------------------------------------------------------

MenuDriver::MenuDriver() {
    // A weak pointer, so the tracker's hook never keeps the record alive; once this driver's
    // record is gone, later openings are dropped. Each new MenuDriver replaces the hook.
    std::weak_ptr<std::vector<Opened>> record = opened_;
    MenuTracker::shared().onOpen = [record](const Menu& menu) {
        if (auto opened = record.lock()) opened->push_back({menu.title(), titlesOf(menu)});
    };
}

bool MenuDriver::isOpen() const { return MenuTracker::shared().isTracking(); }

std::shared_ptr<Menu> MenuDriver::openMenu() const { return MenuTracker::shared().rootMenu(); }

std::vector<std::string> MenuDriver::itemTitles() const {
    auto menu = openMenu();
    return menu ? titlesOf(*menu) : std::vector<std::string>{};
}

std::shared_ptr<MenuItem> MenuDriver::find(const std::string& title) const {
    auto menu = openMenu();
    std::vector<std::shared_ptr<MenuItem>> path;
    // The last element of the path is the item itself.
    if (!menu || !findPath(*menu, title, path)) return nullptr;
    return path.back();
}

bool MenuDriver::choose(const std::string& title) { return choosePath({title}); }

bool MenuDriver::choosePath(const std::vector<std::string>& titles) {
    const std::string& title = titles.back();
    auto menu = openMenu();
    if (!menu) {
        ADD_FAILURE() << "no menu is open to choose \"" << title << "\" from";
        return false;
    }
    std::vector<std::shared_ptr<MenuItem>> path;
    for (const auto& step : titles) {
        // Each step is searched from the previous step's submenu, and its items are appended to
        // the same path.
        if (!findPath(*menu, step, path)) {
            ADD_FAILURE() << "the menu has no item \"" << step << "\"; it shows: " << joined(titlesOf(*menu));
            return false;
        }
        // Compares addresses so only the final element counts as last, even when titles repeat.
        if (&step != &titles.back()) {
            if (!path.back()->hasSubmenu()) {
                ADD_FAILURE() << "the menu item \"" << step << "\" has no submenu";
                return false;
            }
            menu = path.back()->submenu();
        }
    }
    // Point at each submenu on the way, as a person moves down the menus.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // Moves carry click count 0; after each move the submenu must have opened before the next
        // row is reached.
        post(Event::mouse(EventType::mouseMoved, centreOfRow(*path[i]), 0));
        if (!MenuTracker::shared().isOpen(*path[i]->submenu())) {
            ADD_FAILURE() << "the submenu \"" << path[i]->displayedTitle() << "\" did not open";
            return false;
        }
    }
    const auto& item = path.back();
    // A disabled item fails here, before any event is posted for it.
    if (!item->canBeChosen()) {
        ADD_FAILURE() << "the menu item \"" << title << "\" is disabled";
        return false;
    }
    const auto point = centreOfRow(*item);
    // The pointer moves onto the row before the press and release, as a person's would.
    post(Event::mouse(EventType::mouseMoved, point, 0));
    post(Event::mouse(EventType::leftMouseDown, point));
    post(Event::mouse(EventType::leftMouseUp, point));
    return true;
}

void MenuDriver::dismiss() {
    // Escape is posted as a key down and key up, each with the "\x1b" character.
    post(Event::key(EventType::keyDown, KeyCode::escape, "\x1b"));
    post(Event::key(EventType::keyUp, KeyCode::escape, "\x1b"));
}

// --- WindowReader -------------------------------------------------------------------------

std::vector<std::shared_ptr<Window>> WindowReader::visible() const {
    auto& application = Application::shared();
    std::vector<std::shared_ptr<Window>> shown;
    // Windows of other applications and those at the status level are skipped.
    for (const auto& info : Desktop::shared().windowServer().orderedWindows()) {
        if (!info->isOwnWindow() || info->level() == WindowLevel::status) continue;
        auto window = application.windowWithNumber(info->windowNumber());
        // Windows the application cannot find by number, or that are hidden, are left out.
        if (window && window->isVisible()) shown.push_back(window);
    }
    return shown;
}

std::vector<std::string> WindowReader::visibleTitles() const {
    std::vector<std::string> titles;
    for (const auto& window : visible()) titles.push_back(window->title());
    return titles;
}

std::shared_ptr<Window> WindowReader::withTitle(const std::string& title) const {
    for (const auto& window : visible()) {
        if (window->title() == title) return window;
    }
    return nullptr;
}

void ColorPanelDriver::clickSwatch(std::string_view hex) {
    auto& panel = ColorPanel::shared();
    // ASSERT_TRUE leaves this function at once when the panel is hidden.
    ASSERT_TRUE(panel.isVisible()) << "the colour panel is not shown";
    // The loop ends at the first index whose swatch is null.
    for (std::size_t i = 0; auto view = panel.swatch(i); ++i) {
        // Labels must match exactly, case included.
        if (view->accessibilityLabel() != hex) continue;
        MenuBarDriver().clickAt(view->convertToScreen(view->bounds().center()));
        return;
    }
    ADD_FAILURE() << "the colour panel has no swatch " << hex;
}

void ColorPanelDriver::typeHex(const std::string& text) {
    auto& panel = ColorPanel::shared();
    ASSERT_TRUE(panel.isVisible()) << "the colour panel is not shown";
    const auto& field = panel.hexField();
    MenuBarDriver().clickAt(field->convertToScreen(field->bounds().center()));
    // Command-A first selects the field's text, so the typed characters replace it.
    post(Event::key(EventType::keyDown, KeyCode::a, "a", ModifierFlags{ModifierFlags::command}));
    post(Event::key(EventType::keyUp, KeyCode::a, "a", ModifierFlags{ModifierFlags::command}));
    for (char character : text) {
        // Each character is sent as its own key down and key up, with the text-input key code.
        const std::string typed(1, character);
        post(Event::key(EventType::keyDown, KeyCode::textInput, typed));
        post(Event::key(EventType::keyUp, KeyCode::textInput, typed));
    }
    // Return commits the typed value.
    post(Event::key(EventType::keyDown, KeyCode::returnKey, "\r"));
    post(Event::key(EventType::keyUp, KeyCode::returnKey, "\r"));
}

}  // namespace tallowmere::testing
