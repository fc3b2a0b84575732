/*
 * Tests the helpers behind the menu bar web panel and the HTML it builds. The address and search
 * tests cover three things: which typed text opens directly and which is searched, when interfaces
 * and proxy settings pick the international endpoint, and how a query becomes a URL. The start
 * page tests check the shipped data and the escaping in the generated page. The last two tests run
 * the shared controller in a desktop fixture. One checks that the page follows the current
 * language and embeds the avatar; the other pops up the submenu and captures it to a PNG.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "localization/interface_language.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/system/bundle.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/screen_snapshot.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "webpanel/menu_bar_web_address.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_search_route.h"
#include "webpanel/menu_bar_web_start_page.h"

namespace tallowmere {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Text with an inner ASCII or ideographic space is searched. Bare hosts, localhost with a port and
// IPv4 addresses gain https. An explicit http or https scheme is kept exactly as typed, case
// included. Other schemes are searched, and surrounding white space is trimmed before deciding.
TEST(MenuBarWebAddressBarTest, AddressesOpenAndEverythingElseIsSearched) {
    struct Case {
        const char* typed;
        // The exact string directNavigationURL must produce, or nullopt when it must produce no
        // URL.
        std::optional<std::string> opens;  // none: searched
    } cases[] = {
        {"example.org", "https://example.org"},
        {"example.org/a b", std::nullopt},
        {"example.org\u3000x", std::nullopt},
        {"localhost:8080/docs", "https://localhost:8080/docs"},
        {"localhost", "https://localhost"},
        {"192.168.1.20", "https://192.168.1.20"},
        {"word", std::nullopt},
        {"HTTP://Example.org/x", "HTTP://Example.org/x"},
        {"http://127.0.0.1:9/p?q=1", "http://127.0.0.1:9/p?q=1"},
        {"ftp://x", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"  example.org \n", "https://example.org"},
        {"///", std::nullopt},
        {" \t\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto url = directNavigationURL(c.typed);
        // Wrapping both sides in optional strings makes a missing URL and an unexpected URL both
        // fail, labelled by the trace.
        EXPECT_EQ(url ? std::optional<std::string>(url->string()) : std::nullopt, c.opens);
    }
}

// Tunnel names such as utun3, tun0, ppp0 and ipsec1 count, but eth-tun, which only contains tun,
// does not. A proxy switch counts only as integer 1 or boolean true; 0 and the text "1" do not.
TEST(MenuBarWebAddressBarTest, ATunnelOrAnyProxySendsSearchesAbroad) {
    using platform::PropertyValue;
    // Builds a one-key settings dictionary in the shape prefersInternationalSearch reads.
    const auto proxies = [](const char* key, PropertyValue value) {
        return std::optional<PropertyValue>(PropertyValue::Dictionary{{key, std::move(value)}});
    };
    struct Case {
        const char* why;
        std::vector<std::string> interfaces;
        std::optional<PropertyValue> proxies;
        bool abroad;
    } cases[] = {
        {"nothing", {"eth0", "wlan0"}, std::nullopt, false},
        {"a VPN tunnel", {"eth0", "utun3"}, std::nullopt, true},
        {"tun", {"tun0"}, std::nullopt, true},
        {"ppp", {"ppp0"}, std::nullopt, true},
        {"ipsec", {"ipsec1"}, std::nullopt, true},
        {"a name that merely holds tun", {"eth-tun"}, std::nullopt, false},
        {"HTTP proxy on", {"eth0"}, proxies("HTTPEnable", PropertyValue(std::int64_t{1})), true},
        {"HTTP proxy off", {"eth0"}, proxies("HTTPEnable", PropertyValue(std::int64_t{0})), false},
        {"HTTPS proxy on", {}, proxies("HTTPSEnable", PropertyValue(std::int64_t{1})), true},
        {"SOCKS proxy on", {}, proxies("SOCKSEnable", PropertyValue(true)), true},
        {"automatic configuration on", {}, proxies("ProxyAutoConfigEnable", PropertyValue(std::int64_t{1})), true},
        {"a switch that is text", {}, proxies("HTTPEnable", PropertyValue(std::string("1"))), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(prefersInternationalSearch(c.interfaces, c.proxies), c.abroad);
    }
    // The query goes in a q parameter with '+' as %2B, space as %20, '&' as %26, and the Chinese
    // characters as percent-encoded UTF-8 bytes. An endpoint that is not a URL gives no URL.
    EXPECT_EQ(searchURL("c++ & 中文", "https://search.example/s")->string(),
              "https://search.example/s?q=c%2B%2B%20%26%20%E4%B8%AD%E6%96%87");
    EXPECT_FALSE(searchURL("x", "not an endpoint"));
}

// Both search endpoints must normalize to URLs, and every language must have exactly five video
// and five search links, each normalizing to https.
TEST(MenuBarWebStartPageTest, TheShippedDataHasFiveWebLinksPerGroupInEveryLanguage) {
    const auto& data = MenuBarWebStartPageData::shipped();
    EXPECT_TRUE(normalizedURL(data.domesticSearchEndpoint));
    EXPECT_TRUE(normalizedURL(data.internationalSearchEndpoint));
    for (const auto language : InterfaceLanguage::allCases()) {
        SCOPED_TRACE(std::string(language.caseName()));
        const auto& row = data.recommendationsFor(language.caseName());
        // Pointers to the two groups let one loop check both without copying them.
        for (const auto* group : {&row.video, &row.search}) {
            ASSERT_EQ(group->size(), 5u);
            for (const auto& link : *group) {
                const auto url = normalizedURL(link.url);
                ASSERT_TRUE(url) << link.url;
                EXPECT_EQ(url->scheme(), "https") << link.url;
            }
        }
    }
    // The regional renderings and Cantonese read the simplified Chinese row.
    for (const auto language : {InterfaceLanguage::simplifiedChinese, InterfaceLanguage::shandongChicken,
                                InterfaceLanguage::shandongFish, InterfaceLanguage::cantonese}) {
        // The enum value is wrapped in InterfaceLanguage to reach caseName, which is the key
        // recommendationsFor reads.
        EXPECT_EQ(data.recommendationsFor(InterfaceLanguage(language).caseName()).videoTitle, "推荐视频");
    }
    EXPECT_EQ(data.recommendationsFor("english").searchTitle, "Search engines");
    EXPECT_EQ(data.recommendationsFor("traditionalChineseHongKong").searchTitle, "搜尋器");
    // decode gives nothing for data with only a domestic endpoint that is not a URL and an empty
    // recommendations object.
    EXPECT_FALSE(MenuBarWebStartPageData::decode(R"({"searchEndpoints":{"domestic":"x"},"recommendations":{}})"));
}

// Site titles and link names and addresses are escaped as text. A site whose address is not a web
// address becomes a span, not a link, yet still counts toward the total of 2. Group titles are
// inserted unescaped.
TEST(MenuBarWebStartPageTest, SiteNamesAndAddressesAreTextAndOnlyWebAddressesAreLinks) {
    // The video title, search title and one video link all hold characters that need escaping, and
    // the search group is empty.
    const MenuBarWebRecommendations links{"V<", "S>", {{"A&B", "https://a.example/?x=1&y=\"2\""}}, {}};
    const std::vector<MenuBarWebSite> sites = {
        {platform::Uuid::random(), R"(<b>"Tom's" & co</b>)", "https://tom.example/"},
        {platform::Uuid::random(), "Script", "javascript:alert(1)"},
    };
    const auto html = makeStartPageHTML(sites, links, "data:image/png;base64,AAAA");
    EXPECT_THAT(html, HasSubstr(R"(<span class="site-title">&lt;b&gt;&quot;Tom&#39;s&quot; &amp; co&lt;/b&gt;</span>)"));
    EXPECT_THAT(html, HasSubstr(R"(<a class="site" href="https://tom.example/">)"));
    EXPECT_THAT(html, Not(HasSubstr("javascript:")));
    EXPECT_THAT(html, HasSubstr(R"(<span class="site"><span class="site-title">Script</span></span>)"));
    EXPECT_THAT(html, HasSubstr(R"(<span>我的网页</span><span class="count">2</span>)"));
    EXPECT_THAT(html, HasSubstr(R"(<a class="engine" href="https://a.example/?x=1&amp;y=&quot;2&quot;">A&amp;B</a>)"));
    // Titles come from the shipped data, so "V<" must appear raw.
    EXPECT_THAT(html, HasSubstr(R"(<span>V<</span>)")) << "titles go in as they are";
    EXPECT_THAT(html, HasSubstr(R"(<a class="site add-site" href="tallowmere://add-web" aria-label="添加网页">＋</a>)"));
    EXPECT_THAT(html, HasSubstr(R"(<img class="avatar" src="data:image/png;base64,AAAA" alt="塔洛梅"><h1>塔洛梅网页盒子</h1>)"));
    EXPECT_THAT(html, Not(HasSubstr("class=\"empty\"")));
    // With no sites the empty notice appears, and an empty avatar string is accepted.
    EXPECT_THAT(makeStartPageHTML({}, links, ""), HasSubstr(R"(<span class="empty">还没有添加网页</span>)"));
}

class MenuBarWebStartPageControllerTest : public testing::DesktopTest {};

// Language changes take effect on the next customHomeHTML call without a new controller. With the
// avatar resource removed, the img stays but its src is empty.
TEST_F(MenuBarWebStartPageControllerTest, TheStartPageFollowsTheLanguageAndCarriesTheProgramsAvatar) {
    auto& controller = MenuBarWebController::shared();
    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    auto html = controller.customHomeHTML();
    EXPECT_THAT(html, HasSubstr("<span>Popular video</span>"));
    EXPECT_THAT(html, HasSubstr("src=\"data:image/png;base64,iVBOR")) << "the avatar is not the bundle's PNG";
    InterfaceLanguage::setCurrent(InterfaceLanguage::cantonese);
    EXPECT_THAT(controller.customHomeHTML(), HasSubstr("<span>推荐视频</span>"));
    platform::Bundle::main().setResource("StatusPixelTallowmere", "png", std::nullopt);
    EXPECT_THAT(controller.customHomeHTML(), HasSubstr("<img class=\"avatar\" src=\"\""));
}

TEST_F(MenuBarWebStartPageControllerTest, WritesAPictureOfTheSubmenu) {
    // A Pango measurer gives menu text real widths in the picture.
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
    const std::vector<MenuBarWebSite> sites = {{platform::Uuid::random(), "工作台", "https://work.example/"},
                                               {platform::Uuid::random(), "Docs", "https://docs.example/"}};
    // Sites are stored as JSON bytes under storageKey before makeMenuItem, so the submenu is built
    // from them.
    const std::string json = MenuBarWebStoredState::encodeSites(sites);
    platform::UserDefaults::standard().set(MenuBarWebController::storageKey, platform::Data(json.begin(), json.end()));
    auto item = MenuBarWebController::shared().makeMenuItem();
    // A fixed screen point keeps the picture repeatable; the menu must still be open after the
    // picture is written.
    item->submenu()->popUp(nullptr, platform::ScreenPoint{900, 860});
    const auto folder = tallowmere::testing::binaryDirectory() / "webpanel-pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::ScreenSnapshot::writePng(folder / "web-submenu.png").ok());
    EXPECT_TRUE(menus.isOpen());
}

}  // namespace
}  // namespace tallowmere
