// The saved sites: their submenu in the status menu, the add, edit and
// remove dialogs and their storage; and the cookies kept across launches.
#include <algorithm>

#include "localization/product_identity.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/desktop/pasteboard.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/text_field.h"
#include "shell/dialog_paste_key_monitor.h"
#include "webpanel/menu_bar_web_address.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_cookie_archive.h"

namespace tallowmere {

using platform::MenuItem;
using platform::UserDefaults;

namespace {

// Copies each char of the string into the byte data stored in the preferences. Both the site list
// and the cookie archive are written as JSON through it.
platform::Data bytesOf(const std::string& text) { return platform::Data(text.begin(), text.end()); }

// Tells the person that something of theirs could not be stored.
void sayNotKept(const std::string& message, const std::string& detail) {
    // The alert has one button. Activating the application first brings it forward before the
    // modal loop starts, so the message is not left behind other windows.
    auto alert = platform::Alert::make();
    alert->messageText = message;
    alert->informativeText = detail;
    alert->addButton("好");
    platform::Application::shared().activate(true);
    alert->runModal();
}

// The name a site is listed under: as typed, else the address's host.
std::string siteName(const std::string& typed, const platform::Url& url) {
    std::string name = platform::Text::trimmingWhitespaceAndNewlines(typed);
    if (!name.empty()) return name;
    if (auto host = url.host(); host && !host->empty()) return *host;
    return "网页";
}

}  // namespace

// --- The stored list --------------------------------------------------------------

void MenuBarWebController::readStoredSites() {
    // A missing entry leaves sites_ as it was. A decodable one replaces it.
    auto& defaults = UserDefaults::standard();
    const auto data = defaults.data(storageKey);
    if (!data) return;
    const std::string json(data->begin(), data->end());
    if (auto sites = MenuBarWebStoredState::decodeSites(json)) {
        sites_ = std::move(*sites);
        return;
    }
    // The list the person built must not be lost to the next save: it goes
    // beside the configuration, where it can be mended by hand, and leaves
    // the preferences, so that the next start does not keep it aside again.
    const auto folder = platform::Paths::applicationSupport() / ProductIdentity::bundleIdentifier;
    const auto file = folder / "menuBarWebSites.json";
    const auto now = platform::AppContext::current().clock().now();
    // This is set before any write is tried, so the submenu reports the problem even if every step
    // below fails. keptAs stays empty until keepAside returns a name.
    unreadableSites_ = platform::UnreadableFile{file, std::nullopt};
    // A copy cut short by a crash is made again here.
    platform::AtomicFileWriter::removeLeftovers(file);
    // The folder must be created and the atomic write must succeed before keepAside is tried. If
    // either fails, keptAs stays empty and control falls to the protected branch.
    if (platform::Files::createDirectories(folder) && platform::Files::writeAtomically(file, *data)) {
        if (auto kept = platform::Files::keepAside(file, now)) unreadableSites_->keptAs = *kept;
    }
    if (unreadableSites_->keptAs) {
        defaults.removeObject(storageKey);
        platform::SystemLog::shared().log("The stored web panel sites (" + std::string(storageKey) +
                                          ") couldn\u2019t be read and were kept aside as \u201C" +
                                          unreadableSites_->keptAs->string() + "\u201D");
        return;
    }
    // With no copy kept anywhere, the flag makes persist skip every write for the rest of the run.
    // The undecodable bytes stay in the preferences, and sites_ keeps what it held before.
    sitesAreProtected_ = true;
    platform::SystemLog::shared().log("The stored web panel sites (" + std::string(storageKey) +
                                      ") couldn\u2019t be read nor kept aside, so they aren\u2019t written over");
}

// previous is the list as it was before the caller's change. When writing is suppressed the
// function still returns true, so callers carry on as if saved. If trySet fails, the change is
// undone in memory too and the person is told. addSite opens the new site only on true.
bool MenuBarWebController::persist(std::vector<MenuBarWebSite> previous) {
    if (sitesAreProtected_) return true;
    const auto encoded = bytesOf(MenuBarWebStoredState::encodeSites(sites_));
    if (UserDefaults::standard().trySet(storageKey, encoded)) return true;
    sites_ = std::move(previous);
    sayNotKept("网页列表无法保存", "网页列表太大，偏好设置存不下，这次的修改没有保存。");
    return false;
}

// Menu items carry the site's id as a UUID string, not a position, so a click still finds its site
// after the list has shifted. The result is nullopt when the object is not a string, is not a
// valid UUID, or matches no site any more.
std::optional<std::size_t> MenuBarWebController::siteIndex(const MenuItem& sender) const {
    const auto* text = sender.representedObjectAs<std::string>();
    if (!text) return std::nullopt;
    const auto id = platform::Uuid::fromString(*text);
    if (!id) return std::nullopt;
    const auto found = std::find_if(sites_.begin(), sites_.end(), [&](const auto& site) { return site.id == *id; });
    if (found == sites_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - sites_.begin());
}

// --- The submenu ------------------------------------------------------------------

std::shared_ptr<MenuItem> MenuBarWebController::makeMenuItem() {
    const std::string title = "菜单栏网页";
    auto item = MenuItem::make(title);
    item->setImage(makeTallowmereWebIcon(true));
    auto submenu = platform::Menu::make(title);
    // With autoenabling off, the setEnabled calls below alone decide which items are grey.
    submenu->autoenablesItems = false;
    item->setSubmenu(submenu);

    // The actions hold only a weak reference, so a click after the controller is gone does nothing
    // and keeps nothing alive. act wraps a member that takes the clicked item; run wraps one that
    // takes nothing.
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    const auto act = [weak](void (MenuBarWebController::*method)(MenuItem&)) {
        return [weak, method](MenuItem& sender) {
            if (auto self = weak.lock()) ((*self).*method)(sender);
        };
    };
    const auto run = [weak](void (MenuBarWebController::*method)()) {
        return [weak, method](MenuItem&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    // Adds an item with a symbol image, passing the item's text to the image as well. It returns
    // the item so callers can set its state, tag or submenu.
    const auto addSymbolItem = [](platform::Menu& menu, const std::string& text, MenuItem::Action action,
                                  const char* symbol) {
        auto added = menu.addItem(text, std::move(action));
        added->setImage(platform::symbolImage(symbol, text));
        return added;
    };

    // One entry per site, in list order, each tagged with its id for siteIndex.
    for (const auto& site : sites_) {
        addSymbolItem(*submenu, site.name, act(&MenuBarWebController::openSiteFromMenu), "globe")
            ->setRepresentedObject(site.id.uuidString());
    }
    // A failed read shows a disabled line. It names the kept file if there is one; otherwise it
    // says the stored list will not be overwritten.
    if (unreadableSites_) {
        submenu->addItem(unreadableSites_->keptAs
                             ? platform::formatTemplate("保存的网页无法读取，已另存为 %@",
                                                        unreadableSites_->keptAs->filename().string())
                             : "保存的网页无法读取，也无法另存，不会被覆盖")
            ->setEnabled(false);
    }
    // An empty list gets a disabled placeholder. Together with the unreadable notice, both lines
    // can appear.
    if (sites_.empty()) submenu->addItem("还没有添加网页")->setEnabled(false);
    submenu->addSeparator();

    // The action toggles the setting and then reads the preference back rather than flipping the
    // mark itself. This way the check mark follows what toggleGrayscale actually stored. The state
    // at build time is read the same way.
    auto grayscale = addSymbolItem(*submenu, "黑白色调",
                                   [weak](MenuItem& sender) {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       self->toggleGrayscale(nullptr);
                                       const bool on = UserDefaults::standard().boolean(grayscaleKey);
                                       sender.setState(on ? platform::MenuItemState::on : platform::MenuItemState::off);
                                   },
                                   "circle.lefthalf.filled");
    grayscale->setState(UserDefaults::standard().boolean(grayscaleKey) ? platform::MenuItemState::on
                                                                       : platform::MenuItemState::off);
    submenu->addSeparator();

    // The clipboard is read once, when the menu is built, to decide whether the item is enabled.
    // openClipboardURL reads it again at click time and does nothing if the text no longer
    // normalizes.
    const auto clipboard = platform::Pasteboard::general().string();
    addSymbolItem(*submenu, "打开剪贴板网址", run(&MenuBarWebController::openClipboardURL), "doc.on.clipboard")
        ->setEnabled(clipboard && normalizedURL(*clipboard));
    addSymbolItem(*submenu, "添加网页…", run(&MenuBarWebController::addSite), "plus");

    const std::string manageTitle = "管理网页";
    // This item has no action, only a submenu, and is grey with no sites. Inside, all edit entries
    // come first, then a separator, then all delete entries, each tagged with its site's id.
    auto manage = addSymbolItem(*submenu, manageTitle, {}, "slider.horizontal.3");
    manage->setEnabled(!sites_.empty());
    auto manageMenu = platform::Menu::make(manageTitle);
    manageMenu->autoenablesItems = false;
    manage->setSubmenu(manageMenu);
    for (const auto& site : sites_) {
        manageMenu->addItem("编辑 " + site.name + "…", act(&MenuBarWebController::editSite))
            ->setRepresentedObject(site.id.uuidString());
    }
    if (!sites_.empty()) manageMenu->addSeparator();
    for (const auto& site : sites_) {
        addSymbolItem(*manageMenu, "删除 " + site.name,
                      act(&MenuBarWebController::removeSite), "trash")
            ->setRepresentedObject(site.id.uuidString());
    }
    return item;
}

// --- The actions -------------------------------------------------------------------

void MenuBarWebController::openSiteFromMenu(MenuItem& sender) {
    const auto index = siteIndex(sender);
    if (!index) return;
    // The stored address is normalized again at click time, and an entry that no longer passes is
    // ignored. Otherwise it becomes the current home before the panel opens.
    const auto url = normalizedURL(sites_[*index].url);
    if (!url) return;
    currentHomeURL_ = url;
    present(*url, false);
}

void MenuBarWebController::openClipboardURL() {
    const auto text = platform::Pasteboard::general().string();
    const auto url = text ? normalizedURL(*text) : std::nullopt;
    if (!url) return;
    currentHomeURL_ = url;
    present(*url, false);
}

void MenuBarWebController::addSite() {
    // editAlert has already checked this same address, so the normalizedURL check below fails only
    // if the dialog result changed.
    const auto edited = editAlert("添加菜单栏网页", nullptr);
    if (!edited) return;
    const auto url = normalizedURL(edited->url);
    if (!url) return;
    // The new site gets a random id and is appended last. The panel opens it only if persist
    // succeeded; a failed save has already undone the append.
    auto previous = sites_;
    sites_.push_back({platform::Uuid::random(), siteName(edited->name, *url), url->string()});
    if (!persist(std::move(previous))) return;
    currentHomeURL_ = url;
    present(*url, false);
}

void MenuBarWebController::editSite(MenuItem& sender) {
    const auto index = siteIndex(sender);
    if (!index) return;
    // A copy: the dialog runs the queue, which may change the list.
    const MenuBarWebSite site = sites_[*index];
    const auto edited = editAlert("编辑菜单栏网页", &site);
    if (!edited) return;
    const auto url = normalizedURL(edited->url);
    if (!url) return;
    // The site is found again by id, not by the old index, because the list may have shifted or
    // lost the site while the dialog ran. If it is gone, the edit is dropped.
    const auto current = std::find_if(sites_.begin(), sites_.end(), [&](const auto& each) { return each.id == site.id; });
    if (current == sites_.end()) return;
    auto previous = sites_;
    current->name = siteName(edited->name, *url);
    current->url = url->string();
    persist(std::move(previous));
}

void MenuBarWebController::removeSite(MenuItem& sender) {
    const auto index = siteIndex(sender);
    if (!index) return;
    // The copy supplies the name for the dialog and the id to remove. Only the first button
    // confirms. Removal matches by id, so if the list changed during the alert only this site
    // goes, or nothing if it is already gone.
    const MenuBarWebSite site = sites_[*index];
    auto alert = platform::Alert::make();
    alert->messageText = "删除“" + site.name + "”？";
    alert->informativeText = "只会移除菜单栏入口，不会影响网站数据。";
    alert->addButton("删除");
    alert->addButton("取消", platform::AlertButtonRole::cancel);
    if (alert->runModal() != platform::ModalResponses::alertFirstButton) return;
    auto previous = sites_;
    std::erase_if(sites_, [&](const auto& each) { return each.id == site.id; });
    persist(std::move(previous));
}

// A null site starts both fields empty, for adding; otherwise they show the site's current name
// and url. Cancel gives nullopt. An address that does not normalize also gives nullopt, after a
// separate refusal alert. Otherwise the raw field texts are returned.
std::optional<MenuBarWebController::EditedSite> MenuBarWebController::editAlert(const std::string& title,
                                                                                const MenuBarWebSite* site) {
    auto alert = platform::Alert::make();
    alert->messageText = title;
    alert->informativeText = "网页会在塔洛梅的紧凑窗口中打开。";
    alert->addButton("保存");
    alert->addButton("取消", platform::AlertButtonRole::cancel);

    auto accessory = platform::View::make({0, 0, 360, 72});
    const auto addLabel = [&](const std::string& text, platform::Rect frame) {
        auto label = platform::Label::make(text);
        label->setFrame(frame);
        accessory->addSubview(label);
    };
    const auto addField = [&](const std::string& text, const std::string& placeholder, platform::Rect frame) {
        auto field = platform::TextField::make(text);
        field->setFrame(frame);
        field->setPlaceholderString(placeholder);
        accessory->addSubview(field);
        return field;
    };
    // Labels are 52 wide; each field starts at x 58 and takes the remaining 302 of the 360-wide
    // accessory.
    addLabel("名称", {0, 44, 52, 22});
    auto name = addField(site ? site->name : "", "例如：工作台", {58, 42, 302, 26});
    addLabel("网址", {0, 8, 52, 22});
    auto address = addField(site ? site->url : "", "https://example.com", {58, 6, 302, 26});
    alert->accessoryView = accessory;

    platform::Application::shared().activate(true);
    // runEditorDialog receives the address field on its own and both fields as a list. A false
    // result is treated as cancel.
    if (!runEditorDialog(*alert, address, {address, name})) return std::nullopt;
    if (!normalizedURL(address->stringValue())) {
        auto refusal = platform::Alert::make();
        refusal->messageText = "网址不正确";
        refusal->informativeText = "请输入 http 或 https 网页地址。";
        refusal->addButton("好");
        refusal->runModal();
        return std::nullopt;
    }
    return EditedSite{name->stringValue(), address->stringValue()};
}

// --- Cookies -----------------------------------------------------------------------

void MenuBarWebController::restoreCookies(platform::WebView& into) {
    // An unreadable archive counts as no cookies. finish marks the restore over, loads any URL
    // waiting on it, then archives the store once so the preferences match what it now holds. If
    // the controller is gone, finish does nothing.
    std::vector<platform::HttpCookie> cookies;
    if (const auto data = UserDefaults::standard().data(cookieArchiveKey)) {
        const std::string json(data->begin(), data->end());
        cookies = MenuBarWebCookieArchive::decode(json).value_or(std::vector<platform::HttpCookie>{});
    }
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    std::weak_ptr<platform::View> weakStore = into.weak_from_this();
    const auto finish = [weak, weakStore] {
        auto self = weak.lock();
        if (!self) return;
        self->isRestoringCookies_ = false;
        self->cookiesRestored_ = true;
        self->loadPendingInitialURL();
        if (auto store = std::static_pointer_cast<platform::WebView>(weakStore.lock())) self->archiveCookies(*store);
    };
    // With nothing to restore, finish runs at once, so a waiting URL is never held up.
    if (cookies.empty()) {
        finish();
        return;
    }
    isRestoringCookies_ = true;
    // Every cookie is in the store before the first page asks for one.
    auto remaining = std::make_shared<std::size_t>(cookies.size());
    for (const auto& cookie : cookies) {
        into.setCookie(cookie, [remaining, finish] {
            if (--*remaining == 0) finish();
        });
    }
}

void MenuBarWebController::cookiesDidChange(platform::WebView& in) {
    // The restore's own changes would archive a half-restored store.
    if (isRestoringCookies_) return;
    archiveCookies(in);
}

void MenuBarWebController::webViewCookiesDidChange(platform::WebView& view) { cookiesDidChange(view); }

void MenuBarWebController::archiveCookies(platform::WebView& store) {
    // Only one read of the store runs at a time. A change arriving meanwhile just sets
    // cookieArchiveAgain_, and when the read ends one more archive runs, so any number of such
    // changes collapse into a single follow-up.
    if (cookieArchiveInFlight_) {
        cookieArchiveAgain_ = true;
        return;
    }
    cookieArchiveInFlight_ = true;
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    std::weak_ptr<platform::View> weakStore = store.weak_from_this();
    store.allCookies([weak, weakStore](std::vector<platform::HttpCookie> cookies) {
        auto self = weak.lock();
        if (!self) return;
        // The in-flight flag is cleared before the follow-up check. That lets the recursive call
        // below start a fresh read instead of only setting the flag again.
        self->cookieArchiveInFlight_ = false;
        const auto archived =
            UserDefaults::standard().trySet(cookieArchiveKey, bytesOf(MenuBarWebCookieArchive::encode(cookies)));
        if (!archived) self->reportUnarchivedCookies();
        if (std::exchange(self->cookieArchiveAgain_, false)) {
            if (auto again = std::static_pointer_cast<platform::WebView>(weakStore.lock())) self->archiveCookies(*again);
        }
    });
}

void MenuBarWebController::reportUnarchivedCookies() {
    // The archive is taken again after every change of the cookies: said
    // once, not at every page. The system log has the sizes.
    if (std::exchange(unarchivedCookiesReported_, true)) return;
    // Not from inside the store's answer: the alert runs its own loop.
    platform::AppContext::current().mainQueue().async([] {
        sayNotKept("网页 Cookie 无法保存",
                   "网页的 Cookie 太多，偏好设置存不下。下次启动时，网页面板会恢复上一次保存的 Cookie。");
    });
}

}  // namespace tallowmere
