/*
 * Tests the lsof and nettop command handlers against a temporary tree laid out like the process
 * folder, and the kernel socket-diagnostics reader against this machine and against hand-built
 * netlink replies. ProcessFolderFixture writes net/tcp, net/tcp6 and each process's comm and fd
 * links, which ProcessSockets reads to tie socket inodes to process ids. ListOpenFilesCommand
 * answers one exact lsof question about listeners on a port. NetworkTopCommand sums byte counters
 * from a supplied reader by process.
 */
#include "platform/system/network_commands.h"

#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* tcpHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// A kernel TCP row: `state` "0A" listens.
std::string tcpRow(const char* local, const char* state, unsigned long inode) {
    // Only the local address, state and inode vary. The inode is the tenth field, the number an fd
    // link such as "socket:[501]" refers to.
    return std::string("   0: ") + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000  1000        0 " +
           std::to_string(inode) + " 1 0000000000000000 100 0 0 10 0\n";
}

// A process folder in a temporary place: net/tcp, net/tcp6 and each
// process's fd links and command name.
class ProcessFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name in the folder name keep concurrent test processes and
        // successive tests apart.
        root_ = fs::temp_directory_path() / ("processes-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "net");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Links are named from descriptor 3 upward, past the usual standard streams. Each target is
    // stored as the link text, as in a real fd folder.
    void addProcess(int pid, const std::string& name, std::vector<std::string> links) {
        write(root_ / std::to_string(pid) / "comm", name + "\n");
        fs::create_directories(root_ / std::to_string(pid) / "fd");
        for (std::size_t fd = 0; fd < links.size(); ++fd) {
            fs::create_symlink(links[fd], root_ / std::to_string(pid) / "fd" / std::to_string(fd + 3));
        }
    }
    // Calls a handler with the given arguments and returns its exit status. Standard output goes
    // to `output` and standard error is dropped.
    int run(CommandHandler handler, std::vector<std::string> arguments, std::string& output) {
        std::string error;
        const std::string executable = "command";
        CommandCall call(executable, arguments, {}, &output, &error);
        return handler(call);
    }

    fs::path root_;
};

TEST_F(ProcessFolderFixture, LsofListsTheProcessesListeningOnThePort) {
    // 7890 is 1ED2: one IPv4 listener, one IPv6 listener, a connection on
    // the same port that is not listening, and a listener on another port.
    write(root_ / "net" / "tcp", std::string(tcpHeader) + tcpRow("0100007F:1ED2", "0A", 501) +
                                     tcpRow("0100007F:1ED2", "01", 502) + tcpRow("0100007F:1F90", "0A", 503));
    // The same port in the IPv6 table, so process 45 is found only through tcp6.
    write(root_ / "net" / "tcp6", std::string(tcpHeader) + tcpRow("00000000000000000000000001000000:1ED2", "0A", 504));
    addProcess(42, "proxyapp", {"socket:[501]", "/dev/null"});
    addProcess(43, "client", {"socket:[502]"});
    addProcess(44, "web", {"socket:[503]"});
    addProcess(45, "proxy6", {"pipe:[504]", "socket:[504]"});

    const ListOpenFilesCommand lsof{ProcessSockets(root_)};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    // Exit status 1 with no output covers both "nothing matched" and a question the handler does
    // not accept, such as port 70000 or no -sTCP:LISTEN.
    const Case cases[] = {
        {"the program's question", {"-nP", "-iTCP:7890", "-sTCP:LISTEN", "-t"}, 0, "42\n45\n"},
        {"flags apart and in another order", {"-t", "-n", "-P", "-sTCP:LISTEN", "-iTCP:8080"}, 0, "44\n"},
        {"nobody listens", {"-nP", "-iTCP:9999", "-sTCP:LISTEN", "-t"}, 1, ""},
        {"port out of range", {"-nP", "-iTCP:70000", "-sTCP:LISTEN", "-t"}, 1, ""},
        {"any other question", {"-nP", "-iTCP:7890", "-t"}, 1, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string output;
        EXPECT_EQ(run(lsof, testCase.arguments, output), testCase.status);
        EXPECT_EQ(output, testCase.output);
    }
}

TEST_F(ProcessFolderFixture, NettopTotalsKeepWhatClosedConnectionsMoved) {
    addProcess(42, "proxy.app", {"socket:[501]", "socket:[502]"});
    std::map<std::uint64_t, TcpSocketBytes> kernel{{501, {1000, 10}}, {502, {500, 5}}, {900, {77, 77}}};
    // The reader lambda captures `kernel` by reference, so reassigning the map below changes what
    // the next call sees. The one command object is reused, so what it remembered from earlier
    // runs carries forward.
    auto command = std::make_shared<NetworkTopCommand>(ProcessSockets(root_), [&] { return kernel; });
    const std::vector<std::string> arguments{"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x", "-n", "-p", "42"};

    std::string output;
    // std::ref hands over a reference wrapper, so the handler acts on this command object and not
    // a copy, and the totals it keeps are the ones checked later.
    EXPECT_EQ(run(std::ref(*command), arguments, output), 0);
    // A CSV with an empty first cell and a trailing comma. The row is comm, a dot and the pid,
    // with 1500 = 1000 + 500 and 15 = 10 + 5. Inode 900 is not counted.
    EXPECT_EQ(output, ",bytes_in,bytes_out,\nproxy.app.42,1500,15,\n") << "another process's socket is not counted";

    // Connection 502 closes and a new one opens: the totals only grow.
    fs::remove(root_ / "42" / "fd" / "4");
    fs::create_symlink("socket:[503]", root_ / "42" / "fd" / "5");
    kernel = {{501, {1200, 20}}, {503, {100, 1}}};
    // 1800 = 1200 from 501, plus 500 last seen on the closed 502, plus 100 from 503. Likewise 26 =
    // 20 + 5 + 1.
    EXPECT_EQ(command->totals(42), (TcpSocketBytes{1800, 26}));

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    const Case cases[] = {
        {"columns in the order asked", {"-P", "-L", "1", "-J", "bytes_out,bytes_in", "-x", "-n", "-p", "42"}, 0,
         ",bytes_out,bytes_in,\nproxy.app.42,26,1800,\n"},
        {"a process that does not run", {"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x", "-n", "-p", "77"}, 0,
         ",bytes_in,bytes_out,\n"},
        {"an unknown column", {"-P", "-L", "1", "-J", "time", "-x", "-n", "-p", "42"}, 1, ""},
        {"more than one sample", {"-P", "-L", "2", "-J", "bytes_in", "-x", "-n", "-p", "42"}, 1, ""},
        {"no process", {"-P", "-L", "1", "-J", "bytes_in", "-x", "-n"}, 1, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string caseOutput;
        EXPECT_EQ(run(std::ref(*command), testCase.arguments, caseOutput), testCase.status);
        EXPECT_EQ(caseOutput, testCase.output);
    }
}

TEST(TcpSocketCountersTest, ThisMachinesSocketsCanBeRead) {
    // The kernel answers an unprivileged dump: a listening socket of our own
    // is among the answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // A zero port lets the kernel choose a free loopback port; only the socket's inode matters
    // here.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // Both reads happen before the close, so the listener appears in this process's fd links and
    // in the kernel dump alike.
    const auto inodes = ProcessSockets().socketInodes(::getpid());
    const auto bytes = readTcpSocketBytes();
    ::close(listener);
    ASSERT_FALSE(bytes.empty()) << "socket diagnostics gave nothing";
    bool found = false;
    for (const auto inode : inodes) found = found || bytes.contains(inode);
    EXPECT_TRUE(found) << "our own listening socket was not reported";
}

// One netlink message of a sock_diag dump: a socket with `infoLength`
// bytes of its tcp_info, or a bare message of `type`.
void appendMessage(std::vector<std::uint8_t>& datagram, std::uint16_t type, std::uint32_t inode = 0,
                   std::size_t infoLength = 0) {
    tcp_info info{};
    info.tcpi_bytes_received = 1000;
    info.tcpi_bytes_acked = 10;
    inet_diag_msg diag{};
    diag.idiag_inode = inode;
    // RTA_LENGTH counts the attribute header plus only `infoLength` bytes, so a short length
    // models a kernel whose tcp_info ends early.
    rtattr attribute{static_cast<unsigned short>(RTA_LENGTH(infoLength)), INET_DIAG_INFO};
    std::vector<std::uint8_t> payload;
    auto append = [&](const void* bytes, std::size_t length) {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        payload.insert(payload.end(), first, first + length);
        payload.resize(NLMSG_ALIGN(payload.size()));
    };
    // A socket message carries inet_diag_msg, the INET_DIAG_INFO attribute header and then
    // `infoLength` bytes of tcp_info. End and error messages carry only a zero status int.
    if (type != NLMSG_DONE && type != NLMSG_ERROR) {
        append(&diag, sizeof diag);
        append(&attribute, sizeof attribute);
        append(&info, infoLength);
    } else {
        const int status = 0;
        append(&status, sizeof status);
    }
    // The fields are the total length, the type, the multipart flag of a dump reply, sequence 1
    // and port id 0.
    nlmsghdr header{static_cast<std::uint32_t>(NLMSG_LENGTH(payload.size())), type, NLM_F_MULTI, 1, 0};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&header);
    datagram.insert(datagram.end(), bytes, bytes + sizeof header);
    datagram.insert(datagram.end(), payload.begin(), payload.end());
}

// Expects more while a datagram has no end message, done once it holds NLMSG_DONE, and failed on
// NLMSG_ERROR. Complete sockets are added to the map as it goes.
TEST(TcpSocketCountersTest, AReplyGivesTheSocketsWithTheirCountersUntilItsEnd) {
    std::vector<std::uint8_t> datagram;
    appendMessage(datagram, SOCK_DIAG_BY_FAMILY, 501, sizeof(tcp_info));
    // An older kernel's structure that stops before the byte counters.
    appendMessage(datagram, SOCK_DIAG_BY_FAMILY, 502, offsetof(tcp_info, tcpi_bytes_received));
    std::map<std::uint64_t, TcpSocketBytes> bytes;
    EXPECT_EQ(readTcpDiagnosticsReply(datagram, bytes), TcpDiagnosticsReply::more);
    EXPECT_EQ(bytes, (std::map<std::uint64_t, TcpSocketBytes>{{501, {1000, 10}}}));

    appendMessage(datagram, NLMSG_DONE);
    EXPECT_EQ(readTcpDiagnosticsReply(datagram, bytes), TcpDiagnosticsReply::done);
    std::vector<std::uint8_t> refused;
    // An error message whose status is zero is still expected to read as failed.
    appendMessage(refused, NLMSG_ERROR);
    EXPECT_EQ(readTcpDiagnosticsReply(refused, bytes), TcpDiagnosticsReply::failed);
}

}  // namespace
}  // namespace tallowmere::platform
