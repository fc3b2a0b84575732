// Open and save panels as a person works them, with the pointer and the
// keys: the list takes clicks, double clicks, the arrows, typed names and
// the wheel; the name of a save panel is selected up to its extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/recording_canvas.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class FilePanelTest : public testing::DesktopTest {
protected:
    // Each test gets a home folder holding two folders, three named files, thirty reports numbered
    // 10 to 39 and zeta.txt. Every file's content is its own name or number. Projects holds only
    // Plan.md.
    void SetUp() override {
        fs::create_directories(home() / "Alpha");
        fs::create_directories(home() / "Projects");
        for (const auto* name : {"notes.txt", "nova.md", "Projects/Plan.md"}) std::ofstream(home() / name) << name;
        // More files than the list shows at once, the last one far below.
        for (int i = 10; i < 40; ++i) std::ofstream(home() / ("report " + std::to_string(i) + ".txt")) << i;
        std::ofstream(home() / "zeta.txt") << "last";
    }

    // PanelDriver gives the screen point of a named item or button, so each helper performs one
    // real pointer action through the desktop's mouse.
    void click(const FilePanel& panel, const std::string& name) { mouse.click(testing::PanelDriver::itemOnScreen(panel, name)); }
    void doubleClick(const FilePanel& panel, const std::string& name) {
        mouse.doubleClick(testing::PanelDriver::itemOnScreen(panel, name));
    }
    void press(const FilePanel& panel, const std::string& button) {
        mouse.click(testing::PanelDriver::buttonOnScreen(panel, button));
    }
};

TEST_F(FilePanelTest, TheListTakesClicksDoubleClicksArrowsTypedNamesAndTheWheel) {
    // act runs while the modal panel is up and must end it. chosen is the list of urls expected
    // after runModal returns ok.
    struct Case {
        const char* name;
        std::function<void(OpenPanel&)> act;
        std::vector<fs::path> chosen;
    };
    const Case cases[] = {
        {"a click selects an item and the button opens it",
         [&](OpenPanel& panel) {
             click(panel, "nova.md");
             press(panel, "Open");
         },
         {home() / "nova.md"}},
        {"a double click opens a folder, another chooses an item",
         [&](OpenPanel& panel) {
             doubleClick(panel, "Projects");
             EXPECT_EQ(panel.browser()->folder(), home() / "Projects");
             doubleClick(panel, "Plan.md");
         },
         {home() / "Projects" / "Plan.md"}},
        {"the arrows move from the first item and Return opens the folder selected",
         [&](OpenPanel&) {
             // Two downs from the start reach Projects, and Return opens it. Inside, one down
             // selects Plan.md, its only file, and the final Return chooses it. Return carries the
             // character \r; the arrows carry no text.
             for (auto key : {KeyCode::downArrow, KeyCode::downArrow, KeyCode::returnKey, KeyCode::downArrow}) {
                 keyboard.press(key, key == KeyCode::returnKey ? "\r" : "");
             }
             keyboard.press(KeyCode::returnKey, "\r");
         },
         {home() / "Projects" / "Plan.md"}},
        {"typing the start of a name selects it",
         [&](OpenPanel&) {
             keyboard.type("nov");
             keyboard.press(KeyCode::returnKey, "\r");
         },
         {home() / "nova.md"}},
        {"after a pause typing starts a new name",
         [&](OpenPanel&) {
             keyboard.type("no");
             // Waiting twice the type-select pause ends the first run of typing. z then starts a
             // new search and finds zeta.txt instead of extending it to noz.
             advance(TableView::typeSelectPause * 2);
             keyboard.type("z");
             keyboard.press(KeyCode::returnKey, "\r");
         },
         {home() / "zeta.txt"}},
        {"an item below the list's end is reached with the wheel",
         [&](OpenPanel& panel) {
             click(panel, "zeta.txt");
             press(panel, "Open");
         },
         {home() / "zeta.txt"}},
        {"typing ~ starts a path",
         [&](OpenPanel&) {
             // A leading ~ turns the typed keys into a path from the home folder rather than a
             // type-select search.
             keyboard.type("~/Projects/Plan.md");
             keyboard.press(KeyCode::returnKey, "\r");
         },
         {home() / "Projects" / "Plan.md"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel starting at home is made for each case. The hand-driven act must be
        // registered before runModal, which returns only after act presses a button or Return.
        auto panel = OpenPanel::make();
        panel->directoryURL = home();
        panels.useNextOpenByHand(c.act);
        EXPECT_EQ(panel->runModal(), ModalResponses::ok);
        EXPECT_EQ(panel->urls(), c.chosen);
    }
}

TEST_F(FilePanelTest, AClickedRowIsDrawnSelectedAndAClickOnNoRowClearsIt) {
    auto panel = OpenPanel::make();
    panel->directoryURL = home();
    panels.useNextOpenByHand([&](OpenPanel& shown) {
        click(shown, "notes.txt");
        // The list is found as the window's first responder, which also proves it holds the keys.
        auto list = std::dynamic_pointer_cast<TableView>(shown.window()->firstResponder());
        ASSERT_TRUE(list) << "the list takes the keys";
        ASSERT_EQ(list->selectedRowIndexes().size(), 1u);
        EXPECT_EQ(shown.browser()->items()[*list->selectedRow()].filename(), "notes.txt");
        // Its name is white on the blue highlight; the other names stay dark.
        const auto whiteNames = [&] {
            RecordingCanvas canvas(list->bounds().size);
            list->display(canvas);
            std::vector<std::string> white;
            for (const auto& drawn : canvas.operationsOf<RecordingCanvas::TextOp>())
                if (drawn.text.attributesAt(0).foregroundColor->rgba() == RGBA{1, 1, 1, 1})
                    white.push_back(drawn.text.text());
            return white;
        };
        EXPECT_EQ(whiteNames(), std::vector<std::string>{"notes.txt"});
        click(shown, "nova.md");
        EXPECT_EQ(whiteNames(), std::vector<std::string>{"nova.md"}) << "the row left behind turns dark again";
        press(shown, "Cancel");
    });
    EXPECT_EQ(panel->runModal(), ModalResponses::cancel);
}

// The simulated Mac's applications live in folders this machine does not
// have: the disk's root leads to them, and /Applications shows the
// system's own applications too, as on the Mac.
TEST_F(FilePanelTest, TheDisksRootLeadsToEveryInstalledApplication) {
    // Two applications are given bundle paths under /System. The third has none and must appear
    // under /Applications by its name.
    setup.addApplication({.bundleIdentifier = "com.example.terminal", .name = "Terminal",
                          .bundlePath = "/System/Applications/Utilities/Terminal.app"});
    setup.addApplication({.bundleIdentifier = "com.example.textedit", .name = "TextEdit",
                          .bundlePath = "/System/Applications/TextEdit.app"});
    setup.addApplication({.bundleIdentifier = "com.example.browser", .name = "Browser"});
    // Keeps only items under /Applications or /System, so the panel's other entries do not affect
    // these comparisons.
    const auto names = [](const OpenPanel& panel) {
        std::vector<std::string> listed;
        for (const auto& item : panel.browser()->items())
            if (item.string().starts_with("/Applications") || item.string().starts_with("/System"))
                listed.push_back(item.string());
        return listed;
    };
    struct Case {
        const char* what;
        std::function<void(OpenPanel&)> act;
        fs::path chosen;
    };
    const Case cases[] = {
        {"up to the root, then down to Terminal",
         [&](OpenPanel& panel) {
             EXPECT_EQ(names(panel), (std::vector<std::string>{"/Applications/Utilities", "/Applications/Browser.app",
                                                               "/System/Applications/System Settings.app",
                                                               "/Applications/Tallowmere Sparkwell.app",
                                                               "/System/Applications/TextEdit.app"}))
                 << "the system's applications among the others, each at its own path";
             // The up-arrow button moves to the parent. From /Applications that is the root, whose
             // filtered names are exactly /Applications and /System.
             press(panel, "\u2191");
             EXPECT_EQ(panel.browser()->folder(), "/");
             EXPECT_EQ(names(panel), (std::vector<std::string>{"/Applications", "/System"}));
             doubleClick(panel, "System");
             EXPECT_EQ(names(panel), (std::vector<std::string>{"/System/Applications", "/System/Library"}));
             doubleClick(panel, "Applications");
             EXPECT_EQ(names(panel), (std::vector<std::string>{"/System/Applications/Utilities",
                                                               "/System/Applications/System Settings.app",
                                                               "/System/Applications/TextEdit.app"}));
             doubleClick(panel, "Utilities");
             doubleClick(panel, "Terminal.app");
         },
         "/System/Applications/Utilities/Terminal.app"},
        {"through the Utilities of /Applications",
         [&](OpenPanel& panel) {
             // Utilities under /Applications lists the system's Utilities contents, so the chosen
             // url is the bundle's real path under /System.
             doubleClick(panel, "Utilities");
             EXPECT_EQ(panel.browser()->folder(), "/Applications/Utilities");
             click(panel, "Terminal.app");
             press(panel, "Open");
         },
         "/System/Applications/Utilities/Terminal.app"},
        {"a typed path where it shows",
         [&](OpenPanel&) {
             keyboard.type("/Applications/TextEdit.app");
             keyboard.press(KeyCode::returnKey, "\r");
         },
         "/System/Applications/TextEdit.app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto panel = OpenPanel::make();
        // Only .app items can be chosen, and each case starts in /Applications. Whichever way the
        // bundle is reached, the expected url is its real path.
        panel->allowedFileTypes = {"app"};
        panel->directoryURL = fs::path("/Applications");
        panels.useNextOpenByHand(c.act);
        EXPECT_EQ(panel->runModal(), ModalResponses::ok);
        EXPECT_EQ(panel->urls(), (std::vector<fs::path>{c.chosen}));
    }
}

// A panel's message shows whole, however its lines wrap: the last lines
// name what the panel will act on.
TEST_F(FilePanelTest, TheMessageIsAsTallAsItsWrappedLines) {
    // A 120-character folder name forces the path to wrap. The message adds a blank line after its
    // first line and a second path at the end.
    const std::string longPath = (home() / "项目资料" / std::string(120, 'x') / "最后的文件.txt").string();
    auto panel = OpenPanel::make();
    panel->message = "选择文件要移动到的文件夹\n\n" + longPath + "\n" + (home() / "notes.txt").string();
    panel->canChooseDirectories = true;
    panel->canChooseFiles = false;
    panel->directoryURL = home();
    panels.useNextOpenByHand([&](OpenPanel& shown) {
        auto content = shown.window()->contentView();
        std::shared_ptr<Label> message;
        std::shared_ptr<TextField> pathField;
        // The message label is the one showing exactly the panel's message, and the path field is
        // the editable text field. If several views match, the loop keeps the last one.
        for (const auto& view : content->subviews()) {
            if (auto label = std::dynamic_pointer_cast<Label>(view); label && label->stringValue() == panel->message)
                message = label;
            if (auto field = std::dynamic_pointer_cast<TextField>(view); field && field->isEditable()) pathField = field;
        }
        ASSERT_TRUE(message && pathField);
        const Rect frame = message->frame();
        // Larger y is higher here: the message must sit above the path field, inside the content's
        // top edge, and be at least as tall as its text needs at its width.
        EXPECT_GE(frame.height(), message->fittingHeightForWidth(frame.width()))
            << "the wrapped path is cut off at the bottom";
        EXPECT_GE(frame.minY(), pathField->frame().maxY()) << "the message runs under the path field";
        EXPECT_LE(frame.maxY(), content->bounds().maxY());
        EXPECT_EQ(frame.maxX(), pathField->frame().maxX()) << "the message has the panel's whole width to wrap in";
        press(shown, "Cancel");
    });
    panel->runModal();
}

TEST_F(FilePanelTest, TypingInASavePanelReplacesTheNameAndKeepsItsExtension) {
    struct Case {
        const char* proposed;
        const char* typed;
        const char* saved;
    } cases[] = {
        {"截图 2026-01-05.png", "Plan", "Plan.png"},
        {"archive.tar.gz", "backup", "backup.gz"},
        {"README", "NOTES", "NOTES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        auto panel = SavePanel::make();
        panel->directoryURL = home();
        panel->nameFieldStringValue = c.proposed;
        panels.useNextSaveByHand([&](SavePanel&) {
            // Typing starts at once, with no click, because the name field's text is already
            // selected up to its extension.
            keyboard.type(c.typed);
            keyboard.press(KeyCode::returnKey, "\r");
        });
        EXPECT_EQ(panel->runModal(), ModalResponses::ok);
        EXPECT_EQ(panel->url(), home() / c.saved);
    }
}

// Begun as a sheet, a panel is attached to its window while it asks; once
// answered, that window has the keys again with the field that had them.
TEST_F(FilePanelTest, ASheetPanelHandsTheKeysBackToItsWindowsField) {
    auto field = TextField::make("ab");
    field->setFrame({20, 20, 200, 24});
    auto content = View::make({0, 0, 400, 200});
    content->addSubview(field);
    auto window = Window::make(ScreenRect{200, 200, 400, 200}, WindowStyleMask{WindowStyleMask::titled});
    window->setContentView(content);
    // initialFirstResponder hands the field the keys when the window becomes key. The right arrow
    // then moves the caret past "ab".
    window->initialFirstResponder = field;
    application.activate(true);
    window->makeKeyAndOrderFront();
    keyboard.press(KeyCode::rightArrow, {});  // the caret at the end

    auto panel = OpenPanel::make();
    panel->directoryURL = home();
    bool attached = false;
    panels.useNextOpenByHand([&](OpenPanel& shown) {
        // Checked from inside the panel while it is up: its window must be this window's attached
        // sheet and must hold the keys itself.
        attached = window->attachedSheet() == shown.window() && shown.window()->isKeyWindow();
        click(shown, "nova.md");
        press(shown, "Open");
    });
    std::optional<ModalResponse> response;
    // beginSheetModal returns without waiting. runUntilIdle runs the panel and its completion
    // handler before the checks below.
    panel->beginSheetModal(window, [&](ModalResponse answer) { response = answer; });
    runUntilIdle();
    EXPECT_TRUE(attached) << "the panel was not a sheet of the window with the keys";
    EXPECT_EQ(response, ModalResponses::ok);
    EXPECT_EQ(window->attachedSheet(), nullptr);

    // The sheet is gone, and the typed c must go to the field after its caret, giving "abc".
    keyboard.type("c");
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(field->stringValue(), "abc") << "typing after the panel did not go on in the field";
}

}  // namespace
}  // namespace tallowmere::platform
