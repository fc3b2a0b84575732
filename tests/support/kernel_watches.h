#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tallowmere::testing {

// Whether any inotify instance of this process has a watch on `folder`, as
// the kernel lists them in /proc/self/fdinfo ("inotify wd:1 ino:2a81 ...").
// Seen from outside the watcher: a watch it forgot still counts here.
inline bool watchedByTheKernel(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != "anon_inode:inotify") continue;
        std::ifstream listed("/proc/self/fdinfo/" + entry.path().filename().string());
        for (std::string line; std::getline(listed, line);) {
            const auto at = line.find(" ino:");
            if (line.starts_with("inotify ") && at != std::string::npos &&
                std::stoull(line.substr(at + 5), nullptr, 16) == info.st_ino) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tallowmere::testing
