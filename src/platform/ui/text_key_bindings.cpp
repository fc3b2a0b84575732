/*
 * Maps a key-down event either to a text command or to the text it types. The key code is looked
 * up first in a table that gives a command for the key alone, with Option and with Command. Keys
 * not in that table fall back to small letter tables, one for Command and one for Control.
 * typedText filters the event's characters on its own, so a caller tries textCommandForKey first
 * and inserts typed text only when no command matched, as the text view's keyDown does.
 */
#include "platform/ui/text_key_bindings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

// A key by its code, with the command it asks plain, with Option, and with
// Command (none: the key means nothing held that way).
struct KeyBinding {
    std::uint16_t keyCode;
    std::optional<TextCommand> plain;
    std::optional<TextCommand> option;
    std::optional<TextCommand> command;
};
// Searched in order by key code. A null entry makes the key mean nothing with that modifier:
// Command with Forward Delete gives no command at all.
constexpr std::array keyBindings{
    KeyBinding{KeyCode::leftArrow, TextCommand::moveLeft, TextCommand::moveWordLeft, TextCommand::moveToLineStart},
    KeyBinding{KeyCode::rightArrow, TextCommand::moveRight, TextCommand::moveWordRight, TextCommand::moveToLineEnd},
    KeyBinding{KeyCode::upArrow, TextCommand::moveUp, TextCommand::moveToParagraphStart, TextCommand::moveToDocumentStart},
    KeyBinding{KeyCode::downArrow, TextCommand::moveDown, TextCommand::moveToParagraphEnd, TextCommand::moveToDocumentEnd},
    KeyBinding{KeyCode::deleteKey, TextCommand::deleteBackward, TextCommand::deleteWordBackward, TextCommand::deleteToLineStart},
    KeyBinding{KeyCode::forwardDelete, TextCommand::deleteForward, TextCommand::deleteWordForward, std::nullopt},
    KeyBinding{KeyCode::home, TextCommand::scrollToDocumentStart, std::nullopt, std::nullopt},
    KeyBinding{KeyCode::end, TextCommand::scrollToDocumentEnd, std::nullopt, std::nullopt},
    KeyBinding{KeyCode::pageUp, TextCommand::scrollPageUp, TextCommand::movePageUp, std::nullopt},
    KeyBinding{KeyCode::pageDown, TextCommand::scrollPageDown, TextCommand::movePageDown, std::nullopt},
    KeyBinding{KeyCode::returnKey, TextCommand::insertNewline, std::nullopt, std::nullopt},
    KeyBinding{KeyCode::keypadEnter, TextCommand::insertNewline, std::nullopt, std::nullopt},
    KeyBinding{KeyCode::tab, TextCommand::insertTab, std::nullopt, std::nullopt},
    KeyBinding{KeyCode::escape, TextCommand::cancel, std::nullopt, std::nullopt},
};

// Command with a letter: the editing menu's keys.
struct LetterBinding {
    char letter;
    TextCommand plain;
    std::optional<TextCommand> shifted;
};
// Shift only matters for 'z'. Shift-Command-Z gives redo, while Shift-Command with any other
// letter here gives nothing, because its shifted entry is null.
constexpr std::array commandLetters{
    LetterBinding{'a', TextCommand::selectAll, std::nullopt}, LetterBinding{'c', TextCommand::copy, std::nullopt},
    LetterBinding{'x', TextCommand::cut, std::nullopt},       LetterBinding{'v', TextCommand::paste, std::nullopt},
    LetterBinding{'z', TextCommand::undo, TextCommand::redo},
};
// Control with a letter: the moves a Mac's text takes from Emacs.
constexpr std::array controlLetters{
    LetterBinding{'a', TextCommand::moveToParagraphStart, std::nullopt},
    LetterBinding{'e', TextCommand::moveToParagraphEnd, std::nullopt},
    LetterBinding{'b', TextCommand::moveLeft, std::nullopt},
    LetterBinding{'f', TextCommand::moveRight, std::nullopt},
    LetterBinding{'p', TextCommand::moveUp, std::nullopt},
    LetterBinding{'n', TextCommand::moveDown, std::nullopt},
    LetterBinding{'d', TextCommand::deleteForward, std::nullopt},
    LetterBinding{'h', TextCommand::deleteBackward, std::nullopt},
};

// Matches only events whose modifier-free characters are exactly one byte. That byte is
// lowercased, so Shift or Caps Lock does not change the letter, and a key producing several bytes
// or none gives no command. The first binding with that letter decides the result.
std::optional<TextCommand> letterCommand(const Event& event, const auto& bindings, bool shift) {
    if (event.charactersIgnoringModifiers.size() != 1) return std::nullopt;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(event.charactersIgnoringModifiers[0])));
    for (const auto& binding : bindings) {
        if (binding.letter != letter) continue;
        // With shift, the shifted entry is returned even when it is null. The plain command is not
        // used as a fallback.
        if (shift) return binding.shifted;
        return binding.plain;
    }
    return std::nullopt;
}

}  // namespace

bool extendsSelection(const Event& event) {
    return event.modifierFlags.deviceIndependent().contains(ModifierFlags::shift);
}

// A key in keyBindings is settled here and never reaches the letter tables. Command outranks
// Option, so Command-Option-Left gives moveToLineStart. Any other key is treated as a letter:
// Command alone (Shift allowed) uses commandLetters, and Control alone uses controlLetters with
// Shift ignored. Any other mix, such as Command-Control-A, gives no command.
std::optional<TextCommand> textCommandForKey(const Event& event) {
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    const bool command = flags.contains(ModifierFlags::command);
    const bool option = flags.contains(ModifierFlags::option);
    const bool control = flags.contains(ModifierFlags::control);
    const bool shift = flags.contains(ModifierFlags::shift);
    const auto bound = std::find_if(keyBindings.begin(), keyBindings.end(),
                                    [&](const KeyBinding& binding) { return binding.keyCode == event.keyCode; });
    if (bound != keyBindings.end()) {
        // Control with a bound key gives no command, whatever other modifiers are held.
        if (control) return std::nullopt;
        // Shift-Tab alone asks for backtab. With Command or Option also held, it asks for nothing.
        if (event.keyCode == KeyCode::tab && shift) return command || option ? std::nullopt : std::optional(TextCommand::insertBacktab);
        // Shift with a key that only scrolls moves the caret there instead.
        if (shift && !command && !option) {
            switch (event.keyCode) {
            case KeyCode::home: return TextCommand::moveToDocumentStart;
            case KeyCode::end: return TextCommand::moveToDocumentEnd;
            case KeyCode::pageUp: return TextCommand::movePageUp;
            case KeyCode::pageDown: return TextCommand::movePageDown;
            default: break;
            }
        }
        // Shift does not choose a different entry. The caller passes extendsSelection alongside,
        // so Shift-Left is moveLeft with the selection extended.
        if (command) return bound->command;
        if (option) return bound->option;
        return bound->plain;
    }
    if (command && !control && !option) return letterCommand(event, commandLetters, shift);
    if (control && !command && !option) return letterCommand(event, controlLetters, false);
    return std::nullopt;
}

// Returns nothing when Command or Control is held, so shortcuts never type their letters.
// Otherwise it walks the repaired UTF-8 one character at a time and takes each sequence's length
// from its lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, otherwise four. For
// example, a lead byte of 0xC3 steps over two bytes.
std::string typedText(const Event& event) {
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    if (flags.contains(ModifierFlags::command) || flags.contains(ModifierFlags::control)) return {};
    const std::string valid = Text::repairUtf8(event.characters);
    std::string typed;
    for (std::size_t i = 0; i < valid.size();) {
        const auto lead = static_cast<unsigned char>(valid[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Only single-byte characters can be control characters: C0 codes below 0x20 and DEL. They
        // are dropped, so they are never inserted as text.
        const bool controlCharacter = length == 1 && (lead < 0x20 || lead == 0x7F);
        // U+F700...U+F8FF, the function keys' characters, is EF 9C 80 ... EF A3 BF.
        const auto second = i + 1 < valid.size() ? static_cast<unsigned char>(valid[i + 1]) : 0;
        // A sequence with lead EF and a second byte from 9C through A3 is dropped whole. Other EF
        // sequences, outside that block, are kept.
        const bool functionKey = length == 3 && lead == 0xEF && second >= 0x9C && second <= 0xA3;
        if (!controlCharacter && !functionKey) typed += valid.substr(i, length);
        i += length;
    }
    return typed;
}

}  // namespace tallowmere::platform
