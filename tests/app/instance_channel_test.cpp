/*
 * Tests of the instance channel, where the first claim on the caches folder becomes the instance
 * and later launches hand their requests to it over a socket there. Inbox stands in for the
 * instance's handler: it accepts each request on the channel's thread and keeps it under a mutex,
 * and the tests wait on it with a bound. The fixture's becomeInstance claims the folder and starts
 * serving, and launch claims it with a request as a later launch does. A claim serves nothing
 * until startServing is called, and ending the instance frees the folder for the next claim. The
 * cases cover the order of handed URLs, taking over after an instance ends, the folder's mode and
 * owner, dropped and logged bad messages, a full channel, and answers given later from other
 * threads.
 */
#include "app/instance_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/system_log.h"
#include "raw_peer.h"
#include "support/file_mode.h"
#include "support/fixture.h"
#include "support/process_threads.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::RawPeer;
using namespace std::chrono_literals;

// Requests as the instance's handler receives them, on the channel's thread.
class Inbox {
public:
    // The reply is accepted before the request is stored, so a peer can read "ok" before the
    // request is in the inbox; tests therefore wait with waitFor instead of reading the requests
    // at once.
    InstanceChannel::RequestHandler handler() {
        return [this](InstanceRequest request, std::shared_ptr<InstanceChannel::Reply> reply) {
            reply->accept();
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
            // Notified under the lock, so a waiter that checks the count under the same lock
            // cannot miss a request.
            arrived_.notify_all();
        };
    }
    // Waits until `count` requests are in, at most a few seconds.
    std::vector<InstanceRequest> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // On timeout this returns fewer than `count`; it hands back a copy, and callers assert the
        // size to catch the shortfall.
        arrived_.wait_for(lock, 10s, [&] { return requests_.size() >= count; });
        return requests_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<InstanceRequest> requests_;
};

class InstanceChannelTest : public testing::TallowmereTest {
protected:
    fs::path folder() const { return home() / "Library/Caches/com.quenlow.tallowmere"; }

    // An empty request and the inbox's handler; a claim that fails records the failure and gives
    // null, and a claim with no channel also gives null.
    std::unique_ptr<InstanceChannel> becomeInstance() {
        auto claim = InstanceChannel::claim(folder(), {}, inbox.handler());
        EXPECT_TRUE(claim.ok()) << (claim.ok() ? "" : claim.error().message);
        if (!claim.ok()) return nullptr;
        EXPECT_FALSE(claim->handedOver());
        if (claim->channel) claim->channel->startServing();
        return std::move(claim->channel);
    }
    // A later launch of the program, in this same process.
    platform::Result<InstanceChannel::Claim> launch(std::vector<std::string> urls, double timeout = 5) {
        // No handler, since this launch only sends; `timeout` is passed through to claim, and the
        // tests below pass 5, 0.3 and 0.
        return InstanceChannel::claim(folder(), InstanceRequest{std::move(urls)}, {}, timeout);
    }
    // Lines come in log order, so back() is the latest drop.
    std::vector<std::string> droppedLog() const {
        std::vector<std::string> dropped;
        for (const auto& line : platform::SystemLog::shared().lines()) {
            if (line.starts_with("Instance channel dropped a request: ")) dropped.push_back(line);
        }
        return dropped;
    }

    Inbox inbox;
};

TEST_F(InstanceChannelTest, LaterLaunchesHandTheirURLsToTheInstanceInOrder) {
    auto instance = becomeInstance();
    ASSERT_TRUE(instance);
    // The claim tightens the folder to owner-only access.
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(instance->socketPath(), folder() / "instance.socket");

    const std::vector<std::string> first{"tallowmere-finder://copy?directory=/tmp/a",
                                         "tallowmere-finder://terminal?directory=/tmp/b"};
    // A second pass with no URLs checks that a bare launch is handed over too, after the first.
    for (const auto& urls : {first, std::vector<std::string>{}}) {
        auto later = launch(urls);
        ASSERT_TRUE(later.ok()) << later.error().message;
        EXPECT_TRUE(later->handedOver());
    }
    const auto received = inbox.waitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].urls, first);
    EXPECT_TRUE(received[1].urls.empty()) << "a bare launch is a reopen";
}

TEST_F(InstanceChannelTest, TheNextLaunchBecomesTheInstanceOnceTheFirstHasGone) {
    // A socket left behind by an instance that was killed does not stand in the way.
    fs::create_directories(folder());
    {
        // The block ends the instance, which must take its socket with it before the stale file is
        // made below.
        auto killed = becomeInstance();
        ASSERT_TRUE(killed);
    }
    ASSERT_FALSE(fs::exists(folder() / "instance.socket")) << "an instance that ends removes its socket";
    ::close(::open((folder() / "instance.socket").c_str(), O_CREAT | O_WRONLY, 0600));

    auto next = becomeInstance();
    ASSERT_TRUE(next);
    auto later = launch({"tallowmere-finder://copy?directory=/tmp"});
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(inbox.waitFor(1).size(), 1u);
}

// The program serves once its start is over: until then the channel has made
// no thread, and a launch that comes meanwhile waits in the socket's queue.
TEST_F(InstanceChannelTest, ALaunchBeforeTheInstanceServesIsTakenOnceItDoes) {
    // Counted before claiming, so any thread the claim makes shows in the comparison.
    const long threadsBefore = testing::threadsOfThisProcess();
    auto claim = InstanceChannel::claim(folder(), {}, inbox.handler());
    ASSERT_TRUE(claim.ok() && !claim->handedOver());
    EXPECT_EQ(testing::threadsOfThisProcess(), threadsBefore) << "a thread made before serving was asked for";

    // Sent while nothing serves, so the send can only finish after startServing below; get() is
    // called after that.
    auto sent = std::async(std::launch::async, [this] {
        return InstanceChannel::send(folder(), {.urls = {"tallowmere-finder://copy?directory=/tmp"}});
    });
    claim->channel->startServing();
    claim->channel->startServing();  // a second call is harmless
    const auto answer = sent.get();
    EXPECT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ(inbox.waitFor(1).size(), 1u);
}

// A program started anew takes over only once the old one has let go,
// and never hands anything to it.
TEST_F(InstanceChannelTest, ANewInstanceWaitsForTheOldOneToQuit) {
    auto old = becomeInstance();
    ASSERT_TRUE(old);
    // The old instance still holds the folder, so a short wait must end in timedOut.
    auto tooSoon = InstanceChannel::claimWhenReleased(folder(), inbox.handler(), 0.1);
    ASSERT_FALSE(tooSoon.ok());
    EXPECT_EQ(tooSoon.error().code, platform::ErrorCode::timedOut);

    auto waiting = std::async(std::launch::async,
                              [this] { return InstanceChannel::claimWhenReleased(folder(), inbox.handler(), 10); });
    old.reset();  // the old instance quits while the new one waits
    auto fresh = waiting.get();
    ASSERT_TRUE(fresh.ok()) << fresh.error().message;
    (*fresh)->startServing();
    EXPECT_TRUE(InstanceChannel::send(folder(), {.urls = {"tallowmere-finder://copy?directory=/tmp"}}).ok())
        << "the new instance takes later launches";
    EXPECT_EQ(inbox.waitFor(1).size(), 1u);
}

TEST_F(InstanceChannelTest, TheFolderIsMadePrivateAndMustBeTheUsersOwn) {
    fs::create_directories(folder());
    ::chmod(folder().c_str(), 0755);
    {
        auto instance = becomeInstance();
        ASSERT_TRUE(instance);
        EXPECT_EQ(modeOf(folder()), 0700u);
    }
    // Only a privileged user can hand the folder to someone else.
    if (::chown(folder().c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give the folder away";
    auto claim = InstanceChannel::claim(folder(), {}, inbox.handler());
    ASSERT_FALSE(claim.ok());
    EXPECT_EQ(claim.error().code, platform::ErrorCode::permissionDenied);

    // The folder is replaced by a link to home; a claim through it must fail.
    fs::remove_all(folder());
    fs::create_directories(folder().parent_path());
    fs::create_directory_symlink(home(), folder());
    EXPECT_FALSE(InstanceChannel::claim(folder(), {}, inbox.handler()).ok()) << "a link is not followed";
}

TEST_F(InstanceChannelTest, HostileMessagesAreDroppedAndLoggedAndTheInstanceGoesOn) {
    auto instance = becomeInstance();
    ASSERT_TRUE(instance);

    // A peer that connects and says nothing holds nobody up.
    RawPeer silent(instance->socketPath());
    ASSERT_TRUE(silent.connected());

    struct Case {
        const char* name;
        std::string message;
        std::string logged;
    } cases[] = {
        {"garbage", "GET / HTTP/1.1\r\n\r\n", "a message without the header"},
        {"cut off", "tallowmere-open/1 2\ntallowmere-finder://copy?directory=/tmp\n",
         "fewer URLs than the header counts"},
        {"a control character", "tallowmere-open/1 1\ntallowmere-finder://copy?directory=/tmp\x1b[2J\n",
         "a URL with a control character"},
        {"too large", "tallowmere-open/1 1\nx:" + std::string(InstanceRequest::maximumBytes + 1, 'a') + "\n",
         "a message over the size limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(instance->socketPath());
        ASSERT_TRUE(peer.connected());
        peer.send(c.message);
        peer.finish();
        EXPECT_EQ(peer.answer(), "refused\n");
        const auto dropped = droppedLog();
        // Earlier cases leave their lines, so only the newest is compared.
        ASSERT_FALSE(dropped.empty());
        EXPECT_EQ(dropped.back(), "Instance channel dropped a request: " + c.logged);
    }

    // After every refusal a proper launch still reaches the handler.
    auto later = launch({"tallowmere-finder://copy?directory=/tmp"});
    ASSERT_TRUE(later.ok()) << later.error().message;
    const auto received = inbox.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].urls, std::vector<std::string>{"tallowmere-finder://copy?directory=/tmp"});
}

TEST_F(InstanceChannelTest, IdlePeersInEveryPlaceHoldNoLaunchUpAndAFloodLogsAFewLines) {
    auto instance = becomeInstance();
    ASSERT_TRUE(instance);
    std::vector<std::unique_ptr<RawPeer>> idle;
    // Every place is taken by a peer that sends nothing, yet the launch below must still be handed
    // over.
    for (int peer = 0; peer < InstanceChannel::maximumConnections; ++peer) {
        idle.push_back(std::make_unique<RawPeer>(instance->socketPath()));
        ASSERT_TRUE(idle.back()->connected());
    }
    auto later = launch({"tallowmere-finder://copy?directory=/tmp"});
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(inbox.waitFor(1).size(), 1u);

    // 64 bad messages, each refused, while the log takes no more than 8 lines for all of them.
    for (int peer = 0; peer < 64; ++peer) {
        RawPeer garbage(instance->socketPath());
        garbage.send("GET / HTTP/1.1\r\n\r\n");
        garbage.finish();
        EXPECT_EQ(garbage.answer(), "refused\n");
    }
    EXPECT_LE(droppedLog().size(), 8u) << "every dropped request took a line";
}

TEST_F(InstanceChannelTest, RequestsStillArrivingAreNeverCutOffAndALaunchMeetingAFullChannelGivesUpInTime) {
    auto instance = becomeInstance();
    ASSERT_TRUE(instance);
    // Every place holds a launch whose request has begun to arrive.
    const std::string request = InstanceRequest{{"tallowmere-finder://copy?directory=/tmp"}}.encoded();
    // Each peer sends the first half of a complete encoded request and holds the rest.
    const std::size_t half = request.size() / 2;
    std::vector<std::unique_ptr<RawPeer>> arriving;
    for (int peer = 0; peer < InstanceChannel::maximumConnections; ++peer) {
        arriving.push_back(std::make_unique<RawPeer>(instance->socketPath()));
        ASSERT_TRUE(arriving.back()->connected());
        arriving.back()->send(request.substr(0, half));
    }
    // Well inside the peers' idle deadline, so none of them may be dropped.
    auto later = launch({"tallowmere-finder://terminal?directory=/tmp"}, 0.3);
    ASSERT_FALSE(later.ok()) << "a full channel took a launch";
    EXPECT_EQ(later.error().code, platform::ErrorCode::timedOut);

    // The held halves finish the requests; each must be answered "ok" and reach the inbox,
    // maximumConnections in all.
    for (auto& peer : arriving) {
        peer->send(request.substr(half));
        peer->finish();
        EXPECT_EQ(peer->answer(), "ok\n") << "a request that was arriving was cut off";
    }
    EXPECT_GE(inbox.waitFor(InstanceChannel::maximumConnections).size(),
              static_cast<std::size_t>(InstanceChannel::maximumConnections));
}

TEST_F(InstanceChannelTest, ALaunchGivesUpWhenTheLockIsHeldButNobodyAnswers) {
    fs::create_directories(folder());
    // The lock is held with no socket behind it; a launch with a zero timeout must report timedOut
    // instead of taking over.
    platform::UniqueFd lock(::open((folder() / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);

    auto later = launch({"tallowmere-finder://copy?directory=/tmp"}, 0);
    ASSERT_FALSE(later.ok());
    EXPECT_EQ(later.error().code, platform::ErrorCode::timedOut);
}

TEST_F(InstanceChannelTest, ARequestWaitsForTheInstancesAnswerAndCarriesItsRefusal) {
    // With no instance, send reports notFound and leaves no socket behind.
    EXPECT_EQ(InstanceChannel::send(folder(), InstanceRequest{{"tallowmere-finder://copy?directory=/tmp"}}).error().code,
              platform::ErrorCode::notFound)
        << "nothing runs, and sending never makes an instance";
    EXPECT_FALSE(fs::exists(folder() / "instance.socket"));

    // The instance answers later, from another thread, as the main queue does.
    // The channel's thread adds the answering threads; this one joins them.
    std::mutex answeringMutex;
    std::vector<std::thread> answering;
    // Each request gets its own thread, added under the mutex; that thread accepts or refuses by
    // snapshot path, and for any other path it ends without answering.
    auto claim = InstanceChannel::claim(folder(), {}, [&](InstanceRequest request, auto reply) {
        std::lock_guard lock(answeringMutex);
        answering.emplace_back([request = std::move(request), reply] {
            const std::string& path = *request.snapshotPath;
            if (path == "/tmp/ok.png") reply->accept();
            if (path == "/tmp/refused.png") reply->refuse("The folder /tmp/x\ndoes not exist");
            // Any other reply is dropped unanswered.
        });
    });
    ASSERT_TRUE(claim.ok() && !claim->handedOver());
    claim->channel->startServing();
    struct Case {
        const char* path;
        std::optional<std::string> error;
    } cases[] = {
        {"/tmp/ok.png", std::nullopt},
        {"/tmp/refused.png", "The running instance of the program refused the request: The folder /tmp/x does not exist"},
        {"/tmp/dropped.png", "The running instance of the program refused the request"},
    };
    // The refusal's line break comes back as a space: "The folder /tmp/x\ndoes not exist" becomes
    // "...request: The folder /tmp/x does not exist"; an unanswered request gives the message with
    // no reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        InstanceRequest request;
        request.snapshotPath = c.path;
        // The handler adds the answering thread before that thread replies, so by the time send
        // returns the thread is in `answering`.
        auto sent = InstanceChannel::send(folder(), request);
        std::vector<std::thread> answered;
        {
            std::lock_guard lock(answeringMutex);
            // Swapped out under the lock and joined outside it, so the lock is not held while
            // waiting on the threads.
            answered.swap(answering);
        }
        for (auto& thread : answered) thread.join();
        if (!c.error) {
            EXPECT_TRUE(sent.ok()) << sent.error().message;
        } else {
            ASSERT_FALSE(sent.ok());
            EXPECT_EQ(sent.error().message, *c.error);
        }
    }
}

}  // namespace
}  // namespace tallowmere
