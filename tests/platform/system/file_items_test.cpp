// Moves, copies and listings of folder items, the hidden mark and the Trash.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/command_table.h"
#include "platform/system/files.h"
#include "platform/system/hidden_flag.h"
#include "platform/system/partial_copy_sweeper.h"
#include "platform/system/process_runner.h"
#include "platform/system/trash.h"
#include "platform/system/unfinished_copy_records.h"
#include "support/entry_watch.h"
#include "support/name_swapper.h"
#include "support/fixture.h"
#include "support/other_file_system.h"
#include "support/patience.h"
#include "support/system_definition.h"

// What the program flushes while a test listens: each flushed descriptor's
// path, and whether the listened-for source still stood then; a flush of
// `failing` fails as a disk that fails does. Defined in the test program,
// this stands in for the C library's own.
namespace {
struct FlushListener {
    std::filesystem::path source;
    std::vector<std::pair<std::filesystem::path, bool>> flushed;
    std::filesystem::path failing;
};
std::atomic<FlushListener*> flushListener{nullptr};
std::mutex flushListenerMutex;  // a background queue may flush meanwhile
}  // namespace

extern "C" int fsync(int fd) {
    if (FlushListener* listener = flushListener.load()) {
        std::lock_guard lock(flushListenerMutex);
        std::error_code error;
        const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        listener->flushed.emplace_back(path, std::filesystem::exists(listener->source, error));
        if (!listener->failing.empty() && path == listener->failing) {
            errno = EIO;
            return -1;
        }
    }
    static const auto system = tallowmere::testing::systemDefinitionOf<int(int)>("fsync");
    return system(fd);
}

// Paths whose removal fails while a test sets them: a file with EPERM, as
// an item the person may not remove (`unlink`), and a folder with EBUSY, as
// one something is mounted on (`rmdir`). Other paths go to the C library.
namespace {
std::atomic<const char*> refusedUnlink{nullptr};
std::atomic<const char*> refusedRmdir{nullptr};

using PathCall = int(const char*);

int refusingOr(const std::atomic<const char*>& refusedPath, int error, PathCall* system, const char* path) {
    if (const char* refused = refusedPath.load(); refused && std::strcmp(path, refused) == 0) {
        errno = error;
        return -1;
    }
    return system(path);
}
}  // namespace

// While set, the first removal of a file under it is held until its queue
// is asked to stop: a quit in the middle of a move's removal of its source.
namespace {
std::string quitDuringRemovalUnder;
std::atomic<bool> removalHeld{false};
}  // namespace

extern "C" int unlink(const char* path) {
    if (!quitDuringRemovalUnder.empty() && std::string_view(path).starts_with(quitDuringRemovalUnder)) {
        quitDuringRemovalUnder.clear();
        removalHeld = true;
        while (!tallowmere::platform::SerialQueue::isStopRequested()) ::poll(nullptr, 0, 1);
    }
    static PathCall* const system = tallowmere::testing::systemDefinitionOf<PathCall>("unlink");
    return refusingOr(refusedUnlink, EPERM, system, path);
}
extern "C" int rmdir(const char* path) {
    static PathCall* const system = tallowmere::testing::systemDefinitionOf<PathCall>("rmdir");
    return refusingOr(refusedRmdir, EBUSY, system, path);
}

// While set, the kernel's copy between two files refuses as it does between
// file systems it cannot copy across: the program copies by hand.
namespace {
std::atomic<bool> kernelCopyRefused{false};
}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length,
                                   unsigned int flags) {
    if (kernelCopyRefused) {
        errno = EXDEV;
        return -1;
    }
    static const auto system =
        tallowmere::testing::systemDefinitionOf<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned int)>(
            "copy_file_range");
    return system(in, inOffset, out, outOffset, length, flags);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class FileItemsTest : public testing::TallowmereTest {
protected:
    fs::path work = home() / "work";
    FileItemsTest() { fs::create_directories(work); }

    static fs::path write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A tree with something inside it that cannot be removed: the removal
// stops there and names it and its reason, not the folders it left. That
// holds for the tree's own folder too, once emptied.
TEST_F(FileItemsTest, ARemovalNamesTheItemItCouldNotRemoveAndWhy) {
    struct Case {
        const char* what;
        fs::path refused;
        std::atomic<const char*>& refusal;
        int error;
        const char* named;
    } cases[] = {
        {"a file deep inside", work / "tree" / "inner" / "kept.txt", refusedUnlink, EPERM, "kept.txt"},
        {"the emptied tree itself", work / "tree", refusedRmdir, EBUSY, "tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path tree = work / "tree";
        write(tree / "inner" / "kept.txt", "k");
        const std::string refused = c.refused.string();
        c.refusal = refused.c_str();
        const auto removed = Files::removeItem(tree);
        c.refusal = nullptr;
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.error().systemCode, c.error) << removed.error().message;
        EXPECT_NE(removed.error().message.find(c.named), std::string::npos) << removed.error().message;
        EXPECT_TRUE(fs::exists(c.refused));
    }
}

TEST_F(FileItemsTest, MoveAndCopyNeverReplace) {
    const auto source = write(work / "a.txt", "mine");
    const auto taken = write(work / "b" / "a.txt", "theirs");
    const auto folder = work / "f";
    fs::create_directories(folder / "in");
    struct Case {
        const char* name;
        std::function<Result<void>()> act;
        ErrorCode code;
    } cases[] = {
        {"moveOntoFile", [&] { return Files::moveItem(source, taken); }, ErrorCode::alreadyExists},
        {"copyOntoFile", [&] { return Files::copyItem(source, taken); }, ErrorCode::alreadyExists},
        {"moveOntoEmptyFolder", [&] { return Files::moveItem(work / "b", folder / "in"); }, ErrorCode::alreadyExists},
        {"moveIntoItself", [&] { return Files::moveItem(folder, folder / "in" / "f"); }, ErrorCode::invalidArgument},
        {"copyIntoItself", [&] { return Files::copyItem(folder, folder / "in" / "copy"); }, ErrorCode::invalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = c.act();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, c.code);
        EXPECT_EQ(read(source), "mine");
        EXPECT_EQ(read(taken), "theirs");
        EXPECT_FALSE(fs::exists(folder / "in" / "f"));
        EXPECT_FALSE(fs::exists(folder / "in" / "copy"));
    }
}

TEST_F(FileItemsTest, MoveAcrossFileSystemsCopiesThenRemoves) {
    const auto folder = work / "tree";
    write(folder / "x.txt", "x");
    write(folder / "deep" / "y.bin", std::string(200000, 'y'));
    fs::create_symlink("x.txt", folder / "link");
    fs::permissions(folder / "x.txt", fs::perms(0640));
    ASSERT_TRUE(HiddenFlag::setHidden(folder, true));
    // A folder of the test's own on another file system, where there is one:
    // the hidden mark is kept in the folder that holds the item.
    const auto away = testing::otherFileSystemThan(work).value_or(fs::temp_directory_path()) /
                      ("tallowmere-move-" + std::to_string(::getpid()));
    fs::remove_all(away);
    fs::create_directory(away);
    const auto target = away / "tree";
    ASSERT_TRUE(Files::moveItem(folder, target));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(read(target / "x.txt"), "x");
    EXPECT_EQ(read(target / "deep" / "y.bin").size(), 200000u);
    EXPECT_EQ(fs::read_symlink(target / "link"), "x.txt");
    EXPECT_EQ(fs::status(target / "x.txt").permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_TRUE(HiddenFlag::isHidden(target)) << "the hidden mark stayed behind";
    EXPECT_FALSE(fs::exists(work / ".hidden")) << "the mark was left for an item that went";
    ASSERT_TRUE(Files::moveItem(target, folder));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(read(folder / "x.txt"), "x");
    EXPECT_TRUE(HiddenFlag::isHidden(folder));

    // The copy's name is on the disk (its folder flushed) before the source
    // goes, or a power cut would lose both.
    struct stat here {}, there {};
    if (::stat(work.c_str(), &here) == 0 && ::stat(away.c_str(), &there) == 0 && here.st_dev != there.st_dev) {
        const auto plain = write(work / "plain.txt", "plain");
        FlushListener listener{plain, {}, {}};
        flushListener = &listener;
        const bool moved = Files::moveItem(plain, away / "plain.txt").ok();
        flushListener = nullptr;
        ASSERT_TRUE(moved);
        EXPECT_TRUE(std::ranges::find(listener.flushed, std::pair{away, true}) != listener.flushed.end())
            << "the source went before the folder that took its copy was flushed";
        // A copy keeps its source, so it waits for no disk.
        FlushListener copying{away / "plain.txt", {}, {}};
        flushListener = &copying;
        const bool copied = Files::copyItem(away / "plain.txt", away / "plain copy.txt").ok();
        flushListener = nullptr;
        ASSERT_TRUE(copied);
        EXPECT_EQ(copying.flushed.size(), 0u) << "a copy waited for the disk";

        // That flush failing fails the move: the source stays, and no second copy.
        const auto kept = write(work / "kept.txt", "kept");
        FlushListener failing{kept, {}, away};
        flushListener = &failing;
        const auto refused = Files::moveItem(kept, away / "kept.txt");
        flushListener = nullptr;
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(read(kept), "kept");
        EXPECT_FALSE(fs::exists(away / "kept.txt")) << "a copy that may not be on the disk stands beside its source";
    }
    fs::remove_all(away);
}

// Between file systems the kernel cannot copy across, a copy goes by hand,
// a buffer at a time, to its last byte, and then ends.
TEST_F(FileItemsTest, ACopyTheKernelCannotMakeIsMadeByHand) {
    std::string contents(2 * 1024 * 1024 + 12345, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = char('a' + (i * 7 + i / 4096) % 26);
    write(work / "big.bin", contents);
    write(work / "empty.txt", "");
    kernelCopyRefused = true;
    // Run where it can be stopped: a copy that never ends fails the test.
    std::optional<Result<void>> big, empty;
    {
        AppContext threaded;
        SerialQueue queue("com.quenlow.tallowmere.copying");
        std::atomic<bool> done{false};
        queue.async([&] {
            big = Files::copyItem(work / "big.bin", work / "big copy.bin");
            empty = Files::copyItem(work / "empty.txt", work / "empty copy.txt");
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + testing::patience();
        while (!done && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 1);
        queue.stop();
    }
    kernelCopyRefused = false;
    ASSERT_TRUE(big && empty) << "the copy never ended";
    ASSERT_TRUE(big->ok()) << big->error().message;
    ASSERT_TRUE(empty->ok()) << empty->error().message;
    EXPECT_TRUE(read(work / "big copy.bin") == contents) << "the copy by hand differs";
    EXPECT_EQ(read(work / "empty copy.txt"), "");

    // A read that fails on the way fails the copy with its reason, and
    // leaves nothing: the first bytes of this process's memory are never
    // mapped, so reading them says "input/output error".
    const auto unreadable = Files::copyItem("/proc/self/mem", work / "memory");
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().systemCode, EIO) << unreadable.error().message;
    EXPECT_FALSE(fs::exists(work / "memory"));
}

TEST_F(FileItemsTest, ASourceSwappedForAPipeWhileItIsCopiedNeverHoldsTheCopyNorIsCopiedAsEmpty) {
    // Another program swaps the file and a pipe at its name as fast as it
    // can while the file is copied again and again: some copies look at the
    // file and then open the pipe.
    const fs::path source = write(work / "swapped", "contents");
    const fs::path other = work / "other";
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    // Copies that looked at the file and found something else open.
    int whole = 0, changedMeanwhile = 0;
    std::vector<std::string> wrong;
    bool held = false;
    {
        const testing::NameSwapper swaps(source, other);
        std::atomic<bool> done{false};
        std::thread copier([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // On until both kinds were seen: on a busy machine the swaps may
            // catch the first several copies.
            for (int attempt = 0; (changedMeanwhile < 5 || whole == 0) && std::chrono::steady_clock::now() < deadline;
                 ++attempt) {
                const fs::path copy = work / ("copy " + std::to_string(attempt));
                auto copied = Files::copyItem(source, copy);
                if (!copied) {
                    if (copied.error().systemCode == ESTALE) ++changedMeanwhile;
                    continue;
                }
                ++whole;
                if (read(copy) != "contents") wrong.push_back(copy.filename().string() + ": \"" + read(copy) + "\"");
                fs::remove(copy);
            }
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + testing::patience();
        while (!done && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 10);
        held = !done;
        if (held) {
            // A copy waits in the open of the pipe for a writer: one comes, so the test can end.
            for (const auto& name : {source, other}) {
                const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        }
        copier.join();
    }
    EXPECT_FALSE(held) << "a copy waited on a pipe put at its source's name";
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_GT(changedMeanwhile, 0) << "the swap never fell between a copy's look and its open";
    EXPECT_GT(whole, 0);
}

TEST_F(FileItemsTest, ListingKeepsHiddenEntriesButNotTheBookkeeping) {
    write(work / ".dot", "");
    write(work / "b", "");
    write(work / "a", "");
    ASSERT_TRUE(HiddenFlag::setHidden(work / "b", true));
    auto listed = Files::contentsOfDirectory(work);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (std::vector<fs::path>{work / ".dot", work / "a", work / "b"}));
    EXPECT_FALSE(Files::contentsOfDirectory(work / "none"));
}

TEST_F(FileItemsTest, AListingReadsTheHiddenListOnceAndSweepsNothing) {
    for (const char* name : {"b.txt", "a.txt", ".dot", "hidden.txt", "A folder/inside"}) write(work / name, "");
    fs::create_directory_symlink(work / "A folder", work / "link to a folder");
    write(work / ".hidden", "hidden.txt\nmissing\n");
    // What a write of the list cut short by a crash left: a person's
    // folder is never swept on a read, only before the list's next write.
    const auto leftover = write(work / "..hidden.tmp-0123456789abcdef", "hidden.txt\n");
    testing::EntryWatch watch(work, ".hidden");

    EXPECT_EQ(Files::shownItemsOfFolder(work),
              (std::vector<fs::path>{work / "A folder", work / "link to a folder", work / "a.txt", work / "b.txt"}));
    EXPECT_EQ(watch.counts().opens, 1);
    EXPECT_TRUE(fs::exists(leftover));
    ASSERT_TRUE(HiddenFlag::setHidden(work / "a.txt", true));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(read(work / ".hidden"), "hidden.txt\nmissing\na.txt\n");
    EXPECT_TRUE(Files::shownItemsOfFolder(work / "none").empty());
}

TEST_F(FileItemsTest, ChflagsKeepsTheNameInTheFoldersList) {
    write(work / ".hidden", "kept by another program\n");
    write(work / "a", "");
    write(work / "b", "");
    auto chflags = [](std::vector<std::string> arguments) {
        return ProcessRunner::run({"/usr/bin/chflags", std::move(arguments)});
    };
    auto ran = chflags({"hidden", (work / "a").string(), (work / "missing").string(), (work / "b").string()});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, 1);
    EXPECT_EQ(ran->standardError, "chflags: " + (work / "missing").string() + ": No such file or directory\n");
    EXPECT_EQ(read(work / ".hidden"), "kept by another program\na\nb\n");
    ASSERT_TRUE(chflags({"nohidden", (work / "a").string()}));
    EXPECT_EQ(read(work / ".hidden"), "kept by another program\nb\n");
    EXPECT_EQ(chflags({"uchg", (work / "a").string()})->status, 1);

    // The mark travels with a move and a copy, and the list goes when empty.
    fs::create_directories(home() / "other");
    ASSERT_TRUE(Files::copyItem(work / "b", home() / "other" / "b"));
    EXPECT_EQ(read(home() / "other" / ".hidden"), "b\n");
    ASSERT_TRUE(Files::moveItem(work / "b", home() / "other" / "b2"));
    EXPECT_EQ(read(home() / "other" / ".hidden"), "b\nb2\n");
    EXPECT_EQ(read(work / ".hidden"), "kept by another program\n");
}

// Marking what the list marks already changes nothing in it: no second
// line of the name, and no write a file manager watching the list would see.
TEST_F(FileItemsTest, AMarkTheListHasAlreadyLeavesTheListUntouched) {
    write(work / "a", "");
    write(work / "b", "");
    write(work / ".hidden", "a\n");
    testing::EntryWatch watch(work, ".hidden");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> marks;  // set in one batch
        const char* list;
        int writes;
    } cases[] = {
        {"hidden already", {{"a", true}}, "a\n", 0},
        {"hidden and shown again", {{"b", true}, {"b", false}}, "a\n", 0},
        {"hidden twice", {{"b", true}, {"b", true}}, "a\nb\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenFlag::Batch batch;
        for (const auto& [name, hidden] : c.marks) ASSERT_TRUE(HiddenFlag::setHidden(work / name, hidden));
        EXPECT_TRUE(batch.finish().empty());
        EXPECT_EQ(watch.counts().replacements, c.writes);
        EXPECT_EQ(read(work / ".hidden"), c.list);
        watch.counts();  // the test's own read
    }
}

// A list that cannot be written fails each item marked in it, and says why.
TEST_F(FileItemsTest, AListThatCannotBeWrittenFailsTheItemsMarkedInIt) {
    fs::create_directories(work / "gone");
    write(work / "gone" / "a", "");
    HiddenFlag::Batch batch;
    ASSERT_TRUE(HiddenFlag::setHidden(work / "gone" / "a", true));
    fs::remove_all(work / "gone");
    const auto failures = batch.finish();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].item, work / "gone" / "a");
    EXPECT_EQ(failures[0].cause, HiddenFlag::Batch::Failure::Cause::writeFailed);
    EXPECT_EQ(failures[0].error.systemCode, ENOENT) << failures[0].error.message;
    EXPECT_FALSE(fs::exists(work / "gone")) << "nothing made again where the list was to be written";
}

TEST_F(FileItemsTest, TrashLeavesInfoAFileManagerReads) {
    const auto item = write(work / "报告 #1%.txt", "x");
    ASSERT_TRUE(HiddenFlag::setHidden(item, true));
    const Date when = Date::fromTimeIntervalSince1970(1765360800);  // 2025-12-10T10:00:00Z
    auto trashed = Trash::moveToTrash(item, when);
    ASSERT_TRUE(trashed);
    EXPECT_EQ(*trashed, Trash::folder() / "files" / "报告 #1%.txt");
    EXPECT_FALSE(fs::exists(item));
    EXPECT_FALSE(fs::exists(work / ".hidden"));

    // A second item of the same name gets its own place.
    write(item, "y");
    auto second = Trash::moveToTrash(item, when);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->filename(), "报告 #1%.txt.2");

    // Read as file managers read it: a key file with a percent-encoded path.
    const auto info = Trash::folder() / "info" / "报告 #1%.txt.trashinfo";
    const std::string script =
        "import configparser,sys,urllib.parse\n"
        "c=configparser.ConfigParser(interpolation=None);c.optionxform=str\n"
        "c.read(sys.argv[1],encoding='utf-8')\n"
        "s=c['Trash Info'];print(urllib.parse.unquote(s['Path']));print(s['DeletionDate'])\n";
    auto ran = ProcessRunner::run({"/bin/sh", {"-c", "python3 -c \"$0\" \"$1\"", script, info.string()}});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->standardError, "");
    const auto lines = ran->standardOutput;
    EXPECT_EQ(lines.substr(0, lines.find('\n')), item.string());
    EXPECT_TRUE(std::regex_match(lines.substr(lines.find('\n') + 1), std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << lines;
}

// A move to another file system copies, then removes the source. Quit
// while the source goes, it leaves the source in part beside the whole
// copy: the next start tells the person, removes nothing, and tells once.
TEST_F(FileItemsTest, AMoveQuitWhileItsSourceWentIsToldAtTheNextStartAndNothingIsRemoved) {
    const auto away = testing::otherFileSystemThan(home());
    if (!away) GTEST_SKIP() << "this machine has no other file system to move to";
    const fs::path source = home() / "Photos";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) write(source / name, name);
    const auto contentsOf = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) files[entry.path().filename()] = read(entry.path());
        return files;
    };
    // The start's sweep, run to its end; the moves it tells of.
    const auto sweepAtStart = [&] {
        std::vector<UnfinishedMove> told;
        PartialCopySweeper::sweepIfNeeded([&](const UnfinishedMove& move) { told.push_back(move); });
        runUntilIdle();
        return told;
    };
    const fs::path target = *away / ("tallowmere-unfinished-move-" + std::to_string(::getpid()));
    fs::remove_all(target);
    std::optional<Result<void>> moved;
    {
        AppContext threaded;
        SerialQueue queue("com.quenlow.tallowmere.moving");
        quitDuringRemovalUnder = source.string() + "/";
        removalHeld = false;
        queue.async([&] { moved = Files::moveItem(source, target); });
        const auto deadline = std::chrono::steady_clock::now() + testing::patience();
        while (!removalHeld) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the source's removal never began";
            ::poll(nullptr, 0, 1);
        }
        queue.stop();
    }
    quitDuringRemovalUnder.clear();
    ASSERT_TRUE(moved.has_value());
    ASSERT_FALSE(moved->ok()) << "the removal ran to its end before the quit";
    EXPECT_EQ(moved->error().code, ErrorCode::cancelled) << moved->error().message;
    const auto leftOfTheSource = contentsOf(source);
    const auto copy = contentsOf(target);
    EXPECT_EQ(leftOfTheSource.size(), 2u);
    EXPECT_EQ(copy, (std::map<std::string, std::string>{{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));

    const auto told = sweepAtStart();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().source, source);
    EXPECT_EQ(told.front().copy, target);
    EXPECT_EQ(contentsOf(source), leftOfTheSource) << "the sweep removed what was left of the source";
    EXPECT_EQ(contentsOf(target), copy);
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder())) << "the record stays once told";
    EXPECT_TRUE(sweepAtStart().empty()) << "told twice";
    fs::remove_all(target);
}

}  // namespace
}  // namespace tallowmere::platform
