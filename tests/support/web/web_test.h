#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/app_context.h"
#include "support/wait_until.h"

namespace tallowmere::platform {
class WebView;
}

namespace tallowmere::testing {

class LocalWebServer;

// Readies the web engine for a test without starting it: on the display in
// TALLOWMERE_WEB_DISPLAY, else (as scripts/test runs them) on an Xvfb of the
// test's own; from the build's engine module; with the engine's sandbox off
// (containers often lack the user namespaces it needs; a line on standard
// error says so). Gives why it cannot be readied, empty when it is.
std::string prepareWebEngine();
// Readies and starts it. Gives why the engine cannot run, empty when it
// runs: a web test fails with it, it never skips.
std::string startWebEngine();

// Runs `script` in the view's page and gives its value as JSON text
// ("error: ..." when the script throws); a failure when no answer comes.
std::string evaluateIn(platform::WebView& view, const std::string& script);

// Waits until the page has caught up with what was asked of it before now.
// The engine runs a page's scripts in the order they were sent and hands
// back what the page posts in the order it posted it, so once a script sent
// now has answered, every script the program sent earlier has run, and
// every message the page posted before has reached the main queue and been
// handled. A test that checks something did NOT happen waits for this
// rather than for a while.
void catchUpWith(platform::WebView& view);

// Has the page fetch a marker address from `server` and waits until the
// request arrives: a load the program asked for before now would have
// reached the server first. For a test that checks no load happened.
void waitForMarkerRequest(platform::WebView& view, LocalWebServer& server);

// Lets `seconds` pass on the page's own clock, which is the clock of its
// timers: a check that a page's timer did or did not fire counts its
// ticks, not the test's.
void letPageTimePass(platform::WebView& view, double seconds);

// The folder of the test pages.
std::string testPagesFolder();

}  // namespace tallowmere::testing
