#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace tallowmere::testing {

// Counts what happens to one entry of a folder, through inotify: how often
// it is opened (read or written in place) and how often it is put in place
// by a rename or removed (an atomic write, or a removal). Read the counts
// when the work is done; each read starts the next count.
class EntryWatch {
public:
    struct Counts {
        int opens = 0;
        int replacements = 0;
    };

    EntryWatch(const std::filesystem::path& folder, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO | IN_DELETE);
    }
    ~EntryWatch() { ::close(fd_); }
    EntryWatch(const EntryWatch&) = delete;
    EntryWatch& operator=(const EntryWatch&) = delete;

    Counts counts() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string_view(event->name) == name_) {
                    ++((event->mask & IN_OPEN) ? counts_.opens : counts_.replacements);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return std::exchange(counts_, {});
    }

private:
    int fd_;
    std::string name_;
    Counts counts_;
};

}  // namespace tallowmere::testing
