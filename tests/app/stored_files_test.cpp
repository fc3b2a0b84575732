// Every store the program keeps in a file, against whatever may stand at its
// path: each read ends, keeps what it cannot read aside once, and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/hosts_editor_controller.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/persistent_configuration.h"
#include "support/fixture.h"
#include "windows/layout_store.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

// One store: where its file is, and a start of the program as far as it
// reads that file.
struct Store {
    const char* name;
    // Runs as much of a program start as reads this store's file, and returns the path it read
    // from.
    std::function<fs::path()> start;
};

// Each entry reaches its store its own way; the order of calls inside each lambda is what makes
// the store read its file.
const Store stores[] = {
    {"preferences", [] { return platform::UserDefaults::standard().filePath(); }},
    {"mirror",
     [] {
         auto& mirror = PersistentConfiguration::shared();
         // The mirror is activated before its path is asked for, so the read happens inside start.
         mirror.activate();
         return mirror.fileURL();
     }},
    {"layouts", [] { return std::make_shared<LayoutStore>()->fileURL(); }},
    {"quick launch",
     [] {
         // Quick launch is started after the shared configuration is activated, the same order the
         // mirror entry uses.
         PersistentConfiguration::shared().activate();
         return QuickLaunchStore().fileURL();
     }},
    {"hosts library",
     [] {
         auto& hosts = HostsEditorController::shared();
         // Building the quick-selection menu is what makes the hosts controller read its library
         // here; libraryFileURL is then dereferenced, so it must hold a path by this point.
         hosts.makeQuickSelectionMenu();
         return *hosts.libraryFileURL();
     }},
};

// What may stand at a store's path in place of its file.
struct Stand {
    const char* name;
    std::function<void(const fs::path&)> put;
};

// ASSERT_TRUE needs a function returning void, hence this helper; a failed write ends only the
// lambda that called it.
void write(const fs::path& file, const std::string& bytes) {
    ASSERT_TRUE(platform::Files::writeAtomically(file, bytes));
}

// Each stand defeats a plain read in its own way: the symlink to /dev/zero never reaches end of
// file, opening a FIFO for reading waits for a writer, the 50 MB file is a bracket followed by
// zero bytes, and the truncated file stops mid-document in JSON or plist form, chosen by the
// path's extension.
const Stand stands[] = {
    {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"a 50 MB file",
     [](const fs::path& file) {
         write(file, "[");
         // resize_file pads with zero bytes, so only the first byte is text.
         fs::resize_file(file, 50 * 1024 * 1024);
     }},
    {"a truncated file",
     [](const fs::path& file) {
         write(file, file.extension() == ".json" ? R"([{"id":"6E1C)"
                                                 : "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>a");
     }},
    {"a file of the wrong type", [](const fs::path& file) { write(file, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
    {"a file that is not UTF-8", [](const fs::path& file) { write(file, "caf\xe9 cr\xe8me br\xfbl\xe9" "e\n"); }},
};

class StoredFilesTest : public testing::TallowmereTest {
protected:
    // The files kept aside beside `file`.
    static std::vector<fs::path> keptBeside(const fs::path& file) {
        // A kept file sits in the same directory and its name starts with the file's name followed
        // by .unreadable-; the rest of the name is not checked.
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().filename().string().starts_with(file.filename().string() + ".unreadable-"))
                kept.push_back(entry.path());
        }
        return kept;
    }
    static std::size_t linesNaming(const fs::path& file) {
        std::size_t count = 0;
        // Counts lines, not occurrences, so a line naming the path twice counts once.
        for (const auto& line : platform::SystemLog::shared().lines()) count += line.find(file.string()) != std::string::npos;
        return count;
    }
    // Where the store keeps its file, found by a start on an empty home.
    static fs::path pathOf(const Store& store) {
        // Its own deterministic context, ended on return, so nothing this start does carries into
        // the runs that follow.
        platform::AppContext run{{.deterministic = true}};
        const fs::path file = store.start();
        // Creating the folder lets each stand be put at the path before any store has ever saved.
        fs::create_directories(file.parent_path());
        return file;
    }
};

TEST_F(StoredFilesTest, WhateverStandsInAStoresPlaceTheStartEndsKeepsItAsideOnceAndSaysWhere) {
    for (const Store& store : stores) {
        const fs::path file = pathOf(store);
        for (const Stand& stand : stands) {
            SCOPED_TRACE(std::string(store.name) + " as " + stand.name);
            fs::remove(file);
            // Clearing the path and any earlier kept files makes the kept count below belong to
            // this stand alone.
            for (const auto& kept : keptBeside(file)) fs::remove(kept);
            stand.put(file);
            struct stat before {};
            // lstat reads the entry itself, so for the symlink the recorded inode is the link's,
            // not that of /dev/zero.
            ASSERT_EQ(::lstat(file.c_str(), &before), 0);
            std::vector<fs::path> kept;
            {
                platform::AppContext run{{.deterministic = true}};
                // The start must return rather than hang, and report the same path.
                EXPECT_EQ(store.start(), file);
                // Work that the start posted to the main queue runs here, before the checks.
                run.mainQueue().runUntilIdle();
                kept = keptBeside(file);
                ASSERT_EQ(kept.size(), 1u) << "the file was not kept aside";
                // The kept file's path begins with the original path, so one log line naming the
                // kept file satisfies both this check and the next.
                EXPECT_EQ(linesNaming(file), 1u) << "the log does not name the file once";
                EXPECT_EQ(linesNaming(kept[0]), 1u) << "the log does not say where the file went";
            }
            struct stat after {};
            ASSERT_EQ(::lstat(kept[0].c_str(), &after), 0);
            // The same inode shows that the entry was moved aside, not copied or re-created.
            EXPECT_EQ(after.st_ino, before.st_ino) << "what was kept is not what stood there";
            {
                platform::AppContext restart{{.deterministic = true}};
                store.start();
                restart.mainQueue().runUntilIdle();
                // A second start in a fresh context must log nothing naming the path and keep
                // nothing new aside.
                EXPECT_EQ(linesNaming(file), 0u) << "the next start complained again";
            }
            EXPECT_EQ(keptBeside(file).size(), 1u) << "the next start kept something aside again";
        }
    }
}

TEST_F(StoredFilesTest, AStartClearsWhatASaveCutShortLeftAndNothingThatMerelyLooksLikeIt) {
    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        const fs::path file = pathOf(store);
        const fs::path folder = file.parent_path();
        // A leftover of an interrupted save is named with a dot, the file name, .tmp- and sixteen
        // characters drawn from 0-9 and lower-case a-f.
        const std::string stem = "." + file.filename().string() + ".tmp-";
        const fs::path leftover = folder / (stem + "0123456789abcdef");
        write(leftover, "half a save");
        // Each look-alike differs in one way (upper-case letters, one character short, or no
        // leading dot), and all of them must survive the start.
        const std::vector<fs::path> lookAlikes = {folder / (stem + "0123456789ABCDEF"),
                                                  folder / (stem + "0123456789abcde"),
                                                  folder / (file.filename().string() + ".tmp-0123456789abcdef")};
        for (const auto& each : lookAlikes) write(each, "mine");
        // A symlink with a leftover's name points at the store's own file; it must still be a
        // symlink after the start.
        fs::create_symlink(file, folder / (stem + "00000000deadbeef"));
        {
            platform::AppContext restart{{.deterministic = true}};
            store.start();
        }
        EXPECT_FALSE(fs::exists(leftover)) << "the leftover of a cut-short save stayed";
        for (const auto& each : lookAlikes) EXPECT_TRUE(fs::exists(each)) << each.filename();
        EXPECT_TRUE(fs::is_symlink(folder / (stem + "00000000deadbeef")));
    }
}

}  // namespace
}  // namespace tallowmere
