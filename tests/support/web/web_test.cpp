#include "support/web/web_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/web/web_engine.h"
#include "platform/web/web_view.h"
#include "support/build_paths.h"
#include "support/web/local_web_server.h"
#include "support/xvfb_display.h"

namespace tallowmere::testing {

namespace {

// The display lives as long as the process: GTK keeps its connection open.
// One display per test process, not one for all: Xvfb turns a client away
// now and then when another one leaves just as it connects, and tests side
// by side come and go all the time (the engine's start then fails, or a
// page process's, which the engine answers by ending the program).
std::string ensureDisplay() {
    if (const char* display = std::getenv("TALLOWMERE_WEB_DISPLAY"); display && *display) return {};
    static XvfbDisplay xvfb(1440, 900);
    if (!xvfb.isRunning()) return "no display for the web engine: " + xvfb.failure();
    ::setenv("TALLOWMERE_WEB_DISPLAY", xvfb.name().c_str(), 1);
    return {};
}

// Each test runs in a home of its own, where the engine's media framework
// would list its plugins again before the first page with media could
// finish loading: seconds on an idle machine, tens of them on a busy one.
// The tests of one build share one list instead; the framework checks it
// against the plugins it finds and replaces it by renaming, so tests that
// run at once read a whole list or none.
void shareMediaPluginList() {
    const auto list = binaryDirectory() / "web-tests-media-plugins.bin";
    ::setenv("GST_REGISTRY", list.c_str(), 0);
}

}  // namespace

std::string prepareWebEngine() {
    if (auto failure = ensureDisplay(); !failure.empty()) return failure;
    shareMediaPluginList();
    auto& engine = platform::WebEngine::shared();
    engine.setModulePath(tallowmere::testing::webEngineModulePath());
    static const bool announced = [] {
        std::fprintf(stderr, "web tests: the engine's sandbox is off\n");
        return true;
    }();
    (void)announced;
    engine.setSandboxed(false);
    return {};
}

std::string startWebEngine() {
    if (auto failure = prepareWebEngine(); !failure.empty()) return failure;
    auto& engine = platform::WebEngine::shared();
    if (!engine.startNow()) return "the web engine cannot start: " + engine.failure();
    return {};
}

std::string evaluateIn(platform::WebView& view, const std::string& script) {
    std::optional<std::string> result;
    view.evaluateJavaScript(script, [&](std::optional<std::string> value, std::string error) {
        result = value ? *value : "error: " + error;
    });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); })) << "no answer from the page to: " << script;
    return result.value_or("");
}

void catchUpWith(platform::WebView& view) {
    // What the program has still to send goes out first.
    platform::AppContext::current().mainQueue().runUntilIdle();
    evaluateIn(view, "0");
    platform::AppContext::current().mainQueue().runUntilIdle();
}

void waitForMarkerRequest(platform::WebView& view, LocalWebServer& server) {
    static int markers = 0;
    const std::string path = "/marker-" + std::to_string(++markers);
    platform::AppContext::current().mainQueue().runUntilIdle();
    evaluateIn(view, "fetch('" + server.url(path) + "').catch(() => {}); 0");
    EXPECT_TRUE(waitUntil([&] { return server.requestCount(path) == 1; })) << "the marker request never came";
}

void letPageTimePass(platform::WebView& view, double seconds) {
    const auto pageClock = [&] { return std::strtod(evaluateIn(view, "performance.now()").c_str(), nullptr); };
    const double until = pageClock() + seconds * 1000;
    EXPECT_TRUE(waitUntil([&] { return pageClock() >= until; })) << "the page's clock stood still";
}

std::string testPagesFolder() { return tallowmere::testing::sourceDirectory().string() + "/tests/webpanel/pages"; }

}  // namespace tallowmere::testing
