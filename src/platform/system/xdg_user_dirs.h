#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tallowmere::platform {

// The person's own folders as the freedesktop user-dirs file names them:
// `user-dirs.dirs` in the configuration folder, written by the desktop's
// first-login tool and edited by hand, one line a folder in the shell's
// quoting, `XDG_DESKTOP_DIR="$HOME/Desktop"`. Only the two forms that file
// allows are taken: "$HOME/..." and an absolute path.
namespace XdgUserDirs {

// The folder `key` (such as "XDG_DESKTOP_DIR") names in the file's `text`,
// "$HOME" read as `home`; the last line for the key counts. None when the
// text does not name it in an allowed form.
std::optional<std::filesystem::path> folder(std::string_view text, std::string_view key,
                                            const std::filesystem::path& home);

// Where the file is: in $XDG_CONFIG_HOME when that is an absolute path, else
// in ~/.config.
std::filesystem::path file(const std::filesystem::path& home);

}  // namespace XdgUserDirs

}  // namespace tallowmere::platform
