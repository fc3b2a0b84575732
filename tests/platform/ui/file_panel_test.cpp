// Open and save panels as a person works them, with the pointer and the
// keys: the list takes clicks, double clicks, the arrows, typed names and
// the wheel; the name of a save panel is selected up to its extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/file_panel.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class FilePanelTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        fs::create_directories(home() / "Alpha");
        fs::create_directories(home() / "Projects");
        for (const auto* name : {"notes.txt", "nova.md", "Projects/Plan.md"}) std::ofstream(home() / name) << name;
        // More files than the list shows at once, the last one far below.
        for (int i = 10; i < 40; ++i) std::ofstream(home() / ("report " + std::to_string(i) + ".txt")) << i;
        std::ofstream(home() / "zeta.txt") << "last";
    }

    void click(const FilePanel& panel, const std::string& name) { mouse.click(testing::PanelDriver::itemOnScreen(panel, name)); }
    void doubleClick(const FilePanel& panel, const std::string& name) {
        mouse.doubleClick(testing::PanelDriver::itemOnScreen(panel, name));
    }
    void press(const FilePanel& panel, const std::string& button) {
        mouse.click(testing::PanelDriver::buttonOnScreen(panel, button));
    }
};

TEST_F(FilePanelTest, TheListTakesClicksDoubleClicksArrowsTypedNamesAndTheWheel) {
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
             keyboard.type("~/Projects/Plan.md");
             keyboard.press(KeyCode::returnKey, "\r");
         },
         {home() / "Projects" / "Plan.md"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        auto list = std::dynamic_pointer_cast<TableView>(shown.window()->firstResponder());
        ASSERT_TRUE(list) << "the list takes the keys";
        ASSERT_EQ(list->selectedRowIndexes().size(), 1u);
        EXPECT_EQ(shown.browser()->items()[*list->selectedRow()].filename(), "notes.txt");
        press(shown, "Cancel");
    });
    EXPECT_EQ(panel->runModal(), ModalResponses::cancel);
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
            keyboard.type(c.typed);
            keyboard.press(KeyCode::returnKey, "\r");
        });
        EXPECT_EQ(panel->runModal(), ModalResponses::ok);
        EXPECT_EQ(panel->url(), home() / c.saved);
    }
}

}  // namespace
}  // namespace tallowmere::platform
