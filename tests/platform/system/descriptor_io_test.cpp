// A signal whose handler was installed without SA_RESTART cuts a read or a
// write that sleeps on a pipe short with EINTR: both go on and finish. The
// thread is signalled once /proc shows it asleep in the call.
#include "platform/system/descriptor_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <string>

namespace tallowmere::platform {
namespace {

std::atomic<int> interruptions{0};

class DescriptorIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(ends_, O_CLOEXEC), 0);
        struct sigaction action {};
        action.sa_handler = [](int) { ++interruptions; };
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the call returns EINTR
        ASSERT_EQ(::sigaction(SIGUSR2, &action, &previous_), 0);
        interruptions = 0;
    }
    void TearDown() override {
        ::sigaction(SIGUSR2, &previous_, nullptr);
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }

    // Fills the pipe, so that the next write sleeps until it is read from.
    void fillPipe() {
        ::fcntl(writeEnd(), F_SETFL, O_NONBLOCK);
        const std::string page(4096, 'f');
        while (::write(writeEnd(), page.data(), page.size()) > 0) {
        }
        ::fcntl(writeEnd(), F_SETFL, 0);
    }

    // What the pipe holds now, read without waiting.
    std::string drain() {
        ::fcntl(readEnd(), F_SETFL, O_NONBLOCK);
        std::string held;
        char buffer[4096];
        for (ssize_t count; (count = ::read(readEnd(), buffer, sizeof buffer)) > 0;) held.append(buffer, std::size_t(count));
        return held;
    }

    // Signals `thread` once it sleeps in the system call `number`, and
    // waits for the handler to have run.
    static void interruptWhenAsleepIn(pid_t thread, long number) {
        const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (long current = -1; current != number;) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the thread never slept in the call";
            std::ifstream state(path);
            if (!(state >> current)) current = -1;  // "running"
        }
        ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), thread, SIGUSR2), 0);
        while (interruptions == 0) ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    }

private:
    int ends_[2] = {-1, -1};
    struct sigaction previous_ {};
};

TEST_F(DescriptorIoTest, AnInterruptedWriteGoesOnAndWritesEverything) {
    fillPipe();
    std::promise<pid_t> thread;
    auto writer = std::async(std::launch::async, [&] {
        thread.set_value(::gettid());
        return writeAll(writeEnd(), "the record");
    });
    interruptWhenAsleepIn(thread.get_future().get(), SYS_write);
    std::string arrived = drain();
    EXPECT_EQ(writer.get(), 0);
    arrived += drain();
    EXPECT_TRUE(arrived.ends_with("ffthe record")) << arrived.substr(arrived.size() - 16);
}

TEST_F(DescriptorIoTest, AnInterruptedReadGoesOnAndReadsWhatComes) {
    std::promise<pid_t> thread;
    auto reader = std::async(std::launch::async, [&] {
        thread.set_value(::gettid());
        char buffer[16];
        const ssize_t count = readSome(readEnd(), buffer);
        return count < 0 ? "errno " + std::to_string(errno) : std::string(buffer, std::size_t(count));
    });
    interruptWhenAsleepIn(thread.get_future().get(), SYS_read);
    ASSERT_EQ(::write(writeEnd(), "abc", 3), 3);
    EXPECT_EQ(reader.get(), "abc");
}

}  // namespace
}  // namespace tallowmere::platform
