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
#include <memory>
#include <string>
#include <thread>

#include "support/patience.h"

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

// Any other failure is said at once, not tried again for ever. Run apart,
// so that a retry that never ends fails the test rather than stopping it.
TEST_F(DescriptorIoTest, AFailureOtherThanASignalIsSaidAtOnce) {
    auto written = std::make_shared<std::promise<int>>();
    auto read = std::make_shared<std::promise<int>>();
    auto writeAnswer = written->get_future();
    auto readAnswer = read->get_future();
    // Each end of a pipe refuses what the other end is for.
    std::thread([written, fd = readEnd()] { written->set_value(writeAll(fd, "x")); }).detach();
    std::thread([read, fd = writeEnd()] {
        char buffer[4];
        read->set_value(readSome(fd, buffer) < 0 ? errno : 0);
    }).detach();
    ASSERT_EQ(writeAnswer.wait_for(testing::patience()), std::future_status::ready) << "the write is tried for ever";
    EXPECT_EQ(writeAnswer.get(), EBADF);
    ASSERT_EQ(readAnswer.wait_for(testing::patience()), std::future_status::ready) << "the read is tried for ever";
    EXPECT_EQ(readAnswer.get(), EBADF);
}

// The end of what a pipe holds is said at once, whatever an earlier call left
// in errno: only a failed call's errno tells of a signal.
TEST_F(DescriptorIoTest, TheEndIsSaidAtOnceWhateverErrnoHeldBefore) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[1]);
    auto read = std::make_shared<std::promise<ssize_t>>();
    auto answer = read->get_future();
    std::thread([read, fd = ends[0]] {
        char buffer[4];
        errno = EINTR;  // as an earlier interrupted call leaves it
        read->set_value(readSome(fd, buffer));
    }).detach();
    const bool said = answer.wait_for(testing::patience()) == std::future_status::ready;
    ::close(ends[0]);  // a read tried again and again then fails, and ends
    ASSERT_TRUE(said) << "the end is read again and again";
    EXPECT_EQ(answer.get(), 0);
}

}  // namespace
}  // namespace tallowmere::platform
