/*
 * Drives the main window's quick-launch dialogs for websites and pasted information, and checks
 * what they store and show. Each test seeds the store, opens the main window, and queues scripted
 * answers with `alerts.answerWith`. It then opens a dialog by clicking a card's "+" button or by
 * calling a controller method directly. Queued answers are used one per dialog, in order.
 * Returning `alertFirstButton` confirms the dialog, and `alertFirstButton + 1` answers with the
 * second button. The checks read the store's entries, the controller's status text and the alerts
 * recorded so far.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mainwindow/program_main_window_fixture.h"
#include "mainwindow/quick_launch_editor_inputs.h"
#include "platform/base/format.h"
#include "platform/base/url.h"
#include "platform/desktop/pasteboard.h"
#include "platform/system/paths.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/text_view.h"
#include "shell/app_error.h"

namespace tallowmere::testing {
namespace {

using platform::Alert;
namespace ModalResponses = platform::ModalResponses;

class QuickLaunchEditorsTest : public ProgramMainWindowTest {
protected:
    // Both lookups search the dialog's accessory view, where the editors place their inputs.
    static std::shared_ptr<platform::SegmentedControl> styleControl(const Alert& alert) {
        return findView<platform::SegmentedControl>(alert.accessoryView);
    }
    static std::shared_ptr<platform::TextView> textView(const Alert& alert) {
        return findView<platform::TextView>(alert.accessoryView);
    }
    // The texts of the dialog's labels, in order.
    static std::vector<std::string> labels(const Alert& alert) {
        std::vector<std::string> texts;
        // Only direct subviews are read, so a label nested inside another view would not appear in
        // the list.
        for (const auto& view : alert.accessoryView->subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) texts.push_back(label->stringValue());
        }
        return texts;
    }

    // Fills the add-website dialog and confirms it.
    void addWebsite(MainWindowController& c, std::string address, std::string name = {}) {
        // Address and name are captured by value because the closure runs later, when the click
        // below opens the dialog. Field 0 is the address and field 1 the name.
        alerts.answerWith([address, name](Alert& dialog) {
            auto fields = inputFields(dialog);
            fields.at(0)->setStringValue(address);
            fields.at(1)->setStringValue(name);
            return ModalResponses::alertFirstButton;
        });
        // The card button's title is "+" followed by the localized card name, so the lookup
        // follows the current interface language.
        cardButton(c, "+" + std::string(L("网页")))->performClick();
    }
};

TEST_F(QuickLaunchEditorsTest, AddWebsiteTakesExistingAbsolutePathsAsFilesAndTheRestAsAddresses) {
    std::filesystem::create_directories(home() / "folder");
    std::ofstream(home() / "page.html") << "<p>";
    // A folder named like a relative address, where the program happens to run.
    const auto workingFolder = std::filesystem::current_path();
    // With home as the working folder, "docs" also exists as a relative folder. The "docs" case
    // still expects a website, so only absolute paths, `~` paths and file URLs are taken as files.
    std::filesystem::current_path(home());
    std::filesystem::create_directories(home() / "docs");
    struct Case {
        std::string address;
        // Besides "~" expansion, the first case also checks that surrounding spaces and the
        // newline are trimmed before the path is resolved.
        std::optional<QuickLaunchKind> kind;  // none: refused
        std::string target;
        std::string status;
    } cases[] = {
        {"  ~/folder \n", QuickLaunchKind::file, (home() / "folder").string(), L("已添加本地文件或文件夹。")},
        {platform::Url::fileUrl((home() / "page.html").string()).string(), QuickLaunchKind::file,
         (home() / "page.html").string(), L("已添加本地文件或文件夹。")},
        {"docs", QuickLaunchKind::website, "https://docs", L("已添加快捷网页。")},
        {"example.com", QuickLaunchKind::website, "https://example.com", L("已添加快捷网页。")},
        {(home() / "missing").string(), std::nullopt, "", errorDescription(AppError::invalidWebsite)},
        {"   ", std::nullopt, "", errorDescription(AppError::invalidWebsite)},
    };
    // Starts from an empty store so the counts below grow by exactly one per accepted case.
    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.address);
        const auto count = store().entries().size();
        const auto alertsBefore = alerts.count();
        addWebsite(c, sc.address);
        EXPECT_EQ(c.statusText(), sc.status);
        if (!sc.kind) {
            EXPECT_EQ(store().entries().size(), count);
            // A refused address leaves the dialog closed and raises a second alert whose message
            // is the status text. For example, `home/missing` does not exist and is absolute, so
            // it is rejected rather than treated as a web address.
            EXPECT_EQ(alerts.count(), alertsBefore + 2) << "the dialog, then the store's alert";
            EXPECT_EQ(alerts.last().messageText, sc.status);
            continue;
        }
        // ASSERT rather than EXPECT, because `back()` below would read the wrong entry if nothing
        // had been added.
        ASSERT_EQ(store().entries().size(), count + 1);
        EXPECT_EQ(store().entries().back().kind, *sc.kind);
        EXPECT_EQ(store().entries().back().target, sc.target);
    }
    std::filesystem::current_path(workingFolder);
}

TEST_F(QuickLaunchEditorsTest, TheStyleControlOpensOnTheStoredStyleOrTheGlobe) {
    // An absent or negative segment falls back to edge, and a segment past the last one gives the
    // globe.
    EXPECT_EQ(websiteIconStyleAtSegment(std::nullopt), WebsiteIconStyle::edge);
    EXPECT_EQ(websiteIconStyleAtSegment(-1), WebsiteIconStyle::edge);
    EXPECT_EQ(websiteIconStyleAtSegment(1), WebsiteIconStyle::chrome);
    EXPECT_EQ(websiteIconStyleAtSegment(7), WebsiteIconStyle::globe);

    // The entries have styles "chrome", none and "Chrome". The capitalised one opens on the
    // default segment like the entry with no style, so the stored name is matched
    // case-sensitively.
    storeQuickLaunchEntries({entry(QuickLaunchKind::website, "A", "https://a.example", "chrome"),
                             entry(QuickLaunchKind::website, "B", "https://b.example"),
                             entry(QuickLaunchKind::website, "C", "https://c.example", "Chrome")});
    auto& c = openMainWindow();
    std::vector<std::optional<int>> opened;
    auto record = [&](Alert& dialog) {
        opened.push_back(styleControl(dialog)->selectedSegment());
        // Only the opening segment is recorded; the dialog is dismissed with the second button.
        return ModalResponses::alertFirstButton + 1;
    };
    alerts.answerWith(record);
    cardButton(c, "+" + std::string(L("网页")))->performClick();
    for (std::size_t icon = 0; icon < 3; ++icon) {
        alerts.answerWith(record);
        pressIcon(c, icon, 2);
    }
    // Segment 3 is what a new website and the unmatched styles open on. Segment 1 is chrome,
    // agreeing with `websiteIconStyleAtSegment(1)`.
    EXPECT_EQ(opened, (std::vector<std::optional<int>>{3, 1, 3, 3}));

    // Saving with no segment chosen stores the first style.
    alerts.answerWith([](Alert& dialog) {
        auto control = styleControl(dialog);
        // Deselecting the current segment leaves `selectedSegment()` empty, the same case that
        // maps to edge above.
        control->setSelected(false, *control->selectedSegment());
        return ModalResponses::alertFirstButton;
    });
    // Edits entry B, which stored no style until now.
    pressIcon(c, 1, 2);
    EXPECT_EQ(store().entries()[1].websiteIconStyle, "edge");
    EXPECT_EQ(c.statusText(), L("已更新快捷网页。"));
}

TEST_F(QuickLaunchEditorsTest, DialogsShowTheirTextsAndTheIconRowByLanguage) {
    struct Case {
        InterfaceLanguage::Value language;
        // Only this row title is written out per language; every other expected text goes through
        // `L`, so it follows the current language.
        const char* iconRow;
    } cases[] = {{InterfaceLanguage::english, "Icon"},
                 {InterfaceLanguage::traditionalChineseHongKong, "图标"},
                 {InterfaceLanguage::simplifiedChinese, "图标"}};
    storeQuickLaunchEntries({entry(QuickLaunchKind::website, "A", "https://a.example", "chrome"),
                             entry(QuickLaunchKind::information, "B", "text")});
    auto& c = openMainWindow();
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.iconRow);
        InterfaceLanguage::setCurrent(sc.language);
        std::vector<std::vector<std::string>> seen;
        // All four answers are queued before the four dialogs open, and each closure appends to
        // `seen` in the order the dialogs appear.
        for (int dialog = 0; dialog < 4; ++dialog) {
            alerts.answerWith([&](Alert& shown) {
                seen.push_back(labels(shown));
                // The first button's title follows the labels, separating "add" dialogs from
                // "save" dialogs.
                seen.back().push_back(shown.buttons().front().title);
                return ModalResponses::alertFirstButton + 1;
            });
        }
        // Calling the controller directly covers both the add and the edit paths, without the card
        // buttons.
        c.addQuickWebsite();
        c.editQuickWebsite(store().entries()[0]);
        c.addQuickInformation();
        c.editQuickInformation(store().entries()[1]);
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], (std::vector<std::string>{L("网址或本地路径"), L("名称"), sc.iconRow, L("添加")}));
        EXPECT_EQ(seen[1], (std::vector<std::string>{L("网址"), L("名称"), sc.iconRow, L("保存快捷网页")}));
        EXPECT_EQ(seen[2], (std::vector<std::string>{L("标签名"), L("信息"), sc.iconRow, L("添加")}));
        EXPECT_EQ(seen[3], (std::vector<std::string>{L("标签名"), L("信息"), sc.iconRow, L("保存")}));
    }
}

TEST_F(QuickLaunchEditorsTest, InformationUpToAHundredCharactersIsStored) {
    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    const std::string hundred(100, 'x');
    // The 101-character text is tried first and refused. The 100-character text is then accepted,
    // so exactly one entry results.
    for (const auto& text : {hundred + "y", hundred}) {
        alerts.answerWith([text](Alert& dialog) {
            textView(dialog)->setString(text);
            return ModalResponses::alertFirstButton;
        });
        cardButton(c, "+" + std::string(L("信息")))->performClick();
    }
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].target, hundred);
    // Index 1 is the refusal alert raised between the first dialog (index 0) and the second (index
    // 2).
    EXPECT_EQ(alerts.shown()[1].messageText, L("请输入不超过 100 字的信息内容。"));
    EXPECT_EQ(c.statusText(), L("已添加粘贴信息。"));
}

TEST_F(QuickLaunchEditorsTest, CommandVPastesIntoTheFocusedInputOnly) {
    storeQuickLaunchEntries({});
    auto& c = openMainWindow();
    platform::Pasteboard::general().clearContents();
    platform::Pasteboard::general().setString("pasted");
    // The count is taken before any dialog, so the last check can confirm that the dialogs' paste
    // handling is removed once they close.
    const auto monitors = platform::EventMonitors::shared().localMonitorCount();

    alerts.answerWith([this](Alert& dialog) {
        auto fields = inputFields(dialog);
        EXPECT_EQ(dialog.window()->firstResponder(), fields[0]) << "the address has the keys at first";
        // Command+V goes to the first responder, here the address field.
        keyboard.press('v', platform::ModifierFlags{platform::ModifierFlags::command});
        dialog.window()->makeFirstResponder(fields[1]);
        // With the name field focused, Command+Shift+V must leave it empty, so the shift modifier
        // turns the paste off.
        keyboard.press('v', platform::ModifierFlags{platform::ModifierFlags::command | platform::ModifierFlags::shift});
        EXPECT_EQ(fields[0]->stringValue(), "pasted");
        EXPECT_EQ(fields[1]->stringValue(), "") << "Command+Shift+V is not a paste";
        // The website dialog is dismissed; only the information dialog below is confirmed and
        // stored.
        return ModalResponses::alertFirstButton + 1;
    });
    cardButton(c, "+" + std::string(L("网页")))->performClick();

    alerts.answerWith([this](Alert& dialog) {
        auto text = textView(dialog);
        EXPECT_EQ(dialog.window()->firstResponder(), text) << "the text has the keys at first";
        // In the information dialog the text view starts as first responder, so a plain Command+V
        // fills it.
        keyboard.press('v', platform::ModifierFlags{platform::ModifierFlags::command});
        EXPECT_EQ(text->string(), "pasted");
        return ModalResponses::alertFirstButton;
    });
    cardButton(c, "+" + std::string(L("信息")))->performClick();
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].target, "pasted");
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), monitors) << "the paste keys end with the dialog";
}

}  // namespace
}  // namespace tallowmere::testing
