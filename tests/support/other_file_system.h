#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace tallowmere::testing {

// A folder on another file system than `near`'s (shared memory's, else the
// temporary folder's), where this machine has one: a move there copies.
inline std::optional<std::filesystem::path> otherFileSystemThan(const std::filesystem::path& near) {
    struct stat here {};
    if (::stat(near.c_str(), &here) != 0) return std::nullopt;
    const std::filesystem::path candidates[] = {"/dev/shm", std::filesystem::temp_directory_path()};
    for (const std::filesystem::path& candidate : candidates) {
        struct stat there {};
        if (::stat(candidate.c_str(), &there) == 0 && S_ISDIR(there.st_mode) && there.st_dev != here.st_dev) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace tallowmere::testing
