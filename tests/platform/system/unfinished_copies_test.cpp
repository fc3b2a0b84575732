// What the program cleans up after copies cut short: only what it made,
// never through a link, whatever modes the copy's folders took. (A move
// cut short while its source went is in file_items_test, which can hold a
// removal for the quit.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/partial_copy_sweeper.h"
#include "platform/system/system_log.h"
#include "platform/system/unfinished_copy_records.h"
#include "support/fixture.h"
#include "support/without_permission_override.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* hex = "0123456789abcdef";

class UnfinishedCopiesTest : public testing::TallowmereTest {
protected:
    // Every file under `folder` with its bytes, links as "-> target".
    static std::map<std::string, std::string> contentsOf(const fs::path& folder) {
        std::map<std::string, std::string> found;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            const std::string name = fs::relative(it->path(), folder).string();
            if (it->is_symlink()) {
                found[name] = "-> " + fs::read_symlink(it->path()).string();
            } else if (it->is_regular_file()) {
                found[name] = Files::readText(it->path()).valueOr("<unreadable>");
            } else {
                found[name + "/"] = "";
            }
        }
        return found;
    }
    static fs::path write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    static void writeRecord(const std::string& name, const std::string& bytes) {
        write(UnfinishedCopyRecords::folder() / name, bytes);
    }
    static std::vector<std::string> loggedAboutCopies() {
        std::vector<std::string> lines;
        for (const auto& line : SystemLog::shared().lines()) {
            if (line.starts_with("Unfinished Copies: ")) lines.push_back(line.substr(19));
        }
        return lines;
    }
    static std::vector<fs::path> hiddenCopiesIn(const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (entry.path().filename().string().find(".copying-") != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }
    // The start's sweep, run to its end; the moves it tells of.
    std::vector<UnfinishedMove> sweepAtStart() {
        std::vector<UnfinishedMove> told;
        PartialCopySweeper::sweepIfNeeded([&](const UnfinishedMove& move) { told.push_back(move); });
        runUntilIdle();
        return told;
    }
};

TEST_F(UnfinishedCopiesTest, ARecordsFolderThatIsALinkIsNeitherSweptNorWrittenTo) {
    // A person's folder, reached through a link where the records belong:
    // two of its files even have the records' names, one naming a folder.
    const fs::path theirs = home() / "Notes";
    const fs::path named = home() / "work" / (std::string(".photos.copying-") + hex);
    write(named / "kept.jpg", "jpg");
    write(theirs / "0000000000000001.copy", named.string());
    write(theirs / ".0000000000000002", "half");
    write(theirs / "todo.txt", "milk\n");
    write(theirs / "report.pdf", std::string("%PDF\0\x01", 6));
    const auto before = contentsOf(theirs);
    ASSERT_EQ(before.size(), 4u);
    fs::create_directories(UnfinishedCopyRecords::folder().parent_path());
    fs::create_directory_symlink(theirs, UnfinishedCopyRecords::folder());

    EXPECT_TRUE(sweepAtStart().empty());
    EXPECT_EQ(contentsOf(theirs), before) << "the sweep reached into the person's folder";
    EXPECT_EQ(contentsOf(named), (std::map<std::string, std::string>{{"kept.jpg", "jpg"}}));
    EXPECT_TRUE(fs::is_symlink(UnfinishedCopyRecords::folder()));
    EXPECT_EQ(loggedAboutCopies(),
              std::vector<std::string>{UnfinishedCopyRecords::folder().string() + " is left as it is: it is a link"});

    // Nor does a copy write its record there: it goes unrecorded, and says so.
    write(home() / "work" / "a.txt", "a");
    ASSERT_TRUE(Files::copyItem(home() / "work" / "a.txt", home() / "work" / "b.txt"));
    EXPECT_EQ(contentsOf(theirs), before) << "a record was written into the person's folder";
    EXPECT_TRUE(loggedAboutCopies().back().starts_with("the copy to ")) << loggedAboutCopies().back();

    // In the program's own folder, a stray file is left, and the log says so.
    fs::remove(UnfinishedCopyRecords::folder());
    writeRecord("stray.txt", "mine");
    writeRecord(std::string(hex) + ".copy", named.string());
    EXPECT_TRUE(sweepAtStart().empty());
    EXPECT_FALSE(fs::exists(named)) << "the recorded copy stays";
    EXPECT_EQ(contentsOf(UnfinishedCopyRecords::folder()), (std::map<std::string, std::string>{{"stray.txt", "mine"}}));
    EXPECT_EQ(loggedAboutCopies().back(), "stray.txt is no record; left");
}

// A copy keeps its source's modes: a copy of read-only folders that fails
// on the way is still removed whole, at once.
TEST_F(UnfinishedCopiesTest, ACopyOfReadOnlyFoldersThatFailsLeavesNothing) {
    const fs::path source = home() / "Photos";
    for (const char* folder : {"a", "b", "c"}) write(source / folder / "photo.jpg", folder);
    write(source / "z unreadable.jpg", "z");
    fs::permissions(source / "z unreadable.jpg", fs::perms::none);
    for (const char* folder : {"a", "b", "c"}) fs::permissions(source / folder, fs::perms(0555));
    const fs::path backup = home() / "Backup";
    fs::create_directories(backup);
    {
        testing::WithoutPermissionOverride asAPerson;
        const auto copied = Files::copyItem(source, backup / "Photos");
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().systemCode, EACCES) << copied.error().message;
        EXPECT_TRUE(sweepAtStart().empty());
    }
    EXPECT_TRUE(fs::is_empty(backup)) << "a hidden copy is left";
    EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder())) << "a record is left";
    EXPECT_EQ(loggedAboutCopies(), std::vector<std::string>{});
    EXPECT_EQ(fs::status(source / "a").permissions() & fs::perms::all, fs::perms(0555)) << "the source's mode changed";
}

// A record names a path the program made without links in it; a link found
// on the way now is never followed. Inside the copy, every link is its own
// (a copied link) and goes as a link.
TEST_F(UnfinishedCopiesTest, TheSweepFollowsNoLinkOnTheWayToACopy) {
    const std::string copyName = std::string(".photos.copying-") + hex;
    // Each link leads to the person's folder, which holds what following
    // it would reach.
    struct Case {
        const char* what;
        const char* link;
        const char* recorded;
        bool linkGoes;  // a link of the copy's own is removed as a link
    } cases[] = {
        {"the folder holding the copy", "work/Backup", "work/Backup/COPY", false},
        {"a folder further up", "work", "work/elsewhere/COPY", false},
        {"the copy itself", "work/COPY", "work/COPY", true},
        {"a folder inside the copy", "work/COPY/inner", "work/COPY", true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = home() / std::to_string(index++);
        const auto at = [&](std::string relative) {
            if (const auto pos = relative.find("COPY"); pos != std::string::npos) relative.replace(pos, 4, copyName);
            return folder / relative;
        };
        const fs::path theirs = folder / "elsewhere";
        write(theirs / "photo.jpg", "theirs");
        write(theirs / copyName / "photo.jpg", "theirs too");
        write(theirs / "elsewhere" / copyName / "photo.jpg", "theirs as well");
        const auto before = contentsOf(theirs);
        if (c.linkGoes && std::string(c.link) != "work/COPY") write(at("work/COPY/part.jpg"), "part");
        fs::create_directories(at(c.link).parent_path());
        fs::create_directory_symlink(theirs, at(c.link));
        writeRecord(std::string(hex) + ".copy", at(c.recorded).string());

        EXPECT_TRUE(sweepAtStart().empty());
        EXPECT_EQ(contentsOf(theirs), before) << "a link was followed";
        EXPECT_FALSE(fs::exists(UnfinishedCopyRecords::folder())) << "the record stays";
        if (c.linkGoes) {
            EXPECT_FALSE(fs::symlink_status(at("work/COPY")).type() != fs::file_type::not_found) << "the copy stays";
        } else {
            EXPECT_TRUE(fs::is_symlink(at(c.link)));
            EXPECT_EQ(loggedAboutCopies().back(),
                      "left " + at(c.recorded).string() + ": " + at(c.link).string() + " is a link");
        }
    }
}

}  // namespace
}  // namespace tallowmere::platform
