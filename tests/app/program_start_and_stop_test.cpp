// The real program where starting and stopping meet load: libraries that
// cannot be loaded, many launches at once, and a quit in the middle of work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/percent_codec.h"
#include "platform/runtime/shared_work.h"
#include "platform/system/files.h"
#include "support/fixture.h"
#include "support/library_fixtures.h"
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
    bool isReady(const std::string& name) const {
        return errors(name).find("named \"Tallowmere.MainIndependent\"") != std::string::npos;
    }
    bool instanceIsReady() const { return isReady("instance.err"); }
    static std::string queryValue(const fs::path& path) {
        return platform::PercentCodec::encode(path.string(), platform::UrlComponent::queryItem);
    }
};

// The first 64 KB of a library: what an upgrade cut short or a full disk
// leaves. Its headers are whole; its segments lie past its end.
void writeCut(const fs::path& library, const fs::path& cut) {
    std::string bytes = platform::Files::readText(library, 256u << 20).valueOr(std::string());
    ASSERT_GT(bytes.size(), 65536u) << library;
    bytes.resize(65536);
    ASSERT_TRUE(platform::Files::writeAtomically(cut, bytes, 0755).ok());
}

// libcrypto with every copy of SHA-256's round constants zeros: its code
// runs, and its digests are wrong.
std::string roundConstantsZeros(std::string libcrypto) {
    const std::string first("\x98\x2f\x8a\x42\x91\x44\x37\x71", 8);  // the first two, little-endian
    for (auto at = libcrypto.find(first); at != std::string::npos; at = libcrypto.find(first, at + 1))
        std::fill_n(libcrypto.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(256, libcrypto.size() - at), '\0');
    return libcrypto;
}

TEST_F(ProgramStartAndStopTest, ALibraryThatCannotBeLoadedStopsTheStartWithOneLineNamingIt) {
    // The drawing libraries are loaded at their first use, long after the
    // start; the loader takes the first file of the name on LD_LIBRARY_PATH.
    const fs::path libraries = home() / "libraries";
    fs::create_directories(libraries);
    const fs::path cairo = libraries / "libcairo.so.2";
    // The start of a 32-bit library: the loader passes over it and looks on.
    const std::string wholeCairo =
        platform::Files::readText(testing::loadedLibraryFile("libcairo.so.2"), 256u << 20).valueOr(std::string());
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
        // The check must not refuse a good library where it looks.
        {"a whole copy of the library", wholeCairo, {"--version"}, 0, ""},
        {"a whole copy with its program headers at its end", testing::withProgramHeadersAtTheEnd(wholeCairo), {"--version"}, 0,
         ""},
        // Of the right size, so every segment lies inside; the loader would die
        // at the first picture.
        {"a copy whose second half is zeros", testing::secondHalfZeros(wholeCairo), {"--version"}, 1,
         "tallowmere: cannot load libcairo.so.2: " + cairo.string() + ": file damaged: its dynamic section is incomplete\n"},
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

TEST_F(ProgramStartAndStopTest, ALibraryCutShortStopsTheStartWithOneLineAndNeverASignal) {
    // The loader maps what the drawing libraries need along with them (the
    // font library with cairo): each is looked at, and so is the
    // property-list writer, which the loader once mapped before any check.
    for (const std::string soname : {"libcairo.so.2", "libfreetype.so.6", "libplist-2.0.so.3"}) {
        SCOPED_TRACE(soname);
        const fs::path libraries = home() / soname;
        fs::create_directories(libraries);
        const fs::path real = testing::loadedLibraryFile(soname);
        ASSERT_FALSE(real.empty()) << "the tests' own process has no " << soname;
        ASSERT_NO_FATAL_FAILURE(writeCut(real, libraries / soname));
        const std::vector<std::string> environment{"LD_LIBRARY_PATH=" + libraries.string()};
        Program program({"--finder-action"}, home() / "start.err", {.environment = environment, .output = home() / "start.out"});
        ASSERT_TRUE(program.started());
        // A start that gets past the check loads the library at its first picture.
        eventually([&] { return program.exitStatus(std::chrono::milliseconds(0)) || isReady("start.err"); });
        if (isReady("start.err")) {
            Program snapshot({"--snapshot", (home() / "screen.png").string()}, home() / "snapshot.err", {.environment = environment});
            (void)snapshot.exitStatus();
        }
        EXPECT_EQ(program.exitStatus(), 1) << "a status over 128 is a signal: a crash, with a core";
        EXPECT_EQ(errors("start.err"), "tallowmere: cannot load " + soname + ": " + (libraries / soname).string() +
                                           ": file too short: a loaded segment lies past its end\n")
            << "one line, and nothing after it";
    }
}

TEST_F(ProgramStartAndStopTest, WithLibcryptoCutShortEverythingButTheHashesWorksAndAHashSaysWhy) {
    const fs::path libraries = home() / "libraries";
    fs::create_directories(libraries);
    const fs::path real = testing::loadedLibraryFile("libcrypto.so.3");
    ASSERT_FALSE(real.empty()) << "the tests' own process has no libcrypto";
    ASSERT_NO_FATAL_FAILURE(writeCut(real, libraries / "libcrypto.so.3"));
    const std::string why =
        "cannot load libcrypto.so.3: " + (libraries / "libcrypto.so.3").string() + ": file too short: a loaded segment lies past its end";
    const std::vector<std::string> environment{"LD_LIBRARY_PATH=" + libraries.string()};
    Program instance({"--finder-action"}, home() / "instance.err", {.environment = environment});
    ASSERT_TRUE(instance.started());
    ASSERT_TRUE(eventually([&] { return instanceIsReady(); })) << instanceTrace();
    EXPECT_TRUE(instanceTrace().starts_with("tallowmere: " + why + "; running without it\n")) << instanceTrace();

    // Drawing, a Finder request and the configuration go on as ever.
    Program snapshot({"--snapshot", (home() / "screen.png").string()}, home() / "snapshot.err", {.environment = environment});
    EXPECT_EQ(snapshot.exitStatus(), 0) << errors("snapshot.err");
    EXPECT_GT(fs::file_size(home() / "screen.png"), 0u);
    const fs::path folder = home() / "Documents";
    fs::create_directories(folder);
    Program create({"--finder-action", "tallowmere-finder://create?directory=" + queryValue(folder) + "&type=txt"},
                   home() / "create.err", {.environment = environment});
    EXPECT_EQ(create.exitStatus(), 0) << errors("create.err");
    EXPECT_TRUE(eventually([&] { return fs::exists(folder / "新建文件.txt"); })) << instanceTrace();

    // A hash says why it cannot run, in the Finder's alert for a failed hash.
    const fs::path file = folder / "hello.txt";
    ASSERT_TRUE(platform::Files::writeAtomically(file, std::string_view("hello\n")).ok());
    Program hash({"--finder-action", "tallowmere-finder://hash-sha256?path=" + queryValue(file)}, home() / "hash.err",
                 {.environment = environment});
    EXPECT_EQ(hash.exitStatus(), 0) << errors("hash.err");
    const std::string said = "哈希值计算失败。\\nThe command “/usr/bin/shasum” can’t run: " + why + ".";
    EXPECT_TRUE(eventually([&] { return instanceTrace().find(said) != std::string::npos; })) << instanceTrace();

    instance.signal(SIGTERM);
    EXPECT_EQ(instance.exitStatus(), 0) << "a status over 128 is a signal\n" << instanceTrace();
}

TEST_F(ProgramStartAndStopTest, WithLibcryptoMissingOrDamagedInsideTheProgramRunsOnAndAHashSaysWhy) {
    // A program built where libcrypto was, run where it is not: a copy of
    // it that asks for a libcrypto no system has, beside the modules it opens.
    const fs::path elsewhere = home() / "elsewhere";
    fs::create_directories(elsewhere);
    std::string program = platform::Files::readText(testing::programPath(), 1u << 30).valueOr(std::string());
    std::size_t named = 0;
    for (auto at = program.find("libcrypto.so.3"); at != std::string::npos; at = program.find("libcrypto.so.3", at)) {
        program.replace(at, 14, "libcrypto.so.9");
        ++named;
    }
    ASSERT_GE(named, 2u) << "the program names libcrypto and where the build found it";
    ASSERT_TRUE(platform::Files::writeAtomically(elsewhere / "tallowmere", program, 0755).ok());
    program.clear();
    for (const char* module : {"tallowmere_webkit.so", "TallowbyFinderExtension.so"})
        fs::create_symlink(testing::programPath().parent_path() / module, elsewhere / module);
    // libcrypto damaged where no header shows it: its code zeros, or its
    // tables.
    const std::string whole =
        platform::Files::readText(testing::loadedLibraryFile("libcrypto.so.3"), 256u << 20).valueOr(std::string());
    ASSERT_FALSE(whole.empty()) << "the tests' own process has no libcrypto";
    const fs::path noCode = home() / "no code", noConstants = home() / "no constants";
    fs::create_directories(noCode);
    fs::create_directories(noConstants);
    ASSERT_TRUE(platform::Files::writeAtomically(noCode / "libcrypto.so.3", testing::codeZeros(whole), 0755).ok());
    ASSERT_TRUE(
        platform::Files::writeAtomically(noConstants / "libcrypto.so.3", roundConstantsZeros(whole), 0755).ok());

    const std::string missing =
        "cannot load libcrypto.so.9: libcrypto.so.9: cannot open shared object file: No such file or directory";
    struct Case {
        const char* name;
        Program::Options options;
        std::string atStart;  // the start's line that it runs without it; none when the start cannot tell
        std::string why;      // what the hash says, from its start
    } cases[] = {
        {"missing", {.executable = elsewhere / "tallowmere"}, "tallowmere: " + missing + "; running without it\n",
         missing},
        // Only a trial tells: in a child process, which it ends (by a
        // signal, or by a status where a sanitizer catches the signal)...
        {"its code zeros", {.environment = {"LD_LIBRARY_PATH=" + noCode.string()}}, "",
         "libcrypto.so.3 does not work: a trial run ended with "},
        // ... or where it gives digests other than the standard's.
        {"its round constants zeros", {.environment = {"LD_LIBRARY_PATH=" + noConstants.string()}}, "",
         "libcrypto.so.3 does not work: a trial run gave wrong results."},
    };
    const fs::path file = home() / "hello.txt";
    ASSERT_TRUE(platform::Files::writeAtomically(file, std::string_view("hello\n")).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program instance({"--finder-action"}, home() / "instance.err", c.options);
        ASSERT_TRUE(instance.started());
        ASSERT_TRUE(eventually([&] { return instanceIsReady(); })) << instanceTrace();
        if (c.atStart.empty()) {
            EXPECT_EQ(instanceTrace().find("running without it"), std::string::npos) << instanceTrace();
        } else {
            EXPECT_TRUE(instanceTrace().starts_with(c.atStart)) << instanceTrace();
        }

        Program hash({"--finder-action", "tallowmere-finder://hash-sha256?path=" + queryValue(file)}, home() / "hash.err");
        EXPECT_EQ(hash.exitStatus(), 0) << errors("hash.err");
        const std::string said = "哈希值计算失败。\\nThe command “/usr/bin/shasum” can’t run: " + c.why;
        EXPECT_TRUE(eventually([&] { return instanceTrace().find(said) != std::string::npos; })) << instanceTrace();
        // Said on standard error too, once, in the program's own words.
        const std::string why = c.why.ends_with('.') ? c.why.substr(0, c.why.size() - 1) : c.why;
        const auto logged = instanceTrace().find("tallowmere: " + why);
        EXPECT_NE(logged, std::string::npos) << instanceTrace();
        EXPECT_NE(instanceTrace().find("; running without it\n", logged), std::string::npos) << instanceTrace();

        instance.signal(SIGTERM);
        EXPECT_EQ(instance.exitStatus(), 0) << "a status over 128 is a signal\n" << instanceTrace();
    }
}

TEST_F(ProgramStartAndStopTest, ASnapshotIsWrittenOnlyAsANewFileOrOverARegularOneAndSaysWhyItRefused) {
    Program instance({"--finder-action"}, home() / "instance.err");
    ASSERT_TRUE(instance.started());
    ASSERT_TRUE(eventually([&] { return instanceIsReady(); })) << instanceTrace();

    const fs::path folder = home() / "Pictures";
    fs::create_directories(folder);
    ASSERT_TRUE(platform::Files::writeAtomically(folder / "kept.txt", std::string_view("the person's text")).ok());
    fs::create_symlink(folder / "kept.txt", folder / "link.png");
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0644), 0);
    // A device node with the numbers of the system's null device.
    const bool mayMakeDevices = ::mknod((folder / "null.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        const char* because;
    } cases[] = {{"link.png", "it is a link"}, {"pipe.png", "it is a FIFO"}, {"null.png", "it is a device"}};
    for (const Case& c : cases) {
        const fs::path path = folder / c.name;
        if (!fs::exists(fs::symlink_status(path))) continue;  // no device node where mknod is not permitted
        SCOPED_TRACE(c.name);
        struct stat before {}, after {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        Program snapshot({"--snapshot", path.string()}, home() / "snapshot.err");
        EXPECT_EQ(snapshot.exitStatus(), 1);
        EXPECT_NE(errors("snapshot.err").find(std::string("because ") + c.because), std::string::npos)
            << errors("snapshot.err");
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    EXPECT_EQ(errors("Pictures/kept.txt"), "the person's text") << "written through the link";
    // A picture of the person's own is taken again.
    ASSERT_TRUE(platform::Files::writeAtomically(folder / "old.png", std::string_view("old picture")).ok());
    Program again({"--snapshot", (folder / "old.png").string()}, home() / "again.err");
    EXPECT_EQ(again.exitStatus(), 0) << errors("again.err");
    EXPECT_TRUE(errors("Pictures/old.png").starts_with("\x89PNG"));

    instance.signal(SIGTERM);
    EXPECT_EQ(instance.exitStatus(), 0) << instanceTrace();
    if (!mayMakeDevices) GTEST_SKIP() << "mknod is not permitted here, so a device node was not tried";
}

TEST_F(ProgramStartAndStopTest, WhatACopyCutShortLeftIsGoneAfterTheNextStart) {
    // What a stopped run left: a copy under its hidden name, and its record.
    const fs::path folder = home() / "Backups";
    const fs::path partial = folder / ".photos.copying-00112233445566ff";
    for (int index = 0; index < 50; ++index) {
        fs::create_directories(partial / std::to_string(index % 5));
        ASSERT_TRUE(platform::Files::writeAtomically(partial / std::to_string(index % 5) / std::to_string(index),
                                                     std::string_view("part")).ok());
    }
    const fs::path records = home() / "Library/Application Support/com.quenlow.tallowmere/Unfinished Copies";
    fs::create_directories(records);
    ASSERT_TRUE(platform::Files::writeAtomically(records / "00112233445566ff.copy", partial.string()).ok());

    Program instance({"--finder-action"}, home() / "instance.err");
    ASSERT_TRUE(instance.started());
    ASSERT_TRUE(eventually([&] { return instanceIsReady(); })) << instanceTrace();
    EXPECT_TRUE(eventually([&] { return !fs::exists(partial) && !fs::exists(records); })) << "the part stays";
    EXPECT_TRUE(fs::is_empty(folder));
    instance.signal(SIGTERM);
    EXPECT_EQ(instance.exitStatus(), 0) << instanceTrace();
}

// A move to another file system quit while its source went: the copy is
// whole, the source in part. The next start tells the person which is
// where, and touches neither.
TEST_F(ProgramStartAndStopTest, AMoveQuitWhileItsSourceWentIsToldAtTheNextStartAndNothingIsTouched) {
    const fs::path source = home() / "Photos";
    const fs::path copy = home() / "Backup" / "Photos";
    for (const fs::path& file : {source / "left.jpg", copy / "left.jpg", copy / "removed.jpg"}) {
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(platform::Files::writeAtomically(file, file.filename().string()).ok());
    }
    const fs::path records = home() / "Library/Application Support/com.quenlow.tallowmere/Unfinished Copies";
    fs::create_directories(records);
    ASSERT_TRUE(platform::Files::writeAtomically(records / "00112233445566ff.copy",
                                                 "move" + std::string(1, '\0') + source.string() +
                                                     std::string(1, '\0') + copy.string())
                    .ok());

    Program instance({"--finder-action"}, home() / "instance.err");
    ASSERT_TRUE(instance.started());
    const std::string told = "ui: alert shown \"文件操作未完成\" \"上次退出时，“Photos”的移动没有完成：\\n完整的副本在：" +
                             copy.string() + "\\n原位置只删除了一部分，其余仍在：" + source.string() +
                             "\\n程序没有再改动这两处，请检查后自行处理。\"";
    EXPECT_TRUE(eventually([&] { return instanceTrace().find(told) != std::string::npos; })) << instanceTrace();
    EXPECT_TRUE(eventually([&] { return !fs::exists(records); })) << "the record stays once told";
    EXPECT_TRUE(fs::exists(source / "left.jpg"));
    EXPECT_TRUE(fs::exists(copy / "left.jpg") && fs::exists(copy / "removed.jpg"));
    instance.signal(SIGTERM);
    EXPECT_EQ(instance.exitStatus(), 0) << instanceTrace();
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
        // The burst's starts share the cores this test may use: the first
        // to end waits on most of them (about a second of processor time
        // each under a sanitizer).
        const auto burst = testing::patience() +
                           std::chrono::milliseconds(1000 * launchesAtOnce / platform::usableProcessors());
        for (int launch = 0; launch < launchesAtOnce; ++launch) {
            EXPECT_EQ(launches[static_cast<std::size_t>(launch)]->exitStatus(burst), 0)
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
