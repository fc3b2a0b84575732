#include "finder/finder_file_operations.h"

#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "finder_test.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/sharing_service.h"
#include "platform/desktop/workspace.h"
#include "platform/system/command_table.h"
#include "platform/system/hidden_flag.h"
#include "platform/system/system_log.h"
#include "platform/system/trash.h"
#include "support/entry_watch.h"
#include "support/scoped_variable.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::HiddenFlag::isHidden;
using platform::ModalResponses::alertFirstButton;

// What coreutils prints for the file: the digest before the first space.
std::string coreutilsDigest(const std::string& tool, const fs::path& file) {
    // The path is put in single quotes so spaces and non-ASCII names reach the tool as one
    // argument.
    std::string command = tool + " '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    // Only the first line is read, up to 255 bytes. Coreutils prints the digest, two spaces, then
    // the name, so the text before the first space is the digest. If popen fails, the result is
    // empty.
    char buffer[256] = {};
    const std::string line = std::fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    ::pclose(pipe);
    return line.substr(0, line.find(' '));
}

class FinderFileOperationsTest : public testing::FinderTest {
protected:
    Path work = makeFolder(home() / "Work");
    FinderFileOperations& operations = FinderFileOperations::shared();

    void run(const std::string& action, const std::vector<Path>& paths, const Path& directory = {}) {
        // An empty directory means the work folder. Passing a directory explicitly lets unhide-all
        // target other folders.
        operations.handle(action, directory.empty() ? work : directory, paths);
        runUntilIdle();
    }
    std::optional<std::string> pasteboardText() { return platform::Pasteboard::general().string(); }
    // An empty file made through its folder's handle, so its own path may be
    // longer than the system takes.
    static void makeFileBeside(const Path& folder, const std::string& name) {
        // The file is created by openat, relative to an open handle of its folder, so only the
        // name, not the whole path, has to fit what the system accepts.
        const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(directory, 0) << folder;
        const int file = ::openat(directory, name.c_str(), O_CREAT | O_WRONLY, 0644);
        EXPECT_GE(file, 0) << name;
        if (file >= 0) ::close(file);
        ::close(directory);
    }
    // A folder's entry names, sorted, read through the folder alone.
    static std::vector<std::string> namesIn(const Path& folder) {
        std::vector<std::string> names;
        // Reads the raw entries, skipping "." and "..". Sorting makes the comparisons independent
        // of directory order.
        if (DIR* stream = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(stream)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(stream);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Items under a folder, relative, sorted, ".hidden" included.
    static std::vector<std::string> tree(const Path& folder) {
        // Snapshots every entry under the folder, dot files and .hidden lists included, so a
        // before-and-after comparison catches any change.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// --- Hashes ---------------------------------------------------------------------

TEST_F(FinderFileOperationsTest, HashesEqualCoreutils) {
    // 3 MiB plus 17 bytes whose values vary from byte to byte. It sits beside an empty file and a
    // name holding a space and non-ASCII characters.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
    const std::vector<Path> files = {makeFile(work / "empty"), makeFile(work / "空 格.txt", "hello\n"),
                                     makeFile(work / "big.bin", big)};
    struct Case {
        const char* action;
        const char* algorithm;
        const char* tool;
    } cases[] = {{"hash-md5", "MD5", "md5sum"}, {"hash-sha1", "SHA-1", "sha1sum"}, {"hash-sha256", "SHA-256", "sha256sum"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        run(c.action, files);
        std::string expected;
        for (const auto& file : files) {
            // Expected text: one line per file, the digest, two spaces, and the file name without
            // its folder, with the lines joined by newlines.
            expected += (expected.empty() ? "" : "\n") + coreutilsDigest(c.tool, file) + "  " + file.filename().string();
        }
        EXPECT_EQ(pasteboardText(), expected);
        // The alert title names the algorithm, and the body repeats the copied text.
        EXPECT_EQ(alerts.last().messageText, std::string("已复制 ") + c.algorithm + " 哈希值");
        EXPECT_EQ(alerts.last().informativeText, expected);
    }
}

TEST_F(FinderFileOperationsTest, OneFileGivesTheDigestAlone) {
    const auto file = makeFile(work / "a.txt", "abc");
    // The folder is skipped. With one file left, the pasteboard gets the bare digest, with no
    // name.
    run("hash-sha256", {makeFolder(work / "folder"), file});
    EXPECT_EQ(pasteboardText(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(FinderFileOperationsTest, HashFailuresAreReported) {
    // A request holding only folders has nothing to hash, and it gets its own alert.
    run("hash-md5", {makeFolder(work / "only-a-folder")});
    EXPECT_EQ(alertMessages().back(), "请选择文件后再计算哈希值。");

    // The command fails: nothing reaches the pasteboard.
    platform::CommandTable::shared().overrideCommand("/usr/bin/md5", [](platform::CommandCall& call) {
        call.writeOutput("0123456789abcdef0123456789abcdef\n");
        return 1;
    });
    platform::Pasteboard::general().clearContents();
    run("hash-md5", {makeFile(work / "x")});
    EXPECT_EQ(alertMessages().back(), "哈希值计算失败。");
    // This title differs from the bridge's refusal title.
    EXPECT_EQ(alerts.last().messageText, "文件操作未完成");
    EXPECT_FALSE(pasteboardText());

    // Error output never counts as a digest.
    platform::CommandTable::shared().overrideCommand("/usr/bin/md5", [](platform::CommandCall& call) {
        call.writeError("md5: warning\n");
        call.writeOutput("d41d8cd98f00b204e9800998ecf8427e\n");
        return 0;
    });
    // This reuses "x", made in the step above.
    run("hash-md5", {work / "x"});
    EXPECT_EQ(pasteboardText(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(FinderFileOperationsTest, AHashCommandThatCannotRunSaysWhyAndRunsOnceItCan) {
    // The digest library could not be loaded: the command is there, but cannot run.
    std::optional<std::string> broken = "cannot load libcrypto.so.3: /lib/libcrypto.so.3: file too short";
    bool ran = false;
    // The third argument reports why the command cannot run. While it returns text, the runner is
    // never invoked, and that reason is added on its own line after the failure text.
    platform::CommandTable::shared().installStandIn(
        "/usr/bin/shasum",
        [&](platform::CommandCall& call) {
            ran = true;
            call.writeOutput("2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824  x\n");
            return 0;
        },
        [&] { return broken; });
    const auto file = makeFile(work / "x", "hello");
    run("hash-sha256", {file, makeFile(work / "y")});
    EXPECT_FALSE(ran) << "a command that cannot run was run";
    EXPECT_EQ(alertMessages().back(),
              "哈希值计算失败。\nThe command “/usr/bin/shasum” can’t run: cannot load libcrypto.so.3: /lib/libcrypto.so.3: "
              "file too short.");
    EXPECT_FALSE(pasteboardText());

    // Once no reason is given, the same command runs. With one file, the name in its output is
    // dropped.
    broken.reset();
    run("hash-sha256", {file});
    EXPECT_TRUE(ran);
    EXPECT_EQ(pasteboardText(), "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
}

// --- Hidden flag ----------------------------------------------------------------

TEST_F(FinderFileOperationsTest, HideGoesOnPastAFailureAndNamesIt) {
    // The name with a newline cannot be written as one line of .hidden, so only it fails. The
    // items before and after it are still hidden. The alert lists failures by name under one
    // heading, and the folder is reported changed once.
    const auto good = makeFile(work / "good");
    const auto bad = makeFile(work / "bad\nname");  // cannot stand on a line of .hidden
    const auto last = makeFile(work / "last");
    run("hide", {good, bad, last});
    EXPECT_TRUE(isHidden(good));
    EXPECT_TRUE(isHidden(last));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"以下项目处理失败：\nbad\nname"}));
    EXPECT_EQ(desktop.workspace().fileSystemChanges(), (std::vector<std::string>{work.string()}));
}

TEST_F(FinderFileOperationsTest, UnhideAllReachesEveryEntryAndNamesFailures) {
    std::vector<std::string> touched;
    // Records the name passed as the command's second argument, fails for "stuck", and really
    // clears the flag otherwise.
    platform::CommandTable::shared().overrideCommand("/usr/bin/chflags", [&](platform::CommandCall& call) {
        touched.push_back(fs::path(call.arguments().at(1)).filename().string());
        if (touched.back() == "stuck") return 1;
        return platform::HiddenFlag::setHidden(call.arguments().at(1), false) ? 0 : 1;
    });
    for (const char* name : {"h1", "h2", "stuck", "v1", "v2"}) makeFile(work / name);
    for (const char* name : {"h1", "h2", "stuck"}) ASSERT_TRUE(platform::HiddenFlag::setHidden(work / name, true));
    run("unhide-all", {}, work);
    // unhide-all calls chflags for every entry, hidden or not, in name order, and carries on past
    // the failure.
    EXPECT_EQ(touched, (std::vector<std::string>{"h1", "h2", "stuck", "v1", "v2"}));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"以下项目处理失败：\nstuck"}));
    EXPECT_FALSE(isHidden(work / "h1"));

    touched.clear();
    // An empty folder makes no calls. A folder that is gone adds the second alert, after the one
    // for "stuck".
    run("unhide-all", {}, makeFolder(work / "empty"));
    EXPECT_TRUE(touched.empty());
    run("unhide-all", {}, work / "gone");
    EXPECT_EQ(alerts.count(), 2u);
}

// For each case, something is placed at .hidden in a fresh numbered folder before one item is
// hidden. A link is refused: nothing is written, the folder's entries stay the same, the item
// stays visible, and an alert says why. A pipe, a folder or an oversized list is set aside under a
// ".hidden.unreadable-" name and replaced by a new list, with an alert and a log line. A readable
// list, even one that is not UTF-8, is kept byte for byte and extended.
TEST_F(FinderFileOperationsTest, HideNeverWritesThroughNorOverWhatStandsAtTheList) {
    // A folder others can write may hold anything at ".hidden"; the name is
    // one a shell would run, were it ever appended to a script.
    const std::string name = "echo PWNED;#";
    const std::string script = "export PATH=/usr/bin\n";
    const auto victim = makeFile(home() / "victim" / "bashrc", script);
    struct Case {
        const char* what;
        std::function<void(const Path& list)> place;
        // What the list holds after "hide"; none when the hide is refused.
        std::optional<std::string> listAfter;
        // Whether what stood there is whole where it was kept, when it was.
        std::function<bool(const Path& kept)> keptWhole;
    } cases[] = {
        {"a link to a file elsewhere", [&](const Path& list) { fs::create_symlink(victim, list); }, std::nullopt, {}},
        {"a pipe", [](const Path& list) { ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0); }, name + "\n",
         [](const Path& kept) { return fs::is_fifo(kept); }},
        {"a folder", [&](const Path& list) { makeFile(list / "inside", "x"); }, name + "\n",
         [](const Path& kept) { return readFile(kept / "inside") == "x"; }},
        {"a list over the read limit",
         [](const Path& list) {
             // Sparse: the size is what counts, not the bytes.
             const int fd = ::open(list.c_str(), O_CREAT | O_WRONLY, 0644);
             ASSERT_GE(fd, 0);
             // Sets the size one byte past the limit without writing the bytes.
             EXPECT_EQ(::ftruncate(fd, platform::HiddenFlag::listSizeLimit + 1), 0);
             ::close(fd);
         },
         name + "\n", [](const Path& kept) { return fs::file_size(kept) == platform::HiddenFlag::listSizeLimit + 1; }},
        {"a list that is not UTF-8", [&](const Path& list) { makeFile(list, "caf\xe9\n\xff\xfe\n"); },
         "caf\xe9\n\xff\xfe\n" + name + "\n", {}},
        {"a list", [&](const Path& list) { makeFile(list, "a\nb"); }, "a\nb\n" + name + "\n", {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = makeFolder(work / std::to_string(index++));
        const auto list = folder / ".hidden";
        const auto item = makeFile(folder / name);
        c.place(list);
        // Taken after placing, so the link case can show that its folder gained nothing.
        const auto before = namesIn(folder);
        const std::size_t alertsBefore = alerts.count();
        run("hide", {item});

        // The file behind the link must be unchanged in every case, not only the link case.
        EXPECT_EQ(readFile(victim), script) << "the hide wrote through the link";
        if (!c.listAfter) {
            EXPECT_TRUE(fs::is_symlink(list));
            EXPECT_EQ(namesIn(folder), before);
            EXPECT_FALSE(isHidden(item));
            ASSERT_EQ(alerts.count(), alertsBefore + 1) << "the refusal was not said";
            EXPECT_EQ(alerts.last().messageText, "文件操作未完成");
            EXPECT_EQ(alerts.last().informativeText, "以下项目处理失败：\n" + name + "\n\nThe hidden list in the folder “" +
                                                         folder.string() + "” is a link, and is never written through.")
                << "the refusal does not say why";
            continue;
        }
        // symlink_status is used so that a link left at .hidden cannot pass as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(list)));
        // A list without a final newline ("a\nb") gets one before the new name is added.
        EXPECT_EQ(readFile(list), *c.listAfter);
        EXPECT_TRUE(isHidden(item));
        std::vector<std::string> aside;
        // Collects what was set aside, which shows up only under its ".hidden.unreadable-" prefix.
        for (const auto& entry : namesIn(folder)) {
            if (entry.starts_with(".hidden.unreadable-")) aside.push_back(entry);
        }
        // Cases with nothing to keep must set nothing aside and raise no alert.
        if (!c.keptWhole) {
            EXPECT_EQ(alerts.count(), alertsBefore);
            EXPECT_TRUE(aside.empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u) << "what stood at the list was not kept";
        EXPECT_TRUE(c.keptWhole(folder / aside[0]));
        // The person learns that what the old list hid shows again.
        ASSERT_EQ(alerts.count(), alertsBefore + 1) << "setting the list aside was not said";
        EXPECT_EQ(alerts.last().informativeText, "The hidden list in the folder “" + folder.string() +
                                                     "” couldn’t be read and was kept as " + aside[0] +
                                                     "; the items it hid show again.");
        // The system log must also name the file that was set aside.
        const auto lines = platform::SystemLog::shared().lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const auto& line) { return line.find(aside[0]) != std::string::npos; }))
            << "keeping it aside was not said";
    }
}

TEST_F(FinderFileOperationsTest, AnUnhideAgainstAListNobodyCanReadSaysItDidNothing) {
    // A folder at the list's name: no mark can be read from it, so none can be taken away.
    const auto item = makeFile(work / "item");
    const auto other = makeFile(work / "other");
    // A folder at .hidden cannot be read as a list. Every item fails, the reason follows after a
    // blank line, and the folder's contents stay as they were.
    makeFile(work / ".hidden" / "inside", "x");
    run("unhide", {item, other});
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"以下项目处理失败：\nitem\nother\n\nThe hidden list in the folder “" +
                                                         work.string() + "” can’t be read, so nothing could be unhidden."}));
    EXPECT_EQ(readFile(work / ".hidden" / "inside"), "x") << "the list was touched";
}

TEST_F(FinderFileOperationsTest, HidingManyItemsOfAFolderReadsAndWritesItsListOnce) {
    makeFile(work / ".hidden", "kept by another program\n");
    std::vector<Path> items;
    for (int i = 0; i < 200; ++i) items.push_back(makeFile(work / ("item " + std::to_string(i))));
    // EntryWatch counts opens and replacements of .hidden. Each call to counts() starts the count
    // afresh, which is why the test's own read is drained below.
    testing::EntryWatch watch(work, ".hidden");
    struct Case {
        const char* action;
        std::vector<Path> paths;
        std::size_t linesAfter;
    } cases[] = {
        {"hide", items, 201},
        {"unhide", {items.begin(), items.begin() + 150}, 51},
        {"unhide-all", {}, 1},
    };
    // One pre-existing line plus 200 names makes 201 lines. Unhiding 150 leaves 51. unhide-all
    // leaves only the line that names no entry. Each action reads the list once and writes it
    // once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        run(c.action, c.paths);
        const auto counts = watch.counts();
        // unhide-all also lists the folder, which reads nothing of the list.
        EXPECT_EQ(counts.opens, 1) << "reads of the list";
        EXPECT_EQ(counts.replacements, 1) << "writes of the list";
        const auto text = readFile(work / ".hidden");
        watch.counts();  // the test's own read
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.linesAfter);
    }
    // The line from another program survives every action.
    EXPECT_EQ(readFile(work / ".hidden"), "kept by another program\n");
    EXPECT_TRUE(alerts.shown().empty());
}

// --- AirDrop --------------------------------------------------------------------

TEST_F(FinderFileOperationsTest, AirDropGetsTheItemsWhenAvailable) {
    const auto file = makeFile(work / "photo 1.png");
    // The item reaches AirDrop as its file URL.
    run("airdrop", {file});
    ASSERT_EQ(desktop.sharingServices().performed().size(), 1u);
    EXPECT_EQ(desktop.sharingServices().performed()[0].items,
              (std::vector<std::string>{platform::Url::fileUrl(file.string()).string()}));

    // Once AirDrop is unavailable, the run only raises an alert.
    desktop.sharingServices().setAvailable(platform::SharingService::sendViaAirDrop, false);
    run("airdrop", {file});
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"当前系统无法使用隔空投送。"}));
}

// --- Copy to, move to -----------------------------------------------------------

TEST_F(FinderFileOperationsTest, CopyAndMoveRefuseTheWholeJobOnAnyClash) {
    // The destination already holds b.txt, Z, a composed "café.txt", and a .hidden list. Any clash
    // refuses the whole job, and the home tree must be identical afterwards. Clashing names are
    // listed sorted, so "Z" comes before "b.txt".
    const auto one = makeFolder(work / "one");
    const auto two = makeFolder(work / "two");
    const auto into = makeFolder(home() / "Into");
    makeFile(into / "b.txt", "theirs");
    makeFile(into / "Z");
    makeFile(into / "caf\u00e9.txt", "theirs");
    makeFile(into / ".hidden", "Z\n");
    struct Case {
        const char* name;
        const char* action;
        std::vector<Path> items;
        Path destination;
        std::string message;
    } cases[] = {
        {"nameTakenInDestination", "copy-to", {makeFile(one / "a.txt"), makeFile(one / "b.txt"), makeFile(one / "Z")}, into,
         "目标位置已有同名项目，未执行操作：\nZ\nb.txt"},
        {"sameNameTwiceInRequest", "move-to", {makeFile(one / "same"), makeFile(two / "same")}, makeFolder(home() / "Empty"),
         "目标位置已有同名项目，未执行操作：\nsame"},
        {"theItemsOwnFolder", "move-to", {one / "a.txt", one / "b.txt"}, one, "目标位置已有同名项目，未执行操作：\na.txt\nb.txt"},
        {"folderIntoItsOwnSubfolder", "copy-to", {one / "a.txt", work / "two"}, makeFolder(two / "inner"),
         "不能把文件夹放进它自身或它里面的文件夹，未执行操作：\ntwo"},
        // A name composed (é as one character) and decomposed (e and its
        // accent) is one name on a Mac's disk: the copy would replace theirs.
        {"nameTakenInAnotherUnicodeForm", "copy-to", {makeFile(one / "cafe\u0301.txt")}, into,
         "目标位置已有同名项目，未执行操作：\ncaf\u00e9.txt"},
        // Listings leave a folder's list of hidden names out; it is taken all the same.
        {"hiddenListTaken", "copy-to", {makeFile(two / ".hidden", "x\n")}, into,
         "目标位置已有同名项目，未执行操作：\n.hidden"},
        {"sameNameTwiceInTwoUnicodeForms", "move-to", {makeFile(one / "\u00e9t\u00e9"), makeFile(two / "e\u0301te\u0301")},
         makeFolder(home() / "Empty"), "目标位置已有同名项目，未执行操作：\n\u00e9t\u00e9"},
    };
    // The panel choice is queued per case, so each run gets its own destination.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = tree(home());
        panels.choose({c.destination});
        run(c.action, c.items);
        EXPECT_EQ(alertMessages().back(), c.message);
        EXPECT_EQ(tree(home()), before);
    }
    // Because every job was refused, nothing was ever selected in Finder.
    EXPECT_TRUE(desktop.workspace().fileViewerSelections().empty());
}

TEST_F(FinderFileOperationsTest, CopyAndMoveSelectTheTargets) {
    const auto into = makeFolder(home() / "Into");
    const auto file = makeFile(work / "a.txt", "A");
    const auto folder = makeFolder(work / "d");
    makeFile(folder / "inner.txt", "I");
    // The source file starts hidden so the test can follow its mark.
    ASSERT_TRUE(platform::HiddenFlag::setHidden(file, true));

    panels.choose({into});
    run("copy-to", {file, folder});
    ASSERT_EQ(panels.shown().size(), 1u);
    EXPECT_EQ(panels.shown()[0].title, "复制到");
    // The panel's title names the action, and its message lists the items to copy.
    EXPECT_EQ(panels.shown()[0].message, "选择文件要复制到的文件夹\n\n" + file.string() + "\n" + folder.string());
    EXPECT_EQ(readFile(into / "d" / "inner.txt"), "I");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(isHidden(into / "a.txt"));  // the mark travels with the copy

    const auto elsewhere = makeFolder(home() / "Elsewhere");
    panels.choose({elsewhere});
    // Moving takes the mark away from the old place and sets it at the new one.
    run("move-to", {file, folder});
    EXPECT_EQ(panels.shown()[1].title, "移动到");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(isHidden(file));
    EXPECT_TRUE(isHidden(elsewhere / "a.txt"));
    EXPECT_EQ(readFile(elsewhere / "d" / "inner.txt"), "I");
    // Each finished job makes one Finder selection, and the selection holds the targets in request
    // order.
    ASSERT_EQ(desktop.workspace().fileViewerSelections().size(), 2u);
    EXPECT_EQ(desktop.finder().selection(), (std::vector<fs::path>{elsewhere / "a.txt", elsewhere / "d"}));

    // A cancelled panel ends the job quietly, with no alert.
    panels.cancelNextOpen();
    run("copy-to", {elsewhere / "a.txt"});
    EXPECT_EQ(alerts.count(), 0u);
}

// A job stops at the item that fails: the items before it stay done, the
// ones after it are left alone, and no folder goes to the Trash. The third
// item lies in a folder so deep that its long name takes its path past what
// the system accepts: it is there (made beside its folder's open handle),
// but nothing can copy or move it by its path.
TEST_F(FinderFileOperationsTest, AJobThatFailsOnItsThirdItemKeepsTheFirstTwoDone) {
    // The third name is 241 characters long. The folders are deepened in 200-character steps until
    // the path reaches 3880 characters, so only the third item's path goes too long.
    const std::string third = "3" + std::string(240, 'x');
    struct Case {
        const char* action;
        std::vector<std::string> leftInTheFolder;
        std::vector<std::string> arrived;  // in the destination, or beside the dissolved folder
    } cases[] = {
        {"copy-to", {"1", "2", third, "4"}, {"1", "2"}},
        {"move-to", {third, "4"}, {"1", "2"}},
        {"dissolve", {third, "4"}, {"1", "2", "box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Path deep = makeFolder(home() / c.action);
        while (deep.string().size() < 3880) deep /= std::string(200, 'd');
        const auto box = makeFolder(deep / "box");
        makeFile(box / "1", "one");
        makeFile(box / "2", "two");
        makeFileBeside(box, third);
        makeFile(box / "4", "four");
        const bool dissolving = c.action == std::string("dissolve");
        const auto into = dissolving ? deep : makeFolder(home() / c.action / "into");
        const auto alertsBefore = alerts.count();

        if (dissolving) {
            alerts.answer(alertFirstButton);
            run(c.action, {box});
        } else {
            panels.choose({into});
            run(c.action, {box / "1", box / "2", box / third, box / "4"});
        }

        // Dissolve raises two alerts, its confirmation and then the failure. Copy and move raise
        // only the failure.
        ASSERT_EQ(alerts.count(), alertsBefore + (dissolving ? 2u : 1u));
        EXPECT_EQ(alerts.last().messageText, "文件操作未完成");
        EXPECT_NE(alerts.last().informativeText.find("couldn\u2019t be"), std::string::npos)
            << alerts.last().informativeText;
        EXPECT_EQ(namesIn(box), c.leftInTheFolder);
        EXPECT_EQ(namesIn(into), c.arrived);
        // The second item arrived whole before the job stopped.
        EXPECT_EQ(readFile(into / "2"), "two");
    }
    EXPECT_TRUE(desktop.workspace().fileViewerSelections().empty()) << "nothing is selected after a failure";
    // Because the dissolve stopped early, the box never went to the Trash.
    EXPECT_FALSE(fs::exists(platform::Trash::folder() / "files" / "box"));
}

// --- Dissolve -------------------------------------------------------------------

TEST_F(FinderFileOperationsTest, DissolveMovesEntriesUpAndTrashesTheFolder) {
    // The loose file is not a folder, so it is left out of both the confirmation and the work.
    // Both folders are dissolved.
    const auto folder = makeFolder(work / "box");
    makeFile(folder / "a.txt", "A");
    makeFile(folder / ".dot");
    makeFolder(folder / "sub");
    ASSERT_TRUE(platform::HiddenFlag::setHidden(folder / "a.txt", true));
    const auto loose = makeFile(work / "loose.txt");
    const auto empty = makeFolder(work / "empty");

    alerts.answer(alertFirstButton);
    run("dissolve", {loose, folder, empty});
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "解散所选文件夹？");
    EXPECT_EQ(alerts.last().informativeText, "文件夹内的项目会移到上一级；确认没有重名后，空文件夹会放入废纸篓。\n\n" +
                                                 folder.string() + "\n" + empty.string());
    EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"解散文件夹", "取消"}));
    // The dot file and the subfolder move up too. The hidden mark on a.txt moves with it, which
    // creates a .hidden list in the work folder.
    EXPECT_EQ(tree(work), (std::vector<std::string>{".dot", ".hidden", "a.txt", "loose.txt", "sub"}));
    EXPECT_TRUE(isHidden(work / "a.txt"));
    const auto trash = platform::Trash::folder();
    // The Trash keeps the emptied box under files/ and an info/ entry for each trashed item, as
    // shown for "empty".
    EXPECT_TRUE(fs::is_directory(trash / "files" / "box"));
    EXPECT_TRUE(fs::is_empty(trash / "files" / "box"));
    EXPECT_TRUE(fs::exists(trash / "info" / "empty.trashinfo"));
}

TEST_F(FinderFileOperationsTest, TrashThatFailsLeavesTheEntriesUpAndSaysWhy) {
    const auto folder = makeFolder(work / "box");
    makeFile(folder / "a.txt");
    // A Trash that cannot be made: its place is taken by a file.
    const auto blocked = makeFile(home() / "not-a-folder");
    {
        // Pointing XDG_DATA_HOME at a file keeps the Trash from being made. The variable is
        // restored when the block ends.
        testing::ScopedVariable dataHome("XDG_DATA_HOME", blocked.string());
        alerts.answer(alertFirstButton);
        run("dissolve", {folder});
    }
    // Two alerts appear, the confirmation and the failure, which names the path in the way. The
    // entries already moved up stay moved, and the folder stays.
    EXPECT_EQ(alerts.count(), 2u);
    EXPECT_EQ(alerts.last().messageText, "文件操作未完成");
    EXPECT_NE(alerts.last().informativeText.find("not-a-folder"), std::string::npos) << alerts.last().informativeText;
    EXPECT_TRUE(fs::exists(work / "a.txt"));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FinderFileOperationsTest, DissolveRefusesClashesAndNestingBeforeAnythingMoves) {
    // Clashes are checked across every selected folder and against the parent before anything
    // moves. A folder holding an entry with its own name clashes too, because the folder still
    // holds that name in its parent. Nested selections are refused by naming the inner folder.
    const auto left = makeFolder(work / "left");
    const auto right = makeFolder(work / "right");
    makeFile(left / "same.txt");
    makeFile(right / "same.txt");
    makeFile(right / "taken.txt");
    makeFile(work / "taken.txt");
    const auto self = makeFolder(work / "self");
    makeFile(self / "self");
    const auto outer = makeFolder(home() / "outer");
    const auto inner = makeFolder(outer / "inner");
    makeFile(inner / "x");
    struct Case {
        const char* name;
        std::vector<Path> folders;
        std::string message;
    } cases[] = {
        {"siblingsShareAName", {left, right}, "上一级存在同名项目，未执行解散：\nsame.txt\ntaken.txt"},
        {"entryNamedAsItsFolder", {self}, "上一级存在同名项目，未执行解散：\nself"},
        {"nested", {outer, inner}, "所选文件夹相互包含，未执行解散：\ninner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = tree(home());
        alerts.answer(alertFirstButton);
        run("dissolve", c.folders);
        EXPECT_EQ(alertMessages().back(), c.message);
        EXPECT_EQ(tree(home()), before);
    }
    const auto count = alerts.count();
    // Choosing "取消" adds only the confirmation alert and moves nothing.
    alerts.answer(platform::ModalResponses::alertSecondButton);
    run("dissolve", {left});
    EXPECT_EQ(alerts.count(), count + 1);
    EXPECT_TRUE(fs::exists(left / "same.txt"));

    // A request holding no folder at all ends with its own alert.
    run("dissolve", {work / "taken.txt"});
    EXPECT_EQ(alertMessages().back(), "请选择至少一个文件夹。");
}

}  // namespace
}  // namespace tallowmere
