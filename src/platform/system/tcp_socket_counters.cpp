/*
 * Reads the kernel's per-socket TCP byte counters over a NETLINK_SOCK_DIAG socket.
 * readTcpSocketBytes opens the socket and asks for an IPv4 dump, then an IPv6 one, through
 * dumpFamily. dumpFamily sends one request and hands each received datagram to
 * readTcpDiagnosticsReply until the kernel ends the dump. All counters go into one map keyed by
 * socket inode, and a failure in either family throws away everything gathered.
 */
#include "platform/system/tcp_socket_counters.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

namespace {

// One dump of a family's TCP sockets into `bytes`; false when the kernel
// refused or the answer broke off.
bool dumpFamily(int socket, std::uint8_t family, std::map<std::uint64_t, TcpSocketBytes>& bytes) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    // The netlink header and the diagnostics request travel as one struct, so the message length
    // is the whole struct.
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = family;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;  // closing connections still count
    // Asks for the INET_DIAG_INFO extension, which carries tcp_info. Extension bits count from 1,
    // hence the shift by one less than the attribute number.
    message.request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
    if (::send(socket, &message, sizeof message, 0) != static_cast<ssize_t>(sizeof message)) return false;

    // Aligned as a netlink header because readTcpDiagnosticsReply casts the buffer's start to one.
    alignas(nlmsghdr) std::array<std::uint8_t, 32768> buffer;
    for (;;) {
        const ssize_t received = ::recv(socket, buffer.data(), buffer.size(), 0);
        // An end of stream or a receive error both count as failure: a finished dump always closes
        // with NLMSG_DONE.
        if (received <= 0) return false;
        switch (readTcpDiagnosticsReply(std::span(buffer.data(), static_cast<std::size_t>(received)), bytes)) {
            case TcpDiagnosticsReply::more: continue;
            case TcpDiagnosticsReply::done: return true;
            case TcpDiagnosticsReply::failed: return false;
        }
    }
}

}  // namespace

TcpDiagnosticsReply readTcpDiagnosticsReply(std::span<const std::uint8_t> datagram,
                                            std::map<std::uint64_t, TcpSocketBytes>& bytes) {
    int length = static_cast<int>(datagram.size());
    // NLMSG_OK checks that each header fits in what is left, and NLMSG_NEXT steps past it aligned
    // while shrinking length. A datagram with no DONE or ERROR falls through to more, so the
    // caller receives the next one.
    for (auto* header = reinterpret_cast<const nlmsghdr*>(datagram.data()); NLMSG_OK(header, length);
         header = NLMSG_NEXT(header, length)) {
        if (header->nlmsg_type == NLMSG_DONE) return TcpDiagnosticsReply::done;
        if (header->nlmsg_type == NLMSG_ERROR) return TcpDiagnosticsReply::failed;
        // A message too short to hold inet_diag_msg is skipped rather than read past its end.
        if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
        const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
        // The attributes follow the fixed message, and their length is whatever the header's
        // length leaves after it.
        int attributesLength = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *diag));
        for (auto* attribute = reinterpret_cast<const rtattr*>(diag + 1); RTA_OK(attribute, attributesLength);
             attribute = RTA_NEXT(attribute, attributesLength)) {
            if (attribute->rta_type != INET_DIAG_INFO) continue;
            // Older kernels hand out a shorter structure: only what arrived
            // is read.
            tcp_info info{};
            const std::size_t payload = RTA_PAYLOAD(attribute);
            std::memcpy(&info, RTA_DATA(attribute), std::min(payload, sizeof info));
            // Sockets whose info ends before tcpi_bytes_received are left out. tcpi_bytes_acked
            // lies earlier in tcp_info, so a payload that reaches the received counter holds the
            // acknowledged one too.
            if (payload < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) continue;
            // Indexing by inode means a later entry for the same inode replaces an earlier one.
            bytes[diag->idiag_inode] = TcpSocketBytes{info.tcpi_bytes_received, info.tcpi_bytes_acked};
        }
    }
    return TcpDiagnosticsReply::more;
}

std::map<std::uint64_t, TcpSocketBytes> readTcpSocketBytes() {
    std::map<std::uint64_t, TcpSocketBytes> bytes;
    UniqueFd socket(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!socket.isValid()) return bytes;
    for (const std::uint8_t family : {std::uint8_t{AF_INET}, std::uint8_t{AF_INET6}}) {
        // Returning an empty map on either family's failure keeps a partial map from passing for
        // the whole machine.
        if (!dumpFamily(socket.get(), family, bytes)) return {};
    }
    return bytes;
}

}  // namespace tallowmere::platform
