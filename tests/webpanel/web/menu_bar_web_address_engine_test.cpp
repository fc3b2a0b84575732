/*
 * Runs the real web panel and its engine against a local web server. Each launch makes a fresh
 * shared controller whose two search endpoints point at /domestic and /international on that
 * server. Interfaces come from fake kernel tables under $HOME, so a test switches between the
 * endpoints by changing interfaces or the desktop's proxy settings. Tests cover typed addresses
 * against searches, the panel title and the remembered last address with its length limit, and
 * which pages may open the add-site dialog. They also cover new windows and start page escaping in
 * light, dark and two languages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "localization/interface_language.h"
#include "platform/desktop/network_proxy_settings.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/text_field.h"
#include "support/web/web_test.h"
#include "webpanel/web/menu_bar_web_engine_fixture.h"

namespace tallowmere {
namespace {

using platform::UserDefaults;
using testing::LocalWebServer;
using testing::MenuBarWebPanelEngineTest;
using testing::waitUntil;

class MenuBarWebAddressEngineTest : public MenuBarWebPanelEngineTest {
protected:
    // Order matters here. The language and empty proxies are set before the first controller
    // exists, and routes are registered before any load. useInterfaces runs before
    // launchController so that launchController hands over a reader built from real tables.
    void SetUp() override {
        MenuBarWebPanelEngineTest::SetUp();
        InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
        // No proxy of this machine's own decides where a search goes.
        desktop.proxySettings().setProxies(platform::PropertyValue::Dictionary{});
        // Each endpoint page is titled with its own path, so a finished load shows which endpoint
        // a search reached.
        for (const char* path : {"/domestic", "/international"}) {
            server.route(path, [path](const LocalWebServer::Request&) {
                return LocalWebServer::Response{200, "text/html; charset=utf-8", std::string("<title>") + path + "</title>", {}};
            });
        }
        useInterfaces({"eth0"});
        launchController();
    }

    // A controller as a new launch makes it, from what is stored now,
    // searching on the local server.
    void launchController() {
        // Replacing the shared controller makes it read stored sites and addresses as a new launch
        // would. The start page data is the shipped data with only the two endpoints changed.
        platform::AppContext::current().setShared(MenuBarWebController::makeShared());
        auto data = MenuBarWebStartPageData::shipped();
        data.domesticSearchEndpoint = server.url("/domestic");
        data.internationalSearchEndpoint = server.url("/international");
        controller().setStartPageData(data);
        // Hands over whatever reader the latest useInterfaces call built.
        controller().setNetworkInterfaceReader(interfaceReader_);
    }

    // The interfaces that are up, as the kernel's tables would list them.
    void useInterfaces(const std::vector<std::string>& names) {
        // The tables live under $HOME/proc, not the real /proc.
        const auto folder = std::filesystem::path(std::getenv("HOME")) / "proc";
        // Two header lines in /proc/net/dev layout, then one counter line per interface.
        std::string table = "Inter-|   Receive |  Transmit\n face |bytes packets|bytes packets\n";
        for (const auto& name : names) {
            table += name + ": 100 1 0 0 0 0 0 0 200 2 0 0 0 0 0 0\n";
            std::filesystem::create_directories(folder / "net" / name);
            // Each interface also gets a flags file in its own folder.
            ASSERT_TRUE(platform::Files::writeAtomically(folder / "net" / name / "flags", std::string("0x1003\n")));
        }
        ASSERT_TRUE(platform::Files::writeAtomically(folder / "dev", table));
        // The reader is given the dev table, the net folder and a route path that this fixture
        // never writes.
        interfaceReader_ = platform::NetworkInterfaceReader(
            {(folder / "dev").string(), (folder / "net").string(), (folder / "route").string()});
        // Only a controller already made is updated. During SetUp none exists yet, so the reader
        // is just kept for launchController.
        if (MenuBarWebController* current = platform::AppContext::current().sharedIfMade<MenuBarWebController>()) {
            current->setNetworkInterfaceReader(interfaceReader_);
        }
    }

    // Fills the address field and submits it as a person pressing return would.
    void type(const std::string& text) {
        controller().addressField()->setStringValue(text);
        controller().addressSubmitted();
    }

    // Returns the query of the latest request to path, or an empty string if there is none.
    std::string lastQuery(const std::string& path) {
        std::string query;
        for (const auto& request : server.requests()) {
            if (request.path == path) query = request.query;
        }
        return query;
    }

    // Waits until the page's picture shows the start page's light or dark
    // background, then writes the panel's picture.
    void writeStartPagePicture(const std::string& name, bool dark) {
        ASSERT_TRUE(waitUntil([&] {
            // Pixel (4, 4) decides the background: dark when red is below 80, light when red is
            // above 200 and fully opaque. The second wait makes sure the home name is back in the
            // address field before the picture is taken.
            const auto corner = controller().webView()->pagePicture().pixel(4, 4);
            return dark ? corner.red < 80 : corner.red > 200 && corner.alpha == 255;
        }) && waitUntil([&] { return controller().addressField()->stringValue() == "首页"; })) << name << " never painted";
        writePicture(name);
    }

    // False while no panel exists, so waitUntil keeps polling.
    bool titleIs(const std::string& title) { return controller().panel() && controller().panel()->title() == title; }

    platform::NetworkInterfaceReader interfaceReader_;
};

TEST_F(MenuBarWebAddressEngineTest, TypedAddressesLoadAndWordsGoToTheSearchTheNetworkCalls) {
    controller().showCustomHome();
    type(server.url("/basic.html"));
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    EXPECT_FALSE(controller().isShowingCustomHome());

    // Outer spaces are trimmed and inner spaces become %20.
    type("  tallowmere web box ");
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/domestic"); }));
    EXPECT_EQ(lastQuery("/domestic"), "q=tallowmere%20web%20box");

    // Adding tun0 must switch the next search to the international endpoint without relaunching
    // the controller.
    useInterfaces({"eth0", "tun0"});
    type("c++");
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/international"); }));
    EXPECT_EQ(lastQuery("/international"), "q=c%2B%2B");

    // Back to eth0 alone, so the proxy switch by itself decides the endpoint.
    useInterfaces({"eth0"});
    desktop.proxySettings().setProxies(platform::PropertyValue::Dictionary{
        {"HTTPEnable", platform::PropertyValue(std::int64_t{1})}});
    type("proxy on");
    // The c++ search already finished on /international, so the wait also needs the new query.
    ASSERT_TRUE(waitUntil([&] { return lastQuery("/international") == "q=proxy%20on" && pageFinished("/international"); }));

    // The marker request alone must add one request; anything more means the white space loaded a
    // page.
    const auto requests = server.requests().size();
    type(" \n ");
    waitForMarkerRequest();
    EXPECT_EQ(server.requests().size(), requests + 1) << "white space loaded something";
}

TEST_F(MenuBarWebAddressEngineTest, ThePanelTitleIsThePagesTitleOrTheWebPanelsName) {
    server.route("/untitled", [](const LocalWebServer::Request&) {
        return LocalWebServer::Response{200, "text/html; charset=utf-8", "<p>no title</p>", {}};
    });
    // The title comes from the page's script, not its markup. The script
    // runs while the page is read, so the title is there when the load
    // finishes (a timer could fire before or after the finish).
    server.route("/late-title", [](const LocalWebServer::Request&) {
        return LocalWebServer::Response{200, "text/html; charset=utf-8", "<script>document.title = 'Late';</script>",
                                        {}};
    });
    controller().showCustomHome();
    ASSERT_TRUE(waitUntil([&] { return !controller().webView()->isLoading(); }));
    // The start page's panel title is the home name.
    EXPECT_EQ(controller().panel()->title(), "首页");
    ASSERT_TRUE(waitUntil([&] { return controller().addressField()->stringValue() == "首页"; }))
        << "the start page's finish did not put its name back";

    type(server.url("/basic.html"));
    ASSERT_TRUE(waitUntil([&] { return titleIs("Basic page"); }));
    EXPECT_EQ(controller().addressField()->stringValue(), server.url("/basic.html"));
    EXPECT_EQ(UserDefaults::standard().string(MenuBarWebController::lastURLKey), server.url("/basic.html"));

    // An address too long for every start to read back is not kept; the
    // page before it is no place to come back to either.
    type(server.url("/untitled?") + std::string(MenuBarWebController::longestRememberedURL, 'q'));
    // A page without a title falls back to the web panel's name.
    ASSERT_TRUE(waitUntil([&] { return titleIs("菜单栏网页"); }));
    EXPECT_FALSE(UserDefaults::standard().string(MenuBarWebController::lastURLKey));
    EXPECT_THAT(platform::SystemLog::shared().lines(),
                ::testing::Contains("The web panel\u2019s page address (64 KB) is too long to keep for the next start"));
    type(server.url("/basic.html"));
    ASSERT_TRUE(waitUntil([&] { return titleIs("Basic page"); }));
    EXPECT_EQ(UserDefaults::standard().string(MenuBarWebController::lastURLKey), server.url("/basic.html"));
    // One exactly as long as an address may be is kept.
    const std::string longest = server.url("/untitled?") +
                                std::string(MenuBarWebController::longestRememberedURL - server.url("/untitled?").size(), 'q');
    type(longest);
    ASSERT_TRUE(waitUntil([&] { return titleIs("菜单栏网页"); }));
    EXPECT_EQ(UserDefaults::standard().string(MenuBarWebController::lastURLKey), longest);

    // An untitled page first puts the fallback name up, so the next wait can see the script's
    // title replace it.
    type(server.url("/untitled"));
    ASSERT_TRUE(waitUntil([&] { return titleIs("菜单栏网页"); }));
    type(server.url("/late-title"));
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/late-title") && !titleIs("菜单栏网页"); }));
    EXPECT_EQ(controller().panel()->title(), "Late");
}

TEST_F(MenuBarWebAddressEngineTest, OnlyTheStartPagesPlusOpensTheAddDialogAndTheStartPageStays) {
    controller().showCustomHome();
    ASSERT_TRUE(waitUntil([&] { return !controller().webView()->isLoading(); }));
    // The answer is queued before the click because the dialog is modal; it picks the button after
    // the first.
    alerts.answer(platform::ModalResponses::alertFirstButton + 1);
    // The trailing ", 1" gives the script a plain result instead of the click's undefined.
    evaluate("document.querySelector('.add-site').click(), 1");
    ASSERT_TRUE(waitUntil([&] { return alerts.count() == 1; })) << "the add dialog did not open";
    EXPECT_EQ(alerts.last().messageText, "添加菜单栏网页");
    // Lets pending work run, so a navigation away would already have happened.
    catchUp();
    EXPECT_TRUE(controller().isShowingCustomHome());
    EXPECT_EQ(evaluate("document.querySelectorAll('.add-site').length"), "1") << "the start page went away";

    controller().present(*platform::Url::parse(server.url("/links.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/links.html"); }));
    evaluate("document.getElementById('add').click(), 1");
    catchUp();
    // A page other than the start page clicking its own add element must not open the dialog, so
    // the count stays 1.
    EXPECT_EQ(alerts.count(), 1u) << "a web page opened the add dialog";
    EXPECT_TRUE(pageFinished("/links.html"));
}

TEST_F(MenuBarWebAddressEngineTest, NewWindowsOpenInThePanelOnlyForWebPages) {
    controller().present(*platform::Url::parse(server.url("/links.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/links.html"); }));
    evaluate("document.getElementById('blank').click(), 1");
    // A target=_blank link must load its page in the panel.
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/child.html"); })) << "target=_blank opened nothing";

    evaluate("window.open('" + server.url("/basic.html") + "'), 1");
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); })) << "window.open opened nothing";

    const auto file = std::filesystem::path(std::getenv("HOME")) / "local.html";
    ASSERT_TRUE(platform::Files::writeAtomically(file, std::string("<title>Local</title>")));
    evaluate("window.open('file://" + file.string() + "'), 1");
    evaluate("window.open('data:text/html,<title>Data</title>'), 1");
    catchUp();
    EXPECT_TRUE(pageFinished("/basic.html")) << "a new window left the web";
    EXPECT_EQ(windows.visible().size(), 1u);
}

TEST_F(MenuBarWebAddressEngineTest, SiteNamesAreTextOnTheStartPageInLightAndDark) {
    // The first title carries markup with an onerror script; the third site has a javascript
    // address.
    const std::vector<MenuBarWebSite> sites = {
        {platform::Uuid::random(), R"(<img src=x onerror="document.title='owned'">Tom's & co)", server.url("/basic.html")},
        {platform::Uuid::random(), "工作台", "https://work.example/"},
        {platform::Uuid::random(), "Script", "javascript:document.title='owned'"},
    };
    const std::string json = MenuBarWebStoredState::encodeSites(sites);
    UserDefaults::standard().set(MenuBarWebController::storageKey, platform::Data(json.begin(), json.end()));
    launchController();
    controller().installStatusItems();
    controller().showCustomHome();
    controller().preparePausedPanelPresentation();
    ASSERT_TRUE(waitUntil([&] { return !controller().webView()->isLoading(); }));
    // evaluate returns JSON text, hence the outer quotes and the escaped inner quotes. The markup
    // must arrive as literal text.
    EXPECT_EQ(evaluate("document.querySelector('.site-title').textContent"), "\"" + std::string(R"(<img src=x onerror=\"document.title='owned'\">Tom's & co)") + "\"");
    EXPECT_EQ(evaluate("document.querySelectorAll('a.site:not(.add-site)').length"), "2");
    EXPECT_EQ(evaluate("document.querySelector('.count').textContent"), "\"3\"");
    // An empty title shows that neither the onerror nor the javascript address ran.
    EXPECT_EQ(evaluate("document.title"), "\"\"");
    EXPECT_EQ(evaluate("getComputedStyle(document.body).color"), "\"rgb(41, 37, 31)\"");
    writeStartPagePicture("start-page-zh-light", false);

    platform::Application::shared().setAppearance(platform::Appearance::dark);
    // Showing the start page again after the appearance change must repaint it in the dark
    // colours.
    controller().showCustomHome();
    ASSERT_TRUE(waitUntil([&] { return evaluate("getComputedStyle(document.body).color") == "\"rgb(244, 234, 220)\""; }))
        << "the start page stayed light on a dark desktop";
    writeStartPagePicture("start-page-zh-dark", true);

    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    controller().showCustomHome();
    // The third section title span holds the video group's title.
    ASSERT_TRUE(waitUntil([&] { return evaluate("document.querySelectorAll('.section-title span')[2].textContent") == "\"Popular video\""; }));
    writeStartPagePicture("start-page-en-dark", true);
    platform::Application::shared().setAppearance(platform::Appearance::light);
    controller().showCustomHome();
    ASSERT_TRUE(waitUntil([&] { return evaluate("getComputedStyle(document.body).color") == "\"rgb(41, 37, 31)\""; }));
    writeStartPagePicture("start-page-en-light", false);

    // Following a site's link leaves the start page for the site.
    evaluate("document.querySelector('a.site').click(), 1");
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    ASSERT_TRUE(waitUntil([&] { return !controller().isShowingCustomHome(); }));
    // After following a site's link, currentHomeURL is that site's address.
    EXPECT_EQ(controller().currentHomeURL()->string(), server.url("/basic.html"));
}

}  // namespace
}  // namespace tallowmere
