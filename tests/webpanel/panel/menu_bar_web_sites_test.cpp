/*
 * Exercises the user's list of menu bar sites through the shared controller: adding, editing and
 * removing sites from the submenu's dialogs, opening the address on the clipboard, and storing the
 * list in the user defaults. It also covers recovery when the stored list cannot be read or would
 * not fit. Each dialog is answered by a handler queued on the fixture's alerts before the action
 * that shows it, and the handler fills the dialog's editable fields, name first and address
 * second. Every change is checked both on controller().sites() and on the list decoded back from
 * the defaults. The last test checks the cookie archive's encoder and decoder on their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "platform/desktop/pasteboard.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "support/desktop/desktop_fixture.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_cookie_archive.h"
#include "webpanel/menu_bar_web_stored_state.h"

namespace tallowmere {
namespace {

using platform::Alert;
using platform::MenuItem;
namespace ModalResponses = platform::ModalResponses;
using platform::UserDefaults;
using ::testing::ElementsAre;

class MenuBarWebSitesTest : public testing::DesktopTest {
protected:
    // In English: the submenu and its dialogs show the same Chinese texts
    // in every language.
    MenuBarWebSitesTest() { InterfaceLanguage::setCurrent(InterfaceLanguage::english); }

    MenuBarWebController& controller() { return MenuBarWebController::shared(); }

    // Titles in order, with a dash for each separator, so a whole menu can be compared in one
    // ElementsAre.
    static std::vector<std::string> titles(const platform::Menu& menu) {
        std::vector<std::string> result;
        for (const auto& item : menu.items()) result.push_back(item->isSeparatorItem() ? "—" : item->title());
        return result;
    }
    // Finds the first item with this title. A missing item fails the test but returns a loose
    // item, so the test can run on to its other checks.
    static std::shared_ptr<MenuItem> item(const platform::Menu& menu, const std::string& title) {
        for (const auto& each : menu.items()) {
            if (each->title() == title) return each;
        }
        ADD_FAILURE() << "no item " << title << " in " << ::testing::PrintToString(titles(menu));
        return MenuItem::make("(missing)");
    }
    // The editable text fields in the dialog's accessory view, in view order; the tests take the
    // first as the name and the second as the address.
    static std::vector<std::shared_ptr<platform::TextField>> fields(const Alert& alert) {
        std::vector<std::shared_ptr<platform::TextField>> result;
        for (const auto& view : alert.accessoryView->subviews()) {
            auto field = std::dynamic_pointer_cast<platform::TextField>(view);
            if (field && field->isEditable()) result.push_back(field);
        }
        return result;
    }
    // Answers the next dialog with the name and address typed in.
    void typeInDialog(std::string name, std::string address, platform::ModalResponse button = ModalResponses::alertFirstButton) {
        alerts.answerWith([=](Alert& dialog) {
            auto inputs = fields(dialog);
            inputs.at(0)->setStringValue(name);
            inputs.at(1)->setStringValue(address);
            return button;
        });
    }
    void addSite(std::string name, std::string address) {
        typeInDialog(std::move(name), std::move(address));
        controller().addSite();
    }
    // The list as the defaults hold it, decoded again; absent or undecodable data gives an empty
    // list.
    std::vector<MenuBarWebSite> storedSites() {
        const auto data = UserDefaults::standard().data(MenuBarWebController::storageKey);
        if (!data) return {};
        return MenuBarWebStoredState::decodeSites(std::string(data->begin(), data->end())).value_or(std::vector<MenuBarWebSite>{});
    }
};

TEST_F(MenuBarWebSitesTest, WithoutSitesTheSubmenuSaysSoAndCannotManage) {
    // With an empty clipboard and no sites, the first item cannot be chosen and both managing and
    // opening the clipboard are disabled, while adding stays available.
    platform::Pasteboard::general().clearContents();
    const auto top = controller().makeMenuItem();
    EXPECT_EQ(top->title(), "菜单栏网页");
    ASSERT_TRUE(top->submenu());
    const auto& menu = *top->submenu();
    EXPECT_EQ(menu.title(), "菜单栏网页");
    EXPECT_THAT(titles(menu), ElementsAre("还没有添加网页", "—", "黑白色调", "—", "打开剪贴板网址", "添加网页…", "管理网页"));
    EXPECT_FALSE(item(menu, "还没有添加网页")->canBeChosen());
    EXPECT_FALSE(item(menu, "管理网页")->isEnabled());
    EXPECT_FALSE(item(menu, "打开剪贴板网址")->isEnabled());
    EXPECT_TRUE(item(menu, "添加网页…")->canBeChosen());
}

TEST_F(MenuBarWebSitesTest, AddingWithoutANameUsesTheHostAndPutsHttpsInFront) {
    addSite("  ", "example.org/docs?x=1");
    ASSERT_EQ(controller().sites().size(), 1u);
    EXPECT_EQ(controller().sites()[0].name, "example.org");
    EXPECT_EQ(controller().sites()[0].url, "https://example.org/docs?x=1");
    EXPECT_EQ(storedSites(), controller().sites()) << "the new site was not stored";
    EXPECT_EQ(controller().currentHomeURL()->string(), "https://example.org/docs?x=1");
    // The add dialog is the last one shown, since a valid address raises no second dialog.
    const auto& dialog = alerts.last();
    EXPECT_EQ(dialog.messageText, "添加菜单栏网页");
    EXPECT_EQ(dialog.informativeText, "网页会在塔洛梅的紧凑窗口中打开。");
    EXPECT_THAT(dialog.buttons, ElementsAre("保存", "取消"));
}

TEST_F(MenuBarWebSitesTest, ABadAddressIsRefusedAndCancellingAddsNothing) {
    // Each refused address shows two dialogs, the add dialog and then the refusal with a single
    // button, and adds nothing.
    for (const char* address : {"ftp://x", "   ", "javascript:alert(1)", "https://"}) {
        SCOPED_TRACE(address);
        const auto shown = alerts.count();
        addSite("Name", address);
        ASSERT_EQ(alerts.count(), shown + 2);
        EXPECT_EQ(alerts.last().messageText, "网址不正确");
        EXPECT_EQ(alerts.last().informativeText, "请输入 http 或 https 网页地址。");
        EXPECT_THAT(alerts.last().buttons, ElementsAre("好"));
    }
    // The second button cancels: even a valid address is then dropped, and the defaults key stays
    // absent.
    typeInDialog("Name", "example.org", ModalResponses::alertFirstButton + 1);
    controller().addSite();
    EXPECT_TRUE(controller().sites().empty());
    EXPECT_FALSE(UserDefaults::standard().data(MenuBarWebController::storageKey));
}

TEST_F(MenuBarWebSitesTest, TwoSitesOfOneNameAreEditedAndRemovedByTheirOwnId) {
    // Two sites share a name, so only their ids can tell the menu items apart.
    addSite("Twin", "https://one.example/");
    addSite("Twin", "https://two.example/");
    platform::Pasteboard::general().clearContents();
    // Surrounding spaces are trimmed before the clipboard text is judged, so this text enables the
    // clipboard item.
    platform::Pasteboard::general().setString("  two.example/path ");
    auto top = controller().makeMenuItem();
    const auto& menu = *top->submenu();
    EXPECT_THAT(titles(menu), ElementsAre("Twin", "Twin", "—", "黑白色调", "—", "打开剪贴板网址", "添加网页…", "管理网页"));
    EXPECT_TRUE(item(menu, "打开剪贴板网址")->isEnabled());
    auto manage = item(menu, "管理网页");
    EXPECT_TRUE(manage->isEnabled());
    // The manage submenu lists one edit item per site, a separator, then one remove item per site,
    // in list order: indices 0 and 1 edit, 3 and 4 remove.
    EXPECT_THAT(titles(*manage->submenu()), ElementsAre("编辑 Twin…", "编辑 Twin…", "—", "删除 Twin", "删除 Twin"));

    // The second "编辑" edits the second site only, in place.
    auto secondEdit = manage->submenu()->items()[1];
    // The dialog opens filled with the site's current values. The new name loses its space and
    // newline, while the capital letters of the scheme are kept.
    alerts.answerWith([](Alert& dialog) {
        auto inputs = fields(dialog);
        EXPECT_EQ(inputs.at(0)->stringValue(), "Twin");
        EXPECT_EQ(inputs.at(1)->stringValue(), "https://two.example/");
        inputs.at(0)->setStringValue(" Second\n");
        inputs.at(1)->setStringValue("HTTP://two.example/new");
        return ModalResponses::alertFirstButton;
    });
    secondEdit->action(*secondEdit);
    EXPECT_EQ(alerts.last().messageText, "编辑菜单栏网页");
    ASSERT_EQ(controller().sites().size(), 2u);
    EXPECT_EQ(controller().sites()[0].name, "Twin");
    EXPECT_EQ(controller().sites()[1].name, "Second");
    EXPECT_EQ(controller().sites()[1].url, "HTTP://two.example/new");
    // Kept to check which site the removal below leaves.
    const auto secondId = controller().sites()[1].id;

    // The first "删除" removes the first site only, after asking.
    auto firstRemove = manage->submenu()->items()[3];
    // These menu items were made before the edit and still act on the right site, because they
    // find it by id.
    alerts.answer(ModalResponses::alertFirstButton);
    firstRemove->action(*firstRemove);
    EXPECT_EQ(alerts.last().messageText, "删除“Twin”？");
    EXPECT_EQ(alerts.last().informativeText, "只会移除菜单栏入口，不会影响网站数据。");
    EXPECT_THAT(alerts.last().buttons, ElementsAre("删除", "取消"));
    ASSERT_EQ(controller().sites().size(), 1u);
    EXPECT_EQ(controller().sites()[0].id, secondId);
    EXPECT_EQ(storedSites(), controller().sites());

    // Cancelling the question keeps the site.
    auto secondRemove = manage->submenu()->items()[4];
    // The second button cancels the confirmation.
    alerts.answer(ModalResponses::alertFirstButton + 1);
    secondRemove->action(*secondRemove);
    EXPECT_EQ(controller().sites().size(), 1u);
}

TEST_F(MenuBarWebSitesTest, AListThePreferencesCannotKeepIsNotSavedAndTheChangeIsUndone) {
    addSite("Kept", "https://kept.example/");
    // Both the list and what the defaults hold must stay this single site through both attempts
    // below.
    const auto kept = controller().sites();
    // A name pasted from somewhere huge: the list would no longer fit the
    // preferences file, and the next start would lose every setting.
    const std::string huge(9 * 1024 * 1024, 'n');
    // Adding and editing each try to store the huge name. Each must show its dialog and then a
    // refusal, and leave both the controller's list and the stored one as they were.
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"adding", [&] { addSite(huge, "https://huge.example/"); }},
        {"editing",
         [&] {
             // The menu is rebuilt so that its edit item belongs to the current list; item 0 edits
             // the only site.
             auto manage = item(*controller().makeMenuItem()->submenu(), "管理网页");
             auto edit = manage->submenu()->items()[0];
             typeInDialog(huge, "https://kept.example/");
             edit->action(*edit);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = alerts.count();
        c.act();
        ASSERT_EQ(alerts.count(), shown + 2) << "the refusal was not said";
        EXPECT_EQ(alerts.last().messageText, "网页列表无法保存");
        EXPECT_EQ(alerts.last().informativeText, "网页列表太大，偏好设置存不下，这次的修改没有保存。");
        EXPECT_EQ(controller().sites(), kept);
        EXPECT_EQ(storedSites(), kept);
    }
    // The refusal is also written to the system log, naming the defaults key.
    const auto lines = platform::SystemLog::shared().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.find(MenuBarWebController::storageKey) != std::string::npos;
    })) << "the refusal was not logged";
}

TEST_F(MenuBarWebSitesTest, AMenuObjectThatNamesNoSiteDoesNothing) {
    addSite("Kept", "https://kept.example/");
    auto top = controller().makeMenuItem();
    // Taken before the removal, this item keeps the removed site's id as its represented object.
    auto stale = item(*top->submenu(), "Kept");
    alerts.answer(ModalResponses::alertFirstButton);
    // The last submenu item is the manage item, and its last item removes the last site.
    auto remove = top->submenu()->items().back()->submenu()->items().back();
    remove->action(*remove);
    ASSERT_TRUE(controller().sites().empty());
    const auto shown = alerts.count();

    // Represented objects that name no current site: none, a number, a string that is no UUID, a
    // fresh UUID, and the removed site's id. Opening, editing and removing must each ignore every
    // one of them without a dialog.
    const std::any objects[] = {std::any(), std::any(42), std::any(std::string("not-a-uuid")),
                                std::any(std::string(platform::Uuid::random().uuidString())),
                                *std::any_cast<std::string>(&stale->representedObject())};
    for (const auto& object : objects) {
        auto sender = MenuItem::make("x");
        sender->setRepresentedObject(object);
        controller().openSiteFromMenu(*sender);
        controller().editSite(*sender);
        controller().removeSite(*sender);
    }
    // Clipboard text that is no web address opens nothing either.
    for (const char* text : {"two words", "ftp://x", "javascript:alert(1)", " "}) {
        SCOPED_TRACE(text);
        platform::Pasteboard::general().clearContents();
        platform::Pasteboard::general().setString(text);
        EXPECT_FALSE(item(*controller().makeMenuItem()->submenu(), "打开剪贴板网址")->isEnabled());
        // Called directly, with its item disabled, opening the clipboard still does nothing.
        controller().openClipboardURL();
    }
    EXPECT_EQ(alerts.count(), shown) << "an action on no site asked something";
    // The add earlier made this the home page, and nothing since has replaced it.
    EXPECT_EQ(controller().currentHomeURL()->string(), "https://kept.example/") << "only the add presented a page";
}

TEST_F(MenuBarWebSitesTest, CommandVPastesIntoTheDialogsFieldsOnly) {
    platform::Pasteboard::general().clearContents();
    platform::Pasteboard::general().setString("example.net");
    // Makes the shared controller before the count, so any monitors it sets up when made are in
    // the baseline and only the dialog's are checked.
    controller();
    const auto monitors = platform::EventMonitors::shared().localMonitorCount();
    alerts.answerWith([this](Alert& dialog) {
        auto inputs = fields(dialog);
        EXPECT_EQ(dialog.window()->firstResponder(), inputs.at(1)) << "the address has the keys at first";
        // The clipboard still holds example.net after Command-C, as the stored URL shows, and
        // Command-V pastes it into the address.
        keyboard.press('c', platform::ModifierFlags{platform::ModifierFlags::command});
        keyboard.press('v', platform::ModifierFlags{platform::ModifierFlags::command});
        dialog.window()->makeFirstResponder(inputs.at(0));
        // With Option added the keys are not taken as a paste, so the name field stays empty.
        keyboard.press('v', platform::ModifierFlags{platform::ModifierFlags::command | platform::ModifierFlags::option});
        EXPECT_EQ(inputs.at(0)->stringValue(), "") << "Command-Option-V pasted";
        return ModalResponses::alertFirstButton;
    });
    controller().addSite();
    ASSERT_EQ(controller().sites().size(), 1u);
    EXPECT_EQ(controller().sites()[0].url, "https://example.net");
    // Once the dialog is gone the local monitor count is back to the baseline.
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), monitors) << "the paste keys outlived the dialog";
}

TEST_F(MenuBarWebSitesTest, AnUnreadableSiteListIsKeptAsideBeforeItIsReplaced) {
    const std::string unreadable = R"([{"id":"x","name":"Lost"}])";
    // Stored data with an id that is no UUID and no url, which decodeSites refuses.
    UserDefaults::standard().set(MenuBarWebController::storageKey, platform::Data(unreadable.begin(), unreadable.end()));
    // What a copy cut short by a crash in an earlier run left.
    const auto folder = platform::Paths::applicationSupport() / ProductIdentity::bundleIdentifier;
    // A leftover temporary name: it starts with a dot and ends in a tmp suffix, and reading the
    // sites must delete it.
    const auto leftover = folder / ".menuBarWebSites.json.tmp-0123456789abcdef";
    ASSERT_TRUE(platform::Files::createDirectories(folder));
    ASSERT_TRUE(platform::Files::writeAtomically(leftover, std::string_view("[{\"id\"")));
    // Reading the sites runs the recovery: the list comes back empty, the leftover goes, and the
    // stored bytes are copied to a file whose name starts with menuBarWebSites.json.unreadable-.
    EXPECT_TRUE(controller().sites().empty());
    EXPECT_FALSE(std::filesystem::exists(leftover));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("menuBarWebSites.json.unreadable-")) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u) << "the unreadable list was not kept";
    EXPECT_EQ(platform::Files::readText(kept[0]).value(), unreadable);
    // Said in the log and in the sites' own menu, and kept once: the next
    // start finds nothing to keep again.
    const auto lines = platform::SystemLog::shared().lines();
    // The copy's path appears in exactly one log line.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const auto& line) { return line.find(kept[0].string()) != std::string::npos; }),
              1);
    const auto menu = controller().makeMenuItem()->submenu();
    ASSERT_TRUE(menu);
    // The submenu's first item names the copy's file and is disabled.
    EXPECT_EQ(menu->items().front()->title(), "保存的网页无法读取，已另存为 " + kept[0].filename().string());
    EXPECT_FALSE(menu->items().front()->isEnabled());
    EXPECT_FALSE(UserDefaults::standard().data(MenuBarWebController::storageKey)) << "the next start keeps it again";
    // After the recovery a new site is stored normally, alone.
    addSite("New", "https://new.example/");
    EXPECT_EQ(storedSites().size(), 1u);
}

TEST(MenuBarWebCookieArchiveTest, EveryFieldIsCheckedAndABadRecordCostsOnlyItself) {
    using platform::HttpCookie;
    const std::vector<HttpCookie> cookies = {
        {"sid", "a=b c", "127.0.0.1", "/", 1900000000.5, true, true, "Lax"},
        {"pref", "", ".example.org", "/app", std::nullopt, false, false, ""},
    };
    // Both cookies survive a round trip. The one without an expiry is written with expires null
    // and session true.
    const auto archived = MenuBarWebCookieArchive::encode(cookies);
    EXPECT_EQ(MenuBarWebCookieArchive::decode(archived), cookies);
    EXPECT_THAT(archived, ::testing::HasSubstr(R"("expires":null,"secure":false,"httpOnly":false,"sameSite":"","session":true)"));

    // A valid record, the only one with sameSite Strict, placed after each bad one so the result
    // shows which record survived.
    const std::string good = R"({"name":"n","value":"v","domain":"d.example","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"Strict","session":false})";
    // Each record breaks one rule. Every field must be present with its type, and the domain
    // non-empty. The path must start with /, a value may hold no line break and a name no
    // separator, and the same-site rule must be one the decoder knows. An expiry must be given
    // exactly when the cookie is not a session one, and may be neither negative nor past year
    // 9999.
    struct Case {
        const char* why;
        std::string record;
    } bad[] = {
        {"a field missing", R"({"name":"n","value":"v","domain":"d","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":""})"},
        {"a number for a string", R"({"name":1,"value":"v","domain":"d","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"a string for a flag", R"({"name":"n","value":"v","domain":"d","path":"/","expires":5,"secure":"yes","httpOnly":false,"sameSite":"","session":false})"},
        {"no domain", R"({"name":"n","value":"v","domain":"","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"a relative path", R"({"name":"n","value":"v","domain":"d","path":"x","expires":5,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"a header split in the value", R"({"name":"n","value":"v\r\nSet-Cookie: x","domain":"d","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"a separator in the name", R"({"name":"a;b","value":"v","domain":"d","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"an unknown same-site rule", R"({"name":"n","value":"v","domain":"d","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"Loose","session":false})"},
        {"a session cookie with an expiry", R"({"name":"n","value":"v","domain":"d","path":"/","expires":5,"secure":false,"httpOnly":false,"sameSite":"","session":true})"},
        {"a lasting cookie without one", R"({"name":"n","value":"v","domain":"d","path":"/","expires":null,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"an expiry past year 9999", R"({"name":"n","value":"v","domain":"d","path":"/","expires":1e300,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"a negative expiry", R"({"name":"n","value":"v","domain":"d","path":"/","expires":-1,"secure":false,"httpOnly":false,"sameSite":"","session":false})"},
        {"not a record", "[1]"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.why);
        // Decoding still succeeds on a list with one bad record, and returns just the good cookie.
        const auto decoded = MenuBarWebCookieArchive::decode("[" + c.record + "," + good + "]");
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->size(), 1u);
        EXPECT_EQ(decoded->front().sameSite, "Strict");
    }
    // Only input that is not a JSON list fails as a whole: empty text, an object, non-JSON, or a
    // JSON string whose text is a list.
    for (const char* notAList : {"", "{}", "not json", "\"[]\""}) {
        SCOPED_TRACE(notAList);
        EXPECT_FALSE(MenuBarWebCookieArchive::decode(notAList));
    }
}

}  // namespace
}  // namespace tallowmere
