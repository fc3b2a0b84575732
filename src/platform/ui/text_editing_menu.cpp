/*
 * Builds the context menu for selectable text as a Menu whose items each hand their TextCommand to
 * `perform`. An item is always added and only enabled or disabled, so a field that cannot be
 * edited shows Copy alone, greyed out when nothing copyable is selected.
 */
#include "platform/ui/text_editing_menu.h"

#include "platform/desktop/pasteboard.h"
#include "platform/ui/menu.h"

namespace tallowmere::platform {

std::shared_ptr<Menu> TextEditingMenu::make(Offers offers, std::function<void(TextCommand)> perform) {
    auto menu = Menu::make();
    const auto add = [&](const char* title, TextCommand command, bool enabled) {
        // `perform` and `command` are captured by value, so an item can still run after `make` has
        // returned.
        auto item = menu->addItem(title, [perform, command](MenuItem&) { perform(command); });
        item->setEnabled(enabled);
    };
    if (offers.editable) add("Cut", TextCommand::cut, offers.copyableSelection);
    add("Copy", TextCommand::copy, offers.copyableSelection);
    if (offers.editable) add("Paste", TextCommand::paste, Pasteboard::general().string().has_value());
    return menu;
}

}  // namespace tallowmere::platform
