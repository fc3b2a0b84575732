/*
 * Keeps one running program per user with a lock file and a UNIX socket in a private folder. A
 * launch opens the folder, then handOverOrLock alternates between tryLock and handOver until it
 * either takes the lock or the running instance answers. Taking the lock leads to listenWithLock,
 * which builds a channel from a listening socket and an eventfd. Once startServing has run, serve
 * polls the stop eventfd, the listener and each Connection on its own thread. readFrom collects
 * each request, and answer gives a Reply to the handler; the destructor wakes serve through the
 * eventfd, joins it and removes the socket.
 */
#include "app/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/base/text.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/system_error.h"
#include "platform/system/system_log.h"

namespace tallowmere {

namespace fs = std::filesystem;
using platform::Error;
using platform::ErrorCode;
using platform::Result;
using SteadyClock = std::chrono::steady_clock;

// One accepted peer. It holds the bytes received so far, an absolute deadline for the whole
// request set at accept, and the time of its last byte, from which idleUntil measures silence.
// finished marks it for removal at the end of the current serve turn.
struct InstanceChannel::Connection {
    platform::UniqueFd fd;
    std::string received;
    SteadyClock::time_point deadline;
    SteadyClock::time_point lastHeard;
    bool finished = false;

    // Converts the double seconds of idleDeadline to the clock's duration: a peer last heard at t,
    // with idleDeadline 1, counts as idle from t + 1 s.
    SteadyClock::time_point idleUntil() const {
        return lastHeard + std::chrono::duration_cast<SteadyClock::duration>(
                               std::chrono::duration<double>(InstanceChannel::idleDeadline));
    }
};

namespace {

constexpr const char* socketName = "instance.socket";
constexpr const char* lockName = "instance.lock";
constexpr std::string_view acceptedReply = "ok\n";
constexpr std::string_view refusedReply = "refused\n";
// A refusal that says why: "refused: <why>\n".
constexpr std::string_view refusedWithReason = "refused: ";
// Caps both the answer a launch reads and the refusal line the instance writes, prefix and newline
// included.
constexpr std::size_t maximumReplyBytes = 4096;
// How long a launch waits between looks at an instance that is still starting.
constexpr int retryMilliseconds = 20;
// Dropped requests the log tells of in a minute; a flood costs no more.
constexpr std::size_t droppedLinesPerMinute = 8;

// The folder, created private to the user and checked to be theirs: nobody
// else may see the socket, let alone connect to it.
Result<platform::UniqueFd> openPrivateFolder(const fs::path& folder) {
    // The checks below run whether the folder was just made or already existed.
    if (auto made = platform::Files::createDirectories(folder, 0700); !made) return made.error();
    // O_NOFOLLOW refuses a symbolic link in place of the folder, and every later check and socket
    // path goes through this descriptor, so they all apply to the very folder opened.
    platform::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) return platform::systemError(errno, "The folder " + folder.string() + " couldn\u2019t be opened");
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return platform::systemError(errno, "The folder " + folder.string() + " couldn\u2019t be read");
    }
    if (info.st_uid != ::geteuid()) {
        return Error{ErrorCode::permissionDenied, "The folder " + folder.string() + " belongs to another user", 0};
    }
    // Only group or other bits (077) trigger narrowing; a folder at 0700 or stricter is left as it
    // is.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
        return platform::systemError(errno, "The folder " + folder.string() + " couldn\u2019t be made private");
    }
    return fd;
}

// The socket's address through the open folder, so that it neither depends
// on the length of the home folder's path nor on the path staying the same.
sockaddr_un socketAddress(int folderFd) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Example: folder descriptor 7 gives /proc/self/fd/7/instance.socket, resolved by the kernel
    // through the open folder, so the path stays short whatever the folder's real path.
    const std::string path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + socketName;
    // Copies the terminating zero too.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The lock, or an invalid descriptor when another instance holds it.
Result<platform::UniqueFd> tryLock(int folderFd) {
    // Only the flock on this file matters, never its contents; the kernel drops that lock when the
    // descriptor closes, also when the process dies.
    platform::UniqueFd fd(::openat(folderFd, lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isValid()) return platform::systemError(errno, "The instance lock couldn\u2019t be opened");
    // LOCK_NB makes a held lock fail at once instead of waiting, so the caller can turn to handing
    // over.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return fd;
    // An empty descriptor is a result, not an error: another process holds the lock.
    if (errno == EWOULDBLOCK) return platform::UniqueFd();
    return platform::systemError(errno, "The instance lock couldn\u2019t be taken");
}

Result<platform::UniqueFd> listenIn(int folderFd) {
    // Holding the lock proves that a socket left here belongs to an
    // instance that ended without removing it.
    ::unlinkat(folderFd, socketName, 0);
    // Non-blocking, so the accept loop in serve stops once the queue is empty instead of waiting.
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.isValid()) return platform::systemError(errno, "The instance socket couldn\u2019t be made");
    const sockaddr_un address = socketAddress(folderFd);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return platform::systemError(errno, "The instance socket couldn\u2019t be bound");
    }
    // The backlog equals maximumConnections, so that many launches can queue while serve is full
    // or not yet started; past it, connect fails and handOver reports notFound.
    if (::listen(fd.get(), InstanceChannel::maximumConnections) != 0) {
        return platform::systemError(errno, "The instance socket couldn\u2019t listen");
    }
    return fd;
}

// A failure to read the peer's credentials counts as another user.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::geteuid();
}

// Clamped to 0..60000 for poll: a past deadline gives 0, so poll returns at once.
int millisecondsUntil(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, SteadyClock::time_point deadline) {
    // Loops only on EINTR, recomputing the time left each turn so interruptions don't stretch the
    // deadline; a timeout or any other poll error gives false.
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

Error notAnswered() {
    return Error{ErrorCode::timedOut, "The running instance of the program did not answer in time", 0};
}

// Closed before it said anything: the instance is quitting or was too busy
// to read the request, which it never took. Worth another look.
Error closedUnanswered() { return Error{ErrorCode::notFound, "The running instance closed the connection", 0}; }

bool isClosedByPeer(int error) { return error == ECONNRESET || error == EPIPE; }

// Hands the request to the instance listening in the folder. Nobody
// listening (yet), a full listen queue, or a connection closed before any
// answer is notFound, so the caller can look again.
Result<void> handOver(int folderFd, const InstanceRequest& request, SteadyClock::time_point deadline) {
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.isValid()) return platform::systemError(errno, "A socket couldn\u2019t be made");
    const sockaddr_un address = socketAddress(folderFd);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Not bound yet, gone, or its backlog is full: worth another look.
        if (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) {
            return Error{ErrorCode::notFound, "No instance is listening", 0};
        }
        return platform::systemError(errno, "The running instance couldn\u2019t be reached");
    }
    // Checked before a byte is sent, so the request never reaches a socket served by another user.
    if (!peerIsThisUser(fd.get())) {
        return Error{ErrorCode::permissionDenied, "The instance socket is served by another user", 0};
    }
    const std::string message = request.encoded();
    for (std::size_t sent = 0; sent < message.size();) {
        if (!waitFor(fd.get(), POLLOUT, deadline)) return notAnswered();
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a SIGPIPE for this process.
        const ssize_t written = ::send(fd.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (isClosedByPeer(errno)) {
            return closedUnanswered();
        } else if (errno != EAGAIN && errno != EINTR) {
            return platform::systemError(errno, "The request couldn\u2019t be sent");
        }
    }
    ::shutdown(fd.get(), SHUT_WR);
    // The write shutdown above gives the instance's readFrom its end of file, which is what makes
    // it answer; from here the reply is read until the instance closes its end.
    std::string reply;
    char buffer[512];
    for (;;) {
        if (!waitFor(fd.get(), POLLIN, deadline)) return notAnswered();
        const ssize_t read = ::recv(fd.get(), buffer, sizeof buffer, 0);
        // End of file ends the reply. A reset before any byte counts as unanswered, while a reset
        // after some bytes is reported as a read error.
        if (read == 0) break;
        if (read > 0) {
            reply.append(buffer, static_cast<std::size_t>(read));
            // Reading stops past maximumReplyBytes; such a reply fails the size check below and
            // counts as a plain refusal.
            if (reply.size() > maximumReplyBytes) break;
        } else if (reply.empty() && isClosedByPeer(errno)) {
            return closedUnanswered();
        } else if (errno != EAGAIN && errno != EINTR) {
            return platform::systemError(errno, "The answer couldn\u2019t be read");
        }
    }
    // The instance took the connection but said nothing, as when quitting; callers retry this like
    // a missing listener.
    if (reply.empty()) return closedUnanswered();
    // Only the exact line ok\n is acceptance; anything else is a refusal.
    if (reply == acceptedReply) return {};
    std::string why = "The running instance of the program refused the request";
    // The instance's own words, when it gave some that can be shown.
    if (reply.starts_with(refusedWithReason) && reply.ends_with("\n") && reply.size() <= maximumReplyBytes) {
        // Strips the prefix and the newline: "refused: busy\n" gives "busy".
        std::string given = reply.substr(refusedWithReason.size(), reply.size() - refusedWithReason.size() - 1);
        // Control characters or invalid UTF-8 drop the instance's words entirely, leaving only the
        // generic message.
        const bool printable = platform::Text::isValidUtf8(given) &&
                               std::none_of(given.begin(), given.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
        if (printable && !given.empty()) why += ": " + given;
    }
    // invalidArgument rather than notFound, so handOverOrLock stops retrying and passes the
    // refusal on.
    return Error{ErrorCode::invalidArgument, why, 0};
}

SteadyClock::time_point deadlineAfter(double seconds) {
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// Hands the request to the instance holding the lock, looking again while
// it is still starting; when nobody holds the lock, takes it and hands
// nothing (an invalid descriptor means the request was handed over).
Result<platform::UniqueFd> handOverOrLock(int folderFd, const InstanceRequest& request,
                                          SteadyClock::time_point deadline) {
    // Each turn tries the lock first, so a launch that outlasts a quitting instance takes over
    // instead of waiting for an answer.
    for (;;) {
        auto lock = tryLock(folderFd);
        if (!lock) return lock.error();
        if (lock->isValid()) return lock;
        auto handed = handOver(folderFd, request, deadline);
        // An empty descriptor here means handed over, which callers tell apart from the valid lock
        // returned above.
        if (handed) return platform::UniqueFd();
        // Only notFound is retried; timeouts, refusals and other failures end the loop.
        if (handed.error().code != ErrorCode::notFound) return handed.error();
        // The lock is held but nobody took the request: an instance
        // starting, ending, or with every place taken.
        if (SteadyClock::now() >= deadline) return notAnswered();
        ::poll(nullptr, 0, retryMilliseconds);
    }
}

}  // namespace

fs::path InstanceChannel::defaultFolder() {
    return platform::Paths::library() / "Caches" / "com.quenlow.tallowmere";
}

Result<InstanceChannel::Claim> InstanceChannel::claim(const fs::path& folder, const InstanceRequest& request,
                                                      RequestHandler onRequest, double timeout) {
    // The folder descriptor stays open in the channel so the socket address keeps resolving
    // through it.
    auto folderFd = openPrivateFolder(folder);
    if (!folderFd) return folderFd.error();
    auto lock = handOverOrLock(folderFd->get(), request, deadlineAfter(timeout));
    if (!lock) return lock.error();
    // An empty lock means the running instance accepted; a Claim without a channel reports
    // handedOver.
    if (!lock->isValid()) return Claim{};
    // The lock descriptor moves into the channel, so the lock is held until the channel is
    // destroyed.
    auto channel = listenWithLock(folder, std::move(*folderFd), std::move(*lock), std::move(onRequest));
    if (!channel) return channel.error();
    return Claim{std::move(*channel)};
}

Result<std::unique_ptr<InstanceChannel>> InstanceChannel::claimWhenReleased(const fs::path& folder,
                                                                            RequestHandler onRequest, double timeout) {
    auto folderFd = openPrivateFolder(folder);
    if (!folderFd) return folderFd.error();
    const auto deadline = deadlineAfter(timeout);
    for (;;) {
        // Never hands anything over: it only looks at the lock every retryMilliseconds until it is
        // free or the deadline passes.
        auto lock = tryLock(folderFd->get());
        if (!lock) return lock.error();
        if (lock->isValid()) return listenWithLock(folder, std::move(*folderFd), std::move(*lock), std::move(onRequest));
        if (SteadyClock::now() >= deadline) {
            return Error{ErrorCode::timedOut, "The running program did not quit in time", 0};
        }
        ::poll(nullptr, 0, retryMilliseconds);
    }
}

Result<std::unique_ptr<InstanceChannel>> InstanceChannel::listenWithLock(const fs::path& folder,
                                                                         platform::UniqueFd folderFd,
                                                                         platform::UniqueFd lock,
                                                                         RequestHandler onRequest) {
    // Listening begins only under the lock, which is what lets listenIn remove a socket left
    // behind.
    auto listener = listenIn(folderFd.get());
    if (!listener) return listener.error();
    // The counter starts at 0, so serve sees it readable only after the destructor writes to it.
    platform::UniqueFd stop(::eventfd(0, EFD_CLOEXEC));
    if (!stop.isValid()) return platform::systemError(errno, "The instance channel couldn\u2019t be made");
    // The constructor is private, hence new. socketPath_ records the path under the folder's own
    // name, while binding and connecting go through the descriptor.
    return std::unique_ptr<InstanceChannel>(new InstanceChannel(std::move(folderFd), std::move(lock),
                                                                std::move(*listener), std::move(stop),
                                                                folder / socketName, std::move(onRequest)));
}

Result<void> InstanceChannel::send(const fs::path& folder, const InstanceRequest& request, double timeout) {
    auto folderFd = openPrivateFolder(folder);
    if (!folderFd) return folderFd.error();
    auto lock = handOverOrLock(folderFd->get(), request, deadlineAfter(timeout));
    if (!lock) return lock.error();
    // Taking the lock is the failure here: nobody held it, so no instance runs. The lock is let go
    // again as the descriptor leaves scope.
    if (lock->isValid()) return Error{ErrorCode::notFound, "The program is not running", 0};
    return {};
}

// Refusing with empty words sends the plain refused line; after accept or refuse the peer is
// already gone, and this does nothing.
InstanceChannel::Reply::~Reply() { refuse(""); }

void InstanceChannel::Reply::accept() { send(acceptedReply); }

void InstanceChannel::Reply::refuse(const std::string& why) {
    // One line; the peer shows it as it is.
    std::string line;
    // Truncates so prefix, words and newline fit maximumReplyBytes: 4096 − 9 − 1 leaves at most
    // 4086 characters.
    for (char c : why.substr(0, maximumReplyBytes - refusedWithReason.size() - 1)) {
        // Control bytes become spaces, so the answer stays one line.
        line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    // Empty words give the plain refused line.
    send(line.empty() ? std::string(refusedReply) : std::string(refusedWithReason) + line + "\n");
}

void InstanceChannel::Reply::send(std::string_view answer) {
    // An empty peer means an answer was already given: only the first of accept, refuse or the
    // destructor sends.
    if (!peer_.isValid()) return;
    ::send(peer_.get(), answer.data(), answer.size(), MSG_NOSIGNAL);
    // Closing right after the one send is the end of file that ends the launch's reading.
    peer_ = platform::UniqueFd();
}

InstanceChannel::InstanceChannel(platform::UniqueFd folder, platform::UniqueFd lock, platform::UniqueFd listener, platform::UniqueFd stop,
                                 fs::path socketPath, RequestHandler onRequest)
    : folder_(std::move(folder)),
      lock_(std::move(lock)),
      listener_(std::move(listener)),
      stop_(std::move(stop)),
      socketPath_(std::move(socketPath)),
      onRequest_(std::move(onRequest)),
      droppedLog_(droppedLinesPerMinute, std::chrono::minutes(1)) {}

void InstanceChannel::startServing() {
    // The thread uses this, so the channel must outlive it; the destructor joins it.
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
}

void InstanceChannel::logDropped(const std::string& why) {
    droppedLog_.log("Instance channel dropped a request: " + why);
}

// Waking and joining serve before the socket is removed means serve never touches it afterwards.
// The lock, listener and folder descriptors close after this body, as the members are destroyed.
InstanceChannel::~InstanceChannel() {
    const std::uint64_t one = 1;
    // An eventfd counter this small always takes the write.
    [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::unlinkat(folder_.get(), socketName, 0);
}

// Each turn rebuilds the poll set: entry 0 is the stop eventfd, entry 1 the listener, and entry i
// + 2 the connection at index i. Both vectors must stay in step until erase_if at the end of the
// turn.
void InstanceChannel::serve() {
    std::vector<Connection> connections;
    std::vector<pollfd> entries;
    for (;;) {
        entries.clear();
        entries.push_back({stop_.get(), POLLIN, 0});
        // With every place taken, later launches wait in the listen queue
        // (and then retry) until a connection ends; none is cut off to make room.
        const bool hasRoom = connections.size() < static_cast<std::size_t>(maximumConnections);
        // With no events asked for, poll still reports listener errors but does not wake for
        // waiting peers.
        entries.push_back({listener_.get(), static_cast<short>(hasRoom ? POLLIN : 0), 0});
        // With no connections poll waits for ever; otherwise it waits until the earliest deadline
        // or idle time. Example: connections with 300 ms and 800 ms left give a timeout of 300.
        int timeout = -1;
        for (const Connection& connection : connections) {
            entries.push_back({connection.fd.get(), POLLIN, 0});
            const int left = millisecondsUntil(std::min(connection.deadline, connection.idleUntil()));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        const int ready = ::poll(entries.data(), entries.size(), timeout);
        // EINTR just starts a new turn; any other poll failure ends serving.
        if (ready < 0 && errno != EINTR) {
            logDropped(std::string("listening failed: ") + std::strerror(errno));
            return;
        }
        // Any event on the stop eventfd, or an error on the listener, ends serve; open connections
        // close as the vector is destroyed.
        if (entries[0].revents != 0 || entries[1].revents & (POLLERR | POLLNVAL)) return;

        const auto now = SteadyClock::now();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& connection = connections[i];
            // revents is read only after a successful poll; after EINTR, connections are checked
            // just for their deadlines.
            if (ready > 0 && entries[i + 2].revents != 0) readFrom(connection);
            // The whole-request deadline is checked before idleness, so a peer past both is logged
            // once, for the deadline.
            if (!connection.finished && now >= connection.deadline) {
                logDropped("no whole request within the deadline");
                connection.finished = true;
            } else if (!connection.finished && now >= connection.idleUntil()) {
                logDropped("a peer that stayed silent");
                connection.finished = true;
            }
        }
        // Removal closes each finished connection's descriptor unless answer moved it into a
        // Reply.
        std::erase_if(connections, [](const Connection& connection) { return connection.finished; });

        // Accepting runs only when the listener signalled, after the removals above have freed
        // places.
        if (ready <= 0 || !(entries[1].revents & POLLIN)) continue;
        // Accepts until accept4 fails on the empty non-blocking queue or every place is taken; the
        // rest stay queued.
        while (connections.size() < static_cast<std::size_t>(maximumConnections)) {
            platform::UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!peer.isValid()) break;
            // A peer of another user is closed unanswered as peer leaves scope, and accepting goes
            // on.
            if (!peerIsThisUser(peer.get())) {
                logDropped("a peer of another user");
                continue;
            }
            connections.push_back(
                Connection{std::move(peer), {}, deadlineAfter(requestDeadline), SteadyClock::now()});
        }
    }
}

void InstanceChannel::readFrom(Connection& connection) {
    char buffer[64 * 1024];
    // Reads until the socket has nothing more for now, so one wake takes in everything that
    // arrived.
    for (;;) {
        const ssize_t read = ::recv(connection.fd.get(), buffer, sizeof buffer, 0);
        if (read > 0) {
            // Any byte resets the idle clock, but never the whole-request deadline.
            connection.lastHeard = SteadyClock::now();
            // Checked before appending, so received never passes InstanceRequest::maximumBytes; a
            // message of exactly that size still gets through.
            if (connection.received.size() + static_cast<std::size_t>(read) > InstanceRequest::maximumBytes) {
                logDropped("a message over the size limit");
                ::send(connection.fd.get(), refusedReply.data(), refusedReply.size(), MSG_NOSIGNAL);
                connection.finished = true;
                return;
            }
            connection.received.append(buffer, static_cast<std::size_t>(read));
            continue;
        }
        if (read == 0) {  // the peer has said all it will say
            answer(connection);
            return;
        }
        if (errno == EINTR) continue;
        // Nothing more yet: the connection stays open and serve polls it again.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        logDropped(std::string("the connection failed: ") + std::strerror(errno));
        connection.finished = true;
        return;
    }
}

void InstanceChannel::answer(Connection& connection) {
    // Marked finished first, so serve removes the connection whatever happens below; its
    // descriptor may move into the Reply.
    connection.finished = true;
    auto request = InstanceRequest::decode(connection.received);
    // A request that doesn't decode is logged with the decoder's message and gets the plain
    // refused line.
    if (!request) {
        logDropped(request.error().message);
        ::send(connection.fd.get(), refusedReply.data(), refusedReply.size(), MSG_NOSIGNAL);
        return;
    }
    // Shared so the handler can keep the reply and answer later from any thread; if the last owner
    // lets it go unanswered, the destructor refuses.
    auto reply = std::make_shared<Reply>(std::move(connection.fd));
    if (onRequest_) {
        onRequest_(std::move(*request), std::move(reply));
    } else {
        // With no handler, every well-formed request is accepted.
        reply->accept();
    }
}

}  // namespace tallowmere
