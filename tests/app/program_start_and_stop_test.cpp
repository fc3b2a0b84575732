// The real program where starting and stopping meet load: libraries that
// cannot be loaded, many launches at once, and a quit in the middle of work.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/percent_codec.h"
#include "platform/system/files.h"
#include "support/fixture.h"
#include "program_run.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::Program;

class ProgramStartAndStopTest : public testing::TallowmereTest {
protected:
    std::string errors(const std::string& name) const {
        return platform::Files::readText(home() / name).valueOr(std::string());
    }
    std::string instanceTrace() const { return errors("instance.err"); }
    bool instanceIsReady() const {
        return instanceTrace().find("named \"Tallowmere.MainIndependent\"") != std::string::npos;
    }
    static std::string queryValue(const fs::path& path) {
        return platform::PercentCodec::encode(path.string(), platform::UrlComponent::queryItem);
    }
};

TEST_F(ProgramStartAndStopTest, ALibraryThatCannotBeLoadedStopsTheStartWithOneLineNamingIt) {
    // The drawing libraries are loaded at their first use, long after the
    // start; the loader takes the first file of the name on LD_LIBRARY_PATH.
    const fs::path libraries = home() / "libraries";
    fs::create_directories(libraries);
    const fs::path cairo = libraries / "libcairo.so.2";
    // The start of a 32-bit library: the loader passes over it and looks on.
    std::string otherWordSize(4096, '\0');
    otherWordSize.replace(0, 7, "\x7f" "ELF\x01\x01\x01");
    struct Case {
        const char* name;
        std::string contents;
        std::vector<std::string> arguments;
        int status;
        std::string firstErrors;  // what standard error starts with
    } cases[] = {
        {"an empty file", "", {}, 1, "tallowmere: cannot load libcairo.so.2: " + cairo.string() + ": file too short\n"},
        {"text", "not a library at all, but long enough to hold an ELF header's sixty-four bytes\n", {"--version"}, 1,
         "tallowmere: cannot load libcairo.so.2: " + cairo.string() + ": invalid ELF header\n"},
        {"a library for another word size", otherWordSize, {"--version"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::Files::writeAtomically(cairo, c.contents).ok());
        Program program(c.arguments, home() / "start.err",
                        {.environment = {"LD_LIBRARY_PATH=" + libraries.string()}, .output = home() / "start.out"});
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.exitStatus(), c.status) << "a status over 128 is a signal: a crash, with a core";
        EXPECT_EQ(errors("start.err"), c.firstErrors) << "one line, and nothing after it";
    }
    EXPECT_FALSE(fs::exists(home() / "Library/Caches/com.quenlow.tallowmere/instance.socket")) << "nothing started";
}

// Launches per round, and rounds. Under ThreadSanitizer every process is
// several times larger and slower: fewer, still many at once. Under
// AddressSanitizer a start costs most of a second of processor time: a
// hundred at once still, in one round.
#if defined(__SANITIZE_THREAD__)
constexpr int launchesAtOnce = 10;
constexpr int rounds = 4;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int launchesAtOnce = 100;
constexpr int rounds = 1;
#else
constexpr int launchesAtOnce = 100;
constexpr int rounds = 10;
#endif

TEST_F(ProgramStartAndStopTest, ManyLaunchesAtOnceEachHandTheirURLToTheInstanceAndItStopsCleanly) {
    Program instance({"--finder-action"}, home() / "instance.err");
    ASSERT_TRUE(instance.started());
    ASSERT_TRUE(eventually([&] { return instanceIsReady(); })) << instanceTrace();

    // Each launch asks for a new file in a folder of its own: a file there
    // is its URL delivered.
    const auto folderOf = [&](int round, int launch) {
        return home() / ("round " + std::to_string(round)) / std::to_string(launch);
    };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<Program>> launches;
        for (int launch = 0; launch < launchesAtOnce; ++launch) {
            const fs::path folder = folderOf(round, launch);
            fs::create_directories(folder);
            launches.push_back(std::make_unique<Program>(
                std::vector<std::string>{"tallowmere-finder://create?directory=" + queryValue(folder) + "&type=txt"},
                folder.parent_path() / (std::to_string(launch) + ".err")));
        }
        for (int launch = 0; launch < launchesAtOnce; ++launch) {
            EXPECT_EQ(launches[static_cast<std::size_t>(launch)]->exitStatus(), 0)
                << errors("round " + std::to_string(round) + "/" + std::to_string(launch) + ".err");
        }
        int delivered = 0;
        eventually([&] {
            delivered = 0;
            for (int launch = 0; launch < launchesAtOnce; ++launch) {
                delivered += fs::exists(folderOf(round, launch) / "新建文件.txt") ? 1 : 0;
            }
            return delivered == launchesAtOnce;
        });
        EXPECT_EQ(delivered, launchesAtOnce) << "URLs were lost";
    }

    instance.signal(SIGTERM);
    EXPECT_EQ(instance.exitStatus(), 0) << instanceTrace();
}

TEST_F(ProgramStartAndStopTest, SigtermWhileALargeFileIsHashedEndsTheProgramAtOnceWithoutTheHash) {
    Program instance({"--finder-action"}, home() / "instance.err");
    ASSERT_TRUE(instance.started());
    ASSERT_TRUE(eventually([&] { return instanceIsReady(); })) << instanceTrace();

    // Holes read as zeros without touching the disk; hashing them all would
    // take minutes.
    const fs::path file = home() / "disk image.dmg";
    ASSERT_TRUE(platform::Files::writeAtomically(file, std::string_view("image")).ok());
    fs::resize_file(file, std::uintmax_t(64) << 30);
    Program hash({"--finder-action", "tallowmere-finder://hash-sha256?path=" + queryValue(file)},
                 home() / "hash.err");
    EXPECT_EQ(hash.exitStatus(), 0) << errors("hash.err");
    // The hash is under way once the instance has the file open.
    const auto isOpen = [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(instance.pid()) + "/fd", error)) {
            if (fs::read_symlink(entry.path(), error) == file) return true;
        }
        return false;
    };
    ASSERT_TRUE(eventually(isOpen)) << instanceTrace();

    instance.signal(SIGTERM);
    // A few seconds: the stop itself takes a fraction of one.
    EXPECT_EQ(instance.exitStatus(5s), 0) << "the quit waited for the hash\n" << instanceTrace();
    EXPECT_NE(instanceTrace().find("ui: application terminated"), std::string::npos) << instanceTrace();
    EXPECT_EQ(instanceTrace().find("哈希值"), std::string::npos) << "a hash stopped is not shown\n" << instanceTrace();
}

}  // namespace
}  // namespace tallowmere
