/*
 * Drives the Finder Sync extension through the fixture's menuFor, which sets Finder's selection
 * and target on the simulated desktop, builds one menu and clears that context again. Each item is
 * then checked for its title, enabled flag, the payload registered under its tag, and what its
 * action does. Sent requests show up as open requests on the simulated workspace, and copies show
 * up as a change in the pasteboard's change count. Further tests cover the payload registry's
 * bound, payloads of the wrong shape, the request URL's encoding and its decoding by
 * FinderRequest, and the toolbar button's image.
 */
#include <gtest/gtest.h>

#include "finder/finder_request.h"
#include "finderextension/finder_extension_test.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/workspace.h"
#include "platform/system/bundle.h"
#include "platform/system/paths.h"
#include "platform/system/system_log.h"

namespace tallowmere::testing {
namespace {

using platform::Url;

class TallowbyFinderSyncTest : public FinderExtensionTest {
protected:
    // What choosing the item does: "sends" a request to the program,
    // "copies" to the pasteboard, "nothing", or "—" for an item without action.
    std::string effectOf(platform::MenuItem& menuItem) {
        // Headers such as the create and hash submenus' parents, and separators, carry no action,
        // so they report the placeholder rather than being run.
        if (!menuItem.action) return "—";
        // Both counters are taken before the action runs, so only this call's effect is measured.
        const auto requests = desktop.workspace().openRequests().size();
        const int changes = platform::Pasteboard::general().changeCount();
        menuItem.action(menuItem);
        // Open requests are checked first, so an action that both sent a request and touched the
        // pasteboard would report "sends".
        if (desktop.workspace().openRequests().size() > requests) return "sends";
        if (platform::Pasteboard::general().changeCount() != changes) return "copies";
        return "nothing";
    }

    // The folder name mixes CJK characters with a space, so every payload and URL below must carry
    // such text through unchanged.
    const Path work = makeFolder(platform::Paths::home() / "工作 区");
    const Path file = makeFile(work / "a.txt", "a");
    const Path folder = makeFolder(work / "sub");
    const Path other = makeFile(work / "b.md", "b");
};

TEST_F(TallowbyFinderSyncTest, EveryItemOfTheMenuInOrder) {
    // One file is selected inside the window's folder, which makes the directory the folder (work)
    // and the path list just that file.
    auto menu = menuFor(Kind::contextualMenuForItems, {file}, work);
    struct Row {
        std::string title;
        bool enabled;
        std::string effect;
        std::string payload;
    };
    // Shared fragments in payloadText's shape, so each expected row reads like the text that
    // function builds.
    const std::string dir = "directory=" + work.string();
    const std::string paths = " paths=" + file.string();
    const std::vector<Row> expected = {
        {"新建文件", true, "—", ""},
        {"文本文档 (.txt)", true, "sends", "action=create " + dir + " type=txt"},
        {"Markdown (.md)", true, "sends", "action=create " + dir + " type=md"},
        {"复制路径", true, "copies", "[" + file.string() + "]"},
        {"在终端打开", true, "sends", "action=terminal " + dir},
        {"—", false, "—", ""},
        {"隐藏文件", true, "sends", "action=hide " + dir + paths},
        {"取消隐藏文件", true, "sends", "action=unhide " + dir + paths},
        {"隔空投送", true, "sends", "action=airdrop " + dir + paths},
        {"取消隐藏全部文件", true, "sends", "action=unhide-all " + dir},
        {"—", false, "—", ""},
        {"解散文件夹", true, "sends", "action=dissolve " + dir + paths},
        {"复制到", true, "sends", "action=copy-to " + dir + paths},
        {"移动到", true, "sends", "action=move-to " + dir + paths},
        {"哈希值", true, "—", ""},
        {"MD5", true, "sends", "action=hash-md5 " + dir + paths},
        {"SHA-1", true, "sends", "action=hash-sha1 " + dir + paths},
        {"SHA-256", true, "sends", "action=hash-sha256 " + dir + paths},
    };
    // The menu is flattened one level: each submenu's items follow right after their parent, which
    // gives 13 top-level entries plus 2 create types plus 3 hashes, the 18 expected rows.
    std::vector<std::shared_ptr<platform::MenuItem>> items;
    for (const auto& entry : menu->items()) {
        items.push_back(entry);
        if (entry->submenu()) items.insert(items.end(), entry->submenu()->items().begin(), entry->submenu()->items().end());
    }
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& entry = *items[i];
        SCOPED_TRACE(expected[i].title);
        // Separators have no title worth comparing and are matched by the same placeholder the
        // table uses, then skipped because they hold no payload or action.
        EXPECT_EQ(entry.isSeparatorItem() ? "—" : entry.title(), expected[i].title);
        if (entry.isSeparatorItem()) continue;
        EXPECT_EQ(entry.isEnabled(), expected[i].enabled);
        EXPECT_EQ(payloadText(entry), expected[i].payload);
        // effectOf runs the action for real, so the pasteboard and workspace counts grow from row
        // to row; it compares before and after, so earlier rows do not leak into later ones.
        EXPECT_EQ(effectOf(entry), expected[i].effect);
        EXPECT_TRUE(entry.keyEquivalent().empty());
    }
    EXPECT_EQ(menu->title(), "塔洛梅");
    // The top menu and the create submenu set item enablement explicitly, while the hash submenu
    // leaves it to autoenabling.
    EXPECT_FALSE(menu->autoenablesItems);
    EXPECT_FALSE(item(*menu, "新建文件")->submenu()->autoenablesItems);
    EXPECT_TRUE(item(*menu, "哈希值")->submenu()->autoenablesItems);
    EXPECT_EQ(item(*menu, "哈希值")->submenu()->title(), "哈希值");
    // Symbols, described by their titles from the hiding items on.
    EXPECT_EQ(item(*menu, "在终端打开")->image()->accessibilityDescription(), "");
    EXPECT_EQ(item(*menu, "隔空投送")->image()->accessibilityDescription(), "隔空投送");
    EXPECT_EQ(item(*menu, "哈希值")->image()->accessibilityDescription(), "哈希值");
    EXPECT_FALSE(item(*menu, "SHA-1")->image());
}

// Each case builds a menu for one menu kind and one selection and target, then checks only the
// listed rows; the rest of the menu is covered by the count and the hint check at the end.
TEST_F(TallowbyFinderSyncTest, MenusOfEveryKindForNoneOneAndSeveralItems) {
    struct Row {
        std::string title;
        bool enabled;
        std::string effect;
        std::string payload;
    };
    // payloadText shows the path separator as '|', so two selected paths read as "a|b" here.
    const std::string dir = work.string();
    const std::string both = file.string() + "|" + other.string();
    struct Case {
        const char* name;
        Kind kind;
        std::vector<Path> selected;
        std::optional<Path> targeted;
        std::vector<Row> rows;
        bool hint;  // the closing "请先打开一个实际文件夹"
    } cases[] = {
        {"items, one folder", Kind::contextualMenuForItems, {folder}, work,
         {{"文本文档 (.txt)", true, "sends", "action=create directory=" + folder.string() + " type=txt"},
          {"复制路径", true, "copies", "[" + folder.string() + "]"},
          {"SHA-256", true, "sends", "action=hash-sha256 directory=" + folder.string() + " paths=" + folder.string()}},
         false},
        {"items, two files", Kind::contextualMenuForItems, {file, other}, work,
         {{"在终端打开", true, "sends", "action=terminal directory=" + dir},
          {"复制路径", true, "copies", "[" + file.string() + ", " + other.string() + "]"},
          {"隐藏文件", true, "sends", "action=hide directory=" + dir + " paths=" + both}},
         false},
        {"items, none and no target", Kind::contextualMenuForItems, {}, std::nullopt,
         {{"文本文档 (.txt)", false, "sends", "action=create directory= type=txt"},
          {"复制路径", false, "nothing", "[]"},
          {"MD5", false, "sends", "action=hash-md5 directory= paths="}},
         true},
        {"background, nothing selected", Kind::contextualMenuForContainer, {}, work,
         {{"在终端打开", true, "sends", "action=terminal directory=" + dir},
          {"复制路径", true, "copies", "[" + dir + "]"},
          {"隐藏文件", true, "sends", "action=hide directory=" + dir + " paths=" + dir}},
         false},
        {"background, one selected", Kind::contextualMenuForContainer, {file}, work,
         {{"复制路径", true, "copies", "[" + file.string() + "]"},
          {"SHA-1", true, "sends", "action=hash-sha1 directory=" + dir + " paths=" + file.string()}},
         false},
        {"background, two selected", Kind::contextualMenuForContainer, {file, other}, work,
         {{"移动到", true, "sends", "action=move-to directory=" + dir + " paths=" + both}}, false},
        {"background of nothing", Kind::contextualMenuForContainer, {}, std::nullopt,
         {{"在终端打开", false, "sends", "action=terminal directory="},
          {"取消隐藏全部文件", false, "sends", "action=unhide-all directory="},
          {"解散文件夹", false, "sends", "action=dissolve directory= paths="}},
         true},
        {"sidebar entry", Kind::contextualMenuForSidebar, {}, folder,
         {{"Markdown (.md)", true, "sends", "action=create directory=" + folder.string() + " type=md"},
          {"复制路径", true, "copies", "[" + folder.string() + "]"}},
         false},
        {"sidebar, one selected", Kind::contextualMenuForSidebar, {file}, folder,
         {{"隔空投送", true, "sends", "action=airdrop directory=" + folder.string() + " paths=" + file.string()}}, false},
        {"sidebar, two selected", Kind::contextualMenuForSidebar, {file, other}, folder,
         {{"复制到", true, "sends", "action=copy-to directory=" + folder.string() + " paths=" + both}}, false},
        {"sidebar of nothing", Kind::contextualMenuForSidebar, {}, std::nullopt,
         {{"复制路径", false, "nothing", "[]"}}, true},
        {"toolbar, nothing selected", Kind::toolbarItemMenu, {}, work,
         {{"复制路径", true, "sends", "action=copy directory="},
          {"隐藏文件", true, "sends", "action=hide directory=" + dir + " paths="},
          {"在终端打开", true, "sends", "action=terminal directory=" + dir}},
         false},
        {"toolbar, no folder either", Kind::toolbarItemMenu, {}, std::nullopt,
         {{"文本文档 (.txt)", true, "sends", "action=create directory= type=txt"},
          {"复制路径", true, "sends", "action=copy directory="}},
         false},
        {"toolbar, one selected", Kind::toolbarItemMenu, {file}, work,
         {{"复制路径", true, "copies", "[" + file.string() + "]"},
          {"MD5", true, "sends", "action=hash-md5 directory=" + dir + " paths=" + file.string()}},
         false},
        {"toolbar, two selected", Kind::toolbarItemMenu, {file, other}, work,
         {{"复制路径", true, "copies", "[" + file.string() + ", " + other.string() + "]"},
          {"SHA-256", true, "sends", "action=hash-sha256 directory=" + dir + " paths=" + both}},
         false},
    };
    // Every case builds a fresh menu, and each build registers new payloads under new tags, so one
    // case's items cannot read another's payloads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = menuFor(c.kind, c.selected, c.targeted);
        for (const auto& row : c.rows) {
            SCOPED_TRACE(row.title);
            auto entry = item(*menu, row.title);
            // ASSERT stops this case at a missing title, so the lines after it never dereference a
            // null item.
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->isEnabled(), row.enabled);
            EXPECT_EQ(payloadText(*entry), row.payload);
            // Disabled items still have an action, and calling it directly still sends, as the
            // rows with no target show with an empty directory.
            EXPECT_EQ(effectOf(*entry), row.effect);
        }
        // Every item is always there; only the closing hint comes and goes.
        const auto& items = menu->items();
        // Without a target there are two more top-level entries, 15 instead of 13, and the last of
        // them is the disabled hint.
        EXPECT_EQ(items.size(), c.hint ? 15u : 13u);
        EXPECT_EQ(items.back()->title() == "请先打开一个实际文件夹", c.hint);
        if (c.hint) {
            EXPECT_FALSE(items.back()->isEnabled());
        }
    }
}

// The selected path does not exist, so it is not a directory and the request's directory stays the
// window's folder rather than the path itself.
TEST_F(TallowbyFinderSyncTest, ASelectedItemThatIsGoneLeavesTheWindowsFolder) {
    auto menu = menuFor(Kind::contextualMenuForItems, {work / "gone.txt"}, work);
    EXPECT_EQ(payloadText(*item(*menu, "在终端打开")), "action=terminal directory=" + work.string());
}

// Tags start at 1, so 600 registrations use tags 1 to 600; keeping 512 drops 1 to 88, which leaves
// 89 as the oldest tag and 601 as the next.
TEST_F(TallowbyFinderSyncTest, TheRegistryKeepsTheNewest512) {
    for (int i = 0; i < 600; ++i) sync.registerPayload(std::vector<std::string>{"/p" + std::to_string(i)});
    ASSERT_EQ(sync.menuPayloads().size(), 512u);
    EXPECT_EQ(sync.menuPayloads().begin()->first, 89);
    EXPECT_EQ(sync.menuPayloads().rbegin()->first, 600);
    EXPECT_EQ(sync.nextPayloadTag(), 601);

    // Items whose payloads were forgotten do nothing.
    auto stale = platform::MenuItem::make("stale");
    // 88 was dropped, 0 was never issued and 601 is not issued yet; in all three cases the lookup
    // fails, so nothing reaches the pasteboard or the workspace.
    for (const std::int64_t tag : {std::int64_t{88}, std::int64_t{0}, std::int64_t{601}}) {
        stale->setTag(tag);
        const int changes = platform::Pasteboard::general().changeCount();
        sync.copyPaths(*stale);
        sync.sendRequest(*stale);
        EXPECT_EQ(platform::Pasteboard::general().changeCount(), changes);
        EXPECT_TRUE(desktop.workspace().openRequests().empty());
    }
    // One menu registers fourteen payloads, fifteen for the toolbar's copy.
    menuFor(Kind::contextualMenuForItems, {file}, work);
    // 601 plus the fourteen payloads of the items menu gives 615, and the toolbar menu's fifteen
    // then give 630, while the registry stays at its 512 bound.
    EXPECT_EQ(sync.nextPayloadTag(), 615);
    menuFor(Kind::toolbarItemMenu, {}, work);
    EXPECT_EQ(sync.nextPayloadTag(), 630);
    EXPECT_EQ(sync.menuPayloads().size(), 512u);
}

// sendRequest needs a request map with both an action and a directory, and copyPaths needs a
// non-empty path list; any other shape is ignored.
TEST_F(TallowbyFinderSyncTest, PayloadsOfTheWrongShapeDoNothing) {
    auto entry = platform::MenuItem::make("x");
    struct Case {
        const char* name;
        TallowbyFinderSync::Payload payload;
    } cases[] = {
        {"list to send", std::vector<std::string>{"/a"}},
        {"empty request", std::map<std::string, std::string>{}},
        {"no action", std::map<std::string, std::string>{{"directory", "/a"}}},
        {"no directory", std::map<std::string, std::string>{{"action", "terminal"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fresh tag, so a rejected payload is never confused with an
        // earlier one.
        entry->setTag(sync.registerPayload(c.payload));
        sync.sendRequest(*entry);
        EXPECT_TRUE(desktop.workspace().openRequests().empty());
    }
    // A request payload, even a copy request, does not make copyPaths write, and neither does an
    // empty list.
    entry->setTag(sync.registerPayload(std::map<std::string, std::string>{{"action", "copy"}, {"directory", ""}}));
    const int changes = platform::Pasteboard::general().changeCount();
    sync.copyPaths(*entry);
    entry->setTag(sync.registerPayload(std::vector<std::string>{}));
    sync.copyPaths(*entry);
    EXPECT_EQ(platform::Pasteboard::general().changeCount(), changes);
}

// Copied paths are joined with line feeds and have no trailing line feed, in selection order.
TEST_F(TallowbyFinderSyncTest, CopiedPathsAreOnePerLine) {
    auto menu = menuFor(Kind::contextualMenuForItems, {file, folder}, work);
    auto copy = item(*menu, "复制路径");
    copy->action(*copy);
    EXPECT_EQ(platform::Pasteboard::general().string(), file.string() + "\n" + folder.string());
}

// The extension's bundle URL is the program bundle plus the extension's bundle location, and the
// request must target the program bundle itself, without activating it or adding it to recent
// items.
TEST_F(TallowbyFinderSyncTest, RequestsReachTheProgramThreeLevelsUp) {
    auto menu = menuFor(Kind::contextualMenuForContainer, {}, work);
    auto terminal = item(*menu, "在终端打开");
    terminal->action(*terminal);
    ASSERT_EQ(desktop.workspace().openRequests().size(), 1u);
    const auto& request = desktop.workspace().openRequests().front();
    EXPECT_EQ(request.bundlePath, programBundle);
    EXPECT_FALSE(request.configuration.activates);
    EXPECT_FALSE(request.configuration.addsToRecentItems);
    EXPECT_EQ(request.configuration.arguments, std::vector<std::string>{"--finder-action"});
    ASSERT_EQ(request.urls.size(), 1u);
    // The payload becomes a URL whose scheme is fixed, whose host is the action and whose query
    // holds the request's other fields; it has no path, port or fragment.
    auto url = Url::parse(request.urls.front());
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "tallowmere-finder");
    EXPECT_EQ(url->host(), "terminal");
    EXPECT_EQ(url->queryItems(), (std::vector<platform::UrlQueryItem>{{"directory", work.string()}}));
    EXPECT_FALSE(url->fragment());
    EXPECT_FALSE(url->port());
    EXPECT_EQ(url->path(), "");
    // Opening completes on the run loop, so recent items are only checked after it has gone idle.
    runUntilIdle();
    EXPECT_TRUE(desktop.workspace().recentItems().empty());
}

// The bundle URL is moved under an application that does not exist, so opening fails and the
// failure is logged with the program's path.
TEST_F(TallowbyFinderSyncTest, AProgramThatCannotBeFoundIsLogged) {
    sync.setBundleURL(Url::fileUrl("/Applications/Gone.app/Contents/PlugIns/TallowbyFinderExtension.appex", true));
    auto menu = menuFor(Kind::contextualMenuForContainer, {}, work);
    auto terminal = item(*menu, "在终端打开");
    terminal->action(*terminal);
    runUntilIdle();
    const auto lines = platform::SystemLog::shared().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("/Applications/Gone.app"), std::string::npos) << lines.back();
    EXPECT_TRUE(desktop.currentApplication().openedURLs().empty());
}

TEST_F(TallowbyFinderSyncTest, RequestPathsDecodeToTheSameList) {
    const std::vector<std::string> paths = {
        "/Users/我/My Folder/a b.txt", "/tmp/100% sure+fast.md", "/tmp/#hash&x=y?.txt", "/tmp/中文/报告 (1).docx",
        "/tmp/line\nbreak",
    };
    std::string joinedPaths;
    // Each path is followed by the separator, and one more separator is put at the front, giving
    // empty pieces at both ends that must not come back as empty paths.
    for (const auto& path : paths) joinedPaths += path + TallowbyFinderSync::pathSeparator;
    // An empty piece in the middle and one at the end are left out.
    joinedPaths.insert(0, 1, TallowbyFinderSync::pathSeparator);
    // The paths include spaces, '%', '+', '#', '&', '?', '=', CJK text and a line feed, all of
    // which must be escaped in the URL and decoded back unchanged.
    const auto url = TallowbyFinderSync::requestURL(
        {{"action", "hash-md5"}, {"directory", "/tmp/a b#c"}, {"paths", joinedPaths}});
    ASSERT_TRUE(url);
    const auto text = url->string();
    // No raw space or line feed may remain, so the URL text parses again as one piece.
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    const auto reread = Url::parse(text);
    ASSERT_TRUE(reread) << text;
    const auto request = FinderRequest::read(*reread);
    ASSERT_TRUE(request) << text;
    EXPECT_EQ(request->action, "hash-md5");
    EXPECT_EQ(request->directory, "/tmp/a b#c");
    EXPECT_EQ(request->paths, paths);
    // Without a type key the decoded request has no type, rather than an empty one.
    EXPECT_FALSE(request->type);

    // Plain values go into the query unescaped, and '/' is kept as it is, so the string can be
    // compared exactly.
    const auto create = TallowbyFinderSync::requestURL({{"action", "create"}, {"directory", "/a"}, {"type", "md"}});
    ASSERT_TRUE(create);
    EXPECT_EQ(create->string(), "tallowmere-finder://create?directory=/a&type=md");
}

// A selected name holding the path separator disables every item that would send the path list,
// while copying the path and opening a terminal, which do not send that list, stay enabled.
TEST_F(TallowbyFinderSyncTest, ASelectionThatWouldComeApartIsNotSent) {
    // A name holding the separator would read back as two paths, the second
    // one chosen by whoever named the file.
    const Path smuggler = makeFile(work / "a\x1f/etc/passwd");
    auto menu = menuFor(Kind::contextualMenuForItems, {smuggler}, work);
    for (const char* title : {"隐藏文件", "隔空投送", "解散文件夹", "复制到", "移动到", "哈希值", "SHA-256"}) {
        SCOPED_TRACE(title);
        EXPECT_FALSE(item(*menu, title)->isEnabled());
    }
    EXPECT_TRUE(item(*menu, "复制路径")->isEnabled());
    EXPECT_TRUE(item(*menu, "在终端打开")->isEnabled());
}

// The toolbar button's name, tool tip and 24×24 template image, and the fallback image used when
// the bundled picture is missing or cannot be read.
TEST_F(TallowbyFinderSyncTest, ToolbarButton) {
    EXPECT_EQ(sync.toolbarItemName(), "塔洛梅");
    EXPECT_EQ(sync.toolbarItemToolTip(), "在当前文件夹新建文件、复制路径或打开终端");
    const auto image = sync.toolbarItemImage();
    EXPECT_EQ(image.size(), (platform::Size{24, 24}));
    EXPECT_TRUE(image.isTemplate());
    // The outline's strokes are drawn; its light paper is not.
    auto pixels = image.render(2);
    ASSERT_TRUE(pixels);
    int opaque = 0, clear = 0;
    for (int y = 0; y < pixels->pixelsHigh(); ++y) {
        for (int x = 0; x < pixels->pixelsWide(); ++x) {
            const auto alpha = pixels->pixel(x, y).alpha;
            opaque += alpha > 200;
            clear += alpha < 20;
        }
    }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(clear, 48 * 48 / 2);
    // The inset border stays clear.
    EXPECT_EQ(pixels->pixel(0, 0).alpha, 0);
    // (47, 23) lies on the right edge halfway down, in the inset border.
    EXPECT_EQ(pixels->pixel(47, 23).alpha, 0);

    // With the resource removed, and then with bytes that are not an image, the image falls back
    // to one described by the toolbar name and still marked as a template.
    platform::Bundle::main().setResource("StatusOutline", "png", std::nullopt);
    const auto fallback = sync.toolbarItemImage();
    EXPECT_EQ(fallback.accessibilityDescription(), "塔洛梅");
    EXPECT_TRUE(fallback.isTemplate());
    platform::Bundle::main().setResource("StatusOutline", "png", std::string("not a picture"));
    EXPECT_EQ(sync.toolbarItemImage().accessibilityDescription(), "塔洛梅");
}

}  // namespace
}  // namespace tallowmere::testing
