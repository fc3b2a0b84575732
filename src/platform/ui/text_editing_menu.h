#pragma once

#include <functional>
#include <memory>

#include "platform/text/text_command.h"

namespace tallowmere::platform {

class Menu;

// The context menu of a text a person can select: Cut, Copy and Paste in
// the system's words, each enabled as the system enables it. Cut and Paste
// are left out of a text that cannot be edited.
struct TextEditingMenu {
    // What the text offers at the moment of the click.
    struct Offers {
        bool editable = false;
        // The selection is not empty and may go to the pasteboard (not a
        // password).
        bool copyableSelection = false;
    };

    // `perform` runs the chosen command (cut, copy or paste) on the text.
    // Paste is enabled while the general pasteboard holds text.
    static std::shared_ptr<Menu> make(Offers offers, std::function<void(TextCommand)> perform);
};

}  // namespace tallowmere::platform
