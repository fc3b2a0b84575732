#include "platform/system/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

namespace tallowmere::platform {

ssize_t readSome(int fd, std::span<char> into) {
    for (;;) {
        const ssize_t count = ::read(fd, into.data(), into.size());
        if (count >= 0 || errno != EINTR) return count;
    }
}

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

}  // namespace tallowmere::platform
