// The instance channel's places for peers: one that stays silent is let go
// at the idle deadline, and room for a newcomer is never made by dropping a
// peer that is still sending its request. The channel runs on real time:
// these wait on what the peers see, each wait bounded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/instance_channel.h"
#include "platform/system/system_log.h"
#include "raw_peer.h"
#include "support/fixture.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using testing::RawPeer;

class InstanceChannelPlacesTest : public testing::TallowmereTest {
protected:
    InstanceChannelPlacesTest() {
        auto claim = InstanceChannel::claim(home() / "Library/Caches/com.quenlow.tallowmere", {},
                                            [](InstanceRequest, std::shared_ptr<InstanceChannel::Reply> reply) {
                                                reply->accept();
                                            });
        if (claim.ok() && claim->channel) {
            instance_ = std::move(claim->channel);
            instance_->startServing();
        }
    }

    fs::path socket() const { return instance_->socketPath(); }
    std::string lastDropped() const {
        std::string last = "nothing was dropped";
        for (const auto& line : platform::SystemLog::shared().lines()) {
            if (line.starts_with("Instance channel dropped a request: ")) last = line;
        }
        return last;
    }

    // The processor time this process has used.
    static std::chrono::microseconds processorTime() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto of = [](const timeval& t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        return of(usage.ru_utime) + of(usage.ru_stime);
    }

    static constexpr std::string_view request = "tallowmere-open/1 1\ntallowmere-finder://copy?directory=/tmp\n";

private:
    std::unique_ptr<InstanceChannel> instance_;
};

TEST_F(InstanceChannelPlacesTest, ASilentPeerIsLetGoAtTheIdleDeadline) {
    RawPeer silent(socket());
    ASSERT_TRUE(silent.connected());
    EXPECT_EQ(silent.answer(), "");
    EXPECT_EQ(lastDropped(), "Instance channel dropped a request: a peer that stayed silent")
        << "the peer held its place until the whole request's deadline";
}

TEST_F(InstanceChannelPlacesTest, APeerStillSendingIsNeverDroppedToMakeRoom) {
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int peer = 0; peer + 1 < InstanceChannel::maximumConnections; ++peer) {
        silent.push_back(std::make_unique<RawPeer>(socket()));
        ASSERT_TRUE(silent.back()->connected());
    }
    // The last place goes to a peer that sends its request a byte at a time.
    RawPeer talker(socket());
    ASSERT_TRUE(talker.connected());
    std::size_t sent = 0;
    talker.send(request.substr(sent++, 1));
    RawPeer newcomer(socket());
    ASSERT_TRUE(newcomer.connected());

    // A silent peer goes to make room, now or at its idle deadline; the
    // talker keeps talking meanwhile, and the newcomer waits in the listen
    // queue without the channel turning round and round for it.
    const auto waitBegan = SteadyClock::now();
    const auto processorBefore = processorTime();
    const auto deadline = waitBegan + std::chrono::seconds(10);
    while (!silent.front()->closedWithin(100) && SteadyClock::now() < deadline && sent + 1 < request.size()) {
        talker.send(request.substr(sent++, 1));
    }
    EXPECT_LT(processorTime() - processorBefore, (SteadyClock::now() - waitBegan) / 2)
        << "the channel spun while every place was taken";
    talker.send(request.substr(sent));
    talker.finish();
    EXPECT_EQ(talker.answer(), "ok\n") << "the peer still sending was dropped";

    newcomer.send(request);
    newcomer.finish();
    EXPECT_EQ(newcomer.answer(), "ok\n") << "the newcomer found no place";
}

}  // namespace
}  // namespace tallowmere
