// The kernel's socket diagnostics answer is read field by field from a
// datagram: whatever lengths its headers and attributes claim, reading
// stays inside the datagram.
#include <linux/netlink.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "platform/system/tcp_socket_counters.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As recv puts it: aligned, and no longer than the buffer.
    alignas(nlmsghdr) static std::array<std::uint8_t, 32768> datagram;
    const std::size_t length = std::min(size, datagram.size());
    std::copy_n(data, length, datagram.begin());
    std::map<std::uint64_t, TcpSocketBytes> bytes;
    (void)readTcpDiagnosticsReply(std::span<const std::uint8_t>(datagram.data(), length), bytes);
    return 0;
}
