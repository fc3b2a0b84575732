#pragma once

#include <cstdint>
#include <map>
#include <span>

namespace tallowmere::platform {

// Bytes through one TCP connection so far, as the kernel counts them.
struct TcpSocketBytes {
    std::uint64_t received = 0;  // delivered to the application
    std::uint64_t acknowledged = 0;  // sent and acknowledged by the peer

    bool operator==(const TcpSocketBytes&) const = default;
};

// Every TCP socket of this machine (IPv4 and IPv6) by its inode, from the
// kernel's socket diagnostics (netlink); empty when they cannot be read.
std::map<std::uint64_t, TcpSocketBytes> readTcpSocketBytes();

// Where a dump stands after one datagram of the kernel's answer.
enum class TcpDiagnosticsReply { more, done, failed };

// Reads one datagram of a TCP socket dump into `bytes`: the counters of
// each socket it lists, until the dump's end or an error. The datagram
// comes from the kernel, aligned as a netlink header.
TcpDiagnosticsReply readTcpDiagnosticsReply(std::span<const std::uint8_t> datagram,
                                            std::map<std::uint64_t, TcpSocketBytes>& bytes);

}  // namespace tallowmere::platform
