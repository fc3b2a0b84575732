/*
 * Thin wrappers over read, write and readdir that retry a call a signal interrupted. Failures are
 * reported through errno or a returned errno value.
 */
#include "platform/system/descriptor_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tallowmere::platform {

ssize_t readSome(int fd, std::span<char> into) {
    for (;;) {
        const ssize_t count = ::read(fd, into.data(), into.size());
        if (count >= 0 || errno != EINTR) return count;
    }
}

// A short write advances past what went in and writes the rest. An empty view returns 0 without
// any system call.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::optional<std::vector<std::string>> entryNames(int folder) {
    // A listing of its own: the stream closes its descriptor, and reads
    // from the start whatever the caller's descriptor has read.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return std::nullopt;
    DIR* stream = ::fdopendir(own);
    if (!stream) {
        const int error = errno;
        ::close(own);
        errno = error;
        return std::nullopt;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure. errno is cleared before each call and
    // read after the loop to tell the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    // Saved before closedir, which may change errno.
    const int readError = errno;
    ::closedir(stream);
    if (readError != 0) {
        errno = readError;
        return std::nullopt;
    }
    return names;
}

}  // namespace tallowmere::platform
