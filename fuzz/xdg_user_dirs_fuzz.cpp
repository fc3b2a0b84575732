// The user-dirs file is written by hand as often as by the first-login
// tool: any bytes must give a folder or none, and a folder given is an
// absolute path without a NUL, inside the home folder when it came from
// "$HOME".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/system/xdg_user_dirs.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto folder = XdgUserDirs::folder(text, "XDG_DESKTOP_DIR", "/home/fuzz");
    if (!folder) return 0;
    const std::string path = folder->string();
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) __builtin_trap();
    return 0;
}
