// The instance channel's places for peers: one that stays silent is let go
// at the idle deadline, and room for a newcomer is never made by dropping a
// peer that is still sending its request. The channel runs on real time:
// these wait on what the peers see, each wait bounded.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/instance_channel.h"
#include "platform/system/system_log.h"
#include "support/fixture.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// A connection to the instance's socket, sending what a test gives it.
class Caller {
public:
    explicit Caller(const fs::path& socket) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) { ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void finish() { ::shutdown(fd_.get(), SHUT_WR); }
    // Whether the instance has closed the connection, waiting up to
    // `milliseconds` for it.
    bool closedWithin(int milliseconds) {
        pollfd entry{fd_.get(), POLLIN, 0};
        if (::poll(&entry, 1, milliseconds) <= 0) return false;
        char byte = 0;
        return ::recv(fd_.get(), &byte, 1, MSG_PEEK) <= 0;
    }
    // What the instance answers before it closes, waiting ten seconds at most.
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

class InstanceChannelPlacesTest : public testing::TallowmereTest {
protected:
    InstanceChannelPlacesTest() {
        auto claim = InstanceChannel::claim(home() / "Library/Caches/com.quenlow.tallowmere", {},
                                            [](InstanceRequest, std::shared_ptr<InstanceChannel::Reply> reply) {
                                                reply->accept();
                                            });
        if (claim.ok()) instance_ = std::move(claim->channel);
    }

    fs::path socket() const { return instance_->socketPath(); }
    std::string lastDropped() const {
        std::string last = "nothing was dropped";
        for (const auto& line : platform::SystemLog::shared().lines()) {
            if (line.starts_with("Instance channel dropped a request: ")) last = line;
        }
        return last;
    }

    static constexpr std::string_view request = "tallowmere-open/1 1\ntallowmere-finder://copy?directory=/tmp\n";

private:
    std::unique_ptr<InstanceChannel> instance_;
};

TEST_F(InstanceChannelPlacesTest, ASilentPeerIsLetGoAtTheIdleDeadline) {
    Caller silent(socket());
    ASSERT_TRUE(silent.connected());
    EXPECT_EQ(silent.answer(), "");
    EXPECT_EQ(lastDropped(), "Instance channel dropped a request: a peer that stayed silent")
        << "the peer held its place until the whole request's deadline";
}

TEST_F(InstanceChannelPlacesTest, APeerStillSendingIsNeverDroppedToMakeRoom) {
    std::vector<std::unique_ptr<Caller>> silent;
    for (int peer = 0; peer + 1 < InstanceChannel::maximumConnections; ++peer) {
        silent.push_back(std::make_unique<Caller>(socket()));
        ASSERT_TRUE(silent.back()->connected());
    }
    // The last place goes to a peer that sends its request a byte at a time.
    Caller talker(socket());
    ASSERT_TRUE(talker.connected());
    std::size_t sent = 0;
    talker.send(request.substr(sent++, 1));
    Caller newcomer(socket());
    ASSERT_TRUE(newcomer.connected());

    // A silent peer goes to make room, now or at its idle deadline; the
    // talker keeps talking meanwhile.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
    while (!silent.front()->closedWithin(100) && SteadyClock::now() < deadline && sent + 1 < request.size()) {
        talker.send(request.substr(sent++, 1));
    }
    talker.send(request.substr(sent));
    talker.finish();
    EXPECT_EQ(talker.answer(), "ok\n") << "the peer still sending was dropped";

    newcomer.send(request);
    newcomer.finish();
    EXPECT_EQ(newcomer.answer(), "ok\n") << "the newcomer found no place";
}

}  // namespace
}  // namespace tallowmere
