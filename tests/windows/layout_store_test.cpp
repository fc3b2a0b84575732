/*
 * Tests LayoutStore, which records the qualifying windows of running applications as named
 * layouts, writes them to a JSON file, reloads them sorted by date, deletes them by id and moves
 * an unreadable file aside. Each test builds a simulated desktop through the DesktopTest fixture,
 * makes a fresh store with makeStore and checks two things: the in-memory layouts list, and the
 * file as a second store or a Python script reads it back. The fixture grants Accessibility trust
 * before every test. stackPosition reads the window server's on-screen list so the recorded zIndex
 * values can be compared against it.
 */
#include "windows/layout_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/iso8601.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/system/files.h"
#include "shell/app_error.h"
#include "support/command_run.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::ActivationPolicy;
using platform::AXRect;
using platform::WindowSpec;

class LayoutStoreTest : public testing::DesktopTest {
protected:
    // Capture needs Accessibility trust, so every test starts able to capture; the refusal test
    // revokes it explicitly.
    LayoutStoreTest() { setup.grantAccessibility(); }

    // The store reads and writes exactly this path under the fixture's home, so files written here
    // before makeStore are what a new store loads.
    fs::path layoutsFile() const { return home() / "Library/Application Support/Perrowgate/layouts.json"; }
    void writeLayoutsFile(const std::string& text) {
        fs::create_directories(layoutsFile().parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before any store is constructed.
        std::ofstream(layoutsFile()) << text;
    }
    // A new store loads the file on construction, as the tests show by reading layouts right after
    // makeStore; a second store therefore shows what was persisted.
    std::shared_ptr<LayoutStore> makeStore() { return std::make_shared<LayoutStore>(); }
    // The window server's front-to-back position of a window.
    int stackPosition(const platform::SimulatedWindow& window) {
        using namespace platform::WindowListOption;
        // Only on-screen windows are listed, so a minimised window has no position and gets -1.
        const auto list = desktop.windowServer().windowList(onScreenOnly | excludeDesktopElements);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].windowNumber == window.windowNumber()) return static_cast<int>(i);
        }
        return -1;
    }
};

// Three applications on two screens, as python3's json reads the file back.
TEST_F(LayoutStoreTest, CaptureRecordsEveryQualifyingWindowAndWritesTheFileOtherReadersExpect) {
    // The recorded screenFrame uses top-left coordinates: with a primary screen 900 high, this
    // screen's top is 900 − (0 + 1080) = −180, as the expected value below shows.
    const auto studio = setup.addScreen({.frame = {1440, 0, 1920, 1080}, .localizedName = "Studio", .isBuiltIn = false});
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    auto browser = setup.addApplication({.bundleIdentifier = "com.example.browser", .name = "Browser"});
    auto terminal = setup.addApplication({.bundleIdentifier = "com.example.terminal", .name = "Terminal"});
    // An accessory-policy application does not qualify, so its window never appears in the layout.
    auto helper = setup.addApplication(
        {.bundleIdentifier = "com.example.helper", .name = "Helper", .activationPolicy = ActivationPolicy::accessory});
    helper->addWindow({.title = "Helper", .frame = {50, 50, 400, 300}});
    auto notes = editor->addWindow({.title = "notes.txt", .frame = {100, 100, 800, 600}, .document = "/tmp/notes.txt"});
    // Only 80 points wide, this palette is too small to be recorded, yet it still counts in its
    // application's window index.
    auto palette = editor->addWindow({.title = "Palette", .frame = {0, 40, 80, 300}});
    // At x 1600 this window lies on the Studio screen, so it carries that screen's identifier and
    // frame.
    auto draft = editor->addWindow({.title = "Draft", .frame = {1600, 100, 1000, 700}});
    auto page = browser->addWindow({.title = "Start", .frame = {200, 60, 1000, 780}});
    // A minimised window is still recorded, but it gets no zIndex because it has no on-screen
    // entry.
    auto shell = terminal->addWindow({.title = "zsh", .frame = {300, 300, 81, 51}, .minimized = true});
    // Raising the page makes the stacking order differ from the creation order, so zIndex values
    // cannot come from creation order.
    page->raise();

    auto store = makeStore();
    // Whitespace and newlines around the name are trimmed, giving "Desk".
    ASSERT_TRUE(store->capture("  Desk \n").ok());
    ASSERT_EQ(store->layouts.size(), 1u);
    const WorkspaceLayout& layout = store->layouts.front();
    EXPECT_EQ(layout.name, "Desk");
    ASSERT_EQ(layout.windows.size(), 4u) << "the accessory application and the 80-wide palette are left out";

    // The rows follow the layout's order: applications in the order they were added, and within
    // Editor by windowIndex. notes.txt has index 2 because the skipped palette holds index 1.
    struct Expected {
        const char* title;
        std::int64_t windowIndex;
        std::optional<int> zIndex;
        std::optional<std::uint32_t> screen;
    } expected[] = {
        {"Draft", 0, stackPosition(*draft), studio->displayID()},
        {"notes.txt", 2, stackPosition(*notes), setup.primaryScreen()->displayID()},
        {"Start", 0, stackPosition(*page), setup.primaryScreen()->displayID()},
        {"zsh", 0, std::nullopt, setup.primaryScreen()->displayID()},
    };
    (void)palette;
    (void)shell;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].title);
        const WindowSnapshot& w = layout.windows[i];
        EXPECT_EQ(w.title, expected[i].title);
        EXPECT_EQ(w.windowIndex, expected[i].windowIndex);
        EXPECT_EQ(w.zIndex, expected[i].zIndex) << "a minimised window has no on-screen entry";
        EXPECT_EQ(w.screenIdentifier, expected[i].screen);
    }
    // The Studio frame (1440, 0, 1920, 1080) in bottom-left coordinates, converted to top-left
    // coordinates as worked out above.
    EXPECT_EQ(layout.windows[0].screenFrame, (StoredRect{1440, -180, 1920, 1080}));
    // A document path is stored as a file URL.
    EXPECT_EQ(layout.windows[1].documentURL, "file:///tmp/notes.txt");
    EXPECT_TRUE(layout.windows[3].minimized);

    // The script checks the file for any other reader. Every object's keys are sorted, createdAt
    // has whole seconds with a Z, the id is uppercase, and the required and optional keys are
    // exact. Absent optional values are left out rather than written as null, and the text is
    // indented by two spaces.
    const auto run = testing::runPython(R"(
import json, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
def keys_in_order(pairs):
    names = [k for k, _ in pairs]
    assert names == sorted(names), names
    return dict(pairs)
layouts = json.loads(text, object_pairs_hook=keys_in_order)
assert len(layouts) == 1
layout = layouts[0]
assert sorted(layout) == ["createdAt", "id", "name", "windows"]
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", layout["createdAt"]), layout["createdAt"]
assert re.fullmatch(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", layout["id"]), layout["id"]
assert layout["name"] == "Desk"
required = {"appName", "bundleIdentifier", "frame", "minimized", "title", "windowIndex"}
for w in layout["windows"]:
    assert required <= set(w) <= required | {"documentURL", "screenFrame", "screenIdentifier", "zIndex"}, w
    assert sorted(w["frame"]) == ["height", "width", "x", "y"]
    assert isinstance(w["minimized"], bool) and isinstance(w["windowIndex"], int)
    assert all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in w["frame"].values())
draft, notes, page, shell = layout["windows"]
assert draft["appName"] == "Editor" and draft["bundleIdentifier"] == "com.example.editor"
assert draft["screenFrame"] == {"x": 1440, "y": -180, "width": 1920, "height": 1080}
assert isinstance(draft["screenIdentifier"], int)
assert notes["documentURL"] == "file:///tmp/notes.txt"
assert "zIndex" not in shell and shell["minimized"] is True
assert "documentURL" not in page
assert text.startswith("[\n  {\n") and "null" not in text
print("ok")
)",
                                        "'" + layoutsFile().string() + "'");
    // A failed assertion exits non-zero, and its message lands in run.output.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "ok\n");
}

TEST_F(LayoutStoreTest, StackingEntriesAreMatchedByTitleThenByFrame) {
    // Each case builds two windows in a new application and states which of them must get the
    // front stacking entry.
    struct Case {
        const char* what;
        bool namesListed;  // the window server gives names only with screen-capture access
        WindowSpec first, second;
        // True when the first window's snapshot gets the front window's position and the second
        // gets the back one.
        bool firstTakesFrontEntry;
    } cases[] = {
        {"titles decide", true, {.title = "A", .frame = {0, 30, 500, 400}}, {.title = "B", .frame = {0, 30, 500, 400}},
         true},
        {"without names the nearest frame decides, even offset by a title bar", false,
         {.title = "A", .frame = {600, 60, 500, 400}, .serverBoundsOffset = {0, -28, 0, 28}},
         {.title = "B", .frame = {0, 60, 500, 400}, .serverBoundsOffset = {0, -28, 0, 28}}, true},
        {"an untitled window goes by its frame alone, not to the entry without a name", true,
         {.frame = {0, 60, 500, 400}, .serverBoundsOffset = {0, -28, 0, 28}},
         {.title = "B", .frame = {0, 60, 500, 400}}, false},
        {"equal titles and frames: the first listed takes the front entry", true,
         {.title = "Same", .frame = {0, 30, 500, 400}}, {.title = "Same", .frame = {0, 30, 500, 400}}, true},
    };
    // A new application per case keeps this case's windows apart from those of earlier cases.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whether the window server lists window names, which decides if titles can be used for
        // matching.
        setup.grantScreenCapture(c.namesListed);
        const std::string name = "App" + std::to_string(++number);
        auto app = setup.addApplication({.bundleIdentifier = "com.example." + name, .name = name});
        auto first = app->addWindow(c.first);
        auto second = app->addWindow(c.second);
        // The first window is raised, so it holds the front entry of the window server's list.
        first->raise();
        auto store = makeStore();
        ASSERT_TRUE(store->capture("x").ok());
        std::vector<const WindowSnapshot*> mine;
        // Only this case's application counts; other windows on the desktop are ignored.
        for (const auto& w : store->layouts.front().windows) {
            if (w.bundleIdentifier == app->bundleIdentifier()) mine.push_back(&w);
        }
        ASSERT_EQ(mine.size(), 2u);
        const int front = stackPosition(*first), back = stackPosition(*second);
        EXPECT_EQ(mine[0]->zIndex, c.firstTakesFrontEntry ? front : back);
        EXPECT_EQ(mine[1]->zIndex, c.firstTakesFrontEntry ? back : front);
        // Terminating the application removes its windows from the stacking list used by later
        // cases.
        app->terminate();
    }
}

TEST_F(LayoutStoreTest, CaptureRefusesWithoutTrustOrWindowsAndNamesBlankLayoutsByCount) {
    auto store = makeStore();
    // Without trust, capture fails with the Accessibility error before it looks at any windows.
    setup.grantAccessibility(false);
    auto refused = store->capture("x");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, errorDescription(AppError::accessibilityRequired));
    setup.grantAccessibility();
    // With trust but no qualifying windows, capture fails with noWindows, stores nothing and
    // leaves the file unwritten.
    auto empty = store->capture("x");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().message, errorDescription(AppError::noWindows));
    EXPECT_TRUE(store->layouts.empty());
    EXPECT_FALSE(fs::exists(layoutsFile())) << "a refused capture writes nothing";

    auto app = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    app->addWindow({.title = "A"});
    ASSERT_TRUE(store->capture("First").ok());
    // A blank name takes a default numbered by count: one layout already exists, so this one is
    // "Workspace 2", and being newest it comes first.
    ASSERT_TRUE(store->capture(" \n\t ").ok());
    EXPECT_EQ(store->layouts.front().name, "Workspace 2") << "the default name in the interface language";
    EXPECT_NE(store->layouts[0].id, store->layouts[1].id);
    EXPECT_EQ(store->layouts[1].name, "First");
}

TEST_F(LayoutStoreTest, LoadsNewestFirstAndDeletesByIdRewritingTheFile) {
    // Builds a layout with only the required keys and one window, so each layout differs only in
    // its id and date.
    auto layout = [](const char* id, const char* date) {
        return std::string(R"({"id":")") + id + R"(","name":"L","createdAt":")" + date +
               R"(","windows":[{"appName":"E","bundleIdentifier":"e","title":"","windowIndex":0,)"
               R"("frame":{"x":0,"y":0,"width":100,"height":100},"minimized":false}]})";
    };
    const char* a = "00000000-0000-0000-0000-00000000000A";
    const char* b = "00000000-0000-0000-0000-00000000000B";
    const char* c = "00000000-0000-0000-0000-00000000000C";
    // b is the newest; a and c share a date and stand in file order a before c.
    writeLayoutsFile("[" + layout(a, "2026-01-01T00:00:00Z") + "," + layout(b, "2026-03-01T00:00:00Z") + "," +
                     layout(c, "2026-01-01T00:00:00Z") + "]");
    auto store = makeStore();
    std::vector<std::string> ids;
    for (const auto& l : store->layouts) ids.push_back(l.id.uuidString());
    EXPECT_EQ(ids, (std::vector<std::string>{b, a, c})) << "newest first; equal dates keep the file's order";

    ASSERT_TRUE(store->deleteLayout(*platform::Uuid::fromString(a)).ok());
    // Deleting an id that is not stored still succeeds.
    ASSERT_TRUE(store->deleteLayout(platform::Uuid::random()).ok()) << "an unknown id is no error";
    // A second store rereads the file, proving the delete was written and not only applied in
    // memory.
    auto reread = makeStore();
    ASSERT_EQ(reread->layouts.size(), 2u);
    EXPECT_EQ(reread->layouts[0].id.uuidString(), b);
    EXPECT_EQ(reread->layouts[1].id.uuidString(), c);
}

// A file damaged by hand is not lost: it is moved aside before the first
// write, and the store starts empty.
TEST_F(LayoutStoreTest, UnreadableFileIsKeptAsideBeforeAnythingOverwritesIt) {
    // The fractional-second date makes the file unreadable for the store, so it starts empty; the
    // exact text is kept for comparison.
    const std::string tampered =
        R"([{"id":"00000000-0000-0000-0000-00000000000A","name":"L","createdAt":"2026-01-31T08:15:00.5Z",)"
        R"("windows":[]}])";
    writeLayoutsFile(tampered);
    auto store = makeStore();
    EXPECT_TRUE(store->layouts.empty());
    std::vector<fs::path> kept;
    // The kept copy's name starts with "layouts.json.unreadable-"; exactly one such file must
    // exist.
    for (const auto& entry : fs::directory_iterator(layoutsFile().parent_path())) {
        if (entry.path().filename().string().starts_with("layouts.json.unreadable-")) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(platform::Files::readText(kept.front()).value(), tampered);

    auto app = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    app->addWindow({.title = "A"});
    // This capture writes a fresh layouts.json, which must not touch the kept copy.
    ASSERT_TRUE(store->capture("New").ok());
    EXPECT_EQ(platform::Files::readText(kept.front()).value(), tampered) << "the kept copy stays as it was";
}

// A layout its file has no room for is refused and not kept, so the next
// capture is stored.
TEST_F(LayoutStoreTest, ALayoutTooLargeToStoreIsRefusedAndTheNextIsKept) {
    auto app = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    app->addWindow({.title = "A"});
    auto store = makeStore();
    ASSERT_TRUE(store->capture("Kept").ok());
    // A name of sizeLimit characters alone makes the encoded layout go past the limit.
    auto refused = store->capture(std::string(LayoutStore::sizeLimit, 'n'));
    ASSERT_FALSE(refused.ok());
    // The message is matched with a typographic apostrophe (U+2019).
    EXPECT_NE(refused.error().message.find("wasn\u2019t saved"), std::string::npos) << refused.error().message;
    // The refused layout is not kept in memory either, so the next capture saves only the layouts
    // that were accepted.
    ASSERT_EQ(store->layouts.size(), 1u);
    ASSERT_TRUE(store->capture("Next").ok());
    auto reread = makeStore();
    // The reread file holds both accepted layouts, newest first.
    ASSERT_EQ(reread->layouts.size(), 2u);
    EXPECT_EQ(reread->layouts[0].name, "Next");
    EXPECT_EQ(reread->layouts[1].name, "Kept");
}

}  // namespace
}  // namespace tallowmere
