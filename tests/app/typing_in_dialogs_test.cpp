/*
 * Types into each text dialog of the program with simulated pointer and keyboard events, then
 * reads back what the program stored. TypingInDialogsTest opens the main window with accessibility
 * trust, one fake application and no quick-launch entries. Its helpers click views at their
 * centres, choose status-menu paths and press Return or Tab, while its readers decode the
 * quick-launch file, the web-panel preference data, the hosts library file, the layout file and
 * plain preference strings. Alerts are answered by a callback registered with alerts.answerByHand
 * before the click that opens them. The dialog table runs in order, and later entries depend on
 * what earlier ones stored.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/hosts_editor_controller.h"
#include "hosts/hosts_library.h"
#include "hosts/hosts_sidebar_node.h"
#include "mainwindow/program_main_window_fixture.h"
#include "platform/desktop/event.h"
#include "platform/system/files.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window_frame_controls.h"
#include "screen/blackboard_window_controller.h"
#include "shell/appearance_preferences.h"
#include "time/countdown_day_controller.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_stored_state.h"
#include "windows/layout_store.h"
#include "windows/workspace_layout.h"

namespace tallowmere::testing {
namespace {

namespace KeyCode = platform::KeyCode;
using ::testing::IsSupersetOf;

// Every dialog and panel of the program that asks for text, used as a
// person does: opened with the pointer, typed into through the desktop's
// key events, committed with Return or its button; what was typed is then
// stored where the program keeps it.
class TypingInDialogsTest : public ProgramMainWindowTest {
protected:
    void SetUp() override {
        // Trust makes the workspace save row show enabled and without its permission note, the
        // title the workspace entry chooses.
        desktop.accessibility().setTrusted(true);
        // Editor, with one window titled Notes, is what the application picker offers and what the
        // application entries point at.
        setup.addApplication({.bundleIdentifier = "com.example.editor",
                              .name = "Editor",
                              .launchWindows = {{.title = "Notes", .frame = {100, 100, 600, 400}}}});
        // No stored entries, so the icon strip's indices follow the order in which the table adds
        // items.
        storeQuickLaunchEntries({});
        openMainWindow();
    }

    void click(const platform::View& view) {
        // The centre of the view's own bounds, converted to screen points, is where the simulated
        // mouse clicks.
        mouse.click(view.convertToScreen(view.bounds().center()));
        runUntilIdle();
    }
    void clickButton(const std::shared_ptr<platform::Window>& window, const std::string& title) {
        ASSERT_TRUE(window) << "no window to click \"" << title << "\" in";
        // Layout comes first so that the button's frame is current before its centre is clicked.
        window->contentView()->layoutSubtreeIfNeeded();
        auto button = findButton(window->contentView(), title);
        ASSERT_TRUE(button && !button->isHidden()) << "no button \"" << title << "\" shown in " << window->title();
        click(*button);
    }
    void chooseFromStatusMenu(const std::vector<std::string>& path) {
        menuBar.click(*delegate().statusItem());
        // choosePath walks the titles through submenus; a missing title stops the test.
        ASSERT_TRUE(menus.choosePath(path));
        runUntilIdle();
    }
    void typeAndReturn(const std::string& text) {
        keyboard.type(text);
        // Return is pressed together with the carriage-return character it types.
        keyboard.press(KeyCode::returnKey, "\r");
        runUntilIdle();
    }
    void tab() { keyboard.press(KeyCode::tab, "\t"); }

    void doubleClickHostsRow(const std::string& title) {
        auto& outline = *HostsEditorController::shared().outlineView;
        for (std::size_t row = 0; row < outline.rowCount(); ++row) {
            // Every row item is taken to be a HostsSidebarNode; rows are matched by title, and the
            // first match is double-clicked.
            if (std::static_pointer_cast<HostsSidebarNode>(outline.itemAtRow(row))->title != title) continue;
            mouse.doubleClick(outline.convertToScreen(outline.rectOfRow(row).center()));
            runUntilIdle();
            return;
        }
        ADD_FAILURE() << "no hosts row " << title;
    }

    MainWindowController& mainWindow() { return *delegate().mainWindowController(); }
    void clickMainWindowButton(const std::string& title) { clickButton(mainWindow().window(), title); }
    void selectQuickLaunchIcon(std::size_t index) {
        auto& item = *mainWindow().quickLaunchIconStrip->items().at(index);
        click(item);
    }
    // An unreadable file reads as an empty string, which the decoders below turn into an empty
    // list.
    static std::string read(const std::filesystem::path& file) {
        return platform::Files::readText(file).valueOr(std::string());
    }
    // What the program stored, one "name | target" (or name) per item, read
    // back from its files and preferences.
    std::vector<std::string> quickLaunchEntries() {
        std::vector<std::string> items;
        // A file that fails to decode gives no entries, so IsSupersetOf then fails and lists the
        // missing items.
        const auto entries = QuickLaunchEntryCoding::decode(read(store().fileURL()));
        for (const auto& entry : entries.valueOr(std::vector<QuickLaunchEntry>())) {
            items.push_back(entry.name + " | " + entry.target);
        }
        return items;
    }
    std::vector<std::string> webSites() {
        const auto data = defaults().data(MenuBarWebController::storageKey);
        std::vector<std::string> items;
        // No data under the key means no sites have been stored yet.
        if (!data) return items;
        const auto sites = MenuBarWebStoredState::decodeSites(std::string(data->begin(), data->end()));
        for (const auto& site : sites.value_or(std::vector<MenuBarWebSite>())) {
            items.push_back(site.name + " | " + site.url);
        }
        return items;
    }
    static std::vector<std::string> hostsNames() {
        const auto file = HostsEditorController::shared().libraryFileURL().valueOr(std::filesystem::path());
        std::vector<std::string> names;
        // Category names and their profile names are listed together, in file order.
        for (const auto& category : HostsLibrary::decode(read(file)).valueOr(HostsLibrary{}).categories) {
            names.push_back(category.name);
            for (const auto& profile : category.profiles) names.push_back(profile.name);
        }
        return names;
    }
    static std::vector<std::string> hostsProfileTexts() {
        const auto file = HostsEditorController::shared().libraryFileURL().valueOr(std::filesystem::path());
        std::vector<std::string> texts;
        for (const auto& category : HostsLibrary::decode(read(file)).valueOr(HostsLibrary{}).categories) {
            for (const auto& profile : category.profiles) texts.push_back(profile.content);
        }
        return texts;
    }
    std::vector<std::string> layoutNames() {
        std::vector<std::string> names;
        const auto layouts = WorkspaceLayoutCoding::decode(read(delegate().layoutStore()->fileURL()));
        for (const auto& layout : layouts.valueOr(std::vector<WorkspaceLayout>())) {
            names.push_back(layout.name);
        }
        return names;
    }
    // A single string in a vector, empty when the key is unset, so a plain preference fits the
    // Dialog shape.
    std::vector<std::string> defaultsText(const char* key) { return {defaults().string(key).value_or("")}; }

    struct Dialog {
        const char* name;
        // Opens it, types and commits, as a person does.
        std::function<void()> use;
        // What the program keeps, read back, and what must be among it.
        std::function<std::vector<std::string>()> stored;
        // These items need only be among what was stored; other stored items are allowed.
        std::vector<std::string> expected;
    };
};

// The table runs in order against one program. The rename and edit entries pick icons 2 and 0,
// which are the application and the website added by the entries before them, and the hosts rename
// finds the profile the entry before it added.
TEST_F(TypingInDialogsTest, WhatIsTypedIsStored) {
    const auto quickLaunch = [this] { return quickLaunchEntries(); };
    // In order: the main window's first, before other windows cover it.
    const Dialog dialogs[] = {
        {"quick-launch website",
         [this] {
             // The callback types the address, tabs to the name field, and commits with Return.
             alerts.answerByHand([this](platform::Alert&) {
                 keyboard.type("example.org");
                 tab();
                 typeAndReturn("Docs");
             });
             clickMainWindowButton("+" + std::string(L("网页")));
         },
         quickLaunch, {"Docs | https://example.org"}},
        {"quick-launch information",
         [this] {
             alerts.answerByHand([this](platform::Alert& dialog) {
                 keyboard.type("Road 1");
                 // Commits with the dialog's add button instead of Return; the entry is stored
                 // under the name 信息, with the typed text as its target.
                 clickButton(dialog.window(), L("添加"));
             });
             clickMainWindowButton("+" + std::string(L("信息")));
         },
         quickLaunch, {"信息 | Road 1"}},
        {"quick-launch application name",
         [this] {
             alerts.answerByHand([this](platform::Alert&) { typeAndReturn("Ed"); });
             clickMainWindowButton("+" + std::string(L("应用")));
             // The application is picked from a menu after the name callback is registered; the
             // name typed there, Ed, is stored with the application's path.
             ASSERT_TRUE(menus.choose("Editor"));
             runUntilIdle();
         },
         quickLaunch, {"Ed | /Applications/Editor.app"}},
        {"quick-launch rename",
         [this] {
             selectQuickLaunchIcon(2);  // the application: websites and information are edited instead
             alerts.answerByHand([this](platform::Alert&) { typeAndReturn("Site"); });
             clickMainWindowButton(L("重命名"));
         },
         quickLaunch, {"Site | /Applications/Editor.app"}},
        {"quick-launch edit",
         [this] {
             // Icon 0 is the website. Editing replaces its address and keeps its name, Docs.
             selectQuickLaunchIcon(0);
             alerts.answerByHand([this](platform::Alert&) { typeAndReturn("example.net"); });
             clickMainWindowButton(L("编辑"));
         },
         quickLaunch, {"Docs | https://example.net"}},
        {"colour panel hex",
         [this] {
             click(*mainWindow().outlineColorWell);
             // Typed into the colour panel's hex field after the well opens the panel; the outline
             // colour preference must read back the same hex value.
             colorPanel.typeHex("#2F7FF0");
             runUntilIdle();
         },
         [] { return std::vector<std::string>{AppearancePreferences::outlineColor().hexString()}; }, {"#2F7FF0"}},
        {"countdown day",
         [this] {
             chooseFromStatusMenu({"倒数日：设置"});
             keyboard.type("Launch");
             // Saved through the button, not with Return; the title ends up under
             // CountdownDayController::titleKey.
             clickButton(windows.withTitle("倒数日"), "保存倒数日");
         },
         [this] { return defaultsText(CountdownDayController::titleKey); }, {"Launch"}},
        {"blackboard text",
         [this] {
             chooseFromStatusMenu({"小黑板", "自定义"});
             keyboard.type("Hello");
             clickButton(windows.withTitle("自定义小黑板"), "全屏展示");
             keyboard.press(KeyCode::escape, "\x1b");  // the sign goes
         },
         [this] { return defaultsText(BlackboardWindowController::textKey); }, {"Hello"}},
        {"hosts profile added",
         [this] {
             chooseFromStatusMenu({"Hosts 编辑"});
             clickButton(windows.withTitle("Hosts 编辑"), "+ Hosts");
             // After the button, the new profile's name field has the keys, so the typed text and
             // Return name the profile.
             typeAndReturn("Office");
         },
         [] { return hostsNames(); }, {"Office"}},
        {"hosts profile renamed",
         [this] {
             doubleClickHostsRow("Office");
             // Command-A selects the old name so that the typed one replaces it.
             keyboard.press('a', platform::ModifierFlags{platform::ModifierFlags::command});
             typeAndReturn("Lab");
         },
         [] { return hostsNames(); }, {"Lab"}},
        {"workspace name",
         [this] {
             alerts.answerByHand([this](platform::Alert&) { typeAndReturn("Morning"); });
             // The save row's title carries no permission note because trust was granted in SetUp;
             // the name typed in its dialog is stored as a layout.
             chooseFromStatusMenu({"保存工作区位置"});
         },
         [this] { return layoutNames(); }, {"Morning"}},
        {"web panel site",
         [this] {
             alerts.answerByHand([this](platform::Alert&) {
                 keyboard.type("example.com");
                 tab();
                 typeAndReturn("Work");
             });
             chooseFromStatusMenu({"菜单栏网页", "添加网页"});
         },
         [this] { return webSites(); }, {"Work | https://example.com"}},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        dialog.use();
        EXPECT_THAT(dialog.stored(), IsSupersetOf(dialog.expected));
    }
}

// What a person types in the hosts editor and has not saved is there while
// the editor is chosen again from the menu, and after its window is closed
// and opened again.
TEST_F(TypingInDialogsTest, UnsavedHostsTextStaysWhenTheEditorIsChosenAgainOrClosed) {
    chooseFromStatusMenu({"Hosts 编辑"});
    const auto window = windows.withTitle("Hosts 编辑");
    clickButton(window, "+ Hosts");
    typeAndReturn("Office");  // the new profile's name
    auto& hosts = HostsEditorController::shared();
    auto& editor = *hosts.textView;
    // The text right after the profile was created, which is also what the library must still hold
    // at the end.
    const std::string stored = editor.string();
    // Below the last line: the caret goes to the text's end.
    const platform::Rect shown = editor.visibleRect();
    mouse.click(editor.convertToScreen({shown.maxX() - 10, shown.maxY() - 2}));
    keyboard.type("10.0.0.9 api.example");
    runUntilIdle();
    // The typed text must follow the stored text directly, which shows the click put the caret at
    // the end.
    ASSERT_EQ(editor.string(), stored + "10.0.0.9 api.example");

    // A visible window, the unsaved text, an enabled save button and the unsaved-changes status
    // line together show that nothing was reloaded or saved.
    const auto expectUnsavedLine = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(editor.string(), stored + "10.0.0.9 api.example");
        EXPECT_TRUE(hosts.saveButton->isEnabled());
        EXPECT_EQ(hosts.statusLabel->stringValue(), "有未保存的更改");
    };
    chooseFromStatusMenu({"Hosts 编辑"});
    expectUnsavedLine("chosen again");
    // Closes the window through its title-bar close button, clicked at that button's computed
    // centre.
    mouse.click(platform::WindowFrameControls::buttonCentre(window->frame(),
                                                            platform::WindowFrameControls::Button::close));
    runUntilIdle();
    ASSERT_FALSE(window->isVisible());
    chooseFromStatusMenu({"Hosts 编辑"});
    expectUnsavedLine("closed and opened again");
    EXPECT_EQ(hostsProfileTexts(), std::vector<std::string>{stored}) << "nothing saved that was not asked";
}

// A dialog over the main window has the keys while it asks and hands them
// back when answered: the switch that had them flips with the space bar.
TEST_F(TypingInDialogsTest, AfterADialogOverTheMainWindowItsSwitchHasTheKeysAgain) {
    auto window = mainWindow().window();
    auto& toggle = *mainWindow().edgeSnapSwitch;
    const auto before = toggle.state();
    click(toggle);  // flips it, and it has the keys
    ASSERT_NE(toggle.state(), before);
    alerts.answerByHand([this](platform::Alert&) {
        keyboard.press(KeyCode::space, " ");  // the dialog's
        keyboard.press(KeyCode::escape, "\x1b");
    });
    clickMainWindowButton("+" + std::string(L("网页")));
    // Exactly one dialog came up: the website dialog that this button opens.
    ASSERT_EQ(alerts.count(), 1u);
    // Answering with escape hands the keys back to the main window.
    EXPECT_TRUE(window->isKeyWindow());
    // The space bar now reaches the switch, flipping it back to its starting state.
    keyboard.press(KeyCode::space, " ");
    EXPECT_EQ(toggle.state(), before) << "the space bar did not reach the switch that had the keys";
}

}  // namespace
}  // namespace tallowmere::testing
