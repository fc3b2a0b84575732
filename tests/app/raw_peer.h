#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system/unique_fd.h"

namespace tallowmere::testing {

// A peer that speaks to the instance's socket directly, as anything on the
// machine could.
class RawPeer {
public:
    explicit RawPeer(const std::filesystem::path& socket) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written <= 0) return;  // the instance stopped listening
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    void finish() { ::shutdown(fd_.get(), SHUT_WR); }
    // Whether the instance has closed the connection, waiting up to
    // `milliseconds` for it; what it sent before is left to read.
    bool closedWithin(int milliseconds) {
        pollfd entry{fd_.get(), POLLIN, 0};
        if (::poll(&entry, 1, milliseconds) <= 0) return false;
        char byte = 0;
        return ::recv(fd_.get(), &byte, 1, MSG_PEEK) <= 0;
    }
    // What the instance answers before it closes, waiting a few seconds at most.
    std::string answer() {
        std::string text;
        char buffer[64];
        for (;;) {
            pollfd entry{fd_.get(), POLLIN, 0};
            if (::poll(&entry, 1, 10'000) <= 0) return text + "<no answer>";
            const ssize_t read = ::recv(fd_.get(), buffer, sizeof buffer, 0);
            if (read <= 0) return text;
            text.append(buffer, static_cast<std::size_t>(read));
        }
    }

private:
    platform::UniqueFd fd_;
    bool connected_ = false;
};

}  // namespace tallowmere::testing
