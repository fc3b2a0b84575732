#pragma once

// What the files of Files share. Only files*.cpp of this folder include it.

#include <filesystem>
#include <string>

namespace tallowmere::platform::Files::files_internal {

// An item's name as error messages quote it: “name”.
inline std::string quoted(const std::filesystem::path& path) {
    return "\u201C" + path.filename().string() + "\u201D";
}

}  // namespace tallowmere::platform::Files::files_internal
