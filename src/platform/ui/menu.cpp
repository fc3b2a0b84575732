/*
 * A menu keeps an ordered list of shared items, and each item points back weakly to the one menu
 * holding it; inserting an item takes it out of any menu it was in. Opening, closing and choosing
 * items all go through the shared MenuTracker, and the delegate is told about updates, opening and
 * closing through prepareToOpen and didClose. Key equivalents are found by walking items and
 * submenus depth-first, and each submenu is refreshed through its delegate before it is searched.
 */
#include "platform/ui/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/menu_tracker.h"
#include "platform/ui/view.h"

namespace tallowmere::platform {

struct Menu::Private {};

// Menus are made through make(), which places them in a shared_ptr; weak_from_this in insertItem
// and shared_from_this in popUp depend on that.
Menu::Menu(Private, std::string title) : title_(std::move(title)) {}

std::shared_ptr<Menu> Menu::make(std::string title) { return std::make_shared<Menu>(Private{}, std::move(title)); }

// An index out of range gives null rather than failing.
std::shared_ptr<MenuItem> Menu::item(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

// Matches by displayed title; when several items share a title, the first one wins.
std::shared_ptr<MenuItem> Menu::itemWithTitle(const std::string& title) const {
    for (const auto& item : items_) {
        if (item->displayedTitle() == title) return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::itemWithTag(std::int64_t tag) const {
    for (const auto& item : items_) {
        if (item->tag() == tag) return item;
    }
    return nullptr;
}

// Compares by address, so only this exact item is found.
std::optional<std::size_t> Menu::indexOf(const MenuItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item) return i;
    }
    return std::nullopt;
}

void Menu::addItem(std::shared_ptr<MenuItem> item) { insertItem(std::move(item), items_.size()); }

std::shared_ptr<MenuItem> Menu::addItem(std::string title, MenuItem::Action action, std::string keyEquivalent) {
    auto item = MenuItem::make(std::move(title), std::move(action), std::move(keyEquivalent));
    addItem(item);
    return item;
}

void Menu::addSeparator() { addItem(MenuItem::separator()); }

// Null items are ignored. An item already in this menu is removed first, and the index is then
// clamped to the shortened list: index 10 in a 3-item menu appends at 3.
void Menu::insertItem(std::shared_ptr<MenuItem> item, std::size_t index) {
    if (!item) return;
    if (auto previous = item->menu()) previous->removeItem(item);
    item->menu_ = weak_from_this();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(item));
}

// Compares shared pointers; an item that is not in this menu is left as it is.
void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    (*it)->menu_.reset();
    items_.erase(it);
}

void Menu::removeAllItems() {
    for (auto& item : items_) item->menu_.reset();
    items_.clear();
}

std::shared_ptr<Menu> Menu::supermenu() const {
    auto parent = parentItem_.lock();
    return parent ? parent->menu() : nullptr;
}

void Menu::popUp(const std::shared_ptr<MenuItem>& positioning, ScreenPoint location) {
    MenuTracker::shared().open(shared_from_this(), location, positioning);
}

void Menu::popUp(const std::shared_ptr<MenuItem>& positioning, Point location, const View& view) {
    popUp(positioning, view.convertToScreen(location));
}

// The view is not used; the menu opens at the event's location with no positioning item.
void Menu::popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event, const View& /*view*/) {
    if (menu) menu->popUp(nullptr, event.location);
}

bool Menu::isOpen() const { return MenuTracker::shared().isOpen(*this); }

// Closes the tracker only when the tracker reports this menu as open.
void Menu::cancelTracking() {
    if (isOpen()) MenuTracker::shared().close();
}

// False when the index is out of range or the tracker does not choose the item.
bool Menu::performActionForItem(std::size_t index) {
    auto chosen = item(index);
    return chosen && MenuTracker::shared().choose(chosen);
}

bool Menu::performKeyEquivalent(const Event& event) {
    auto item = itemForKeyEquivalent(event);
    return item && MenuTracker::shared().choose(item);
}

std::shared_ptr<MenuItem> Menu::itemForKeyEquivalent(const Event& event) {
    // Only key-down events can match a key equivalent.
    if (event.type != EventType::keyDown) return nullptr;
    auto lowered = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const auto pressed = lowered(event.charactersIgnoringModifiers);
    if (pressed.empty()) return nullptr;
    // Only these four modifiers take part in the comparison; any other flag bits in the event are
    // ignored.
    const auto held = event.modifierFlags.deviceIndependent().rawValue &
                      (ModifierFlags::command | ModifierFlags::option | ModifierFlags::control | ModifierFlags::shift);
    for (const auto& candidate : items_) {
        // A submenu is refreshed by its delegate before it is searched, so items it fills in on
        // demand can match; the item holding the submenu never matches itself.
        if (candidate->hasSubmenu()) {
            if (auto owner = candidate->submenu()->delegate()) owner->menuNeedsUpdate(*candidate->submenu());
            if (auto found = candidate->submenu()->itemForKeyEquivalent(event)) return found;
            continue;
        }
        if (candidate->keyEquivalent().empty() || !candidate->canBeChosen()) continue;
        // An upper-case key equivalent implies Shift, as on the platform.
        const auto& key = candidate->keyEquivalent();
        auto wanted = candidate->keyEquivalentModifierMask().rawValue;
        // For example, key "S" with mask command needs Command and Shift; "s" lowered from the
        // event then matches, while Command-S alone does not.
        if (key.size() == 1 && std::isupper(static_cast<unsigned char>(key[0]))) wanted |= ModifierFlags::shift;
        // The modifiers must match exactly, so holding an extra one stops the match.
        if (lowered(key) == pressed && wanted == held) return candidate;
    }
    return nullptr;
}

// menuNeedsUpdate comes before menuWillOpen, so the delegate has filled in the items before it is
// told the menu is opening.
void Menu::prepareToOpen() {
    auto owner = delegate();
    if (!owner) return;
    owner->menuNeedsUpdate(*this);
    owner->menuWillOpen(*this);
}

void Menu::didClose() {
    if (auto owner = delegate()) owner->menuDidClose(*this);
}

}  // namespace tallowmere::platform
