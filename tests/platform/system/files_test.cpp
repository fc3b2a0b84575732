/*
 * Tests the file layer's atomic writes, leftover clean-up, guarded creation, reading and removal,
 * and the folder and keep-aside helpers. An AtomicFileWriter writes to a hidden temporary in the
 * destination's folder and renames it into place. Its onTemporaryCreated hook runs while the
 * temporary still exists, which lets tests inspect, delete or sweep it mid-write. The leftover
 * sweeps only take names like ".<destination>.tmp-" followed by sixteen lowercase hex digits that
 * are regular files and not held locked. Every test runs under a umask of 022 that the fixture
 * sets and later restores.
 */
#include "platform/system/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "platform/system/atomic_file_writer.h"
#include "support/entry_watch.h"
#include "support/fixture.h"
#include "support/name_swapper.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test home() and clock() from its base, a fixed umask, and helpers that
// report mode, folder names and text contents.
class FilesTest : public testing::TallowmereTest {
protected:
    // Puts back the umask the initializer below saved, so a test that changes the umask cannot
    // leak it into later tests.
    ~FilesTest() override { ::umask(savedUmask_); }

    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        // EXPECT rather than ASSERT, since gtest's ASSERT only works in functions returning void;
        // a failed stat leaves info zeroed and the helper returns 0.
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so a
        // regular file stored as 0100600 compares as 0600.
        return info.st_mode & 07777;
    }

    static std::set<std::string> namesIn(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    static std::string contentsOf(const fs::path& path) {
        // A failed read yields "<missing>", which differs from every expected content here,
        // including the empty string.
        return Files::readText(path).valueOr(std::string("<missing>"));
    }

    // Runs when each test is constructed: umask sets 022 and returns the previous mask, which the
    // destructor restores.
    mode_t savedUmask_ = ::umask(022);
};

TEST_F(FilesTest, AtomicWriteIsNeverMoreOpenThanItsFinalMode) {
    // Each case pairs a umask with a final mode the umask alone would not give, e.g. umask 077
    // would turn 0644 into 0600, so passing shows the writer sets the mode explicitly.
    struct Case {
        mode_t umask;
        mode_t mode;
    } cases[] = {
        {0, 0600},  // a wide-open umask must not expose a private file
        {0, 0644},
        {077, 0644},  // a narrow umask must not keep a shared file private
        {022, 0640},
    };
    for (const Case& c : cases) {
        // std::oct is sticky, so the umask and the mode both print in octal.
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << c.umask << " mode " << c.mode);
        ::umask(c.umask);
        // to_string prints decimal, so umask 077 with mode 0644 gives "case-63-420"; each case
        // still gets its own folder.
        const fs::path folder =
            home() / ("case-" + std::to_string(c.umask) + "-" + std::to_string(c.mode));
        fs::create_directory(folder);
        const fs::path destination = folder / "configuration.plist";
        // Gives the destination an existing file, so the writer replaces it rather than creating
        // it.
        ASSERT_TRUE(Files::writeAtomically(destination, std::string_view("old")));

        AtomicFileWriter writer(destination, c.mode);
        fs::path seenTemporary;
        // Starts with every bit set, so if the hook never ran, the check below fails for every
        // case.
        mode_t modeAtCreation = 07777;
        // Stats the temporary while it still exists, before the writer renames it over the
        // destination.
        writer.onTemporaryCreated = [&](const fs::path& temporary) {
            seenTemporary = temporary;
            modeAtCreation = modeOf(temporary);
        };
        ASSERT_TRUE(writer.write("new contents"));

        // rename is only atomic within one file system, which a temporary in the destination's own
        // folder ensures.
        EXPECT_EQ(seenTemporary.parent_path(), folder)
            << "the temporary must be renamed within one folder";
        // The temporary's bits must lie within the final mode: with umask 0 and mode 0600, a
        // temporary made at 0644 leaves 0044 here and fails.
        EXPECT_EQ(modeAtCreation & ~c.mode, 0u)
            << "temporary file was created with mode " << std::oct << modeAtCreation;
        EXPECT_EQ(modeOf(destination), c.mode);
        EXPECT_EQ(contentsOf(destination), "new contents");
        // Only the destination is left, so the temporary was renamed rather than copied.
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"configuration.plist"});
    }
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path destination = home() / "layouts.json";
    ASSERT_TRUE(Files::writeAtomically(destination, std::string_view("[1]"), 0600));

    // Something removes the temporary file mid-write: the rename then fails.
    AtomicFileWriter writer(destination, 0600);
    // Deleting the temporary in the hook makes the later rename fail because its source is gone.
    writer.onTemporaryCreated = [](const fs::path& temporary) { fs::remove(temporary); };
    auto result = writer.write("[1, 2]");
    ASSERT_FALSE(result);
    // The error message must name the destination so the failure can be traced.
    EXPECT_NE(result.error().message.find("layouts.json"), std::string::npos)
        << result.error().message;
    EXPECT_EQ(contentsOf(destination), "[1]");
    EXPECT_EQ(modeOf(destination), 0600u);
    // The failed write left no extra name beside the old file, whose contents and mode are
    // unchanged.
    EXPECT_EQ(namesIn(home()), std::set<std::string>{"layouts.json"});

    auto intoMissingFolder =
        Files::writeAtomically(home() / "absent" / "layouts.json", std::string_view("[]"));
    ASSERT_FALSE(intoMissingFolder);
    // A missing parent folder is reported as notFound, not as a generic failure.
    EXPECT_EQ(intoMissingFolder.error().code, ErrorCode::notFound);
}

// Only exact leftovers go: a dot, this destination's name, ".tmp-", then sixteen lowercase hex
// digits. Case, length, a missing dot or another destination's name keep a file.
TEST_F(FilesTest, LeftoversOfCrashedWritesGoAndNothingElseDoes) {
    const fs::path destination = home() / "configuration.plist";
    ASSERT_TRUE(Files::writeAtomically(destination, std::string_view("kept")));
    struct Case {
        const char* name;
        bool leftover;
    } cases[] = {
        {".configuration.plist.tmp-0123456789abcdef", true},
        {".configuration.plist.tmp-0123456789ABCDEF", false},  // not digits the writer makes
        {".configuration.plist.tmp-0123456789abcde", false},
        {".configuration.plist.tmp-0123456789abcdef0", false},
        {"configuration.plist.tmp-0123456789abcdef", false},
        {".layouts.json.tmp-0123456789abcdef", false},  // another file's write
        {".configuration.plist.unreadable-20261210T083000Z", false},
    };
    // Each case name becomes a regular file holding "x", so only its name decides whether it is
    // swept.
    for (const Case& c : cases) ASSERT_TRUE(Files::writeAtomically(home() / c.name, std::string_view("x")));
    // A link of the pattern is not the writer's, nor is what it points at.
    fs::create_directory(home() / "elsewhere");
    ASSERT_TRUE(Files::writeAtomically(home() / "elsewhere/notes", std::string_view("mine")));
    // The link's name fits the pattern, but the sweep must leave both the link and its target.
    fs::create_symlink(home() / "elsewhere/notes", home() / ".configuration.plist.tmp-00000000deadbeef");
    // A write under way in another process holds its temporary file locked.
    const fs::path held = home() / ".configuration.plist.tmp-fedcba9876543210";
    // A temporary held under an exclusive flock counts as a write in progress; O_EXCL ensures the
    // test made this file itself.
    const int writer = ::open(held.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);

    // Only the first case is taken; the link, the locked file and the destination stay.
    EXPECT_EQ(AtomicFileWriter::removeLeftovers(destination), 1u);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(home() / c.name), !c.leftover) << c.name;
    EXPECT_TRUE(fs::is_symlink(home() / ".configuration.plist.tmp-00000000deadbeef"));
    EXPECT_EQ(contentsOf(home() / "elsewhere/notes"), "mine");
    EXPECT_EQ(contentsOf(destination), "kept");
    EXPECT_TRUE(fs::exists(held));

    ::close(writer);  // its process died
    // Closing the only descriptor releases the flock, so this sweep takes the held file and again
    // counts 1.
    EXPECT_EQ(AtomicFileWriter::removeLeftovers(destination), 1u);
    EXPECT_FALSE(fs::exists(held));
}

TEST_F(FilesTest, AFileKeptElsewhereBehindALinkIsWrittenThereAndTheLinkStays) {
    fs::create_directory(home() / "elsewhere");
    const fs::path kept = home() / "elsewhere/settings.plist";
    ASSERT_TRUE(Files::writeAtomically(kept, std::string_view("old")));
    fs::create_symlink(kept, home() / "settings.plist");

    // The write goes to the link's target and gives it the mode; the link itself is not replaced.
    ASSERT_TRUE(Files::writeAtomically(home() / "settings.plist", std::string_view("new"), 0600));
    EXPECT_TRUE(fs::is_symlink(home() / "settings.plist"));
    EXPECT_EQ(contentsOf(kept), "new");
    EXPECT_EQ(modeOf(kept), 0600u);
    // No temporary is left beside the target.
    EXPECT_EQ(namesIn(home() / "elsewhere"), std::set<std::string>{"settings.plist"});
}

// The folder sweep matches any destination name but needs one: ".a.tmp-…" goes while ".tmp-…"
// stays. A missing dot, an uppercase digit or a trailing suffix also keep a file.
TEST_F(FilesTest, AFolderSweepTakesEveryDestinationsLeftoversAndOnlyThose) {
    const fs::path folder = home() / "HostsBackups";
    fs::create_directory(folder);
    struct Case {
        const char* name;
        bool leftover;
    } cases[] = {
        {".hosts-20261210-083000-000.backup.tmp-0123456789abcdef", true},
        {".a.tmp-fedcba9876543210", true},
        {".tmp-0123456789abcdef", false},  // no destination's name
        {"hosts.backup.tmp-0123456789abcdef", false},
        {".hosts.backup.tmp-0123456789abcdeF", false},
        {".hosts.backup.tmp-0123456789abcdef.backup", false},
        {"hosts-20261210-083000-000.backup", false},
    };
    for (const Case& c : cases) ASSERT_TRUE(Files::writeAtomically(folder / c.name, std::string_view("x")));
    fs::create_symlink(folder / "hosts-20261210-083000-000.backup", folder / ".b.tmp-00000000deadbeef");

    // Two regular leftovers are counted, and the matching link at 178 is not.
    EXPECT_EQ(AtomicFileWriter::removeLeftoversInFolder(folder), 2u);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.leftover) << c.name;
    EXPECT_TRUE(fs::is_symlink(folder / ".b.tmp-00000000deadbeef"));
}

// The hook sweeps while the writer's own temporary exists. That temporary must be passed over, as
// the locked one is in the sweep test above.
TEST_F(FilesTest, ACleanUpDuringAWriteLeavesTheWriteAlone) {
    const fs::path destination = home() / "configuration.plist";
    AtomicFileWriter writer(destination, 0600);
    // 99 cannot come from the sweep, so a hook that never ran fails the check.
    std::size_t removedMidWrite = 99;
    writer.onTemporaryCreated = [&](const fs::path&) {
        removedMidWrite = AtomicFileWriter::removeLeftovers(destination);
    };
    ASSERT_TRUE(writer.write("whole"));
    EXPECT_EQ(removedMidWrite, 0u);
    EXPECT_EQ(contentsOf(destination), "whole");
    EXPECT_EQ(namesIn(home()), std::set<std::string>{"configuration.plist"});
}

TEST_F(FilesTest, ExclusiveCreateReportsExistsDistinctlyAndKeepsTheFirstFile) {
    const fs::path path = home() / "new.txt";
    ASSERT_TRUE(Files::createExclusively(path, std::string_view("first"), 0600));
    EXPECT_EQ(modeOf(path), 0600u);

    // No mode is given this time; the existing file must turn this into alreadyExists, distinct
    // from other failures, with the first contents kept.
    auto second = Files::createExclusively(path, std::string_view("second"));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, ErrorCode::alreadyExists);
    EXPECT_EQ(contentsOf(path), "first");
    EXPECT_EQ(namesIn(home()), std::set<std::string>{"new.txt"});

    auto elsewhere = Files::createExclusively(home() / "absent" / "new.txt", std::string_view("x"));
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error().code, ErrorCode::notFound);
}

// Only a missing name or a regular file may be written. A FIFO, a link, a folder, a device or a
// socket must be left exactly as it was.
TEST_F(FilesTest, ANewOrRegularFileWriteTakesOnlyThoseAndLeavesAnythingElseAsItWas) {
    const Data bytes{'p', 'n', 'g'};
    // A new file, and a regular file of the person's, replaced with the mode.
    ASSERT_TRUE(Files::writeNewOrRegularFile(home() / "new.png", bytes, 0640));
    EXPECT_EQ(contentsOf(home() / "new.png"), "png");
    EXPECT_EQ(modeOf(home() / "new.png"), 0640u);
    ASSERT_TRUE(Files::writeAtomically(home() / "old.png", std::string_view("old"), 0600));
    ASSERT_TRUE(Files::writeNewOrRegularFile(home() / "old.png", bytes, 0644));
    EXPECT_EQ(contentsOf(home() / "old.png"), "png");
    EXPECT_EQ(modeOf(home() / "old.png"), 0644u);

    // A device node of the same numbers as the system's null device.
    const bool mayMakeDevices = ::mknod((home() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        fs::path path;
        const char* why;
    } cases[] = {
        {"a FIFO", home() / "pipe", "because it is a FIFO."},
        {"a link to a regular file", home() / "link.png", "because it is a link."},
        {"a link to nothing", home() / "dangling.png", "because it is a link."},
        {"a folder", home() / "folder", "because it is a folder."},
        {"a device", home() / "null", "because it is a device."},
        {"a socket", home() / "socket", "because it is a socket."},
    };
    ASSERT_EQ(::mkfifo((home() / "pipe").c_str(), 0600), 0);
    // A socket's name stays in the folder once its socket is closed.
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    const std::string socketPath = (home() / "socket").string();
    // The address starts zeroed, so keeping the path shorter than sun_path leaves a terminating
    // zero after the copy.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket's name in the folder, and closing the listener leaves that name
    // behind.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listener);
    fs::create_symlink(home() / "old.png", home() / "link.png");
    fs::create_symlink(home() / "nowhere.png", home() / "dangling.png");
    fs::create_directory(home() / "folder");
    for (const Case& c : cases) {
        // Skips the device case when no node could be made.
        if (!mayMakeDevices && c.path == home() / "null") continue;
        SCOPED_TRACE(c.name);
        struct stat before {}, after {};
        // lstat looks at the entry itself, not a link's target; the inode, mode and device number
        // compared below show it was not replaced.
        ASSERT_EQ(::lstat(c.path.c_str(), &before), 0);
        auto written = Files::writeNewOrRegularFile(c.path, bytes);
        ASSERT_FALSE(written) << "written over " << c.name;
        EXPECT_EQ(written.error().code, ErrorCode::unsupported);
        // Each refusal ends with the reason for that kind of entry.
        EXPECT_TRUE(written.error().message.ends_with(c.why)) << written.error().message;
        ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    EXPECT_EQ(contentsOf(home() / "old.png"), "png") << "written through the link";
    // The dangling link was not followed to create its target.
    EXPECT_FALSE(fs::exists(home() / "nowhere.png")) << "made where the link points";
    std::set<std::string> names{"new.png", "old.png", "pipe", "link.png", "dangling.png", "folder", "socket"};
    if (mayMakeDevices) names.insert("null");
    EXPECT_EQ(namesIn(home()), names) << "a temporary file was left";
    // Skips only after every other check has run, so the test still reports that the device case
    // was not tried.
    if (!mayMakeDevices) GTEST_SKIP() << "mknod is not permitted here, so a device node was not tried";
}

// A clean-up removes its own file and nothing it does not know: a link in
// the file's place goes with what it names left alone, and anything else
// at the name stays.
TEST_F(FilesTest, RemovingAnOwnFileTakesOnlyARegularFileNeverThroughALink) {
    ASSERT_TRUE(Files::writeAtomically(home() / "draft.txt", std::string_view("mine"), 0600));
    errno = EIO;  // left by some earlier call: a removal that worked says so whatever errno holds
    ASSERT_TRUE(Files::removeOwnFile(home() / "draft.txt"));
    EXPECT_FALSE(fs::exists(home() / "draft.txt"));
    // A missing file, or a missing parent folder as below, counts as success.
    EXPECT_TRUE(Files::removeOwnFile(home() / "draft.txt")) << "nothing there is nothing to do";
    EXPECT_TRUE(Files::removeOwnFile(home() / "gone" / "draft.txt")) << "nor is a folder that is not there";

    ASSERT_TRUE(Files::writeAtomically(home() / "theirs.txt", std::string_view("theirs"), 0600));
    fs::create_symlink(home() / "theirs.txt", home() / "link.txt");
    fs::create_directory(home() / "folder.txt");
    ASSERT_EQ(::mkfifo((home() / "pipe.txt").c_str(), 0600), 0);
    // A link, a folder and a FIFO are all refused. symlink_status checks the entry itself, so a
    // link still in place counts as kept.
    for (const char* name : {"link.txt", "folder.txt", "pipe.txt"}) {
        SCOPED_TRACE(name);
        auto removed = Files::removeOwnFile(home() / name);
        EXPECT_FALSE(removed);
        EXPECT_TRUE(fs::symlink_status(home() / name).type() != fs::file_type::not_found) << "removed";
    }
    EXPECT_EQ(contentsOf(home() / "theirs.txt"), "theirs");
}

TEST_F(FilesTest, ReadTakesARegularFileUpToItsLimitAndNothingElseAndNeverWaits) {
    const fs::path path = home() / "data.bin";
    ASSERT_TRUE(Files::writeAtomically(path, Data{0, 1, 255}));
    // The limit is inclusive: three bytes read under limit 3, while the case with limit 2 fails
    // with EFBIG.
    EXPECT_EQ(Files::read(path, 3).valueOr(Data{}), (Data{0, 1, 255}));
    // Settings kept elsewhere, behind a link.
    fs::create_symlink(path, home() / "link.bin");
    // A link is followed by default.
    EXPECT_EQ(Files::read(home() / "link.bin").valueOr(Data{}), (Data{0, 1, 255}));

    // Each case gives the ErrorCode a caller branches on and the errno behind it; a refused link
    // reports ELOOP.
    struct Case {
        const char* name;
        fs::path path;
        std::size_t limit;
        Links links;
        ErrorCode code;
        int systemCode;  // what tells a reader why: a link, say, is refused as a link
    } cases[] = {
        {"nothing", home() / "none.bin", Files::defaultReadLimit, Links::follow, ErrorCode::notFound, ENOENT},
        {"a folder", home(), Files::defaultReadLimit, Links::follow, ErrorCode::ioFailed, EISDIR},
        {"a link to an endless device", home() / "zero", Files::defaultReadLimit, Links::follow,
         ErrorCode::unsupported, EINVAL},
        {"a pipe nobody writes to", home() / "pipe", Files::defaultReadLimit, Links::follow, ErrorCode::unsupported,
         EINVAL},
        {"a file over the limit", path, 2, Links::follow, ErrorCode::ioFailed, EFBIG},
        // Its size says 0 and it holds more: read as one that grows meanwhile.
        {"a file that outgrows the limit while it is read", "/proc/self/status", 16, Links::follow,
         ErrorCode::ioFailed, EFBIG},
        {"a link to a file, links refused", home() / "link.bin", Files::defaultReadLimit, Links::refuse,
         ErrorCode::unsupported, ELOOP},
        {"a link to a folder, links refused", home() / "folder link", Files::defaultReadLimit, Links::refuse,
         ErrorCode::unsupported, ELOOP},
        {"a link to nothing, links refused", home() / "dangling", Files::defaultReadLimit, Links::refuse,
         ErrorCode::unsupported, ELOOP},
    };
    // The link leads to an endless device, which must be refused with EINVAL rather than read
    // until the limit.
    fs::create_symlink("/dev/zero", home() / "zero");
    fs::create_directory_symlink(home(), home() / "folder link");
    fs::create_symlink(home() / "none.bin", home() / "dangling");
    ASSERT_EQ(::mkfifo((home() / "pipe").c_str(), 0600), 0);
    // Counts opens of the pipe, so the check at the end shows pipes and devices are refused from
    // stat alone, before any open.
    testing::EntryWatch pipeWatch(home(), "pipe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = Files::readText(c.path, c.limit, c.links);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, c.code) << read.error().message;
        EXPECT_EQ(read.error().systemCode, c.systemCode) << read.error().message;
        // Refused links must also say so in the message.
        if (c.systemCode == ELOOP) {
            EXPECT_TRUE(read.error().message.ends_with("because it is a link.")) << read.error().message;
        }
    }
    // Refused from its look: opening a pipe or a device may already act on it.
    EXPECT_EQ(pipeWatch.counts().opens, 0);
}

// Another program swaps the file and a pipe at its name as fast as it can
// while the file is read again and again: some reads look at the file and
// then open the pipe, and are refused too, never read as empty.
TEST_F(FilesTest, AFileSwappedForAPipeBetweenItsLookAndItsOpenIsRefused) {
    const fs::path file = home() / "swapped";
    ASSERT_TRUE(Files::writeAtomically(file, "contents"));
    const fs::path pipe = home() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int whole = 0, refused = 0;
    std::set<std::string> wrong;
    {
        // The block bounds the swapper's life, so it is destroyed before the checks below.
        const testing::NameSwapper swaps(file, pipe);
        // Runs at least 3000 reads and keeps going until both outcomes have been seen, up to
        // 100000 attempts.
        for (int attempt = 0; attempt < 100000 && (attempt < 3000 || whole == 0 || refused == 0); ++attempt) {
            auto read = Files::readText(file);
            if (!read) {
                ++refused;
                continue;
            }
            ++whole;
            // Any successful read other than the full contents, such as an empty one from the
            // pipe, is collected.
            if (*read != "contents") wrong.insert(*read);
        }
    }
    // gtest evaluates the streamed message only on failure, so *wrong.begin() is only reached when
    // the set is not empty.
    EXPECT_TRUE(wrong.empty()) << "read as \"" << *wrong.begin() << "\"";
    EXPECT_GT(whole, 0);
    EXPECT_GT(refused, 0);
}

// A file read in pieces gives its bytes alone, in any size of piece, and
// keeps the read's limit.
TEST_F(FilesTest, AFileReadInPiecesGivesItsBytesAlone) {
    // Sizes 0, 3 and 3 << 20 = 3145728. With 4093-byte pieces the largest makes 768 full reads and
    // a last read of 2304 bytes.
    for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The byte pattern varies from one index to the next, so a dropped, repeated or reordered
        // piece changes the result.
        for (std::size_t index = 0; index < size; ++index) bytes[index] = static_cast<char>(index * 7 + 1);
        const fs::path path = home() / "pieces.bin";
        ASSERT_TRUE(Files::writeAtomically(path, bytes));
        auto file = Files::openForReading(path);
        ASSERT_TRUE(file.ok()) << file.error().message;
        EXPECT_EQ(file->size(), size);
        std::string read;
        char piece[4093];
        for (;;) {
            auto count = file->read(piece);
            ASSERT_TRUE(count.ok()) << count.error().message;
            // A zero count marks the end of the file.
            if (*count == 0) break;
            read.append(piece, *count);
        }
        EXPECT_EQ(read, bytes);
    }
    // The last loop left a 3 MiB file, far over a limit of 2, so opening fails with EFBIG.
    EXPECT_EQ(Files::openForReading(home() / "pieces.bin", 2).error().systemCode, EFBIG);
    EXPECT_EQ(Files::openForReading(home() / "missing.bin").error().code, ErrorCode::notFound);
}

TEST_F(FilesTest, CreateDirectoriesGivesEveryNewFolderTheModeAndLeavesOldOnes) {
    ::umask(077);
    fs::create_directory(home() / "Library");
    fs::permissions(home() / "Library", fs::perms(0700));
    const fs::path deep = home() / "Library" / "Application Support" / "com.quenlow.tallowmere";
    ASSERT_TRUE(Files::createDirectories(deep, 0755));
    // An existing folder on the path keeps its own mode.
    EXPECT_EQ(modeOf(home() / "Library"), 0700u);
    EXPECT_EQ(modeOf(home() / "Library" / "Application Support"), 0755u);
    EXPECT_EQ(modeOf(deep), 0755u);
    // An existing target is success, and its mode is not changed to the new request.
    EXPECT_TRUE(Files::createDirectories(deep, 0700)) << "an existing folder is success";
    EXPECT_EQ(modeOf(deep), 0755u);

    ASSERT_TRUE(Files::writeAtomically(home() / "plain", std::string_view("")));
    auto throughFile = Files::createDirectories(home() / "plain" / "sub");
    ASSERT_FALSE(throughFile);
    // A regular file in the path fails, but not as alreadyExists, which would read as success.
    EXPECT_NE(throughFile.error().code, ErrorCode::alreadyExists);
}

TEST_F(FilesTest, KeepAsideNeverOverwritesAnEarlierKeptFile) {
    const fs::path path = home() / "layouts.json";
    const Date now = clock().now();  // 2026-12-10T08:30:00Z
    ASSERT_TRUE(Files::writeAtomically(path, std::string_view("garbage 1")));
    auto first = Files::keepAside(path, now);
    ASSERT_TRUE(first);
    // The kept name is the original name, ".unreadable-", and a timestamp of now.
    EXPECT_EQ(first->filename(), "layouts.json.unreadable-20261210T083000Z");

    ASSERT_TRUE(Files::writeAtomically(path, std::string_view("garbage 2")));
    auto second = Files::keepAside(path, now);
    ASSERT_TRUE(second);
    // A second keep at the same instant adds "-2" instead of replacing the first.
    EXPECT_EQ(second->filename(), "layouts.json.unreadable-20261210T083000Z-2");

    EXPECT_EQ(contentsOf(*first), "garbage 1");
    EXPECT_EQ(contentsOf(*second), "garbage 2");
    // The original name is emptied, so keeping it aside again has nothing to move and fails.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(Files::keepAside(path, now));
}

}  // namespace
}  // namespace tallowmere::platform
