/*
 * Tests of the hosts editor window and its quick selection menu, driven the way a person uses them
 * through HostsEditorDriver. Each click or keystroke is followed by runUntilIdle. Alert answers
 * are queued with alerts.answer before the action that raises them and are used in the order the
 * alerts appear; a save-and-apply dialog is often followed by a password prompt that needs an
 * answer of its own. The checks cover sidebar rows, the status text and colour, the save and apply
 * buttons, and what reaches the library file, the system hosts file and the backups. Quick menus
 * are turned into QuickItem trees and compared whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "hosts_editor_driver.h"
#include "hosts_fixture.h"
#include "platform/desktop/event.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
#include "support/file_mode.h"
#include "support/inked_lines.h"

namespace tallowmere::testing {
namespace {

using platform::SystemColor;

// The editor window driven by the person at the desktop: rows clicked and
// double-clicked, text typed, buttons pressed.
class HostsEditorWindowTest : public HostsTest {
protected:
    platform::Window& window() { return editor.window(); }
    platform::OutlineView& outline() { return editor.outline(); }

    // Lays out after show so that row and button rectangles are valid before the first click.
    void open() {
        controller().show();
        window().contentView()->layoutSubtreeIfNeeded();
    }

    std::vector<std::string> rowTitles() { return editor.rowTitles(); }
    std::string selectedTitle() { return editor.selectedTitle(); }
    platform::ScreenPoint rowPoint(const std::string& title) { return editor.rowPoint(title); }
    void clickRow(const std::string& title) { editor.clickRow(title); }
    void doubleClickRow(const std::string& title) { editor.doubleClickRow(title); }
    void press(const std::string& title) { editor.press(title); }
    void typeInEditor(const std::string& text) { editor.typeInEditor(text); }
    void typeName(const std::string& text) { editor.typeName(text); }
    // at() throws when the category is missing, so a test reading the wrong index fails there
    // instead of reading past the end.
    const HostsCategory& category(std::size_t index) { return controller().library.categories.at(index); }

    // The settle callback runs the main queue, so each action's queued work is done before the
    // next check.
    HostsEditorDriver editor{mouse, keyboard, [this] { runUntilIdle(); }};
};

// On the first show the system row is selected, the content area is 1040 by 700 with an 820 by 540
// minimum, nothing is yet unsaved, and the apply button is hidden.
TEST_F(HostsEditorWindowTest, FirstShowOnACleanAccountSelectsTheSystemFile) {
    setSystemHosts("127.0.0.1 localhost\n");
    open();
    EXPECT_EQ(window().title(), "Hosts 编辑");
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().contentRectForFrameRect(window().frame()).size, (platform::Size{1040, 700}));
    EXPECT_EQ(window().minSize(), (platform::Size{820, 540}));
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"当前系统 Hosts", "我的 Hosts"}));
    EXPECT_EQ(selectedTitle(), "当前系统 Hosts");
    EXPECT_EQ(controller().titleLabel->stringValue(), "当前系统 Hosts");
    EXPECT_EQ(controller().subtitleLabel->stringValue(), "/private/etc/hosts");
    EXPECT_EQ(controller().textView->string(), "127.0.0.1 localhost\n");
    EXPECT_TRUE(controller().textView->isEditable());
    EXPECT_EQ(status(), "已载入当前系统配置");
    EXPECT_EQ(controller().saveButton->title(), "保存并应用");
    EXPECT_FALSE(controller().saveButton->isEnabled());
    EXPECT_TRUE(controller().applyButton->isHidden());

    // Closing hides the one window; the next show brings it back with the same row.
    clickRow("我的 Hosts");
    // Closing only hides the window; show brings the same window back with the last selected row,
    // here a category, whose text cannot be edited.
    window().performClose();
    controller().show();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(selectedTitle(), "我的 Hosts");
    EXPECT_EQ(controller().subtitleLabel->stringValue(), "0 个 Hosts 方案");
    EXPECT_FALSE(controller().textView->isEditable());
}

// Each row's label is found by the row's key ("system", "category-" or "profile-" plus a UUID).
// The icon tint is the accent colour for the system row, green for the active profile, and the
// secondary label colour otherwise. The active profile's name is semibold, other profiles are
// regular, and the category heading is 12 pt instead of 12.5.
TEST_F(HostsEditorWindowTest, RowsShowTheirKindActiveProfileAndKey) {
    const auto ids = loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    controller().library.activeProfileID = ids[1];
    open();
    using platform::FontWeight;
    struct Case {
        const char* title;
        std::string key;
        SystemColor tint;
        double size;
        FontWeight weight;
    } cases[] = {
        {"当前系统 Hosts", "system", SystemColor::controlAccent, 12.5, FontWeight::semibold},
        {"我的 Hosts", "category-" + category(0).id.uuidString(), SystemColor::secondaryLabel, 12, FontWeight::semibold},
        {"Dev", "profile-" + ids[0].uuidString(), SystemColor::secondaryLabel, 12.5, FontWeight::regular},
        {"Test", "profile-" + ids[1].uuidString(), SystemColor::green, 12.5, FontWeight::semibold},
    };
    ASSERT_EQ(outline().rowCount(), std::size(cases));
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.title);
        auto cell = outline().viewAt(0, row);
        ASSERT_TRUE(cell);
        auto label = std::dynamic_pointer_cast<platform::Label>(cell->findView(c.key));
        ASSERT_TRUE(label) << "the label carries the row's key";
        EXPECT_EQ(label->stringValue(), c.title);
        EXPECT_EQ(label->font().pointSize(), c.size);
        EXPECT_EQ(label->font().weight(), c.weight);
        std::shared_ptr<platform::ImageView> image;
        // The icon is the last ImageView among the cell's direct subviews.
        for (const auto& view : cell->subviews()) {
            if (auto found = std::dynamic_pointer_cast<platform::ImageView>(view)) image = found;
        }
        ASSERT_TRUE(image && image->image());
        EXPECT_EQ(image->contentTintColor()->systemColor(), c.tint);
        EXPECT_EQ(image->frame().size, (platform::Size{15, 15}));
    }
}

// A stored library may hold no category: the first profile added makes one.
TEST_F(HostsEditorWindowTest, AProfileAddedToALibraryWithoutCategoriesGetsOne) {
    // The library file is written by hand with an empty category list, because loadProfiles would
    // create a category.
    std::filesystem::create_directories(libraryFile().parent_path());
    ASSERT_TRUE(platform::Files::writeAtomically(libraryFile(), R"({"categories": []})").ok());
    open();
    EXPECT_EQ(rowTitles(), std::vector<std::string>{"当前系统 Hosts"});
    // With no category to hold it, adding a profile first creates the default category, and both
    // are written to the file at once.
    press("+ Hosts");
    ASSERT_EQ(controller().library.categories.size(), 1u);
    EXPECT_EQ(category(0).name, "我的 Hosts");
    ASSERT_EQ(category(0).profiles.size(), 1u);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"当前系统 Hosts", "我的 Hosts", "新 Hosts"}));
    EXPECT_NE(read(libraryFile()).find("我的 Hosts"), std::string::npos) << "stored at once";
}

// A new profile added while the system row is selected goes into the first category. Its name
// field is opened and takes the typed name, and the profile's text is kept.
TEST_F(HostsEditorWindowTest, AddingAProfileWithTheSystemRowSelectedThenTypingItsName) {
    open();
    press("+ Hosts");
    ASSERT_EQ(category(0).profiles.size(), 1u);
    const auto& added = category(0).profiles[0];
    EXPECT_EQ(added.name, "新 Hosts");
    EXPECT_EQ(added.content, "# 新 Hosts\n127.0.0.1 localhost\n::1 localhost\n");
    EXPECT_EQ(selectedTitle(), "新 Hosts");
    EXPECT_EQ(controller().saveButton->title(), "保存方案");
    EXPECT_FALSE(controller().applyButton->isHidden());
    EXPECT_NE(read(libraryFile()).find("新 Hosts"), std::string::npos) << "stored at once";

    typeName("Office");
    EXPECT_EQ(category(0).profiles[0].name, "Office");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"当前系统 Hosts", "我的 Hosts", "Office"}));
    EXPECT_EQ(selectedTitle(), "Office");
    EXPECT_EQ(category(0).profiles[0].content, "# 新 Hosts\n127.0.0.1 localhost\n::1 localhost\n")
        << "renaming keeps the content";
    EXPECT_NE(read(libraryFile()).find("Office"), std::string::npos);

    // A second one goes to the selected profile's category with the next free name.
    press("+ Hosts");
    runUntilIdle();
    keyboard.press(platform::KeyCode::returnKey);
    runUntilIdle();
    EXPECT_EQ(category(0).profiles.at(1).name, "新 Hosts");
    press("+ 分类");
    typeName("Lab");
    EXPECT_EQ(category(1).name, "Lab");
    press("+ Hosts");
    // Names are made unique within one category only, so the new category's first profile gets the
    // plain name again.
    EXPECT_EQ(category(1).profiles.at(0).name, "新 Hosts") << "names of other categories do not count";
}

TEST_F(HostsEditorWindowTest, EditingSavingAndLeavingAProfile) {
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    open();
    clickRow("Dev");
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n");
    EXPECT_EQ(status(), "本地方案，尚未应用到系统");

    // Typing one character makes the profile unsaved; deleting it brings back the saved text,
    // which turns off the save button, but the orange status stays until something else replaces
    // it.
    typeInEditor("x");
    EXPECT_EQ(status(), "有未保存的更改");
    EXPECT_EQ(statusColor(), SystemColor::orange);
    EXPECT_TRUE(controller().saveButton->isEnabled());
    keyboard.press(platform::KeyCode::deleteKey);
    runUntilIdle();
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n");
    EXPECT_FALSE(controller().saveButton->isEnabled());
    EXPECT_EQ(status(), "有未保存的更改") << "the orange text stays";

    typeInEditor("10.0.0.9 api\n");
    press("保存方案");
    EXPECT_EQ(status(), "方案已保存");
    EXPECT_EQ(statusColor(), SystemColor::green);
    EXPECT_FALSE(controller().saveButton->isEnabled());
    EXPECT_NE(read(libraryFile()).find("10.0.0.9 api"), std::string::npos);
    EXPECT_EQ(systemHosts(), "127.0.0.1 localhost\n") << "saving a profile leaves the system file alone";

    // Leaving an edited profile stores it, unvalidated and without a prompt.
    typeInEditor("not a hosts line");
    clickRow("Test");
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n10.0.0.9 api\nnot a hosts line");
    EXPECT_EQ(alerts.count(), 0u);
    EXPECT_EQ(controller().textView->string(), "10.0.0.2 test\n");
}

// The system file's edits exist nowhere else: another row clicked keeps the
// person on the system row and asks. Cancel stays, with the keys in the
// text; an apply refused before its script starts stays too; "保存并应用"
// applies as the save button does and goes on once the file is written;
// "不保存" drops the edits and goes on.
TEST_F(HostsEditorWindowTest, LeavingTheSystemFilesUnsavedEditsAsksFirst) {
    using platform::ModalResponses::alertFirstButton;
    using platform::ModalResponses::alertSecondButton;
    using platform::ModalResponses::alertThirdButton;
    // The system row is selected on open, so every click on "Dev" below leaves the system file's
    // unsaved edits and raises the leave prompt.
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    typeInEditor("10.0.0.8 intranet");
    // Checks that the click left the person on the system row, with its text and the save button
    // kept and the file itself unchanged.
    const auto stayed = [&](const std::string& text) {
        EXPECT_EQ(selectedTitle(), "当前系统 Hosts");
        EXPECT_EQ(controller().titleLabel->stringValue(), "当前系统 Hosts");
        EXPECT_EQ(controller().textView->string(), text);
        EXPECT_TRUE(controller().saveButton->isEnabled());
        EXPECT_EQ(systemHosts(), "127.0.0.1 localhost\n");
    };

    // The second button cancels the leave prompt.
    alerts.answer(alertSecondButton);
    clickRow("Dev");
    ASSERT_EQ(editorAlerts().size(), 1u);
    EXPECT_EQ(editorAlerts()[0].messageText, "当前系统 Hosts 有未保存的更改");
    EXPECT_EQ(editorAlerts()[0].informativeText, "切换前要保存并应用到系统吗？不保存，这些更改将会丢失。");
    EXPECT_EQ(editorAlerts()[0].buttons, (std::vector<std::string>{"保存并应用", "取消", "不保存"}));
    stayed("127.0.0.1 localhost\n10.0.0.8 intranet");
    EXPECT_EQ(status(), "有未保存的更改");
    keyboard.type(" x");  // where the keys were: the end of the text
    runUntilIdle();
    stayed("127.0.0.1 localhost\n10.0.0.8 intranet x");
    // No answer is queued for this prompt, and the row still does not change.
    clickRow("Dev");
    EXPECT_EQ(editorAlerts().size(), 2u) << "unanswered, it is asked again";
    stayed("127.0.0.1 localhost\n10.0.0.8 intranet x");

    typeInEditor("\n10.0.0.9");
    alerts.answer(alertFirstButton);
    clickRow("Dev");
    // Alerts so far: 1 cancelled, 2 unanswered, 3 answered with save and apply, and 4 the format
    // error that stopped the apply before any password prompt.
    ASSERT_EQ(editorAlerts().size(), 4u);
    EXPECT_EQ(editorAlerts()[3].messageText, "Hosts 格式有误");
    EXPECT_EQ(passwordPrompts(), 0u);
    stayed("127.0.0.1 localhost\n10.0.0.8 intranet x\n10.0.0.9");
    alerts.answer(alertSecondButton);
    clickRow("Dev");
    EXPECT_EQ(editorAlerts().size(), 5u) << "the refused apply left the row blocked";

    // " api" completes the line, so the apply can go ahead; the two answers go to the leave prompt
    // and then to the password prompt.
    typeInEditor(" api");
    alerts.answer(alertFirstButton);
    alerts.answer(alertFirstButton);  // the password prompt
    clickRow("Dev");
    EXPECT_EQ(passwordPrompts(), 1u);
    // The written file gets a line feed after the last typed line, which had none.
    EXPECT_EQ(systemHosts(), "127.0.0.1 localhost\n10.0.0.8 intranet x\n10.0.0.9 api\n");
    EXPECT_EQ(selectedTitle(), "Dev");
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n");

    clickRow("当前系统 Hosts");
    typeInEditor("1.2.3.4 gone\n");
    // The third button drops the edits: the row changes and the system row later shows the file as
    // it is, with no new password prompt.
    alerts.answer(alertThirdButton);
    clickRow("Dev");
    EXPECT_EQ(selectedTitle(), "Dev");
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n");
    clickRow("当前系统 Hosts");
    EXPECT_EQ(controller().textView->string(), systemHosts()) << "the dropped edits came back";
    EXPECT_EQ(passwordPrompts(), 1u);
}

// The program's end with nobody to ask keeps the system file's unsaved text
// beside the library, readable by the person alone; the next open offers it
// back in the system row, still unsaved, until it is reloaded, dropped or
// applied. A draft of the file's own text is not offered.
TEST_F(HostsEditorWindowTest, TheSystemFilesTextKeptAtTheEndComesBackUnsavedUntilSettled) {
    using platform::ModalResponses::alertFirstButton;
    using platform::ModalResponses::alertThirdButton;
    const std::string original = "127.0.0.1 localhost\n";
    const std::string typed = original + "10.0.0.8 intranet";
    // The draft sits in the support folder and must be readable by the owner alone, mode 0600.
    const auto draft = supportFolder() / "system-hosts-draft.txt";
    setSystemHosts(original);
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    typeInEditor("10.0.0.8 intranet");
    // Called with the text unsaved; it writes the draft and leaves the system file as it was.
    controller().keepUnsavedEditsAtQuit();
    EXPECT_EQ(read(draft), typed);
    EXPECT_EQ(modeOf(draft), 0600u);
    EXPECT_EQ(systemHosts(), original);

    // The next run: a new controller reading what this one left.
    const auto nextRun = [&] {
        window().performClose();
        context().setShared(std::make_shared<HostsEditorController>());
        open();
    };
    struct Case {
        const char* name;
        std::function<void()> settle;
        std::string systemAfter;
    } cases[] = {
        {"reloaded", [&] { press("重新载入"); }, original},
        {"dropped for another row",
         [&] {
             alerts.answer(alertThirdButton);
             clickRow("Dev");
         },
         original},
        {"applied",
         [&] {
             alerts.answer(alertFirstButton);  // the password prompt
             press("保存并应用");
         },
         typed + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from a draft, because every way of settling it removes the file.
        write(draft, typed);
        nextRun();
        EXPECT_EQ(controller().textView->string(), typed);
        EXPECT_EQ(status(), "有未保存的更改");
        EXPECT_TRUE(controller().saveButton->isEnabled());
        c.settle();
        EXPECT_FALSE(std::filesystem::exists(draft));
        EXPECT_EQ(systemHosts(), c.systemAfter);
        nextRun();
        EXPECT_EQ(controller().textView->string(), c.systemAfter);
        EXPECT_FALSE(controller().saveButton->isEnabled());
    }

    // After the "applied" case the system file is exactly typed + "\n", so this draft matches the
    // file; it is removed and not offered as an edit.
    write(draft, typed + "\n");
    nextRun();
    EXPECT_EQ(status(), "已载入当前系统配置") << "the file's own text offered as unsaved";
    EXPECT_FALSE(std::filesystem::exists(draft));
}

// A save is what later typing is judged from, however far apart the edits
// before it were: a letter typed and deleted after it leaves nothing to save.
TEST_F(HostsEditorWindowTest, AfterASaveTypingUndoneLeavesNothingToSave) {
    std::string text;
    while (text.size() <= 100 * 1024) text += "10.0.0.4 far-apart-edits.example\n";
    loadProfiles({{"Big", text}});
    open();
    clickRow("Big");
    auto& editor = *controller().textView;
    window().makeFirstResponder(controller().textView);
    editor.setSelectedRange({0, 0});
    keyboard.type("#");
    typeInEditor("# the end\n");
    press("保存方案");
    ASSERT_EQ(status(), "方案已保存");
    // One character typed and deleted after the save must compare equal to the saved text, so the
    // save button goes off again.
    typeInEditor("x");
    ASSERT_TRUE(controller().saveButton->isEnabled());
    keyboard.press(platform::KeyCode::deleteKey);
    runUntilIdle();
    EXPECT_FALSE(controller().saveButton->isEnabled()) << "the text as saved is taken for a change";
}

// The row in view, chosen again, keeps what the person typed: the window
// shown again (closed in between) or the row renamed. Only the reload
// button or a save ends the edit.
TEST_F(HostsEditorWindowTest, UnsavedEditsStayWhileTheirRowIsChosenAgain) {
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    clickRow("Dev");
    typeInEditor("10.0.0.9 api");
    // Each case chooses the current row again; the unsaved text, the enabled save button and the
    // orange status must all survive it.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* title;
    } cases[] = {
        {"shown again", [&] { open(); }, "Dev"},
        {"closed and shown again",
         [&] {
             window().performClose();
             ASSERT_FALSE(window().isVisible());
             open();
         },
         "Dev"},
        {"renamed",
         [&] {
             doubleClickRow("Dev");
             // Command-A selects the old name in the field, so the typed name replaces it.
             keyboard.press('a', platform::ModifierFlags{platform::ModifierFlags::command});
             typeName("Stage");
         },
         "Stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n10.0.0.9 api");
        EXPECT_TRUE(controller().saveButton->isEnabled());
        EXPECT_EQ(status(), "有未保存的更改");
        EXPECT_EQ(statusColor(), SystemColor::orange);
        EXPECT_EQ(controller().titleLabel->stringValue(), c.title);
    }
    // The profile in the library still has its saved text, because none of the cases stores the
    // edit.
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n") << "nothing stored unasked";
    press("重新载入");
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n");
    EXPECT_FALSE(controller().saveButton->isEnabled());

    // The system file's edits stay too, until a save puts them in the file.
    clickRow("当前系统 Hosts");
    typeInEditor("10.0.0.8 intranet");
    // Showing the window again keeps the system row's edits too, until save and apply writes them.
    open();
    EXPECT_EQ(controller().textView->string(), "127.0.0.1 localhost\n10.0.0.8 intranet");
    alerts.answer(1000);
    press("保存并应用");
    EXPECT_EQ(systemHosts(), "127.0.0.1 localhost\n10.0.0.8 intranet\n");
    // After the apply the editor shows the file as read back, including the added final line feed.
    EXPECT_EQ(controller().textView->string(), systemHosts()) << "the file as it now is";
    EXPECT_FALSE(controller().saveButton->isEnabled());
    EXPECT_NE(statusColor(), SystemColor::orange) << status();
}

// A profile text the library's file has no room for is refused, not kept
// as if stored: the library stays as the next start reads it, so other
// changes are still stored; the text stays in the editor, which does not
// leave its row and lose it.
TEST_F(HostsEditorWindowTest, ATextTooLargeForTheLibraryStaysUnsavedInTheEditor) {
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    open();
    clickRow("Dev");
    std::string lines;
    while (lines.size() <= 16 * 1024 * 1024) lines += "10.0.0.3 a-rather-long-name-for-one-host.example\n";
    window().makeFirstResponder(controller().textView);
    controller().textView->insertText(lines);
    runUntilIdle();
    press("保存方案");
    EXPECT_EQ(status(), "方案未能保存");
    ASSERT_EQ(editorAlerts().size(), 1u);
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n");
    EXPECT_TRUE(controller().saveButton->isEnabled());

    clickRow("Test");
    EXPECT_EQ(selectedTitle(), "Dev") << "leaving would lose the text";
    EXPECT_EQ(controller().textView->string().size(), 13 + lines.size());
    // Leaving the row tries to store the edit, fails, and shows a red status that starts with the
    // library save failure text.
    EXPECT_TRUE(status().starts_with("Hosts 方案库保存失败：")) << status();
    EXPECT_EQ(statusColor(), SystemColor::red);
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n");

    // Reload drops the unsavable text, so leaving the row works and the chosen row is the one
    // shown.
    press("重新载入");
    clickRow("Test");
    EXPECT_EQ(selectedTitle(), "Test");
    EXPECT_EQ(controller().selectedNode->title, "Test");
    EXPECT_EQ(controller().textView->string(), "10.0.0.2 test\n") << "the row chosen is the row shown";
    // The failed save did not block the library, so a later new category is written to the file.
    press("+ 分类");
    typeName("Lab");
    EXPECT_EQ(controller().library.categories.back().name, "Lab");
    EXPECT_NE(read(libraryFile()).find("Lab"), std::string::npos) << "later changes are stored";
}

// A row the library's file has no room for is not added: the row in view
// stays chosen, no name field opens, and the person is told.
TEST_F(HostsEditorWindowTest, ARowTheLibraryHasNoRoomForIsNotAdded) {
    loadProfiles({{"Dev", ""}});
    const auto emptySize = std::filesystem::file_size(libraryFile());
    auto& profile = controller().library.categories.front().profiles.front();
    // Fills the one profile until the file is 8 bytes under 16 MiB, the size this test treats as
    // full, so any new row would not fit.
    profile.content = std::string(16 * 1024 * 1024 - emptySize - 8, 'x');  // a few bytes short of full
    ASSERT_TRUE(controller().persistLibrary().ok());
    open();
    clickRow("我的 Hosts");
    // Both add buttons must refuse: the selection stays, the status turns red, and no name field
    // takes the keys.
    for (const char* button : {"+ 分类", "+ Hosts"}) {
        SCOPED_TRACE(button);
        press(button);
        runUntilIdle();
        EXPECT_EQ(selectedTitle(), "我的 Hosts");
        EXPECT_EQ(statusColor(), SystemColor::red) << status();
        EXPECT_FALSE(std::dynamic_pointer_cast<platform::TextField>(window().firstResponder())) << "a name field opened";
    }
    EXPECT_EQ(controller().library.categories.size(), 1u);
    EXPECT_EQ(category(0).profiles.size(), 1u);
}

// The person edits the text where they click, as in any Mac text view.
TEST_F(HostsEditorWindowTest, TypingGoesWhereThePersonClickedAndTheKeysMoveByLines) {
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "127.0.0.1 localhost\n10.0.0.1 dev.local\n"}});
    open();
    clickRow("Dev");
    auto& editor = *controller().textView;
    window().contentView()->layoutSubtreeIfNeeded();
    // The editor's monospaced lines from its inset, each a line high.
    const platform::Font font = editor.font();
    // The height of an empty layout is one line of the editor's font.
    const double lineHeight = platform::TextLayout::make("", font)->size().height;
    // Turns a line and column into a screen point: the x is the text inset plus the line fragment
    // padding plus the width of `column` zeros in the monospaced font, and the y is the middle of
    // the line.
    const auto at = [&](std::size_t line, std::size_t column) {
        const double x = platform::TextLayout::make(std::string(column, '0'), font)->size().width;
        const platform::Size inset = editor.textContainerInset();
        return editor.convertToScreen({inset.width + platform::TextView::lineFragmentPadding + x,
                                       inset.height + (double(line) + 0.5) * lineHeight});
    };

    mouse.click(at(4, 3));  // below the text: its end
    keyboard.type("10.0.0.2 api");
    mouse.click(at(0, 9));  // between "127.0.0.1" and " localhost"
    keyboard.type("Z");
    runUntilIdle();
    EXPECT_EQ(editor.string(), "127.0.0.1Z localhost\n10.0.0.1 dev.local\n10.0.0.2 api");
    EXPECT_TRUE(controller().saveButton->isEnabled());

    platform::RecordingCanvas canvas({2000, 2000});
    editor.display(canvas);
    std::optional<platform::Rect> caret;
    // The caret is taken to be the only fill one pixel wide.
    for (const auto& fill : canvas.operationsOf<platform::RecordingCanvas::FillOp>())
        if (fill.path.bounds().width() == 1) caret = fill.path.bounds();
    ASSERT_TRUE(caret) << "no caret drawn";
    EXPECT_NEAR(caret->minX(), editor.convertFromScreen(at(0, 10)).x, 1) << "drawn after the Z";

    keyboard.press(platform::KeyCode::downArrow);
    keyboard.press(platform::KeyCode::downArrow);
    keyboard.type("Y");
    EXPECT_EQ(editor.string(), "127.0.0.1Z localhost\n10.0.0.1 dev.local\n10.0.0.2 aYpi")
        << "down keeps to the column";
    keyboard.press(platform::KeyCode::upArrow, {}, platform::ModifierFlags{platform::ModifierFlags::command});
    keyboard.press(platform::KeyCode::downArrow, {}, platform::ModifierFlags{platform::ModifierFlags::shift});
    // Command-up moves to the start, and shift-down selects the first line with its line feed: 10
    // + 10 + 1 = 21 characters.
    EXPECT_EQ(editor.selectedRange(), (platform::TextRange{0, 21})) << "shift-down selects the first line";
}

TEST_F(HostsEditorWindowTest, InvalidProfileTextStaysUnsavedBehindTheAlert) {
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    clickRow("Dev");
    typeInEditor("10.0.0.2\n");
    press("保存方案");
    ASSERT_EQ(editorAlerts().size(), 1u);
    EXPECT_EQ(editorAlerts()[0].messageText, "Hosts 格式有误");
    EXPECT_NE(editorAlerts()[0].informativeText.find("2"), std::string::npos) << editorAlerts()[0].informativeText;
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n");
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n10.0.0.2\n");
    EXPECT_TRUE(controller().saveButton->isEnabled());

    press("重新载入");
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n");
    EXPECT_FALSE(controller().saveButton->isEnabled());
}

// The sheet that refuses a bad line has the keys while it shows; once the
// person presses its button, they type on in the text, where they stopped.
TEST_F(HostsEditorWindowTest, AfterTheFormatSheetTypingGoesOnInTheText) {
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    clickRow("Dev");
    auto& editor = *controller().textView;
    // The middle of the visible area is below the two short lines, so the click puts the caret at
    // the end.
    mouse.click(editor.convertToScreen(editor.visibleRect().center()));  // below the text: its end
    keyboard.type("10.0.0.2");
    bool sheetOnTheWindow = false;
    // While the format sheet is up, the check records whether it is attached to the editor window
    // and is key. The x typed then goes to the sheet, where nothing takes text, and its button is
    // then clicked.
    alerts.answerByHand([&](platform::Alert& sheet) {
        sheetOnTheWindow = sheet.window()->sheetParent().get() == &window() && sheet.window()->isKeyWindow();
        keyboard.type("x");  // the sheet's: nothing to type into
        mouse.click(AlertDriver::buttonOnScreen(sheet, "好"));
    });
    press("保存方案");
    ASSERT_EQ(editorAlerts().size(), 1u);
    EXPECT_EQ(editorAlerts()[0].messageText, "Hosts 格式有误");
    EXPECT_TRUE(sheetOnTheWindow) << "the alert was not a sheet of the editor with the keys";

    // After the sheet closes, the keys go back to the text view, so " api" continues the line
    // where typing stopped.
    keyboard.type(" api");
    runUntilIdle();
    EXPECT_EQ(editor.string(), "10.0.0.1 dev\n10.0.0.2 api");
    platform::RecordingCanvas canvas({2000, 2000});
    editor.display(canvas);
    const auto fills = canvas.operationsOf<platform::RecordingCanvas::FillOp>();
    const auto isCaret = [](const auto& fill) { return fill.path.bounds().width() == 1; };
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), isCaret)) << "no caret drawn";
    press("保存方案");
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n10.0.0.2 api");
}

// A hosts file whose line breaks were lost is one line of hundreds of
// kilobytes: it opens with its text on screen, from its first words to its
// last.
TEST_F(HostsEditorWindowTest, AProfileOfOneVeryLongLineShowsItsText) {
    std::string line;
    // Builds a line of exactly 400,000 characters with no line feed.
    for (int i = 0; line.size() < 400'000; ++i) line += "127.0.0.1 host-" + std::to_string(i) + ".example ";
    line.resize(400'000);
    loadProfiles({{"Merged", line}});
    open();
    clickRow("Merged");
    auto& editor = *controller().textView;
    ASSERT_TRUE(editor.stringEquals(line));
    // Renders the screen and counts rows of dark pixels (red below 128) inside the editor's
    // visible area, shrunk by 2. The y is flipped against the primary screen's top because the
    // picture counts from the top while screen points count upward.
    const auto textLines = [&] {
        window().contentView()->layoutSubtreeIfNeeded();
        auto picture = platform::ScreenSnapshot::render();
        EXPECT_TRUE(picture.ok());
        if (!picture.ok()) return std::size_t{0};
        const platform::ScreenRect shown = editor.convertToScreen(editor.visibleRect());
        const double top = desktop.screens().primaryScreen()->frame().maxY();
        const platform::Rect area{shown.minX(), top - shown.maxY(), shown.width(), shown.height()};
        return inkedLines(*picture, [](const platform::Pixel& p) { return p.red < 128; }, area.insetBy(2, 2)).size();
    };
    const double lineHeight = platform::TextLayout::make("", editor.font())->size().height;
    // The number of lines that fit, less 2 for lines only partly shown at the edges.
    const auto fills = std::size_t(editor.visibleRect().height() / lineHeight) - 2;
    EXPECT_GE(textLines(), fills) << "the editor is not full of its text";
    platform::RecordingCanvas canvas({2000, 2000});
    editor.display(canvas);
    ASSERT_FALSE(canvas.drawnTexts().empty());
    EXPECT_TRUE(canvas.drawnTexts().front().starts_with("127.0.0.1 host-0.example "));

    window().makeFirstResponder(controller().textView);
    // Command-down moves the caret to the end of the one line, and the view must then show text
    // there too.
    keyboard.press(platform::KeyCode::downArrow, {}, platform::ModifierFlags{platform::ModifierFlags::command});
    keyboard.type("x");
    runUntilIdle();
    EXPECT_EQ(editor.string(), line + "x");
    EXPECT_GE(textLines(), fills) << "the end of the line is not on screen";
}

// The base name is used whenever it is free. Otherwise the count starts at 2 and takes the first
// free number, so with the base and "3" taken the answer is "2". Names that differ by a trailing
// space or a suffix do not count.
TEST_F(HostsEditorWindowTest, UniqueNameCountsUpFromTwo) {
    struct Case {
        std::vector<std::string> existing;
        const char* expected;
    } cases[] = {
        {{}, "新分类"},
        {{"新分类 2"}, "新分类"},
        {{"新分类", "新分类 2"}, "新分类 3"},
        {{"新分类", "新分类 3"}, "新分类 2"},
        {{"新分类 ", "新分类x"}, "新分类"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HostsEditorController::uniqueName("新分类", c.existing), c.expected);
    }
}

// Names are trimmed, a name made only of spaces is ignored, and two profiles may share a name;
// each case runs on the rows the case before it left.
TEST_F(HostsEditorWindowTest, RenamingByDoubleClick) {
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    open();
    struct Case {
        const char* row;
        const char* typed;
        std::vector<std::string> rows;
    } cases[] = {
        {"我的 Hosts", "Team", {"当前系统 Hosts", "Team", "Dev", "Test"}},
        {"Dev", "  Stage  ", {"当前系统 Hosts", "Team", "Stage", "Test"}},
        {"Test", "Stage", {"当前系统 Hosts", "Team", "Stage", "Stage"}},
        {"Stage", "   ", {"当前系统 Hosts", "Team", "Stage", "Stage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        doubleClickRow(c.row);
        // Select the old name and type over it.
        keyboard.press('a', platform::ModifierFlags{platform::ModifierFlags::command});
        typeName(c.typed);
        EXPECT_EQ(rowTitles(), c.rows);
    }
    EXPECT_EQ(category(0).name, "Team");
    EXPECT_EQ(category(0).profiles[0].name, "Stage");
    // A rename moves the profile's updatedAt away from the epoch.
    EXPECT_FALSE(category(0).profiles[0].updatedAt == platform::Date::fromTimeIntervalSince1970(0)) << "a rename is a change";
    EXPECT_NE(read(libraryFile()).find("\"Team\""), std::string::npos);

    // The system row never goes into editing.
    doubleClickRow("当前系统 Hosts");
    keyboard.type("zz");
    keyboard.press(platform::KeyCode::returnKey);
    runUntilIdle();
    EXPECT_EQ(rowTitles()[0], "当前系统 Hosts");
}

TEST_F(HostsEditorWindowTest, FailedLibraryWritesAreShownNotHidden) {
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    clickRow("Dev");
    // A folder where the library file goes: every write of it fails.
    std::filesystem::remove(libraryFile());
    std::filesystem::create_directories(libraryFile() / "in-the-way");
    typeInEditor("10.0.0.2 api\n");
    press("保存方案");
    EXPECT_NE(status(), "方案已保存");
    EXPECT_EQ(statusColor(), SystemColor::red);
    ASSERT_EQ(editorAlerts().size(), 1u);
    EXPECT_EQ(editorAlerts()[0].messageText, "无法保存 Hosts");
    EXPECT_TRUE(controller().saveButton->isEnabled());

    clickRow("我的 Hosts");
    EXPECT_EQ(statusColor(), SystemColor::red) << status();
    struct Case {
        const char* button;
    } cases[] = {{"+ 分类"}, {"+ Hosts"}};
    // Each button adds a row and opens its name field; both the add and the rename write the
    // library, and both must fail with a red status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        press(c.button);
        EXPECT_EQ(statusColor(), SystemColor::red) << status();
        typeName("Renamed");  // the rename's write fails too
        EXPECT_EQ(statusColor(), SystemColor::red) << status();
    }
}

TEST_F(HostsEditorWindowTest, AnUnreadableSystemFileLeavesNothingToSaveOverIt) {
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    setSystemHosts("127.0.0.1 localhost\n");
    open();
    clickRow("Dev");
    // The file is removed while another row is shown, so the next load of the system row fails to
    // read it.
    std::filesystem::remove(controller().hostsURL);
    clickRow("当前系统 Hosts");
    EXPECT_EQ(status(), "无法读取系统 Hosts");
    EXPECT_EQ(statusColor(), SystemColor::red);
    EXPECT_EQ(controller().textView->string(), "");
    EXPECT_FALSE(controller().textView->isEditable());
    EXPECT_FALSE(controller().saveButton->isEnabled());
    EXPECT_TRUE(controller().applyButton->isHidden());
}

TEST_F(HostsEditorWindowTest, ASystemFileThatIsNotUtf8IsBackedUpAsItIsAndCanBeRestored) {
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    clickRow("Dev");
    alerts.answer(platform::ModalResponses::alertFirstButton);
    // The first apply backs up the system file as it was, which is the backup that is restored
    // later.
    press("应用到系统");
    ASSERT_EQ(backupCount(), 1u);
    // Another program writes the file in another encoding.
    const std::string foreign = "127.0.0.1 localhost # caf\xE9\n";
    setSystemHosts(foreign);
    // Advances the clock so the next backup's time-based name differs from the first.
    advance(1);  // the next backup gets a name of its own

    // Returns the first button without touching the list, so the newest backup, chosen at first,
    // is restored.
    alerts.answerWith([](platform::Alert& dialog) {
        EXPECT_EQ(dialog.messageText, "还原 Hosts 备份");
        return platform::ModalResponses::alertFirstButton;  // the newest backup, chosen at first
    });
    alerts.answer(platform::ModalResponses::alertFirstButton);  // the password prompt
    press("还原备份");

    EXPECT_EQ(systemHosts(), "127.0.0.1 localhost\n");
    // The restore backed up the non-UTF-8 file before replacing it, making two backups, and the
    // newest holds those bytes.
    ASSERT_EQ(backupCount(), 2u);
    const auto backups = controller().backupFiles();
    ASSERT_TRUE(backups);
    EXPECT_EQ(read(backups->front()), foreign) << "the replaced file is kept byte for byte";
}

// --- Quick menu -------------------------------------------------------------------------

struct QuickItem {
    std::string title;
    platform::MenuItemState state = platform::MenuItemState::off;
    bool enabled = true;
    std::vector<QuickItem> submenu;
    // Defaulted equality lets EXPECT_EQ compare whole menu trees.
    bool operator==(const QuickItem&) const = default;
};

// Prints an item as {title ✓ disabled children...} so a failed tree comparison shows what differs.
std::ostream& operator<<(std::ostream& out, const QuickItem& item) {
    out << "{" << item.title << (item.state == platform::MenuItemState::on ? " ✓" : "")
        << (item.enabled ? "" : " disabled");
    for (const auto& child : item.submenu) out << " " << child;
    return out << "}";
}

std::vector<QuickItem> describe(const platform::Menu& menu) {
    std::vector<QuickItem> items;
    for (const auto& item : menu.items()) {
        // Separators are described as "---" in place of their titles.
        QuickItem described{item->isSeparatorItem() ? "---" : item->title(), item->state(), item->isEnabled(), {}};
        if (item->submenu()) described.submenu = describe(*item->submenu());
        items.push_back(std::move(described));
    }
    return items;
}

TEST_F(HostsEditorWindowTest, WhileAnApplyWaitsTheSidebarAndQuickMenuHoldStill) {
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    open();
    clickRow("Dev");
    alerts.answer(platform::ModalResponses::alertFirstButton);
    // Starts an apply; isSaving stays true until the main queue runs and the script ends.
    controller().applyToSystem("10.0.0.1 dev\n", std::nullopt, "已保存并应用");
    ASSERT_TRUE(controller().isSaving);

    auto waiting = describe(*controller().makeQuickSelectionMenu());
    EXPECT_FALSE(waiting[0].submenu[0].enabled);
    EXPECT_FALSE(waiting[0].submenu[1].enabled);
    // The click goes in without runUntilIdle, so the script is still running and the selection
    // must not move.
    mouse.click(rowPoint("Test"));  // the main queue is not run: the script has not ended
    EXPECT_EQ(controller().selectedNode->title, "Dev") << "no new selection while saving";
    EXPECT_EQ(selectedTitle(), "Dev");
    controller().textView->insertText("x");
    // Typing during the wait leaves the waiting status in place, and showing the window again
    // keeps both the typed text and the disabled save button.
    EXPECT_EQ(status(), "等待管理员授权…") << "typing leaves the status alone";
    const std::string typed = controller().textView->string();
    open();  // shown again: the edits stay, and so do the controls while it waits
    EXPECT_EQ(controller().textView->string(), typed);
    EXPECT_EQ(status(), "等待管理员授权…");
    EXPECT_FALSE(controller().saveButton->isEnabled());

    runUntilIdle();
    EXPECT_FALSE(controller().isSaving);
    EXPECT_TRUE(describe(*controller().makeQuickSelectionMenu())[0].submenu[1].enabled);
}

TEST_F(HostsEditorWindowTest, StaleKeysFallBackOrChangeNothing) {
    const auto ids = loadProfiles({{"Dev", "10.0.0.1 dev\n"}});
    open();
    // A key naming no profile falls back to the system row.
    controller().rebuildSidebar("profile-" + platform::Uuid::random().uuidString());
    EXPECT_EQ(selectedTitle(), "当前系统 Hosts");

    clickRow("Dev");
    controller().library.categories[0].profiles.clear();
    // The shown profile was removed from the library, so reloading it, or loading a category id
    // that does not exist, changes nothing in view.
    controller().reloadCurrent();
    EXPECT_EQ(controller().titleLabel->stringValue(), "Dev") << "a vanished profile's load changes nothing";
    controller().loadCategory(platform::Uuid::random());
    EXPECT_EQ(controller().titleLabel->stringValue(), "Dev");
    (void)ids;
}

TEST_F(HostsEditorWindowTest, AKeptAsideLibraryIsAnnouncedWhenTheWindowOpens) {
    // A library file that does not parse is moved aside under a name that starts
    // "hosts-library.json.unreadable-", and the window opens with an orange status saying so.
    write(libraryFile(), "{ not json");
    open();
    EXPECT_TRUE(status().starts_with("Hosts 方案库无法读取，已另存为 hosts-library.json.unreadable-")) << status();
    EXPECT_EQ(statusColor(), SystemColor::orange);
    clickRow("我的 Hosts");
    controller().show();
    // After another row and a second show, the status is that row's own, so the notice is shown
    // once.
    EXPECT_EQ(status(), "点击 + Hosts 可直接在此分类中新建") << "announced once";
}

TEST_F(HostsEditorWindowTest, QuickMenuListsCategoriesAndProfiles) {
    using State = platform::MenuItemState;
    const QuickItem closing{"请先在 Hosts 编辑中新建方案", State::off, false, {}};
    const QuickItem separator{"---", State::off, false, {}};

    // Loads the library before clearing it, so the menu reads the cleared list and does not load
    // it again.
    controller().loadLibraryIfNeeded();
    controller().library.categories.clear();
    // With no categories, the menu holds only a separator and a disabled hint item.
    EXPECT_EQ(describe(*controller().makeQuickSelectionMenu()), (std::vector<QuickItem>{separator, closing}));

    controller().library = HostsLibrary::makeDefault();
    // An empty category gets a disabled placeholder item, and the separator and hint stay while no
    // profile exists.
    EXPECT_EQ(describe(*controller().makeQuickSelectionMenu()),
              (std::vector<QuickItem>{{"我的 Hosts", State::off, true, {{"暂无 Hosts", State::off, false, {}}}},
                                      separator,
                                      closing}));

    const auto ids = loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    const auto otherID = platform::Uuid::random();
    controller().library.categories.push_back(
        {platform::Uuid::random(), "Work", {{otherID, "VPN", "10.1.0.1 vpn\n", platform::Date::fromTimeIntervalSince1970(0)}}});
    controller().library.activeProfileID = ids[1];
    auto menu = controller().makeQuickSelectionMenu();
    EXPECT_EQ(menu->title(), "Hosts 快速选择");
    // Once there are profiles, the separator and hint are gone, and the active profile is the only
    // checked item.
    EXPECT_EQ(describe(*menu),
              (std::vector<QuickItem>{
                  {"我的 Hosts", State::off, true, {{"Dev", State::off, true, {}}, {"Test", State::on, true, {}}}},
                  {"Work", State::off, true, {{"VPN", State::off, true, {}}}}}));
    // Each profile item carries its profile's UUID string, which is how the action finds the
    // profile.
    EXPECT_EQ(*menu->items()[1]->submenu()->items()[0]->representedObjectAs<std::string>(), otherID.uuidString());
}

TEST_F(HostsEditorWindowTest, ApplyingFromTheQuickMenuWithTheWindowClosed) {
    setSystemHosts("127.0.0.1 localhost\n");
    const auto ids = loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    auto menu = controller().makeQuickSelectionMenu();
    auto profiles = menu->items()[0]->submenu();

    alerts.answer(platform::ModalResponses::alertFirstButton);
    // Applying from the menu asks for the password, writes the file, makes the profile active and
    // sets the status, with no window created.
    profiles->performActionForItem(1);
    runUntilIdle();
    EXPECT_EQ(passwordPrompts(), 1u);
    EXPECT_EQ(systemHosts(), "10.0.0.2 test\n");
    EXPECT_EQ(controller().library.activeProfileID, ids[1]);
    EXPECT_EQ(status(), "Test 已应用到系统");
    EXPECT_FALSE(controller().windowController) << "the window need not open";

    auto rebuilt = describe(*controller().makeQuickSelectionMenu());
    EXPECT_EQ(rebuilt[0].submenu[0].state, platform::MenuItemState::off);
    EXPECT_EQ(rebuilt[0].submenu[1].state, platform::MenuItemState::on);

    // An item whose profile is gone does nothing.
    controller().library.categories[0].profiles.clear();
    profiles->performActionForItem(0);
    runUntilIdle();
    EXPECT_EQ(passwordPrompts(), 1u);
    EXPECT_EQ(systemHosts(), "10.0.0.2 test\n");
}

// Another profile applied from the quick menu while the window shows
// edits: the window is redrawn for the new active profile, and the edits
// in view stay unsaved and can still be saved.
TEST_F(HostsEditorWindowTest, EditsInViewStaySavableWhileTheQuickMenuAppliesAnotherProfile) {
    setSystemHosts("127.0.0.1 localhost\n");
    loadProfiles({{"Dev", "10.0.0.1 dev\n"}, {"Test", "10.0.0.2 test\n"}});
    open();
    clickRow("Dev");
    typeInEditor("10.0.0.9 api");

    alerts.answer(platform::ModalResponses::alertFirstButton);
    // Applies "Test" from the menu while "Dev" shows unsaved text.
    controller().makeQuickSelectionMenu()->items()[0]->submenu()->performActionForItem(1);
    runUntilIdle();
    ASSERT_EQ(systemHosts(), "10.0.0.2 test\n");

    // The window is redrawn for the new active profile, but the unsaved text of Dev stays and can
    // still be saved.
    EXPECT_EQ(controller().textView->string(), "10.0.0.1 dev\n10.0.0.9 api");
    EXPECT_TRUE(controller().saveButton->isEnabled());
    EXPECT_EQ(status(), "有未保存的更改");
    press("保存方案");
    EXPECT_EQ(category(0).profiles[0].content, "10.0.0.1 dev\n10.0.0.9 api");
}

TEST_F(HostsEditorWindowTest, AProfileThatIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
    const std::string before = "127.0.0.1 localhost\n";
    setSystemHosts(before);
    loadProfiles({{"Latin-1", "127.0.0.1 localhost\n10.0.0.1 caf\xE9.example\n"}, {"Dev", "10.0.0.1 dev\n"}});
    auto profiles = controller().makeQuickSelectionMenu()->items()[0]->submenu();

    profiles->performActionForItem(0);
    runUntilIdle();
    ASSERT_EQ(editorAlerts().size(), 1u);
    EXPECT_EQ(editorAlerts()[0].messageText, "Hosts 格式有误");
    EXPECT_EQ(editorAlerts()[0].informativeText, "第 2 行缺少主机名，正确格式为：IP 地址 + 主机名。");
    EXPECT_EQ(passwordPrompts(), 0u);
    EXPECT_EQ(systemHosts(), before) << "the system file is left byte for byte";
    EXPECT_EQ(backupCount(), 0u);

    alerts.answer(platform::ModalResponses::alertFirstButton);  // the password prompt
    profiles->performActionForItem(1);
    runUntilIdle();
    EXPECT_EQ(systemHosts(), "10.0.0.1 dev\n");
    EXPECT_EQ(status(), "Dev 已应用到系统");
}

}  // namespace
}  // namespace tallowmere::testing
