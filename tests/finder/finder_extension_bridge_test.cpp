/*
 * Drives FinderExtensionBridge with request URLs through the fixture's send and checks the results
 * on the simulated desktop: alerts, pasteboard text, files created or hidden, open panels,
 * Terminal's opened URLs and windows. requestURL builds a request from an action, a directory,
 * zero or more item paths and an optional type. When the directory or the items are left empty,
 * the bridge falls back to Finder's front window, Finder's selection or an open panel, and the
 * tests steer those through desktop.finder() and panels. Answers to confirmation alerts are queued
 * with alerts.answer before the send that raises them, and alert counts add up across the sends of
 * one test.
 */
#include "finder/finder_extension_bridge.h"

#include <gtest/gtest.h>

#include "finder/finder_destination_resolver.h"
#include "finder/finder_scripts.h"
#include "finder_test.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/sharing_service.h"
#include "platform/desktop/workspace.h"
#include "platform/system/apple_script_command.h"
#include "platform/system/hidden_flag.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::HiddenFlag::isHidden;

class FinderExtensionBridgeTest : public testing::FinderTest {
protected:
    // Made under the fixture's home folder. Most requests name it as their directory.
    Path work = makeFolder(home() / "Work");
    FinderExtensionBridge& bridge = FinderExtensionBridge::shared();

    // Gives nullopt when the pasteboard holds no string. That is how the tests prove that nothing
    // was copied.
    std::optional<std::string> pasteboardText() { return platform::Pasteboard::general().string(); }
};

TEST_F(FinderExtensionBridgeTest, IgnoresWhatIsNoRequest) {
    // A foreign scheme, an unknown action, and the right scheme without "//": the test expects
    // none of these to be taken as a request.
    for (const char* text : {"https://example.com/copy", "tallowmere-finder://rename?directory=/tmp",
                             "tallowmere-finder:copy?directory=/tmp"}) {
        SCOPED_TRACE(text);
        send(text);
    }
    // Ignored texts leave no trace. They do not even mark a request as handled, and they raise no
    // alert.
    EXPECT_FALSE(bridge.hasHandledRequest());
    EXPECT_EQ(alerts.count(), 0u);
}

TEST_F(FinderExtensionBridgeTest, RefusesBadPathsWithTheirTexts) {
    const auto file = makeFile(work / "a.txt").string();
    // Three refusal texts. Malformed paths give the first, items that are gone give the second,
    // and a directory that is missing or is not a folder gives the third.
    const std::string invalid = "文件操作路径无效，未执行操作。";
    const std::string missingItem = "所选项目已不存在，未执行操作。";
    const std::string missingFolder = "目标文件夹已不存在，请重新打开 Finder 文件夹后再试。";
    // A single bad path refuses the whole request, even beside good ones. A traversal that leads
    // nowhere counts as a missing item rather than an invalid path. A directory that is a plain
    // file gets the missing-folder text.
    struct Case {
        const char* name;
        std::string url;
        std::string message;
    } cases[] = {
        {"relativeDirectory", requestURL("copy", "Work", {file}), invalid},
        {"emptyPath", requestURL("copy", work.string(), {file, ""}), invalid},
        {"relativePath", requestURL("hash-md5", work.string(), {"a.txt"}), invalid},
        {"nulInPath", "tallowmere-finder://copy?directory=" + work.string() + "&path=" + file + "%00.sh", invalid},
        {"missingItem", requestURL("copy", work.string(), {file, (work / "gone").string()}), missingItem},
        {"traversalToMissingItem", requestURL("copy", work.string(), {work.string() + "/../../../../no/such"}),
         missingItem},
        {"terminalWithMissingItem", requestURL("terminal", work.string(), {(work / "gone").string()}), missingItem},
        {"missingDirectory", requestURL("copy", (work / "gone").string(), {file}), missingFolder},
        {"directoryIsAFile", requestURL("create", file, {}, "txt"), missingFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must add exactly one alert, so the count is taken per case rather than from
        // zero.
        const auto before = alerts.count();
        // Cleared before each send, so an empty pasteboard afterwards shows that this case copied
        // nothing.
        platform::Pasteboard::general().clearContents();
        send(c.url);
        ASSERT_EQ(alerts.count(), before + 1);
        // Refusals share one title and a single button.
        EXPECT_EQ(alerts.last().messageText, "塔洛梅文件操作未完成");
        EXPECT_EQ(alerts.last().informativeText, c.message);
        EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"好"}));
        EXPECT_FALSE(pasteboardText());
    }
    // Refused requests still count as handled, unlike the ignored texts above.
    EXPECT_TRUE(bridge.hasHandledRequest());
    // Even the terminal case with a missing item opens no application, so the item check comes
    // before any Terminal launch.
    EXPECT_TRUE(desktop.workspace().openedApplications().empty());
}

TEST_F(FinderExtensionBridgeTest, CopiesItemPathsOrTheFolder) {
    const auto a = makeFile(work / "a b.txt").string();
    const auto b = makeFile(work / "文件.md").string();
    // The third path is the first one spelled with "/./". The pasteboard holds two lines, so
    // repeats are dropped after the paths are normalised, and the order of first appearance is
    // kept.
    send(requestURL("copy", work.string(), {a, b, work.string() + "/./a b.txt"}));
    EXPECT_EQ(pasteboardText(), a + "\n" + b);
    // With no items, the folder itself is copied.
    send(requestURL("copy", work.string()));
    EXPECT_EQ(pasteboardText(), work.string());
    EXPECT_EQ(alerts.count(), 0u);
}

TEST_F(FinderExtensionBridgeTest, CopyWithoutFolderAsksFinderForItsFrontFolder) {
    // An empty directory is answered by Finder's front window. Because Finder answers, no panel is
    // shown.
    desktop.finder().setFrontWindowTarget(work);
    send(requestURL("copy", ""));
    EXPECT_EQ(pasteboardText(), work.string());
    EXPECT_TRUE(panels.shown().empty());
}

// A new name is the base name plus the type, then "base (n).type" from 1 upward. With the base
// name and (1) taken, the file becomes (2). It is created empty, existing files stay untouched,
// and the new file is selected in Finder.
TEST_F(FinderExtensionBridgeTest, CreatesNumberedNewFilesNeverOverwriting) {
    makeFile(work / "新建文件.md", "keep");
    makeFile(work / "新建文件 (1).md", "keep");
    send(requestURL("create", work.string(), {}, "md"));
    EXPECT_TRUE(fs::exists(work / "新建文件 (2).md"));
    EXPECT_EQ(fs::file_size(work / "新建文件 (2).md"), 0u);
    EXPECT_EQ(readFile(work / "新建文件.md"), "keep");
    ASSERT_EQ(desktop.workspace().fileViewerSelections().size(), 1u);
    EXPECT_EQ(desktop.finder().selection(), (std::vector<fs::path>{work / "新建文件 (2).md"}));

    // Numbering is per type: the .md names do not block the plain .txt name.
    send(requestURL("create", work.string(), {}, "txt"));
    EXPECT_TRUE(fs::exists(work / "新建文件.txt"));

    // Types other than the two, or none, do nothing at all.
    for (const char* type : {"docx", "TXT", ""}) send(requestURL("create", work.string(), {}, type));
    // Four entries: the two kept .md files, the new (2).md and the new .txt. "TXT" shows that the
    // type is matched case-sensitively.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 4);
    EXPECT_EQ(alerts.count(), 0u);
}

// The base name plus (1) through (9999) fills 10,000 names. The request then ends with an alert
// and tries no (10000).
TEST_F(FinderExtensionBridgeTest, GivesUpAfterTenThousandNames) {
    makeFile(work / "新建文件.txt");
    for (int n = 1; n < 10000; ++n) makeFile(work / ("新建文件 (" + std::to_string(n) + ").txt"));
    send(requestURL("create", work.string(), {}, "txt"));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"同名文件过多，请清理或改用其他文件夹。"}));
    EXPECT_FALSE(fs::exists(work / "新建文件 (10000).txt"));

    // The 10,000th name is still tried.
    fs::remove(work / "新建文件 (9999).txt");
    send(requestURL("create", work.string(), {}, "txt"));
    EXPECT_TRUE(fs::exists(work / "新建文件 (9999).txt"));
    EXPECT_EQ(alerts.count(), 1u);
}

// Before Terminal is registered, the request ends with the no-terminal alert.
TEST_F(FinderExtensionBridgeTest, OpensTerminalInTheFolder) {
    send(requestURL("terminal", work.string()));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"未找到系统终端。"}));

    auto terminal = setup.addApplication({.bundleIdentifier = "com.apple.Terminal",
                                          .name = "Terminal",
                                          .bundlePath = "/System/Applications/Utilities/Terminal.app"});
    send(requestURL("terminal", work.string()));
    // The open runs later, so one tick is advanced before checking.
    advance(1);
    ASSERT_EQ(terminal->openedURLs().size(), 1u);
    // The folder is handed over as the file URL that platform::Url::fileUrl gives with true as its
    // second argument.
    EXPECT_EQ(terminal->openedURLs().front(), platform::Url::fileUrl(work.string(), true).string());

    // The URL escapes the space; Terminal's window shows the folder's name.
    const auto spaced = makeFolder(work / "Space Dir");
    send(requestURL("terminal", spaced.string()));
    advance(1);
    ASSERT_FALSE(terminal->windows().empty());
    // The window title is the folder's last path component, spaces included.
    EXPECT_EQ(terminal->windows().front()->title(), "Space Dir") << "the newest window, in front";
}

// The confirmation lists at most 20 paths. With 25 items, the last 5 are only counted in a tail
// line. Each case answers with the second button, "取消", so nothing is hidden and no .hidden list
// appears.
TEST_F(FinderExtensionBridgeTest, ConfirmsHidingNamingAtMostTwentyTargets) {
    struct Case {
        int items;
        const char* tail;
    } cases[] = {{20, ""}, {25, "\n另有 5 个项目。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        const auto folder = makeFolder(work / std::to_string(c.items));
        std::vector<std::string> paths;
        for (int i = 0; i < c.items; ++i) paths.push_back(makeFile(folder / ("f" + std::to_string(100 + i))).string());
        alerts.answer(platform::ModalResponses::alertSecondButton);  // 取消
        send(requestURL("hide", folder.string(), paths));
        std::string listed;
        // Joins exactly the first 20 paths, one per line, as the alert should show them.
        for (int i = 0; i < 20; ++i) listed += (i ? "\n" : "") + paths[static_cast<std::size_t>(i)];
        EXPECT_EQ(alerts.last().messageText, "隐藏所选文件？");
        EXPECT_EQ(alerts.last().informativeText, "此请求来自 Finder 链接。请核对目标后再继续：\n\n" + listed + c.tail);
        EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"隐藏所选文件", "取消"}));
        EXPECT_FALSE(fs::exists(folder / ".hidden"));
    }
}

// After confirming, each item gets the hidden flag and its name in the folder's .hidden list, one
// per line with a trailing newline. The workspace is told of the change once, for the folder.
TEST_F(FinderExtensionBridgeTest, HidesAndUnhidesOnceConfirmed) {
    const auto a = makeFile(work / "a").string();
    const auto b = makeFile(work / "b").string();
    alerts.answer(platform::ModalResponses::alertFirstButton);
    send(requestURL("hide", work.string(), {a, b}));
    EXPECT_TRUE(isHidden(a));
    EXPECT_TRUE(isHidden(b));
    EXPECT_EQ(readFile(work / ".hidden"), "a\nb\n");
    EXPECT_EQ(desktop.workspace().fileSystemChanges(), (std::vector<std::string>{work.string()}));

    alerts.answer(platform::ModalResponses::alertFirstButton);
    // unhide-all confirms by naming only the folder. Once every mark is gone, the .hidden list
    // itself is removed.
    send(requestURL("unhide-all", work.string()));
    EXPECT_EQ(alerts.last().messageText, "取消隐藏文件夹内全部项目？");
    EXPECT_EQ(alerts.last().informativeText, "此请求来自 Finder 链接。请核对目标后再继续：\n\n" + work.string());
    EXPECT_FALSE(isHidden(a));
    EXPECT_FALSE(fs::exists(work / ".hidden"));
}

// With neither a directory nor items, the Finder selection is used. Items in different folders are
// all taken, and they are listed in the selection's order.
TEST_F(FinderExtensionBridgeTest, ReadsFinderSelectionWhenTheRequestHasNoItems) {
    const auto other = makeFolder(home() / "Other");
    const std::vector<fs::path> selected = {makeFile(work / "1.txt"), makeFile(other / "2.txt"), makeFile(work / "3.txt")};
    desktop.finder().setSelection(selected);
    alerts.answer(platform::ModalResponses::alertFirstButton);
    send(requestURL("hide", ""));
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().informativeText, "此请求来自 Finder 链接。请核对目标后再继续：\n\n" + selected[0].string() +
                                                 "\n" + selected[1].string() + "\n" + selected[2].string());
    for (const auto& item : selected) EXPECT_TRUE(isHidden(item)) << item;
}

TEST_F(FinderExtensionBridgeTest, SelectedItemsThatAreNoAbsolutePathsAreLeftOut) {
    const auto file = makeFile(work / "1.txt");
    // Finder answering with an old-style path and a relative one beside a real one.
    platform::AppleScriptHandlers::shared().addEvaluator(
        "Finder", [&](const std::string& source) -> std::optional<platform::AppleScriptOutcome> {
            if (source != FinderScripts::selection) return std::nullopt;
            using platform::AppleEventDescriptor;
            return platform::AppleScriptOutcome{
                AppleEventDescriptor::list({AppleEventDescriptor::text("Macintosh HD:Users:x.txt"),
                                            AppleEventDescriptor::text(file.string()),
                                            AppleEventDescriptor::text("Work/1.txt")}),
                std::nullopt};
        });
    // Only the absolute path survives, so the confirmation names just that file.
    alerts.answer(platform::ModalResponses::alertFirstButton);
    send(requestURL("hide", ""));
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().informativeText, "此请求来自 Finder 链接。请核对目标后再继续：\n\n" + file.string());
    EXPECT_TRUE(isHidden(file));
}

// Each case ends the request with one alert. A file among the folders to dissolve refuses the
// whole request, so the folder still exists afterwards, and nothing is shared through AirDrop.
TEST_F(FinderExtensionBridgeTest, SelectionThatCannotServeEndsTheRequest) {
    const auto file = makeFile(work / "f.txt");
    const auto folder = makeFolder(work / "d");
    struct Case {
        const char* name;
        std::string action;
        std::vector<fs::path> selection;
        bool automationAllowed;
        std::string message;
    } cases[] = {
        {"nothingSelected", "airdrop", {}, true, "请先在 Finder 中选中文件或文件夹，再执行此操作。"},
        {"automationRefused", "hash-md5", {file}, false,
         "无法读取 Finder 选中的项目。请在系统设置的隐私与安全性 → 自动化中，允许塔洛梅控制 Finder 后重试。"},
        {"dissolveAFile", "dissolve", {folder, file}, true, "解散文件夹仅适用于文件夹，请重新选择。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.finder().setSelection(c.selection);
        desktop.finder().setAutomationAllowed(c.automationAllowed);
        const auto before = alerts.count();
        send(requestURL(c.action, ""));
        ASSERT_EQ(alerts.count(), before + 1);
        EXPECT_EQ(alerts.last().informativeText, c.message);
    }
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(desktop.sharingServices().performed().empty());
}

// With automation refused and no folder given, an open panel is shown, titled for choosing where
// to create a file even for a copy. Cancelling it copies nothing.
TEST_F(FinderExtensionBridgeTest, FolderPanelWhenFinderCannotSay) {
    desktop.finder().setAutomationAllowed(false);
    panels.cancelNextOpen();
    send(requestURL("copy", ""));
    ASSERT_EQ(panels.shown().size(), 1u);
    EXPECT_EQ(panels.shown()[0].title, "选择新建文件的位置");
    EXPECT_FALSE(pasteboardText());

    // The chosen folder then serves a create request with no directory.
    panels.choose({work});
    send(requestURL("create", "", {}, "txt"));
    EXPECT_TRUE(fs::exists(work / "新建文件.txt"));
}

// With no front window target, the resolver falls back to the Desktop folder under home. Two
// overlapping resolve calls give only the first callback an answer, and the second is never
// called. Afterwards the resolver is no longer resolving.
TEST_F(FinderExtensionBridgeTest, ResolverAnswersOnlyTheFirstOfOverlappingCalls) {
    desktop.finder().setFrontWindowTarget(std::nullopt);
    const auto desktopFolder = makeFolder(home() / "Desktop");
    std::vector<std::optional<fs::path>> answers;
    auto& resolver = FinderDestinationResolver::shared();
    resolver.resolve([&](auto folder) { answers.push_back(folder); });
    resolver.resolve([&](auto folder) { answers.push_back(folder); });
    runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::optional<fs::path>>{desktopFolder}));
    EXPECT_FALSE(resolver.isResolving());
}

}  // namespace
}  // namespace tallowmere
