#pragma once

#include <optional>
#include <string>

#include "platform/desktop/event.h"
#include "platform/text/text_command.h"

namespace tallowmere::platform {

// The Mac's standard key bindings of text: which command a key down asks
// for (arrows with Option by word, with Command to the line's or text's
// ends, Delete, Return, Tab, Page Up and Down, Home and End, Command-A, -C,
// -X, -V, -Z and Shift-Command-Z, and the Control-key moves). None for a key
// that types text or means nothing to text.
std::optional<TextCommand> textCommandForKey(const Event& event);

// Whether the key extends the selection (it holds Shift).
bool extendsSelection(const Event& event);

// What a key types: its characters without control characters and the
// function keys' private-use characters, which are commands, not text;
// valid UTF-8 always. Empty for a key held with Command or Control.
std::string typedText(const Event& event);

}  // namespace tallowmere::platform
