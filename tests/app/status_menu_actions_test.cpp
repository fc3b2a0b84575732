/*
 * Drives the status menu's actions through the simulated desktop and checks what they leave
 * behind: pasteboard contents, alerts, opened URLs, created files and menu titles. The fixture
 * launches in Finder-action mode. It can add a simulated Finder that answers a copy chord by
 * putting its selection on the pasteboard, and every chord it receives is counted in
 * chordsReceived. Alerts are answered by scripted handlers that fill a text-field accessory. The
 * virtual clock is advanced past the delays the actions wait before showing a result.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "shell/status_menu_links.h"
#include "windows/window_pin_controller.h"

namespace tallowmere::testing {
namespace {

using platform::Event;
using platform::EventType;

// The settings address the program is expected to open when Accessibility trust is missing.
constexpr const char* privacyPane = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

class StatusMenuActionsTest : public AppDelegateTest {
protected:
    void start() {
        launch({"--finder-action"});
        // runUntilIdle drains the launch's queued work so each test starts from a settled menu
        // bar.
        runUntilIdle();
    }
    // Finder, which copies the path of its selection on Command-Option-C.
    std::shared_ptr<platform::SimulatedApplication> addFinder(std::string selection, bool refusesActivation = false) {
        auto finder = setup.addApplication({.bundleIdentifier = "com.apple.finder",
                                            .name = "Finder",
                                            .refusesActivation = refusesActivation});
        // A failed add is recorded without stopping the test, and callers must check for null.
        if (!finder) {
            ADD_FAILURE() << "Finder could not be added";
            return nullptr;
        }
        finder->onKeyEvent = [this, selection](platform::SimulatedApplication&, const Event& event) {
            // Only a key-down with key code 8 and both command and option held counts as the
            // chord; any other key is left unhandled by returning false.
            const bool chord = event.type == EventType::keyDown && event.keyCode == 8 &&
                               event.modifierFlags.contains(platform::ModifierFlags::command |
                                                            platform::ModifierFlags::option);
            if (!chord) return false;
            // Every chord is counted, even with an empty selection, so a test can tell a chord
            // that copied nothing from no chord at all.
            ++chordsReceived;
            // An empty selection leaves the pasteboard untouched, so whatever string was there
            // before stays there.
            if (!selection.empty()) {
                desktop.pasteboard().clearContents();
                desktop.pasteboard().setString(selection);
            }
            return true;
        };
        return finder;
    }
    void copyPath() {
        menuBar.click(*delegate().statusItem());
        // The item's title differs with the trust state, so the title chosen must follow
        // isProcessTrusted or the choice fails.
        ASSERT_TRUE(menus.choose(desktop.accessibility().isProcessTrusted() ? "复制地址" : "复制地址（需授权）"));
    }
    int chordsReceived = 0;
};

TEST_F(StatusMenuActionsTest, CopyPathHasFinderCopyItsSelection) {
    desktop.accessibility().setTrusted(true);
    auto finder = addFinder("/Users/me/Desktop/报告.txt");
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(editor && finder);
    desktop.activate(*finder);
    desktop.activate(*editor);
    start();
    // Finder was in front last before the editor: it comes first.
    desktop.activate(*finder);
    // Activating Finder and then the editor makes Finder the most recent application behind the
    // front one, which is the order the copy action looks at.
    desktop.activate(*editor);

    copyPath();
    EXPECT_EQ(chordsReceived, 0) << "Finder is given a moment to come forward";
    // No chord arrives at once; 0.22 s is enough for Finder to come forward and receive it.
    advance(0.22);
    EXPECT_EQ(chordsReceived, 1);
    // The test then waits 1.5 s more for the pasteboard to be read, after which no alert may be
    // shown.
    advance(1.5);
    EXPECT_EQ(desktop.pasteboard().string(), "/Users/me/Desktop/报告.txt");
    EXPECT_EQ(alerts.count(), 0u);
}

TEST_F(StatusMenuActionsTest, CopyPathSaysSoWhenNothingArrives) {
    struct Case {
        const char* name;
        bool finderRuns;
        bool finderRefusesActivation;
        std::string selection;
        int chords;
        std::string informativeText;
        double shownAfter;
    } cases[] = {
        {"nothing selected", true, false, "", 1,
         "请先在桌面或 Finder 中选中文件或文件夹，再点击复制文件或文件夹路径。", 1.22},
        {"Finder stays behind another application", true, true, "/tmp/a", 0,
         "请先在桌面或 Finder 中选中文件、文件夹，或打开一个文件夹窗口。", 0.22},
        {"Finder is not running", false, false, "", 0,
         "请先在桌面或 Finder 中选中文件、文件夹，或打开一个文件夹窗口。", 0},
    };
    // The cases run one after another on the same program and the same Finder, so each one first
    // brings Finder to the running state it needs.
    desktop.accessibility().setTrusted(true);
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(editor);
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto finder = desktop.application("com.apple.finder");
        // A Finder already added is reused, so addFinder runs only when no Finder exists yet.
        if (c.finderRuns && !finder) finder = addFinder(c.selection);
        if (c.finderRuns && !finder->isRunning()) {
            finder->launch();
            // One second lets the relaunched Finder finish starting before the copy is tried.
            advance(1);
        }
        if (!c.finderRuns && finder && finder->isRunning()) {
            finder->terminate();
            // runUntilIdle lets the termination be processed, so the next try sees no running
            // Finder.
            runUntilIdle();
        }
        if (finder) finder->setRefusesActivation(c.finderRefusesActivation);
        // A stale string on the pasteboard does not count as copied.
        desktop.pasteboard().clearContents();
        // The pasteboard is seeded with a non-empty string, so leaving it unchanged cannot pass as
        // a successful copy.
        desktop.pasteboard().setString("stale");
        desktop.activate(*editor);
        chordsReceived = 0;
        const std::size_t before = alerts.count();
        int editorKeys = 0;
        // The handler captures the local editorKeys by reference and is cleared at the end of each
        // pass, before the counter goes out of scope.
        editor->onKeyEvent = [&editorKeys](platform::SimulatedApplication&, const Event&) {
            ++editorKeys;
            return true;
        };

        copyPath();
        // A shownAfter of 0 skips both waits, so the alert must already be up when copyPath
        // returns.
        if (c.shownAfter > 0) {
            // Checking 0.03 s before shownAfter and again 0.02 s after it pins when the alert
            // appears. For "nothing selected" that means no alert at 1.19 s and one alert by 1.24
            // s.
            advance(c.shownAfter - 0.03);
            EXPECT_EQ(alerts.count(), before) << "too early";
            advance(0.05);
        }
        EXPECT_EQ(chordsReceived, c.chords);
        EXPECT_EQ(editorKeys, 0) << "the chord never lands in another application";
        ASSERT_EQ(alerts.count(), before + 1);
        EXPECT_EQ(alerts.last().messageText, "未找到当前文件或文件夹");
        EXPECT_EQ(alerts.last().informativeText, c.informativeText);
        // Two more seconds must bring no second alert, so a failed try reports once.
        advance(2);
        EXPECT_EQ(alerts.count(), before + 1) << "one alert per try";
        editor->onKeyEvent = nullptr;
    }
}

TEST_F(StatusMenuActionsTest, CopyPathWithoutAccessibilityOnlyOpensThePrivacySettings) {
    addFinder("/tmp/a");
    start();
    copyPath();
    advance(2);
    // Without trust, no chord is sent and no alert is shown; opening the privacy settings address
    // is the only effect.
    EXPECT_EQ(chordsReceived, 0);
    EXPECT_EQ(alerts.count(), 0u);
    const auto& opened = desktop.workspace().openedURLs();
    EXPECT_NE(std::find(opened.begin(), opened.end(), privacyPane), opened.end());
}

TEST_F(StatusMenuActionsTest, AINavigationOpensOneSiteOrAllInTableOrder) {
    start();
    auto item = platform::MenuItem::make("");
    // Tag 2 picks an entry from the table, while 6 and -1 fall outside it and must open nothing,
    // so exactly one address is recorded.
    for (int tag : {2, 6, -1}) {
        item->setTag(tag);
        delegate().openAINavigationFromMenu(*item);
    }
    const std::vector<std::string> one{std::string(aiNavigationServices[2].address)};
    EXPECT_EQ(desktop.workspace().openedURLs(), one) << "tags outside the table open nothing";

    delegate().openAllAINavigationFromMenu();
    std::vector<std::string> all = one;
    // Open-all appends every table entry in table order after the single address opened earlier.
    for (const auto& service : aiNavigationServices) all.emplace_back(service.address);
    EXPECT_EQ(desktop.workspace().openedURLs(), all);
}

TEST_F(StatusMenuActionsTest, WorkScenesOpenTheirPlaylists) {
    start();
    menuBar.click(*delegate().statusItem());
    ASSERT_TRUE(menus.choose("被裁员了"));
    ASSERT_EQ(desktop.workspace().openedURLs().size(), 1u);
    const std::string opened = desktop.workspace().openedURLs()[0];
    EXPECT_EQ(opened, workScenePlaylistAddresses[2]);
    // rfind with a start position of 0 can only match at the beginning, so comparing its result to
    // 0 tests for a prefix.
    EXPECT_EQ(opened.rfind("https://music.163.com/playlist?id=", 0), 0u);
}

TEST_F(StatusMenuActionsTest, NewFileGoesIntoTheChosenFolderAndIsShown) {
    // Two file types are configured, and each must appear as its own menu item.
    defaults().set("newFileTypes", platform::PropertyValue(platform::PropertyValue::Array{
                                       platform::PropertyValue("md"), platform::PropertyValue("txt")}));
    const auto folder = home() / "Projects";
    std::filesystem::create_directories(folder);
    start();
    menuBar.click(*delegate().statusItem());
    ASSERT_TRUE(menus.find(".txt") && menus.find(".md"));
    // The folder answer is queued before the choice, so the panel that opens when Finder offers no
    // folder receives it.
    panels.choose({folder});
    ASSERT_TRUE(menus.choose(".md"));
    runUntilIdle();  // Finder is asked first; without its folder the panel comes up

    EXPECT_TRUE(std::filesystem::exists(folder / "new.md"));
    ASSERT_EQ(desktop.workspace().fileViewerSelections().size(), 1u);
    // The created file is revealed once, with a selection that holds exactly its path.
    EXPECT_EQ(desktop.workspace().fileViewerSelections()[0], (std::vector<std::string>{(folder / "new.md").string()}));

    // Cancelling the folder choice makes nothing (Finder, which now shows
    // the folder, may not be asked this time).
    desktop.finder().setAutomationAllowed(false);
    menuBar.click(*delegate().statusItem());
    panels.cancelNextOpen();
    ASSERT_TRUE(menus.choose(".txt"));
    runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(folder / "new.txt"));
    EXPECT_EQ(alerts.count(), 0u);
}

TEST_F(StatusMenuActionsTest, PomodoroCountsDownInItsItemAndTheSameItemStopsIt) {
    start();
    auto title = [&] {
        menuBar.click(*delegate().statusItem());
        // Item 3 of the status menu is the pomodoro item, whose title carries the remaining time
        // while a pomodoro runs.
        std::string shown = menus.openMenu()->item(3)->displayedTitle();
        menus.dismiss();
        return shown;
    };
    EXPECT_EQ(title(), "开启一个番茄闹钟");
    menuBar.click(*delegate().statusItem());
    ASSERT_TRUE(menus.choose("开启一个番茄闹钟"));
    EXPECT_EQ(title(), "关闭这个番茄闹钟 · 00:25:00");
    // The default 25 min is 1500 s; advancing 1441 s leaves 59 s, shown as 00:00:59.
    advance(24 * 60 + 1);
    EXPECT_EQ(title(), "关闭这个番茄闹钟 · 00:00:59");
    menuBar.click(*delegate().statusItem());
    ASSERT_TRUE(menus.choose("关闭这个番茄闹钟 · 00:00:59"));
    EXPECT_EQ(title(), "开启一个番茄闹钟");
    advance(120);
    // Two more minutes must not restart or change it, so a stopped pomodoro schedules nothing
    // further.
    EXPECT_EQ(title(), "开启一个番茄闹钟") << "a stopped pomodoro stays stopped";
}

TEST_F(StatusMenuActionsTest, CustomPomodoroReadsItsMinutesForgivingly) {
    struct Case {
        std::string typed;
        std::string shown;
    } cases[] = {
        {"abc", "00:25:00"}, {"", "00:25:00"}, {"   ", "00:25:00"}, {"0", "00:01:00"},
        {"-7", "00:01:00"},  {"5000", "24:00:00"}, {" 45 ", "00:45:00"}, {"+90", "01:30:00"},
        {"99999999999999", "00:25:00"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        // The handler types the case's text into the alert's text field and confirms with the
        // first button.
        alerts.answerWith([&](platform::Alert& alert) {
            auto field = std::dynamic_pointer_cast<platform::TextField>(alert.accessoryView);
            EXPECT_TRUE(field);
            if (field) field->setStringValue(c.typed);
            return platform::ModalResponses::alertFirstButton;
        });
        delegate().startCustomPomodoro();
        menuBar.click(*delegate().statusItem());
        EXPECT_EQ(menus.openMenu()->item(3)->displayedTitle(), "关闭这个番茄闹钟 · " + c.shown);
        menus.dismiss();
    }
    // Cancel starts nothing new.
    const std::size_t before = alerts.count();
    // The second button cancels. After the running pomodoro is stopped, the custom prompt appears
    // once and nothing starts.
    alerts.answer(platform::ModalResponses::alertSecondButton);
    delegate().startDefaultPomodoro();  // stops the running one
    delegate().startCustomPomodoro();
    EXPECT_EQ(alerts.count(), before + 1);
    EXPECT_EQ(alerts.last().messageText, "自定义番茄时间…");
    menuBar.click(*delegate().statusItem());
    EXPECT_EQ(menus.openMenu()->item(3)->displayedTitle(), "开启一个番茄闹钟");
}

TEST_F(StatusMenuActionsTest, SaveWorkspaceAsksForANameAndListsTheLayoutAtTheNextOpening) {
    desktop.accessibility().setTrusted(true);
    ASSERT_TRUE(setup.addApplication({.bundleIdentifier = "com.example.editor",
                                      .name = "Editor",
                                      .launchWindows = {{.title = "Notes", .frame = {100, 100, 800, 600}}}}));
    // This launch omits the Finder-action flag, so the main window controller exists to show the
    // status text.
    launch();
    runUntilIdle();
    ASSERT_TRUE(delegate().mainWindowController());
    std::string offered;
    alerts.answerWith([&](platform::Alert& alert) {
        auto field = std::dynamic_pointer_cast<platform::TextField>(alert.accessoryView);
        EXPECT_TRUE(field);
        if (!field) return platform::ModalResponses::alertSecondButton;
        // The name offered by default is captured before being replaced; it should be ten
        // characters of date and time.
        offered = field->stringValue();
        field->setStringValue("晨会");
        return platform::ModalResponses::alertFirstButton;
    });
    menuBar.click(*delegate().statusItem());
    ASSERT_TRUE(menus.choose("保存工作区位置"));
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "保存当前工作区");
    EXPECT_EQ(offered.size(), 10u) << "the date and time as yyMMddHHmm: " << offered;
    EXPECT_EQ(delegate().mainWindowController()->statusText(), "已保存当前工作区。");

    menuBar.click(*delegate().statusItem());
    // Item 7 holds the restore submenu, which now lists only the workspace just saved, under the
    // name typed.
    auto restore = menus.openMenu()->item(7)->submenu();
    ASSERT_TRUE(restore);
    ASSERT_EQ(restore->numberOfItems(), 1u);
    EXPECT_EQ(restore->item(0)->displayedTitle(), "晨会");
    EXPECT_TRUE(restore->item(0)->canBeChosen());
}

TEST_F(StatusMenuActionsTest, PinFailuresAreExplainedAndOnlyTheMissingTrustPrompts) {
    struct Case {
        const char* name;
        bool trusted;
        bool captureAllowed;
        int prompts;
        std::string message;
    } cases[] = {
        {"no Accessibility", false, true, 1, "请先允许辅助功能权限，再重新钉住窗口。"},
        {"no screen recording", true, false, 0, "请在系统设置中允许屏幕与系统音频录制，然后重新钉住窗口。"},
        {"no window in front", true, true, 0, "没有找到刚才使用的窗口。请先点击目标窗口，再打开菜单。"},
    };
    // Each case sets its own trust and capture permission on the same running program before
    // choosing the pin item.
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.accessibility().setTrusted(c.trusted);
        desktop.windowServer().setScreenCaptureAllowed(c.captureAllowed);
        const int promptsBefore = desktop.accessibility().promptCount();
        const std::size_t before = alerts.count();
        menuBar.click(*delegate().statusItem());
        ASSERT_TRUE(menus.choose("钉住当前窗口（只读镜像）"));
        // Only the missing-trust case triggers an Accessibility prompt; the other failures explain
        // themselves in the alert alone.
        EXPECT_EQ(desktop.accessibility().promptCount() - promptsBefore, c.prompts);
        ASSERT_EQ(alerts.count(), before + 1);
        EXPECT_EQ(alerts.last().messageText, "无法钉住窗口");
        EXPECT_EQ(alerts.last().informativeText, c.message);
        // Every failure leaves no window pinned.
        EXPECT_FALSE(delegate().windowPinController()->pinnedWindow);
    }
}

}  // namespace
}  // namespace tallowmere::testing
