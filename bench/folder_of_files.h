#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "platform/system/files.h"

namespace tallowmere::bench {

// A person's folder of `count` empty files, a tenth of them named in its
// ".hidden", made once for each size and removed when the program ends.
class FolderOfFiles {
public:
    static const std::filesystem::path& of(std::size_t count) {
        static std::map<std::size_t, FolderOfFiles> folders;
        return folders.try_emplace(count, count).first->second.path_;
    }
    // What a listing that leaves the hidden files out shows of it.
    static std::size_t shownOf(std::size_t count) { return count - (count + 9) / 10; }

    explicit FolderOfFiles(std::size_t count) {
        char pattern[] = "/tmp/tallowmere-folder-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        path_ = pattern;
        std::string hidden;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = "photo " + std::to_string(i) + ".jpg";
            const int fd = ::open((path_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) std::abort();
            ::close(fd);
            if (i % 10 == 0) hidden += name + "\n";
        }
        if (!platform::Files::writeAtomically(path_ / ".hidden", hidden)) std::abort();
    }
    FolderOfFiles(const FolderOfFiles&) = delete;
    FolderOfFiles& operator=(const FolderOfFiles&) = delete;
    ~FolderOfFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The floor of a listing: each entry's name read and its kind looked at,
// nothing more. Counts the entries that are not folders.
inline std::size_t readdirAndLstat(const std::filesystem::path& folder) {
    std::size_t seen = 0;
    DIR* stream = ::opendir(folder.c_str());
    if (!stream) return 0;
    const std::string prefix = folder.string() + "/";
    while (const dirent* entry = ::readdir(stream)) {
        struct stat info {};
        if (::lstat((prefix + entry->d_name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ++seen;
    }
    ::closedir(stream);
    return seen;
}

}  // namespace tallowmere::bench
