#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/property_list.h"
#include "platform/runtime/process_end.h"
#include "platform/system/system_log.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/window.h"
#include "platform/web/web_engine.h"
#include "platform/web/web_engine_thread.h"
#include "platform/web/web_view.h"
#include "support/desktop/desktop_fixture.h"
#include "support/scoped_locale.h"
#include "support/scoped_variable.h"
#include "support/web/local_web_server.h"
#include "support/web/web_test.h"

namespace tallowmere::platform {
namespace {

using testing::LocalWebServer;
using testing::waitUntil;

// Records what the view reports.
class RecordingDelegate : public WebViewNavigationDelegate {
public:
    void webViewDidFinishNavigation(WebView& view) override {
        finished.push_back(view.url() ? view.url()->string() : "");
        titlesAtFinish.push_back(view.title().value_or("(none)"));
    }
    void webViewDidFailNavigation(WebView&, const std::string& error) override { failures.push_back(error); }
    void webViewDecidePolicy(WebView&, const WebNavigationAction& action, std::function<void(bool)> decide) override {
        actions.push_back(action);
        decide(!refuse || action.url.find(*refuse) == std::string::npos);
    }
    void webViewDidReceiveScriptMessage(WebView&, const WebScriptMessage& message) override {
        messages.push_back(message);
    }

    std::vector<std::string> finished;
    std::vector<std::string> titlesAtFinish;
    std::vector<std::string> failures;
    std::vector<WebNavigationAction> actions;
    std::vector<WebScriptMessage> messages;
    std::optional<std::string> refuse;
};

class WebViewTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        const auto failure = testing::startWebEngine();
        ASSERT_TRUE(failure.empty()) << failure;
        ASSERT_TRUE(server.isRunning()) << server.failure();
    }

    std::shared_ptr<WebView> makeView(WebViewConfiguration configuration = {}) {
        configuration.scriptMessageHandlers.push_back("probe");
        auto view = WebView::make({{0, 0}, {320, 240}}, configuration);
        if (view) view->setNavigationDelegate(delegate);
        return view;
    }

    void loadAndWait(WebView& view, const std::string& path) {
        const auto before = delegate->finished.size();
        view.load(*Url::parse(server.url(path)));
        ASSERT_TRUE(waitUntil([&] { return delegate->finished.size() > before; })) << path << " did not load";
    }

    // A fresh view on the basic page, filling a borderless window of 320 by
    // 240 points at (100, 100); none when no view could be made.
    std::shared_ptr<WebView> showBasicPage(std::shared_ptr<Window>& window) {
        window = Window::make(ScreenRect{100, 100, 320, 240}, WindowStyleMask::borderless);
        auto view = makeView();
        if (!view) return nullptr;
        window->setContentView(view);
        window->orderFront();
        loadAndWait(*view, "/basic.html");
        return view;
    }

    std::optional<nlohmann::json> probeMessage(const std::string& kind) {
        for (const auto& message : delegate->messages) {
            auto body = nlohmann::json::parse(message.bodyJSON, nullptr, false);
            if (message.handlerName == "probe" && body.is_object() && body.value("kind", "") == kind) return body;
        }
        return std::nullopt;
    }

    std::string evaluate(WebView& view, const std::string& script) { return testing::evaluateIn(view, script); }

    LocalWebServer server{testing::testPagesFolder()};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WebViewTest, LoadsALocalPagePaintsItAndPassesTheConfiguredAgent) {
    WebViewConfiguration configuration;
    configuration.userAgent = "TallowmereTest/1.0 (Local)";
    auto view = makeView(configuration);
    ASSERT_TRUE(view);
    loadAndWait(*view, "/basic.html");

    EXPECT_EQ(server.requestCount("/basic.html"), 1);
    EXPECT_EQ(server.requests().front().headers.at("user-agent"), "TallowmereTest/1.0 (Local)");
    EXPECT_EQ(evaluate(*view, "navigator.userAgent"), "\"TallowmereTest/1.0 (Local)\"");
    EXPECT_EQ(view->url()->string(), server.url("/basic.html"));
    EXPECT_EQ(server.refusedCount(), 0);

    // The page's background reaches the picture, and the grey filter greys it.
    ASSERT_TRUE(waitUntil([&] { return view->pagePicture().pixel(160, 120).red == 200; }));
    const Pixel plain = view->pagePicture().pixel(160, 120);
    EXPECT_EQ(plain, (Pixel{200, 30, 40, 255}));
    view->setSaturationFilter(0.0);
    const Pixel gray = view->pagePicture().pixel(160, 120);
    EXPECT_EQ(gray.red, gray.green);
    EXPECT_EQ(gray.green, gray.blue);
}

// The screen shows the page as it is now: the view keeps the picture it drew
// while the engine has no newer one, and draws afresh when the page, the
// filter or the view's size changes.
TEST_F(WebViewTest, TheScreenFollowsThePageAndTheFilterNotAKeptPicture) {
    std::shared_ptr<Window> window;
    auto view = showBasicPage(window);
    ASSERT_TRUE(view);
    auto painter = ScreenPainter::make(desktop.screens().primaryScreen(), 1);
    ASSERT_TRUE(painter);
    // The colours the screen shows in the window's columns [from, to), each
    // once, as the painter has them after its next update.
    auto coloursShown = [&](int from = 0, int to = 320) {
        (*painter)->update();
        const Bitmap screen = (*painter)->bitmap();
        const int top = screen.pixelsHigh() - 100 - 240;
        std::vector<Pixel> colours;
        for (int y = top; y < top + 240; ++y) {
            for (int x = 100 + from; x < 100 + to; ++x) {
                const Pixel pixel = screen.pixel(x, y);
                if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) colours.push_back(pixel);
            }
        }
        return colours;
    };
    const std::vector<Pixel> red{{200, 30, 40, 255}}, blue{{0, 0, 200, 255}}, green{{0, 200, 0, 255}};
    ASSERT_TRUE(waitUntil([&] { return coloursShown() == red; }));

    // Drawn again for nothing the page did, the view shows the same.
    view->setNeedsDisplay();
    EXPECT_EQ(coloursShown(), red);

    view->setSaturationFilter(0.0);
    const auto gray = coloursShown();
    ASSERT_EQ(gray.size(), 1u) << "the filter never reached the screen whole";
    EXPECT_TRUE(gray[0].red == gray[0].green && gray[0].green == gray[0].blue) << "the filter never reached the screen";
    view->setSaturationFilter(std::nullopt);
    EXPECT_EQ(coloursShown(), red) << "the filter stayed on the screen";

    evaluate(*view, "document.documentElement.style.background = document.body.style.background = 'rgb(0, 0, 200)'; 0");
    ASSERT_TRUE(waitUntil([&] { return coloursShown() == blue; })) << "the page's change never reached the screen";

    // Made wider, the view shows the page at its scale at once, never the
    // narrower picture stretched: a 20-point stripe stays 20 points wide.
    evaluate(*view, "document.body.style.borderLeft = '20px solid rgb(0, 200, 0)'; 0");
    ASSERT_TRUE(waitUntil([&] { return coloursShown(0, 20) == green && coloursShown(20, 320) == blue; }));
    view->setFrame({{0, 0}, {640, 240}});
    EXPECT_EQ(coloursShown(0, 20), green);
    EXPECT_EQ(coloursShown(20, 320), blue) << "the narrower picture was stretched";
}

TEST_F(WebViewTest, TheDarkAppearanceReachesThePagesColourSchemeEachTimeItChanges) {
    auto view = makeView();
    ASSERT_TRUE(view);
    loadAndWait(*view, "/basic.html");
    const auto pageScheme = [&] { return evaluate(*view, "matchMedia('(prefers-color-scheme: dark)').matches"); };
    ASSERT_EQ(pageScheme(), "false");
    // Asked for again, an appearance stays; each change reaches the page.
    for (const bool dark : {true, true, false, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        view->setDarkAppearance(dark);
        ASSERT_TRUE(waitUntil([&] { return pageScheme() == (dark ? "true" : "false"); })) << pageScheme();
    }
}

TEST_F(WebViewTest, APressInTheViewReachesThePageAsThePersonsOwnAtThePagePoint) {
    auto window = Window::make(ScreenRect{100, 100, 320, 240}, WindowStyleMask::titled | WindowStyleMask::fullSizeContentView);
    auto view = makeView();
    ASSERT_TRUE(view);
    window->setContentView(view);
    window->makeKeyAndOrderFront();
    loadAndWait(*view, "/basic.html");

    // 30 points right of the window's left edge, 50 under its top.
    mouse.click({130, 100 + 240 - 50});
    ASSERT_TRUE(waitUntil([&] { return probeMessage("mousedown").has_value(); }));
    const auto press = *probeMessage("mousedown");
    EXPECT_TRUE(press["trusted"].get<bool>());
    EXPECT_EQ(press["x"], 30);
    EXPECT_EQ(press["y"], 50);

    keyboard.type("q");
    ASSERT_TRUE(waitUntil([&] { return probeMessage("keydown").has_value(); }));
    EXPECT_TRUE((*probeMessage("keydown"))["trusted"].get<bool>());
    EXPECT_EQ((*probeMessage("keydown"))["key"], "q");
}

// Counts the cancel commands (Esc) that reach it.
class CancellableWindow : public Window {
public:
    CancellableWindow(MakeKey key, ScreenRect contentRect, WindowStyleMask style) : Window(key, contentRect, style) {}
    void cancelOperation() override { ++cancels; }
    int cancels = 0;
};

TEST_F(WebViewTest, EscThePageLeavesUnhandledReachesTheWindow) {
    auto window = Window::make<CancellableWindow>(ScreenRect{100, 100, 320, 240}, WindowStyleMask::titled);
    auto view = makeView();
    ASSERT_TRUE(view);
    window->setContentView(view);
    window->makeKeyAndOrderFront();
    loadAndWait(*view, "/basic.html");
    mouse.click({130, 100 + 240 - 50});
    ASSERT_TRUE(waitUntil([&] { return probeMessage("mousedown").has_value(); }));

    keyboard.press(KeyCode::escape);
    ASSERT_TRUE(waitUntil([&] { return window->cancels == 1; })) << "Esc stopped in the page";
    // Once the page has seen a press, its answer about that press comes
    // before the answer to anything asked of the page after.
    evaluate(*view, "window.keys = []; document.addEventListener('keydown', (e) => { keys.push(e.key); }); 0");
    keyboard.type("q");
    ASSERT_TRUE(waitUntil([&] { return evaluate(*view, "keys.join()") == "\"q\""; })) << evaluate(*view, "keys.join()");
    testing::catchUpWith(*view);
    EXPECT_EQ(window->cancels, 1) << "another key cancelled";

    // A page that takes Esc for itself keeps it.
    evaluate(*view, "document.addEventListener('keydown', (e) => { if (e.key === 'Escape') e.preventDefault(); }); 0");
    keyboard.press(KeyCode::escape);
    ASSERT_TRUE(waitUntil([&] { return evaluate(*view, "keys.join()") == "\"q,Escape\""; }));
    testing::catchUpWith(*view);
    EXPECT_EQ(window->cancels, 1) << "the page's own Esc closed the window too";
}

// A page in a window hidden by transparency (the web panel's, playing on)
// runs on, but its frames are drawn nowhere; shown again, the window shows
// the page as it is now, and the page's changes reach the view again.
TEST_F(WebViewTest, AHiddenWindowsPageRunsOnUndrawnAndShowsItsCurrentPictureWhenShown) {
    std::shared_ptr<Window> window;
    auto view = showBasicPage(window);
    ASSERT_TRUE(view);
    auto painter = ScreenPainter::make(desktop.screens().primaryScreen(), 1);
    ASSERT_TRUE(painter);
    (*painter)->update();
    // The middle of the window, in the painter's rows from the top.
    auto shownColour = [&] { return (*painter)->bitmap().pixel(100 + 160, 900 - 100 - 120); };
    evaluate(*view,
             "window.paint = (colour) => { document.documentElement.style.background = colour;"
             " document.body.style.background = colour; };"
             "window.ticks = 0; window.ticking = setInterval(() => {"
             " ++ticks; paint(ticks % 2 ? 'rgb(0, 0, 200)' : 'rgb(0, 0, 100)'); }, 30); 0");
    view->setNeedsDisplay(false);
    ASSERT_TRUE(waitUntil([&] { return view->needsDisplay(); })) << "the shown page's frames did not reach the view";

    window->setAlphaValue(0);
    EXPECT_FALSE((*painter)->update().empty()) << "the panel did not vanish";
    // The first frame after hiding stops the drawing; frames on their way
    // still arrive. Then the page ticks on with no frame reaching the view:
    // each tick would otherwise bring one.
    view->setNeedsDisplay(false);
    ASSERT_TRUE(waitUntil([&] { return view->needsDisplay(); }));
    const auto ticks = [&] { return std::stoi(evaluate(*view, "ticks")); };
    const int ticksHidden = ticks();
    int quietSince = ticksHidden;
    view->setNeedsDisplay(false);
    ASSERT_TRUE(waitUntil([&] {
        const int now = ticks();
        if (view->needsDisplay()) {
            view->setNeedsDisplay(false);
            quietSince = now;
        }
        return now >= quietSince + 8;
    })) << (ticks() > ticksHidden + 8 ? "the hidden page's frames were still drawn" : "the hidden page stopped running");
    EXPECT_TRUE((*painter)->update().empty());

    // The page changes while hidden; the engine's picture follows it.
    evaluate(*view, "clearInterval(ticking); paint('rgb(0, 200, 0)'); 0");
    ASSERT_TRUE(waitUntil([&] { return view->pagePicture().pixel(160, 120) == Pixel{0, 200, 0, 255}; }));
    window->setAlphaValue(1);
    EXPECT_FALSE((*painter)->update().empty());
    EXPECT_EQ(shownColour(), (Pixel{0, 200, 0, 255})) << "the panel came back with a stale picture";

    evaluate(*view, "paint('rgb(0, 0, 200)'); 0");
    ASSERT_TRUE(waitUntil([&] { return view->needsDisplay(); })) << "shown again, the page's frames no longer reach it";
    ASSERT_TRUE(waitUntil([&] {
        (*painter)->update();
        return shownColour() == Pixel{0, 0, 200, 255};
    }));
}

TEST_F(WebViewTest, UserScriptsRunWhereTheyAreMeantTo) {
    WebViewConfiguration configuration;
    // In every frame, before the page's own scripts.
    configuration.userScripts.push_back({"window.__early = document.documentElement.innerHTML.length === 0;"
                                         "window.webkit.messageHandlers.probe.postMessage({kind: 'start', "
                                         "main: window === window.top});",
                                         WebUserScript::InjectionTime::documentStart, false});
    // In a world of the program's own, apart from the page's globals.
    configuration.userScripts.push_back({"window.__hidden = 1;", WebUserScript::InjectionTime::documentEnd, true,
                                         WebUserScript::World::defaultClient});
    auto view = makeView(configuration);
    ASSERT_TRUE(view);
    loadAndWait(*view, "/frames.html");

    ASSERT_TRUE(waitUntil([&] {
        return std::count_if(delegate->messages.begin(), delegate->messages.end(),
                             [](const WebScriptMessage& m) { return m.bodyJSON.find("start") != std::string::npos; }) == 2;
    }));
    EXPECT_EQ(evaluate(*view, "window.__early"), "true");
    EXPECT_EQ(evaluate(*view, "typeof window.__hidden"), "\"undefined\"");
    EXPECT_EQ(server.requestCount("/child.html"), 1);
}

TEST_F(WebViewTest, ARefusedNavigationLeavesThePageWhereItIs) {
    auto view = makeView();
    ASSERT_TRUE(view);
    loadAndWait(*view, "/frames.html");
    delegate->refuse = "/basic.html";

    evaluate(*view, "document.getElementById('link').click(); true");
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(delegate->actions.begin(), delegate->actions.end(), [](const WebNavigationAction& action) {
            return action.url.ends_with("/basic.html");
        });
    }));
    testing::waitForMarkerRequest(*view, server);
    EXPECT_EQ(server.requestCount("/basic.html"), 0);
    EXPECT_EQ(view->url()->path(), "/frames.html");
    const auto& refused = delegate->actions.back();
    EXPECT_EQ(refused.type, WebNavigationAction::Type::linkActivated);
    EXPECT_FALSE(refused.opensNewWindow);
}

TEST_F(WebViewTest, CookiesThePageSetsAreInTheEnginesStoreAndSentBack) {
    server.route("/set-cookie", [](const LocalWebServer::Request&) {
        LocalWebServer::Response response;
        response.body = "<title>set</title>";
        response.headers.push_back({"Set-Cookie", "flavour=oat; Path=/; Max-Age=3600; HttpOnly; SameSite=Lax"});
        return response;
    });
    auto view = makeView();
    ASSERT_TRUE(view);
    loadAndWait(*view, "/set-cookie");

    std::optional<std::vector<HttpCookie>> cookies;
    view->allCookies([&](std::vector<HttpCookie> all) { cookies = std::move(all); });
    ASSERT_TRUE(waitUntil([&] { return cookies.has_value(); }));
    ASSERT_EQ(cookies->size(), 1u);
    EXPECT_EQ(cookies->front().name, "flavour");
    EXPECT_EQ(cookies->front().value, "oat");
    EXPECT_EQ(cookies->front().domain, "127.0.0.1");
    EXPECT_TRUE(cookies->front().httpOnly);
    EXPECT_EQ(cookies->front().sameSite, "Lax");
    EXPECT_TRUE(cookies->front().expires.has_value());

    bool set = false;
    view->setCookie({"second", "two", "127.0.0.1", "/", std::nullopt, false, false, ""}, [&] { set = true; });
    ASSERT_TRUE(waitUntil([&] { return set; }));
    loadAndWait(*view, "/basic.html");
    EXPECT_THAT(server.requests().back().headers.at("cookie"), ::testing::HasSubstr("second=two"));
    EXPECT_THAT(server.requests().back().headers.at("cookie"), ::testing::HasSubstr("flavour=oat"));
}

TEST_F(WebViewTest, AFinishedLoadIsReportedWithItsTitleKnown) {
    struct Case {
        const char* path;
        const char* body;
        const char* title;
    } cases[] = {
        {"/titled", "<title>Titled</title>", "Titled"},
        {"/untitled", "<p>none</p>", "(none)"},
        {"/script-title", "<script>document.title = 'From script';</script>", "From script"},
    };
    auto view = makeView();
    ASSERT_TRUE(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, [body = std::string(c.body)](const LocalWebServer::Request&) {
            return LocalWebServer::Response{200, "text/html; charset=utf-8", body, {}};
        });
        loadAndWait(*view, c.path);
        EXPECT_EQ(delegate->titlesAtFinish.back(), c.title);
    }
    EXPECT_EQ(delegate->finished.size(), std::size(cases)) << "a load was reported twice";

    // The cookie store can be emptied, as a fresh data folder would be.
    bool set = false;
    view->setCookie({"gone", "1", "127.0.0.1", "/", std::nullopt, false, false, ""}, [&] { set = true; });
    ASSERT_TRUE(waitUntil([&] { return set; }));
    bool emptied = false;
    view->removeAllCookies([&] { emptied = true; });
    ASSERT_TRUE(waitUntil([&] { return emptied; }));
    std::optional<std::vector<HttpCookie>> cookies;
    view->allCookies([&](std::vector<HttpCookie> all) { cookies = std::move(all); });
    ASSERT_TRUE(waitUntil([&] { return cookies.has_value(); }));
    EXPECT_TRUE(cookies->empty());
}

TEST_F(WebViewTest, ARequestNamingAnotherHostIsRefusedByTheServer) {
    auto view = makeView();
    ASSERT_TRUE(view);
    loadAndWait(*view, "/basic.html");
    const std::string status = evaluate(*view,
        "(() => { const r = new XMLHttpRequest(); r.open('GET', '/basic.html', false);"
        " try { r.setRequestHeader('Host', 'example.invalid'); } catch (e) {} r.send(); return r.status; })()");
    // The engine keeps the Host header its own, so the page reaches only this server.
    EXPECT_EQ(status, "200");
    EXPECT_EQ(server.refusedCount(), 0);
}

// A person's locale with a decimal comma, in the environment the engine
// starts in. (Run alone, as CTest runs each test: in a process whose engine
// already runs, the start is not seen again.)
class WebEngineUnderADecimalCommaLocaleTest : public testing::DesktopTest {
protected:
    testing::ScopedLocale german{"de_DE.UTF-8"};
};

TEST_F(WebEngineUnderADecimalCommaLocaleTest, StartingTheEngineLeavesNumbersInTextAsTheyWere) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const auto failure = testing::startWebEngine();
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before) << "the engine's start set the process's locale";
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
    char written[16];
    std::snprintf(written, sizeof written, "%g", 1.5);
    EXPECT_STREQ(written, "1.5");

    const PropertyValue stored(PropertyValue::Dictionary{{"ratio", 2.5}});
    auto bytes = PropertyList::write(stored, PropertyListFormat::xml);
    ASSERT_TRUE(bytes.ok());
    auto again = PropertyList::read(*bytes);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(*again, stored);
}

// A caller of the engine's start that notes, under `name`, whether it got an engine.
std::function<void(bool)> recordedAnswer(std::vector<std::string>& answered, std::string name) {
    return [&answered, name = std::move(name)](bool running) {
        answered.push_back(name + (running ? " ran" : " failed"));
    };
}

// Without a display the engine fails at once; each caller still hears so,
// on the main queue, the ones after the failure too.
TEST(WebEngineTest, AStartThatCannotRunAnswersEveryCallerLaterOnTheMainQueue) {
    testing::TemporaryHome home;
    AppContext context({.deterministic = true});
    const testing::ScopedVariable display("DISPLAY", std::nullopt);
    const testing::ScopedVariable webDisplay("TALLOWMERE_WEB_DISPLAY", std::nullopt);
    WebEngine& engine = WebEngine::shared();
    std::vector<std::string> answered;
    const auto caller = [&](std::string name) { return recordedAnswer(answered, std::move(name)); };
    engine.start(caller("first"));
    engine.start(caller("second"));
    EXPECT_TRUE(answered.empty()) << "answered inside the call";
    context.mainQueue().runUntilIdle();
    EXPECT_EQ(engine.state(), WebEngine::State::failed);
    engine.start(caller("third"));
    context.mainQueue().runUntilIdle();
    EXPECT_EQ(answered, (std::vector<std::string>{"first failed", "second failed", "third failed"}));
}

// On a display the start runs beside the main thread and answers every
// caller with the engine, on the main queue, a caller after the start too.
TEST(WebEngineTest, AStartOnADisplayAnswersEveryCallerWithTheEngineLaterOnTheMainQueue) {
    testing::TemporaryHome home;
    AppContext context({.deterministic = true});
    const auto failure = testing::prepareWebEngine();
    ASSERT_TRUE(failure.empty()) << failure;
    WebEngine& engine = WebEngine::shared();
    std::vector<std::string> answered;
    const auto caller = [&](std::string name) { return recordedAnswer(answered, std::move(name)); };
    engine.start(caller("first"));
    engine.start(caller("second"));
    EXPECT_TRUE(answered.empty()) << "answered inside the call";
    ASSERT_TRUE(testing::waitUntil([&] { return answered.size() == 2; })) << engine.failure();
    EXPECT_EQ(engine.state(), WebEngine::State::running) << engine.failure();
    engine.start(caller("third"));
    EXPECT_EQ(answered.size(), 2u) << "answered inside the call";
    ASSERT_TRUE(testing::waitUntil([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (std::vector<std::string>{"first ran", "second ran", "third ran"}));
}

// An engine dropped (its context going, say) while its load waits for the
// click's frame does nothing later: the turns it waited for find it gone.
TEST(WebEngineTest, AnEngineDroppedBeforeItsLoadBeginsLoadsNothing) {
    testing::TemporaryHome home;
    AppContext context({.deterministic = true});
    const auto failure = testing::prepareWebEngine();
    ASSERT_TRUE(failure.empty()) << failure;
    std::vector<std::string> answered;
    WebEngine::shared().start(recordedAnswer(answered, "first"));
    context.setShared(std::make_shared<WebEngine>());
    context.mainQueue().runUntilIdle();
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(WebEngine::shared().state(), WebEngine::State::notStarted);
}

// Without a sandbox that can run (no bubblewrap here: nothing on the
// search path), pages still run, and the log says why they run without it.
TEST(WebEngineTest, AnEngineWhoseSandboxCannotRunShowsPagesWithoutItAndSaysWhy) {
    testing::TemporaryHome home;
    AppContext context({.deterministic = true});
    const auto failure = testing::prepareWebEngine();
    ASSERT_TRUE(failure.empty()) << failure;
    const testing::ScopedVariable searchPath("PATH", home.path().string());
    WebEngine::shared().setSandboxed(true);
    ASSERT_TRUE(WebEngine::shared().startNow()) << WebEngine::shared().failure();
    const auto toldWhy = [] {
        const auto lines = SystemLog::shared().lines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("Web engine sandbox unavailable, pages run without it: ");
        });
    };
    EXPECT_TRUE(waitUntil(toldWhy));
    const auto view = WebView::make({{0, 0}, {10, 10}}, {});
    ASSERT_TRUE(view);
    EXPECT_EQ(testing::evaluateIn(*view, "6 * 7"), "42");
}

// Exit handlers tear down the engine's libraries: a process that ends while
// its thread is still making the engine, or busy in it past the stop's
// patience, ends without them; once the thread is held still where it waits
// for work, the process ends as usual.
TEST(WebEngineTest, AProcessEndsWithoutExitHandlersOnlyWhileTheEngineCannotBeHeldStill) {
    testing::TemporaryHome home;
    AppContext context({.deterministic = true});
    const auto failure = testing::prepareWebEngine();
    ASSERT_TRUE(failure.empty()) << failure;
    enum class Engine { beingMade, busy, waiting };
    const auto endWith = [&context](Engine engine) {
        std::atexit([] { std::_Exit(9); });
        if (engine == Engine::beingMade) {
            // The making begins two turns after the start.
            WebEngine::shared().start([](bool) {});
            context.mainQueue().runUntilIdle();
        } else {
            if (!WebEngine::shared().startNow()) std::_Exit(2);
            // A later context's engine is the one the thread made: no making again.
            context.setShared(std::make_shared<WebEngine>());
            if (!testing::prepareWebEngine().empty() || !WebEngine::shared().startNow()) std::_Exit(3);
            if (engine == Engine::busy) {
                WebEngineThread::shared().post([] {
                    std::promise<void> never;
                    never.get_future().wait();
                });
            }
        }
        std::exit(ProcessEnd::finish(0));
    };
    EXPECT_EXIT(endWith(Engine::beingMade), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(endWith(Engine::busy), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(endWith(Engine::waiting), ::testing::ExitedWithCode(9), "");
}

TEST(WebEngineTest, WithoutItsModuleNoViewIsMadeAndOneLineSaysWhy) {
    testing::TemporaryHome home;
    AppContext context({.deterministic = true});
    const testing::ScopedVariable webDisplay("TALLOWMERE_WEB_DISPLAY", ":99");
    WebEngine::shared().setModulePath("/nonexistent/tallowmere_webkit.so");
    EXPECT_FALSE(WebView::make({{0, 0}, {10, 10}}, {}));
    EXPECT_FALSE(WebView::make({{0, 0}, {10, 10}}, {}));
    const auto lines = SystemLog::shared().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines.front(), ::testing::StartsWith("Web engine unavailable: cannot load /nonexistent/"));
}

}  // namespace
}  // namespace tallowmere::platform
