/*
 * Tests the main window's workspace card, which saves the current windows as a named layout and
 * then restores or deletes it. The fixture puts three windows of two simulated applications on the
 * desk. Saves go through the status menu, so each test queues the save dialog's answer before
 * choosing the item. Results are read from the card's pop-up titles, its controls and status line,
 * and from the layout store reached through the delegate. A last test writes broken list files
 * before the window opens and checks that the status line names the copies kept aside.
 */
#include <gtest/gtest.h>

#include "mainwindow/program_main_window_fixture.h"
#include "platform/base/format.h"
#include "platform/base/iso8601.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "shell/app_error.h"
#include "support/scoped_time_zone.h"
#include "windows/layout_store.h"

namespace tallowmere::testing {
namespace {

using platform::Alert;
namespace ModalResponses = platform::ModalResponses;

// Three windows of two applications on the desk; the person saves the
// workspace from the status menu and uses the card to restore or delete it.
class WindowMemoryCardTest : public ProgramMainWindowTest {
protected:
    // The three frames differ, so a restore can be seen to move each window back, and every saved
    // layout counts these 3 windows.
    WindowMemoryCardTest() {
        notes = editor->addWindow({.title = "notes", .frame = {100, 100, 800, 600}});
        draft = editor->addWindow({.title = "Draft", .frame = {300, 200, 700, 500}});
        shell = terminal->addWindow({.title = "zsh", .frame = {400, 300, 600, 400}});
    }

    // "保存工作区位置" from the status menu (its title notes a missing
    // trust), the dialog answered by `answer`.
    void saveFromStatusMenu(std::function<platform::ModalResponse(Alert&)> answer) {
        // The answer is queued before the menu opens, so the dialog that choosing the item raises
        // finds one waiting.
        alerts.answerWith(std::move(answer));
        menuBar.click(*delegate().statusItem());
        for (const auto& title : menus.itemTitles()) {
            // Matched by prefix because the title can carry more text after it, as the comment
            // above notes.
            if (title.starts_with(L("保存工作区位置"))) {
                EXPECT_TRUE(menus.choose(title));
                return;
            }
        }
        // Reached only when no item title has the prefix.
        ADD_FAILURE() << "no save item in the status menu";
    }
    void saveNamed(const std::string& name) {
        saveFromStatusMenu([name](Alert& dialog) {
            // The accessory view is treated as a text field, and the typed name replaces whatever
            // the dialog offered.
            std::static_pointer_cast<platform::TextField>(dialog.accessoryView)->setStringValue(name);
            return ModalResponses::alertFirstButton;
        });
    }
    LayoutStore& layouts() { return *delegate().layoutStore(); }
    bool controlsEnabled(MainWindowController& c) {
        // Folds every control into an all-on and an any-on flag. A mixed state fails the
        // expectation below, and the all-on value is returned.
        bool all = true, any = false;
        for (const auto& control : c.workspaceControls) {
            all = all && control->isEnabled();
            any = any || control->isEnabled();
        }
        EXPECT_EQ(all, any) << "the pop-up and both buttons go together";
        return all;
    }

    std::shared_ptr<platform::SimulatedApplication> editor =
        setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    std::shared_ptr<platform::SimulatedApplication> terminal =
        setup.addApplication({.bundleIdentifier = "com.example.terminal", .name = "Terminal"});
    std::shared_ptr<platform::SimulatedWindow> notes, draft, shell;
};

TEST_F(WindowMemoryCardTest, SavingNamesTheLayoutByTheStampOrTheNextNumber) {
    setup.grantAccessibility();
    ScopedTimeZone zone("Asia/Shanghai");
    // Shanghai is eight hours ahead of UTC, so the clock's 03:18 UTC reads 11:18 locally.
    clock().setNow(platform::Iso8601::parse("2026-12-11T03:18:40Z").value());
    auto& c = openMainWindow();
    // With nothing stored, the pop-up holds a single placeholder title and the card's controls are
    // off.
    EXPECT_EQ(c.layoutPopup->itemTitles(), (std::vector<std::string>{L("暂无已保存布局")}));
    EXPECT_FALSE(controlsEnabled(c));

    std::string offered;
    // This first save keeps the name the dialog offers, so the stamp becomes the layout's name.
    saveFromStatusMenu([&](Alert& dialog) {
        EXPECT_EQ(dialog.messageText, L("保存当前工作区"));
        EXPECT_EQ(dialog.accessoryView->frame().size, (platform::Size{300, 24}));
        // The text field's offered content is recorded before the first button accepts it.
        offered = std::static_pointer_cast<platform::TextField>(dialog.accessoryView)->stringValue();
        return ModalResponses::alertFirstButton;
    });
    // Year, month, day, hour and minute: hour 03 UTC plus eight gives 11, and the minute is 18.
    EXPECT_EQ(offered, "2612111118") << "local time, two digits each, no separators";
    // A name of only spaces is not kept. The layout is stored as 工作区 with the next number, 2,
    // because one layout already exists.
    saveNamed("   ");
    saveNamed("Desk");
    // Each title is the name and the window count, 3 here: Desk, then the numbered one, then the
    // stamp.
    EXPECT_EQ(c.layoutPopup->itemTitles(),
              (std::vector<std::string>{platform::formatTemplate(L("%@ · %d 个窗口"), "Desk", 3LL),
                                        platform::formatTemplate(L("%@ · %d 个窗口"), platform::formatTemplate(L("工作区 %d"), 2LL), 3LL),
                                        platform::formatTemplate(L("%@ · %d 个窗口"), "2612111118", 3LL)}))
        << "the newest first";
    EXPECT_TRUE(controlsEnabled(c));
    EXPECT_EQ(c.statusText(), L("已保存当前工作区。"));

    // Cancelling saves nothing and says nothing new.
    c.statusLabel->setStringValue("-");
    // The first button plus one is the second button, which stands for cancelling here.
    saveFromStatusMenu([](Alert&) { return ModalResponses::alertFirstButton + 1; });
    // The store still holds only the three earlier layouts.
    EXPECT_EQ(layouts().layouts.size(), 3u);
    EXPECT_EQ(c.statusText(), "-");
}

TEST_F(WindowMemoryCardTest, WithoutAccessibilitySavingAlertsAndStoresNothing) {
    auto& c = openMainWindow();
    // The status menu offers no save without trust; trust can go while the dialog is up.
    alerts.answer(ModalResponses::alertFirstButton);
    // Called on the controller directly, because the status menu offers no save without
    // accessibility. The queued answer dismisses the error alert.
    c.saveLayout();
    EXPECT_TRUE(layouts().layouts.empty());
    // The same error text goes to both the alert and the status line.
    EXPECT_EQ(alerts.last().messageText, errorDescription(AppError::accessibilityRequired));
    EXPECT_EQ(c.statusText(), errorDescription(AppError::accessibilityRequired));
    // Nothing was stored, so the card stays disabled.
    EXPECT_FALSE(controlsEnabled(c));
}

TEST_F(WindowMemoryCardTest, RestoreReportsTheWindowsPutBack) {
    setup.grantAccessibility();
    auto& c = openMainWindow();
    saveNamed("Desk");
    // Two windows are moved away from their saved frames, and draft is left where it was.
    notes->setFrame({10, 500, 300, 200});
    shell->setFrame({20, 30, 500, 400});
    // The button at index 1 of the card's controls restores the layout selected in the pop-up.
    std::static_pointer_cast<platform::Button>(c.workspaceControls.at(1))->performClick();
    // The restore runs after the click returns, so the status line first shows the in-progress
    // text.
    EXPECT_EQ(c.statusText(), L("正在恢复布局…"));
    // Five seconds of simulated time let the restore finish.
    advance(5);
    EXPECT_EQ(notes->frame(), platform::AXRect(100, 100, 800, 600));
    // All three windows count as put back, even though only two had moved.
    EXPECT_EQ(c.statusText(), platform::formatTemplate(L("已恢复 %d 个窗口。"), 3LL));
    // The same check, this time against the literal formatted text.
    EXPECT_EQ(c.statusText(), "已恢复 3 个窗口。");

    // A layout that is gone by the time it is restored is reported as such.
    const auto id = layouts().layouts.front().id;
    ASSERT_TRUE(layouts().deleteLayout(id).ok());
    std::static_pointer_cast<platform::Button>(c.workspaceControls.at(1))->performClick();
    advance(5);
    // The missing layout is reported by an alert and the status line, with the same text.
    EXPECT_EQ(alerts.last().messageText, errorDescription(AppError::layoutNotFound));
    EXPECT_EQ(c.statusText(), errorDescription(AppError::layoutNotFound));
}

TEST_F(WindowMemoryCardTest, DeletingTheLastLayoutDisablesTheCardWithoutAsking) {
    setup.grantAccessibility();
    auto& c = openMainWindow();
    saveNamed("One");
    saveNamed("Two");
    // Counted before deleting, to show that no confirmation alert is raised.
    const auto alertsBefore = alerts.count();
    // The last control is the delete button. The checked cast makes a wrong index fail here
    // instead of crashing.
    auto remove = std::dynamic_pointer_cast<platform::Button>(c.workspaceControls.back());
    ASSERT_TRUE(remove);
    // The selected entry, Two, is the newest and on top, so it is removed and One remains.
    remove->performClick();
    EXPECT_EQ(c.layoutPopup->itemTitles(), (std::vector<std::string>{platform::formatTemplate(L("%@ · %d 个窗口"), "One", 3LL)}));
    EXPECT_EQ(c.statusText(), L("已删除布局。"));
    // Deleting the only remaining layout brings back the placeholder and disables every control.
    remove->performClick();
    EXPECT_EQ(c.layoutPopup->itemTitles(), (std::vector<std::string>{L("暂无已保存布局")}));
    EXPECT_FALSE(controlsEnabled(c));
    EXPECT_EQ(alerts.count(), alertsBefore) << "no confirmation";
    EXPECT_TRUE(layouts().layouts.empty());
}

TEST_F(WindowMemoryCardTest, WithWindowMemoryOffTheCardStaysDisabled) {
    setup.grantAccessibility();
    auto& c = openMainWindow();
    saveNamed("Desk");
    // Turning the preference off deletes no stored layout, and refreshLayouts applies the change
    // to the card.
    defaults().set("workspaceMemoryEnabled", false);
    c.refreshLayouts();
    EXPECT_EQ(layouts().layouts.size(), 1u);
    EXPECT_FALSE(controlsEnabled(c));
    defaults().set("workspaceMemoryEnabled", true);
    // Turning it back on enables the card again with the same stored layout.
    c.refreshLayouts();
    EXPECT_TRUE(controlsEnabled(c));
}

// --- Lists that could not be read ---------------------------------------------------

using UnreadableListsTest = ProgramMainWindowTest;

TEST_F(UnreadableListsTest, TheStatusLineSaysWhichListsWereKeptAsideAndWhere) {
    // Both list files sit in the program's folder under the simulated home.
    const auto folder = home() / "Library/Application Support/Perrowgate";
    std::filesystem::create_directories(folder);
    // A cut-off JSON array that cannot be read as a layout list.
    ASSERT_TRUE(platform::Files::writeAtomically(folder / "layouts.json", std::string_view("[{\"id\":")));
    // A single byte that cannot be read as a list either.
    ASSERT_TRUE(platform::Files::writeAtomically(folder / "quick-launch.json", std::string_view("\xff")));
    // The lists are read while the main window opens, so the broken files must exist before this
    // call.
    auto& controller = openMainWindow();

    // Finds the renamed copy by the original name followed by .unreadable- and any suffix. When
    // nothing matches, it returns a marker, so a failed comparison shows that.
    const auto keptName = [&](const std::string& name) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto kept = entry.path().filename().string();
            if (kept.starts_with(name + ".unreadable-")) return kept;
        }
        return std::string("(nothing kept)");
    };
    // Both notices share one status line, layouts first, and each names the file kept aside.
    EXPECT_EQ(controller.statusText(), "保存的布局无法读取，已另存为 " + keptName("layouts.json") + "。" +
                                           " 快捷启动列表无法读取，已另存为 " + keptName("quick-launch.json") + "。");
}

}  // namespace
}  // namespace tallowmere::testing
