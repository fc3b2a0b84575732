// The keyboard in open menus: the arrow keys move the highlight and open and
// close submenus, Return chooses, a letter jumps to the next row starting
// with it, a shortcut chooses its item, Escape closes.
#include "platform/base/text.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"

namespace tallowmere::platform {

// Turns a key press into a change of the open menu tree. keyDown asks keyLevel which level the
// keys act on. It moves that level's highlight with neighbourOfHighlight or rowStartingWith and
// sets it through highlight, which also closes submenus that no longer match. It opens and closes
// submenu levels through enterSubmenu and closeFrom. Every method indexes open_ directly, so each
// runs only while at least one menu is open.
void MenuTracker::keyDown(const Event& event) {
    const auto flags = event.modifierFlags.deviceIndependent();
    // A key with Command or Control never reaches the list keys below; it returns here even when
    // the root menu gives back no item.
    if (flags.contains(ModifierFlags::command) || flags.contains(ModifierFlags::control)) {
        // A shortcut shown in the open menus chooses its item as it does
        // with the menus closed.
        auto root = open_.front().menu;
        if (auto item = root->itemForKeyEquivalent(event)) {
            close();
            choose(item);
        }
        return;
    }
    const std::size_t level = keyLevel();
    switch (event.keyCode) {
        case KeyCode::escape:
            close();
            return;
        case KeyCode::downArrow:
        case KeyCode::upArrow:
            // Stepping stops at the first or last row that can be chosen, with no wrapping round;
            // when nothing further is found, the highlight stays where it was.
            if (auto next = neighbourOfHighlight(level, event.keyCode == KeyCode::downArrow ? +1 : -1)) {
                highlight(level, next);
            }
            return;
        case KeyCode::rightArrow:
            enterSubmenu(level);
            return;
        case KeyCode::leftArrow:
            // The innermost submenu closes; its row stays highlighted.
            if (open_.size() > 1) closeFrom(open_.size() - 1);
            return;
        case KeyCode::returnKey:
        case KeyCode::keypadEnter: {
            auto chosen = open_[level].highlighted;
            if (!chosen) return;
            // A row that only opens a submenu is entered, as the right arrow would do. A row with
            // an action is chosen even if it also has a submenu.
            if (chosen->hasSubmenu() && !chosen->action) {
                enterSubmenu(level);
            } else {
                choose(chosen);
            }
            return;
        }
        default:
            break;
    }
    // Any other key that types text searches by title: the whole typed string must be a prefix of
    // the title, case ignored.
    if (const auto typed = event.typedText(); !typed.empty()) {
        if (auto found = rowStartingWith(level, typed)) highlight(level, found);
    }
}

// Example: a root row is highlighted and its submenu has just opened with nothing highlighted, so
// this gives level 0; once a submenu row is highlighted, it gives 1.
std::size_t MenuTracker::keyLevel() const {
    for (std::size_t level = open_.size(); level-- > 0;) {
        if (open_[level].highlighted) return level;
    }
    return open_.size() - 1;
}

void MenuTracker::highlight(std::size_t level, const std::shared_ptr<MenuItem>& item) {
    auto& shown = open_[level];
    // Submenus close only when the highlight changes, so highlighting the row again keeps its
    // submenu open. A null item clears the highlight without scrolling.
    if (shown.highlighted != item && level + 1 < open_.size()) closeFrom(level + 1);
    shown.highlighted = item;
    if (item) shown.layout.scrollToShow(*item);
}

std::shared_ptr<MenuItem> MenuTracker::neighbourOfHighlight(std::size_t level, int step) const {
    const auto& shown = open_[level];
    const auto& rows = shown.layout.rows;
    const auto count = static_cast<std::ptrdiff_t>(rows.size());
    // Starting one before the first row, or one past the last, makes the first step land on row 0
    // or on the last row when nothing is highlighted. Example: five rows, highlight at 2, step -1
    // tries rows 1 then 0.
    std::ptrdiff_t at = step > 0 ? -1 : count;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (rows[static_cast<std::size_t>(i)].item == shown.highlighted) at = i;
    }
    for (at += step; at >= 0 && at < count; at += step) {
        const auto& item = rows[static_cast<std::size_t>(at)].item;
        if (item->canBeChosen()) return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuTracker::rowStartingWith(std::size_t level, const std::string& typed) const {
    const auto& shown = open_[level];
    const auto& rows = shown.layout.rows;
    // The search starts just after the highlight and wraps round, so the highlighted row is tried
    // last: with four rows and row 3 highlighted, rows 0, 1, 2, 3 are tried. With no rows the loop
    // never runs.
    std::size_t start = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].item == shown.highlighted) start = i + 1;
    }
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const auto& item = rows[(start + n) % rows.size()].item;
        if (item->canBeChosen() && Text::startsWithIgnoringCase(item->displayedTitle(), typed)) return item;
    }
    return nullptr;
}

void MenuTracker::enterSubmenu(std::size_t level) {
    auto parent = open_[level].highlighted;
    if (!parent || !parent->hasSubmenu() || !openSubmenu(*parent)) return;
    if (level + 1 >= open_.size()) return;  // its delegate closed the menus
    // Cleared so that the search below starts from the submenu's first row.
    open_[level + 1].highlighted.reset();
    if (auto first = neighbourOfHighlight(level + 1, +1)) highlight(level + 1, first);
}

}  // namespace tallowmere::platform
