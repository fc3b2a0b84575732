/*
 * Finds the folder one key names in the user-dirs file's text, and says where that file lives.
 * folder splits the text at each newline and hands every line to folderOfLine, keeping the last
 * line that yields a folder. folderOfLine reads `KEY = "value"` with spaces or tabs allowed around
 * the key and the "=". It takes only "$HOME" followed by "/" or the closing quote, or an absolute
 * path, and joins a "$HOME" value onto the caller's `home`.
 */
#include "platform/system/xdg_user_dirs.h"

#include <cstdlib>
#include <string>

namespace tallowmere::platform::XdgUserDirs {

namespace {

constexpr std::string_view homeVariable = "$HOME";

// Only spaces and tabs count as blanks here; other white space makes the line fail the checks
// below.
std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The folder one line gives for `key`, or none when the line is about
// another key or breaks the format.
std::optional<std::filesystem::path> folderOfLine(std::string_view line, std::string_view key,
                                                  const std::filesystem::path& home) {
    line = skipBlanks(line);
    // A longer key that begins with `key`, such as "XDG_DESKTOP_DIRS" against "XDG_DESKTOP_DIR",
    // fails below, since what follows the prefix is not "=".
    if (line.substr(0, key.size()) != key) return std::nullopt;
    line = skipBlanks(line.substr(key.size()));
    if (line.empty() || line.front() != '=') return std::nullopt;
    line = skipBlanks(line.substr(1));
    if (line.empty() || line.front() != '"') return std::nullopt;
    line.remove_prefix(1);
    bool inHome = false;
    if (line.substr(0, homeVariable.size()) == homeVariable) {
        line.remove_prefix(homeVariable.size());
        // "$HOMEWORK" is another variable, which the format does not allow.
        if (line.empty() || (line.front() != '/' && line.front() != '"')) return std::nullopt;
        inHome = true;
    } else if (line.empty() || line.front() != '/') {
        return std::nullopt;  // relative paths and other variables mean nothing here
    }
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // The first unescaped quote ends the value; anything after it on the line, such as a
        // trailing CR, is ignored.
        if (c == '"') {
            closed = true;
            break;
        }
        // A backslash takes the next byte as it is, so \" does not close the value; a backslash as
        // the line's last byte leaves the value unclosed.
        if (c == '\\' && i + 1 < line.size()) c = line[++i];
        // A path cannot hold a NUL: the system would read a shorter one.
        if (c == '\0') return std::nullopt;
        value += c;
    }
    if (!closed) return std::nullopt;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    if (!inHome) return std::filesystem::path(value);
    while (!value.empty() && value.front() == '/') value.erase(0, 1);
    return value.empty() ? home : home / value;
}

}  // namespace

std::optional<std::filesystem::path> folder(std::string_view text, std::string_view key,
                                            const std::filesystem::path& home) {
    std::optional<std::filesystem::path> found;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line is read even with no newline after it, and an empty rest ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto named = folderOfLine(line, key, home)) found = std::move(named);
    }
    return found;
}

std::filesystem::path file(const std::filesystem::path& home) {
    // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config.
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path folder =
        configured && *configured == '/' ? std::filesystem::path(configured) : home / ".config";
    return folder / "user-dirs.dirs";
}

}  // namespace tallowmere::platform::XdgUserDirs
