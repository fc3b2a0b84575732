// A copy on a background queue that the program stops (it is quitting):
// it ends within a step, is never left as if whole, and what it made is
// removed by the next start's sweep, which the stop does not wait for.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/files.h"
#include "platform/system/partial_copy.h"
#include "platform/system/partial_copy_sweeper.h"
#include "platform/system/system_error.h"
#include "platform/system/system_log.h"
#include "platform/system/unfinished_copy_record.h"
#include "platform/system/unfinished_copy_records.h"
#include "support/asked_to_stop.h"
#include "support/fixture.h"
#include "support/patience.h"
#include "support/process_threads.h"
#include "support/system_definition.h"

// While set, the sweep's first removal of an entry of that folder is held
// until its queue is asked to stop: a quit lands in the middle of a
// removal, however fast the machine. This program's unlinkat is the
// system's otherwise.
namespace {
std::string holdRemovalUnder;
std::atomic<bool> removalHeld{false};
}  // namespace

extern "C" int unlinkat(int folder, const char* name, int flags) {
    if (!holdRemovalUnder.empty()) {
        std::error_code error;
        const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), error);
        if (!error && path == holdRemovalUnder) {
            holdRemovalUnder.clear();
            removalHeld = true;
            while (!tallowmere::platform::SerialQueue::isStopRequested()) ::poll(nullptr, 0, 1);
        }
    }
    static const auto system = tallowmere::testing::systemDefinitionOf<int(int, const char*, int)>("unlinkat");
    return system(folder, name, flags);
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;
using testing::runWhenAskedToStop;

class StoppedCopyTest : public testing::TallowmereTest {
protected:
    static std::set<std::string> namesIn(const fs::path& folder) {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
        return names;
    }
    // The hidden copies under way or left beside their targets.
    static std::vector<fs::path> partialCopiesIn(const fs::path& folder) {
        std::vector<fs::path> found;
        for (const auto& name : namesIn(folder)) {
            if (name.find(".copying-") != std::string::npos) found.push_back(folder / name);
        }
        return found;
    }
    // What the records name, one path each.
    static std::vector<std::string> records() {
        std::vector<std::string> named;
        for (const auto& name : namesIn(UnfinishedCopyRecords::folder())) {
            named.push_back(Files::readText(UnfinishedCopyRecords::folder() / name).valueOr("<unreadable>"));
        }
        return named;
    }
    void sweep() {
        PartialCopySweeper::sweepIfNeeded();
        runUntilIdle();
    }
};

TEST_F(StoppedCopyTest, ACopyStoppedHalfwayIsNeverLeftAsIfWholeAndTheNextStartRemovesWhatItMade) {
    // A folder, and a file alone: neither is removed while the program quits.
    for (const bool wholeFolder : {true, false}) {
        SCOPED_TRACE(wholeFolder ? "a folder" : "a file");
        const fs::path folder = home() / (wholeFolder ? "work" : "single");
        fs::create_directories(folder / "disk image");
        { std::ofstream(folder / "disk image" / "a note.txt") << "note"; }
        const fs::path image = folder / "disk image" / "image.dmg";
        ASSERT_TRUE(Files::writeAtomically(image, std::string_view("image")).ok());
        // Two gigabytes, mostly a hole: a copy that is not stopped writes them
        // all in a second or two, so it is done well before the test gives up.
        fs::resize_file(image, std::uintmax_t(2) << 30);
        const fs::path source = wholeFolder ? folder / "disk image" : image;
        const fs::path target = folder / "copy";

        std::optional<Result<void>> copied;
        {
            AppContext threaded;  // background queues on threads of their own
            SerialQueue queue("com.quenlow.tallowmere.copying");
            queue.async([&] { copied = Files::copyItem(source, target); });
            const auto deadline = std::chrono::steady_clock::now() + testing::patience();
            const auto copyingTheImage = [&] {
                const auto partial = partialCopiesIn(folder);
                if (partial.size() != 1) return false;
                std::error_code error;
                const fs::path copiedImage = wholeFolder ? partial.front() / "image.dmg" : partial.front();
                return fs::file_size(copiedImage, error) > 0 && !error;
            };
            while (!copyingTheImage()) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the copy never began";
                ::poll(nullptr, 0, 1);
            }
            EXPECT_FALSE(fs::exists(target)) << "the copy has its name before it is whole";
            queue.stop();
        }
        ASSERT_TRUE(copied.has_value());
        ASSERT_FALSE(copied->ok()) << "the copy ran to its end";
        EXPECT_EQ(copied->error().code, ErrorCode::cancelled);
        EXPECT_FALSE(fs::exists(target)) << "a copy cut short stands as if whole";
        // What it made is left under its hidden name, and recorded, for the next start.
        const auto partial = partialCopiesIn(folder);
        ASSERT_EQ(partial.size(), 1u) << "the quit waited to remove the part";
        EXPECT_TRUE(partial.front().filename().string().starts_with(".copy.copying-")) << partial.front();
        EXPECT_EQ(records(), std::vector<std::string>{partial.front().string()});
        EXPECT_EQ(Files::shownItemsOfFolder(folder), std::vector<fs::path>{folder / "disk image"})
            << "a file viewer shows the part";

        sweep();
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"disk image"}) << "something of the copy was left";
        EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder())) << "the records' folder stays";
        EXPECT_EQ(namesIn(folder / "disk image"), (std::set<std::string>{"a note.txt", "image.dmg"}));
    }
}

TEST_F(StoppedCopyTest, FinishedAndFailedCopiesLeaveNoRecordAndACopyUnderWayIsNotSwept) {
    const fs::path folder = home() / "work";
    fs::create_directories(folder / "tree" / "inner");
    { std::ofstream(folder / "tree" / "inner" / "a.txt") << "a"; }
    ASSERT_TRUE(Files::copyItem(folder / "tree", folder / "copy"));
    EXPECT_EQ(Files::readText(folder / "copy" / "inner" / "a.txt").valueOr(""), "a");
    EXPECT_TRUE(partialCopiesIn(folder).empty());
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder())) << "a finished copy's record stays";

    // Unreadable on the way: the part made is removed at once.
    fs::create_directories(folder / "locked" / "sealed");
    { std::ofstream(folder / "locked" / "first.txt") << "first"; }
    ::mkfifo((folder / "locked" / "sealed" / "pipe").c_str(), 0600);
    ASSERT_FALSE(Files::copyItem(folder / "locked", folder / "locked copy"));
    EXPECT_TRUE(partialCopiesIn(folder).empty());
    EXPECT_FALSE(fs::exists(folder / "locked copy"));
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder()));

    // A copy under way holds its record: a sweep meanwhile leaves both alone.
    {
        auto underWay = PartialCopy::begin(folder / "later");
        ASSERT_TRUE(underWay);
        fs::create_directory(underWay->path());
        EXPECT_EQ(PartialCopySweeper::sweepLeftovers().copiesCleared, 0u);
        EXPECT_TRUE(fs::exists(underWay->path())) << "swept from under a living copy";
        EXPECT_EQ(records(), std::vector<std::string>{underWay->path().string()});
        // Something took the target's name meanwhile: the copy is not put over it.
        fs::create_directory(folder / "later");
        auto published = underWay->publish();
        ASSERT_FALSE(published);
        EXPECT_EQ(published.error().code, ErrorCode::alreadyExists);
        EXPECT_EQ(published.error().message, "An item named \u201Clater\u201D already exists.");
    }
    EXPECT_TRUE(partialCopiesIn(folder).empty()) << "a copy that could not be published stays";
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder()));

    // Published, a copy lets go of its record at once, the lock with it,
    // not only when the copy itself goes.
    const long before = testing::descriptorsOfThisProcess();
    auto published = PartialCopy::begin(folder / "published");
    ASSERT_TRUE(published);
    fs::create_directory(published->path());
    ASSERT_TRUE(published->publish());
    EXPECT_EQ(testing::descriptorsOfThisProcess(), before) << "the record's lock is still held";
}

// A record names a place in the person's folders: it is theirs alone. And a
// copy needs a name to take.
TEST_F(StoppedCopyTest, ARecordIsThePersonsAloneAndACopyNeedsAName) {
    const fs::path folder = home() / "work";
    fs::create_directories(folder);
    {
        auto underWay = PartialCopy::begin(folder / "photos");
        ASSERT_TRUE(underWay);
        EXPECT_EQ(fs::status(UnfinishedCopyRecords::folder()).permissions() & fs::perms::all, fs::perms::owner_all);
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(UnfinishedCopyRecords::folder(), error)) {
            SCOPED_TRACE(entry.path().filename().string());
            EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(records().size(), 1u);
    }
    for (const fs::path& target : {folder / "", folder / ".", folder / ".."}) {
        SCOPED_TRACE(target.string());
        const auto refused = PartialCopy::begin(target);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, ErrorCode::invalidArgument);
    }
    // Nor is a copy to a path that names no item made.
    { std::ofstream(folder / "a.txt") << "a"; }
    const auto copied = Files::copyItem(folder / "a.txt", folder / "absent" / "");
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error().code, ErrorCode::invalidArgument);
    EXPECT_FALSE(fs::exists(folder / "absent"));
    EXPECT_TRUE(partialCopiesIn(folder).empty());
}

// Where no record can be kept, the copy is made all the same, and the log
// says that a quit during it would leave its part unswept.
TEST_F(StoppedCopyTest, ACopyThatCannotBeRecordedIsMadeAndSaysSo) {
    const fs::path folder = home() / "work";
    fs::create_directories(folder / "tree");
    { std::ofstream(folder / "tree" / "a.txt") << "a"; }
    fs::create_directories(UnfinishedCopyRecords::folder().parent_path());
    { std::ofstream(UnfinishedCopyRecords::folder()) << "in the way"; }

    // The log's lines that say a copy goes unrecorded for `reason`.
    const auto unrecordedFor = [](int reason) {
        const auto lines = SystemLog::shared().lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("Unfinished Copies: the copy to ") &&
                   line.ends_with(" goes unrecorded: " + systemReason(reason));
        });
    };

    ASSERT_TRUE(Files::copyItem(folder / "tree", folder / "copy"));
    EXPECT_EQ(Files::readText(folder / "copy" / "a.txt").valueOr(""), "a");
    EXPECT_EQ(unrecordedFor(ENOTDIR), 1) << ::testing::PrintToString(SystemLog::shared().lines());
    EXPECT_TRUE(fs::is_regular_file(UnfinishedCopyRecords::folder()));
    fs::remove(UnfinishedCopyRecords::folder());

    // The same where the record's folder is made but the record cannot be
    // opened: here no descriptor is left for it.
    {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit none = limit;
        none.rlim_cur = rlim_t(lowestFree);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        const auto unrecorded = PartialCopy::begin(folder / "later");
        ::setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_TRUE(unrecorded);
    }
    EXPECT_EQ(unrecordedFor(EMFILE), 1) << ::testing::PrintToString(SystemLog::shared().lines());
}

TEST_F(StoppedCopyTest, TheSweepRemovesOnlyWhatARecordNamesAsAPartialCopy) {
    const std::string hex = "0123456789abcdef";
    const fs::path folder = home() / "work";
    struct Case {
        const char* what;
        std::string record;
        bool names;
    } cases[] = {
        {"a partial copy", (folder / (".photos.copying-" + hex)).string(), true},
        {"a copy of an item named with one letter", (folder / (".a.copying-" + hex)).string(), true},
        {"a name that only ends like one", (folder / ("photos.copying-" + hex)).string(), false},
        {"a person's folder", (folder / "photos").string(), false},
        {"a short suffix", (folder / ".photos.copying-0123").string(), false},
        {"no name before the marker", (folder / ("..copying-" + hex)).string(), false},
        {"capital hex digits", (folder / ".photos.copying-0123456789ABCDEF").string(), false},
        {"a relative path", ".photos.copying-" + hex, false},
        {"a path climbing out", (folder / ".." / (".photos.copying-" + hex)).string(), false},
        {"a NUL inside", (folder / ".photos").string() + std::string(1, '\0') + ".copying-" + hex, false},
        // A record holds one path of up to 8192 bytes.
        {"a path of the longest length read", "/" + std::string(8158, 'a') + "/.photos.copying-" + hex, true},
        {"a byte longer", "/" + std::string(8159, 'a') + "/.photos.copying-" + hex, false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnfinishedCopyRecord::parse(c.record).has_value(), c.names);
    }

    // A record naming a person's folder: the folder stays, the record goes.
    fs::create_directories(folder / "photos");
    { std::ofstream(folder / "photos" / "kept.jpg") << "jpg"; }
    fs::create_directories(folder / (".photos.copying-" + hex) / "part");
    fs::create_directories(UnfinishedCopyRecords::folder());
    for (const auto& [name, named] : {std::pair{"000000000000000a.copy", folder / "photos"},
                                      std::pair{"000000000000000b.copy", folder / (".photos.copying-" + hex)},
                                      std::pair{"000000000000000c.copy", folder / (".gone.copying-" + hex)}}) {
        std::ofstream(UnfinishedCopyRecords::folder() / name) << named.string();
    }
    // What a record's writer left when it died before the record was whole.
    { std::ofstream(UnfinishedCopyRecords::folder() / ("." + hex)) << folder.string(); }
    EXPECT_EQ(PartialCopySweeper::sweepLeftovers().copiesCleared, 2u) << "the partial copy, and the one already gone";
    const auto lines = SystemLog::shared().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unfinished Copies: 000000000000000a.copy names no copy; removed"), 1)
        << "the record removed for naming a person's folder says so: " << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Unfinished Copies: "); }),
              1)
        << "the records that named a copy, and the one never written, go without a word: "
        << ::testing::PrintToString(lines);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"photos"});
    EXPECT_EQ(namesIn(folder / "photos"), std::set<std::string>{"kept.jpg"});
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder()));
}

// Usually nothing is left to sweep: a start then makes no thread for it.
TEST_F(StoppedCopyTest, WithNothingLeftTheStartMakesNoThreadToSweep) {
    AppContext threaded;
    const auto before = testing::threadsOfThisProcess();
    PartialCopySweeper::sweepIfNeeded();
    EXPECT_EQ(testing::threadsOfThisProcess(), before);
}

// The program quits while the start's sweep removes a large leftover: the
// quit does not wait for the rest, which stays recorded for the next start.
TEST_F(StoppedCopyTest, AQuitDuringTheSweepLeavesTheRestForTheNextStart) {
    const fs::path left = home() / "work" / ".photos.copying-0123456789abcdef";
    fs::create_directories(left);
    constexpr int files = 5000;
    for (int i = 0; i < files; ++i) std::ofstream(left / std::to_string(i)) << i;
    fs::create_directories(UnfinishedCopyRecords::folder());
    std::ofstream(UnfinishedCopyRecords::folder() / "000000000000000a.copy") << left.string();
    const auto filesLeft = [&] {
        std::error_code error;
        return std::distance(fs::directory_iterator(left, error), fs::directory_iterator());
    };
    {
        AppContext threaded;
        holdRemovalUnder = left.string();
        PartialCopySweeper::sweepIfNeeded();
        const auto deadline = std::chrono::steady_clock::now() + testing::patience();
        while (!removalHeld) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the sweep never began";
            ::poll(nullptr, 0, 1);
        }
    }  // the quit: the context ends, and the sweeper with it
    holdRemovalUnder.clear();
    EXPECT_EQ(filesLeft(), files - 1) << "the quit waited for the sweep";
    EXPECT_EQ(records(), std::vector<std::string>{left.string()});

    sweep();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder()));
}

// Removing a tree (a partial copy, a folder moved to the trash elsewhere)
// ends at its next item once the queue is asked to stop, and says so.
TEST_F(StoppedCopyTest, ARemovalAskedToStopEndsAtItsNextItem) {
    const fs::path tree = home() / "tree";
    fs::create_directories(tree / "inner");
    for (const char* name : {"a", "b", "inner/c"}) std::ofstream(tree / name) << name;

    std::optional<Result<void>> removed;
    runWhenAskedToStop([&] { removed = Files::removeItem(tree); });
    ASSERT_TRUE(removed.has_value());
    ASSERT_FALSE(removed->ok()) << "the removal ran to its end";
    EXPECT_EQ(removed->error().code, ErrorCode::cancelled);
    EXPECT_TRUE(fs::exists(tree / "inner" / "c"));
}

// A sweep on a queue asked to stop looks at no more records, however quick
// the rest would be: they stay for the next start.
TEST_F(StoppedCopyTest, ASweepAskedToStopLeavesTheRecordsItHasNotReached) {
    const fs::path folder = home() / "work";
    fs::create_directories(UnfinishedCopyRecords::folder());
    for (const char* name : {"a", "b", "c"}) {
        std::ofstream(UnfinishedCopyRecords::folder() / ("000000000000000" + std::string(name) + ".copy"))
            << (folder / (std::string(".gone-") + name + ".copying-0123456789abcdef")).string();
    }
    std::optional<std::size_t> swept;
    runWhenAskedToStop([&] { swept = PartialCopySweeper::sweepLeftovers().copiesCleared; });
    EXPECT_EQ(swept, std::optional<std::size_t>{0});
    EXPECT_EQ(records().size(), 3u);
}

}  // namespace
}  // namespace tallowmere::platform
