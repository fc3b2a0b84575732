/*
 * Checks how the menu bar web panel keeps cookies across restarts through an archive stored in
 * UserDefaults under cookieArchiveKey. archivedCookies decodes that archive so the tests can
 * compare it with what the local server sets and later receives. The first test empties the
 * engine's own cookie store and makes a new shared controller, so any cookie on the first request
 * must come from the archive. The second floods the store until the archive is refused, then
 * starts a fresh AppContext to see that the stored settings still load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "shell/persistent_configuration.h"
#include "support/web/web_test.h"
#include "webpanel/menu_bar_web_cookie_archive.h"
#include "webpanel/web/menu_bar_web_engine_fixture.h"

namespace tallowmere {
namespace {

using platform::UserDefaults;
using testing::LocalWebServer;
using testing::MenuBarWebPanelEngineTest;
using testing::waitUntil;

// Returns an empty list when the key is absent or the data does not decode, so size checks work
// before the first archive is written.
std::vector<platform::HttpCookie> archivedCookies() {
    const auto data = UserDefaults::standard().data(MenuBarWebController::cookieArchiveKey);
    if (!data) return {};
    return MenuBarWebCookieArchive::decode(std::string(data->begin(), data->end())).value_or(std::vector<platform::HttpCookie>{});
}

TEST_F(MenuBarWebPanelEngineTest, CookiesComeBackBeforeTheFirstRequestAfterARestart) {
    server.route("/login", [](const LocalWebServer::Request&) {
        LocalWebServer::Response response;
        response.body = "<title>Signed in</title>";
        response.headers = {{"Set-Cookie", "sid=kept-42; Max-Age=86400; Path=/; HttpOnly"},
                            {"Set-Cookie", "visit=1; Path=/"}};
        return response;
    });
    controller().present(*platform::Url::parse(server.url("/login")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/login"); }));
    // Waits until both Set-Cookie entries reach the archive. sid must keep its value, its HttpOnly
    // flag and an expiry taken from Max-Age.
    ASSERT_TRUE(waitUntil([&] { return archivedCookies().size() == 2; })) << "the cookies were not archived";
    const auto archived = archivedCookies();
    const auto sid = std::find_if(archived.begin(), archived.end(), [](const auto& c) { return c.name == "sid"; });
    ASSERT_NE(sid, archived.end());
    EXPECT_EQ(sid->value, "kept-42");
    EXPECT_TRUE(sid->httpOnly);
    EXPECT_TRUE(sid->expires);

    // The restart: the old panel is gone and the engine's own store is
    // empty, as with its data folder removed; only the archive is left.
    auto old = controller().webView();
    // The old view loses its navigation delegate before its store is emptied. The emptying is
    // asynchronous, hence the wait on its callback.
    old->setNavigationDelegate({});
    bool emptied = false;
    old->removeAllCookies([&] { emptied = true; });
    ASSERT_TRUE(waitUntil([&] { return emptied; }));
    // The new controller becomes the shared one, as on a new launch.
    auto restarted = MenuBarWebController::makeShared();
    platform::AppContext::current().setShared(restarted);
    restarted->present(*platform::Url::parse(server.url("/basic.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    // Exactly one request for the page must exist, and it must already carry both archived
    // cookies.
    std::vector<LocalWebServer::Request> pages;
    for (const auto& request : server.requests()) {
        if (request.path == "/basic.html") pages.push_back(request);
    }
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0].headers["cookie"], ::testing::HasSubstr("sid=kept-42"))
        << "the first request went out without the archived cookie";
    EXPECT_THAT(pages[0].headers["cookie"], ::testing::HasSubstr("visit=1"));
    EXPECT_TRUE(restarted->cookiesRestored());
    // Restoring must not rewrite the archive with fewer than the two cookies.
    EXPECT_EQ(archivedCookies().size(), 2u) << "the restore lost cookies from the archive";
}

TEST_F(MenuBarWebPanelEngineTest, AnArchiveThePreferencesCannotKeepIsRefusedAndTheNextStartKeepsEverySetting) {
    // A plain setting is written first so the second start can show it survived the refused
    // archive.
    UserDefaults::standard().set("themeMode", "dark");
    controller().present(*platform::Url::parse(server.url("/basic.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html") && controller().cookiesRestored(); }));
    const std::size_t shown = alerts.count();

    // 9 MB of cookies, ninety of 100 KB, as a site that stores its state
    // in them might leave.
    const int count = 92;
    int stored = 0;
    // 92 cookies of 100 × 1024 = 102,400 bytes each add up to 9,420,800 bytes. Each has its own
    // domain, so none replaces another.
    for (int i = 0; i < count; ++i) {
        platform::HttpCookie cookie;
        cookie.name = "state";
        cookie.value = std::string(100 * 1024, 'c');
        cookie.domain = "site" + std::to_string(i) + ".example";
        cookie.expires = 4102444800;  // 2100
        controller().webView()->setCookie(cookie, [&] { ++stored; });
    }
    ASSERT_TRUE(waitUntil([&] { return stored == count; }));
    // The refusal is shown as an alert with the expected title and logged with a line that names
    // the archive key.
    ASSERT_TRUE(waitUntil([&] { return alerts.count() > shown; })) << "the refused archive was not said";
    EXPECT_EQ(alerts.last().messageText, "网页 Cookie 无法保存");
    const auto lines = platform::SystemLog::shared().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.find(MenuBarWebController::cookieArchiveKey) != std::string::npos;
    })) << "the refused archive was not logged";
    // Whatever archive is left behind must hold fewer than 92 cookies.
    EXPECT_LT(archivedCookies().size(), static_cast<std::size_t>(count)) << "the archive too large was kept";
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    PersistentConfiguration::shared().persistNow();

    // The next start reads both stores and keeps what they hold.
    platform::AppContext next({.deterministic = true});
    PersistentConfiguration::shared().activate();
    // The refused archive must not make either store unreadable: the theme setting and some
    // archive data are still there, and no log line says a store was kept aside.
    EXPECT_EQ(UserDefaults::standard().string("themeMode"), "dark");
    EXPECT_TRUE(UserDefaults::standard().data(MenuBarWebController::cookieArchiveKey));
    const auto log = platform::SystemLog::shared().lines();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const auto& line) {
        return line.find("kept aside") != std::string::npos;
    })) << "the next start could not read a store";
}

}  // namespace
}  // namespace tallowmere
