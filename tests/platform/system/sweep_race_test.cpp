// Two starts sweeping the records of stopped copies at once: a record the
// other sweep took between this one's listing and its lock is that sweep's
// work, and this one leaves it. This program's flock lets the other sweep
// run first once while `otherSweepFirst` is set, and is the system's
// otherwise.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/partial_copy_sweeper.h"
#include "platform/system/unfinished_copy_records.h"
#include "support/fixture.h"
#include "support/system_definition.h"

namespace {

std::atomic<bool> otherSweepFirst{false};

// What the other sweep does with the record open at `fd`: removes the copy
// it names, then the record.
void sweepElsewhere(int fd) {
    char link[PATH_MAX] = {};
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(descriptor.c_str(), link, sizeof link - 1) <= 0) return;
    std::string named(256, '\0');
    const ssize_t length = ::pread(fd, named.data(), named.size(), 0);
    named.resize(length > 0 ? std::size_t(length) : 0);
    std::error_code ignored;
    std::filesystem::remove_all(named, ignored);
    ::unlink(link);
}

}  // namespace

extern "C" int flock(int fd, int operation) {
    if (otherSweepFirst.exchange(false)) sweepElsewhere(fd);
    static const auto system = tallowmere::testing::systemDefinitionOf<int(int, int)>("flock");
    return system(fd, operation);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using SweepRaceTest = testing::TallowmereTest;

TEST_F(SweepRaceTest, ARecordTakenByAnotherSweepBeforeItsLockIsLeftToThatSweep) {
    const fs::path copy = home() / "work" / ".photos.copying-0123456789abcdef";
    fs::create_directories(copy / "part");
    fs::create_directories(UnfinishedCopyRecords::folder());
    { std::ofstream(UnfinishedCopyRecords::folder() / "0123456789abcdef.copy") << copy.string(); }

    otherSweepFirst = true;
    EXPECT_EQ(PartialCopySweeper::sweepLeftovers().copiesCleared, 0u) << "the other sweep's removal was counted as this one's";
    EXPECT_FALSE(otherSweepFirst) << "the sweep took no lock";
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder()));
}

}  // namespace
}  // namespace tallowmere::platform
