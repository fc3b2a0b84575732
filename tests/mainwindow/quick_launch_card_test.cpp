/*
 * Tests the quick-launch card on page 1 of the main window through its own controls: the icon
 * strip, the pop-up naming the selected entry, the edit, rename, delete and add buttons, the menu
 * of running applications and files dropped onto the strip. Each test stores entries through the
 * fixture, opens the main window and acts as a person would by pressing icons, clicking buttons
 * and choosing in menus. Afterwards it checks the stored entries, which entry the strip and the
 * pop-up select, and the status text. An alert's answer is always scripted before the click or
 * choice that raises that alert.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "mainwindow/apple_settings_card_view.h"
#include "mainwindow/program_main_window_fixture.h"
#include "mainwindow/quick_launch_application_offer.h"
#include "platform/base/format.h"
#include "platform/base/url.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/ui/menu.h"
#include "shell/app_error.h"

namespace tallowmere::testing {
namespace {

using platform::ActivationPolicy;

// Shares one fixed set of stored entries and a way to read the pop-up's selection among the card
// tests; the opening, pressing and storing helpers come from ProgramMainWindowTest.
class QuickLaunchCardTest : public ProgramMainWindowTest {
protected:
    // One entry of every kind, the application first.
    void storeOneOfEachKind() {
        // The order is relied on throughout: index 0 is the application, 1 the website, 2 the
        // information, 3 the file and 4 the new file, and the tests press icons by these indices.
        storeQuickLaunchEntries({entry(QuickLaunchKind::application, "Mail", "/Applications/Mail.app"),
                                 entry(QuickLaunchKind::website, "Example", "https://example.com", "chrome"),
                                 entry(QuickLaunchKind::information, "地址", "北京市"),
                                 entry(QuickLaunchKind::file, "Notes", (home() / "notes.txt").string()),
                                 entry(QuickLaunchKind::newFile, "新建文本", "")});
    }

    // The pop-up's title joins the entry's name and its kind, e.g. "Mail · 应用" for the application
    // at index 0.
    std::string selectedTitle(MainWindowController& c) { return c.quickLaunchPopup->titleOfSelectedItem(); }
};

// Websites and information can be edited but not renamed, so their rename button is hidden.
// Applications, files and new files can be renamed but not edited.
TEST_F(QuickLaunchCardTest, TheButtonsFollowTheKindOfTheIconClicked) {
    storeOneOfEachKind();
    auto& c = openMainWindow();
    // Each case gives the index of the icon to press, the pop-up title expected after pressing it
    // and the expected state of the edit and rename buttons.
    struct Case {
        std::size_t icon;
        const char* popupTitle;
        bool editEnabled;
        bool renameHidden;
        bool renameEnabled;
    } cases[] = {
        {1, "Example · 网页", true, true, false},   {2, "地址 · 信息", true, true, false},
        {0, "Mail · 应用", false, false, true},     {3, "Notes · 文件", false, false, true},
        {4, "新建文本 · 新建文件", false, false, true},
    };
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.popupTitle);
        pressIcon(c, sc.icon);
        EXPECT_EQ(selectedTitle(c), sc.popupTitle);
        EXPECT_EQ(c.quickLaunchIconStrip->selectedID(), store().entries()[sc.icon].id);
        EXPECT_EQ(c.quickLaunchEditButton->isEnabled(), sc.editEnabled);
        EXPECT_EQ(c.quickLaunchRenameButton->isHidden(), sc.renameHidden);
        EXPECT_EQ(c.quickLaunchRenameButton->isEnabled(), sc.renameEnabled);
        // For every kind, edit and a visible, enabled rename are never offered together.
        EXPECT_FALSE(c.quickLaunchEditButton->isEnabled() && c.quickLaunchRenameButton->isEnabled() &&
                     !c.quickLaunchRenameButton->isHidden());
    }

    // Choosing in the pop-up marks the same icon.
    c.quickLaunchPopup->selectItem(std::size_t{2});
    // Opening the pop-up's menu and choosing the information entry must move the strip's selection
    // to icon 2 as well.
    c.quickLaunchPopup->performClick();
    EXPECT_TRUE(menus.choose("地址 · 信息"));
    EXPECT_EQ(c.quickLaunchIconStrip->selectedID(), store().entries()[2].id);
    EXPECT_TRUE(c.quickLaunchEditButton->isEnabled());
}

TEST_F(QuickLaunchCardTest, TheAddButtonsKeepToTheCardsRightEdge) {
    auto& c = openMainWindow();
    const auto& rename = c.quickLaunchRenameButton;
    auto firstAdd = cardButton(c, "+" + std::string(L("应用")));
    auto lastAdd = cardButton(c, "+" + std::string(L("信息")));
    // Walks up from the last add button to the nearest AppleSettingsCardView, so that positions
    // can be measured in the card's own coordinates.
    auto card = lastAdd->superview();
    while (card && !dynamic_cast<AppleSettingsCardView*>(card.get())) card = card->superview();
    ASSERT_TRUE(card);
    const auto inCard = [&](const platform::View& view) { return view.convert(view.bounds(), card.get()); };
    // With a tolerance of half a point, the last add button ends 18 points in from the card's
    // right edge.
    EXPECT_NEAR(inCard(*lastAdd).maxX(), card->bounds().width() - 18, 0.5) << "at the card's inner right edge";
    // The first add button is centred vertically on the same line as the rename button.
    EXPECT_NEAR(inCard(*firstAdd).midY(), inCard(*rename).midY(), 0.5) << "on the editing buttons' line";
}

TEST_F(QuickLaunchCardTest, AnEmptyListOffersNeitherEditNorRename) {
    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    // With no entries nothing is selected. The rename button stays visible but disabled, and
    // delete asks nothing because there is nothing to delete.
    EXPECT_FALSE(c.selectedQuickLaunchID());
    EXPECT_FALSE(c.quickLaunchEditButton->isEnabled());
    EXPECT_FALSE(c.quickLaunchRenameButton->isHidden());
    EXPECT_FALSE(c.quickLaunchRenameButton->isEnabled());
    cardButton(c, L("删除"))->performClick();
    EXPECT_EQ(alerts.count(), 0u) << "nothing to delete, nothing asked";
}

// The expected list leaves out the accessory agent and shows the editor once, although it runs
// twice. It also puts "App 2" before "App 10", so names are compared number by number and not
// character by character.
TEST_F(QuickLaunchCardTest, RunningApplicationsAreOfferedOnceEachByNameWithoutThisProgram) {
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    setup.addApplication({.bundleIdentifier = "com.example.app10", .name = "App 10"});
    setup.addApplication({.bundleIdentifier = "com.example.agent", .name = "Agent",
                          .activationPolicy = ActivationPolicy::accessory});
    setup.addApplication({.bundleIdentifier = "com.example.app2", .name = "App 2"});
    // A second process of the editor, as when two copies of it run.
    std::vector running = desktop.runningApplications();
    // A second process with its own identifier, 90001, for the same editor application; it must
    // not add a second "Editor" item.
    running.push_back(std::make_shared<platform::RunningApplication>(90001, editor));

    std::vector<std::string> offered;
    for (const auto& application : applicationsToOffer(running)) offered.push_back(*application->localizedName());
    EXPECT_EQ(offered, (std::vector<std::string>{"App 2", "App 10", "Editor"}));

    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    cardButton(c, "+" + std::string(L("应用")))->performClick();
    // "—" stands for the separator that comes before the chooser for other applications.
    EXPECT_EQ(menus.itemTitles(), (std::vector<std::string>{"App 2", "App 10", "Editor", "—", L("选择其他应用…")}));
    EXPECT_EQ(menus.opened().back().title, L("当前运行的应用"));

    // Choosing an application raises a name prompt whose field already holds the application's
    // name. Accepting that name stores an entry aimed at the bundle under /Applications.
    alerts.answerWith([](platform::Alert& prompt) {
        EXPECT_EQ(prompt.messageText, L("应用显示名称"));
        EXPECT_EQ(std::static_pointer_cast<platform::TextField>(prompt.accessoryView)->stringValue(), "App 2");
        return platform::ModalResponses::alertFirstButton;
    });
    EXPECT_TRUE(menus.choose("App 2"));
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].kind, QuickLaunchKind::application);
    EXPECT_EQ(store().entries()[0].target, "/Applications/App 2.app");
    EXPECT_EQ(c.statusText(), platform::formatTemplate(L("已添加快捷应用：%@"), "App 2"));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"App 2"}));
}

TEST_F(QuickLaunchCardTest, TheNamePromptCanBeCancelledOrLeftBlank) {
    setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    const auto before = c.statusText();

    cardButton(c, "+" + std::string(L("应用")))->performClick();
    // The second button cancels the prompt, so nothing is stored and the status text stays as it
    // was.
    alerts.answer(platform::ModalResponses::alertFirstButton + 1);
    EXPECT_TRUE(menus.choose("Editor"));
    EXPECT_TRUE(store().entries().empty());
    EXPECT_EQ(c.statusText(), before);

    cardButton(c, "+" + std::string(L("应用")))->performClick();
    // A name of only spaces counts as blank, and the application's own name is stored instead.
    alerts.answerWith([](platform::Alert& prompt) {
        std::static_pointer_cast<platform::TextField>(prompt.accessoryView)->setStringValue("   ");
        return platform::ModalResponses::alertFirstButton;
    });
    EXPECT_TRUE(menus.choose("Editor"));
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].name, "Editor");
}

TEST_F(QuickLaunchCardTest, WithNothingElseRunningTheMenuOnlyOffersTheChooser) {
    setup.addApplication({.bundleIdentifier = "com.example.agent", .name = "Agent",
                          .activationPolicy = ActivationPolicy::accessory});
    auto& c = openMainWindow();
    cardButton(c, "+" + std::string(L("应用")))->performClick();
    // With only an accessory application running, the menu shows a disabled placeholder followed
    // by the chooser.
    EXPECT_EQ(menus.itemTitles(), (std::vector<std::string>{L("暂无其他运行中应用"), "—", L("选择其他应用…")}));
    EXPECT_FALSE(menus.find(L("暂无其他运行中应用"))->isEnabled());
    menus.dismiss();

    // The quick-launch panel asks with a button in no window: the menu opens at the pointer.
    desktop.input().warpMouse({300, 500});
    // The button is in no window, so the menu opens at the pointer, which was moved to (300, 500)
    // just before.
    auto detached = platform::Button::make();
    c.addQuickApplication(*detached);
    EXPECT_TRUE(menus.isOpen());
}

TEST_F(QuickLaunchCardTest, RenamingKeepsThePlaceAndTheIdentifier) {
    storeOneOfEachKind();
    auto& c = openMainWindow();
    const auto before = store().entries();
    pressIcon(c, 3);
    // Pressing icon 3 selects "Notes". The prompt starts with the current name, and "Plans"
    // replaces it in place.
    alerts.answerWith([](platform::Alert& prompt) {
        auto field = std::static_pointer_cast<platform::TextField>(prompt.accessoryView);
        EXPECT_EQ(field->stringValue(), "Notes");
        field->setStringValue("Plans");
        return platform::ModalResponses::alertFirstButton;
    });
    c.quickLaunchRenameButton->performClick();
    EXPECT_EQ(alerts.last().messageText, L("重命名快捷启动"));
    ASSERT_EQ(store().entries().size(), before.size());
    // The renamed entry keeps its identifier and stays at index 3, while the rebuilt pop-up falls
    // back to its first entry.
    EXPECT_EQ(store().entries()[3].id, before[3].id);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Mail", "Example", "地址", "Plans", "新建文本"}));
    EXPECT_EQ(selectedTitle(c), "Mail · 应用") << "the rebuilt pop-up chooses its first entry";
    EXPECT_EQ(c.quickLaunchIconStrip->selectedID(), store().entries()[0].id);
    EXPECT_EQ(c.statusText(), L("已重命名快捷启动项。"));
}

TEST_F(QuickLaunchCardTest, DeletingAsksFirst) {
    storeOneOfEachKind();
    auto& c = openMainWindow();
    pressIcon(c, 1);
    const auto status = c.statusText();
    // The first delete is answered with the second button, which is cancel, so all five entries
    // and the status text must stay.
    alerts.answer(platform::ModalResponses::alertFirstButton + 1);
    cardButton(c, L("删除"))->performClick();
    EXPECT_EQ(alerts.last().messageText, L("删除快捷启动项？"));
    EXPECT_EQ(alerts.last().informativeText, L("这不会删除原始内容，只会移除快捷方式。"));
    EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{L("删除"), L("取消")}));
    EXPECT_EQ(store().entries().size(), 5u);
    EXPECT_EQ(c.statusText(), status);

    // The second delete is confirmed and removes the selected website at index 1; the strip then
    // shows the remaining four.
    alerts.answer(platform::ModalResponses::alertFirstButton);
    cardButton(c, L("删除"))->performClick();
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Mail", "地址", "Notes", "新建文本"}));
    EXPECT_EQ(c.quickLaunchIconStrip->items().size(), 4u);
    EXPECT_EQ(c.statusText(), L("已删除快捷启动项。"));
}

TEST_F(QuickLaunchCardTest, ADoubleClickOpensTheEditorOfEditableKindsOnly) {
    storeOneOfEachKind();
    auto& c = openMainWindow();
    pressIcon(c, 2);
    // The third argument is the click count. A double click on the application at index 0 opens no
    // editor and leaves the information entry selected.
    pressIcon(c, 0, 2);
    EXPECT_EQ(alerts.count(), 0u);
    EXPECT_EQ(selectedTitle(c), "地址 · 信息") << "a double click on an application selects nothing";

    // A double click on the website opens its editor and selects the website.
    pressIcon(c, 1, 2);
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, L("编辑快捷网页"));
    EXPECT_EQ(selectedTitle(c), "Example · 网页");
}

TEST_F(QuickLaunchCardTest, DraggingAnIconSavesTheNewOrder) {
    storeOneOfEachKind();
    auto& c = openMainWindow();
    const auto moved = store().entries()[0].id;
    // Dragging Mail 120 points to the right carries it past the next two icons to index 2. The
    // selection follows the moved entry by its identifier.
    pressIcon(c, 0, 1, 120);  // past the next two icons
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Example", "地址", "Mail", "Notes", "新建文本"}));
    EXPECT_EQ(c.selectedQuickLaunchID(), moved);
    EXPECT_EQ(c.quickLaunchIconStrip->selectedID(), moved);
    EXPECT_EQ(c.statusText(), L("快捷启动顺序已保存。"));
}

TEST_F(QuickLaunchCardTest, DroppedFilesStopAtTheFirstThatCannotBeAdded) {
    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    std::ofstream(home() / "report.pdf") << "%PDF";
    // The first file exists, the second does not, and the third repeats the first. Adding stops at
    // the missing file, so the repeat is never reached and only one entry is stored.
    const std::vector<std::string> dropped = {
        platform::Url::fileUrl((home() / "report.pdf").string()).string(),
        platform::Url::fileUrl((home() / "gone.txt").string()).string(),
        platform::Url::fileUrl((home() / "report.pdf").string()).string(),
    };
    c.quickLaunchIconStrip->onImportFiles(dropped);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"report.pdf"}));
    ASSERT_EQ(alerts.count(), 1u);
    // The single alert and the status text both carry the description of the invalid file path
    // error.
    EXPECT_EQ(alerts.last().messageText, errorDescription(AppError::invalidQuickFilePath));
    EXPECT_EQ(c.statusText(), errorDescription(AppError::invalidQuickFilePath));
    EXPECT_EQ(c.quickLaunchIconStrip->items().size(), 1u) << "what was stored is shown";

    // An application bundle becomes an application entry named without ".app".
    c.quickLaunchIconStrip->onImportFiles({platform::Url::fileUrl("/Applications/Editor.app", true).string()});
    // The dropped bundle URL is flagged as a directory. It is stored as an application named
    // without its ".app" suffix.
    ASSERT_EQ(store().entries().size(), 2u);
    EXPECT_EQ(store().entries()[1].kind, QuickLaunchKind::application);
    EXPECT_EQ(store().entries()[1].name, "Editor");
    EXPECT_EQ(c.statusText(), L("已添加本地文件或文件夹。"));
}

}  // namespace
}  // namespace tallowmere::testing
