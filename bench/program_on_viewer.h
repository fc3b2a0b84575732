#pragma once

// The program shown in the viewer on an X server of the benchmark's own,
// driven as a person drives it: xdotool points and clicks where the views
// trace says a control or a menu row is.

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "spawned_program.h"
#include "support/xvfb_display.h"

namespace tallowmere::bench {

// True once `done` holds, looking every few milliseconds for a few minutes.
template <typename Done>
bool waitUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ::poll(nullptr, 0, 5);
    }
    return true;
}

// The middle of `what` ("AXButton \"复制到\"") as a views trace line gives it,
// as a pixel of the viewer window, which shows the 982-point-high screen at
// full size: "x y". `below` points lower by that many points.
inline std::string viewerPixel(const std::string& line, const std::string& what, double below = 0) {
    const auto at = line.find(" " + what + " at (");
    double x = 0, y = 0, width = 0, height = 0;
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at + what.size() + 1, " at (%lf, %lf, %lf \u00d7 %lf)", &x, &y, &width, &height) != 4)
        return {};
    return std::to_string(static_cast<int>(x + width / 2)) + " " +
           std::to_string(static_cast<int>(982 - y - height / 2 + below));
}

// The program's environment on `display`, shown in the viewer, with the
// views traced (where each control is on the screen).
inline std::vector<std::string> viewerEnvironment(const std::string& home, const testing::XvfbDisplay& display,
                                                  std::vector<std::string> more = {}) {
    auto environment = programEnvironment(home, /*headless=*/true);
    std::erase(environment, std::string("TALLOWMERE_HEADLESS=1"));
    std::erase(environment, std::string("TALLOWMERE_TRACE=ui"));
    environment.insert(environment.end(),
                       {"DISPLAY=" + display.name(), "TALLOWMERE_HEADLESS=0", "TALLOWMERE_TRACE=ui,views"});
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

// The viewer's window, once the program has shown it.
inline std::string viewerWindow(const std::string& xdotool) {
    std::string viewer;
    waitUntil([&] {
        viewer = testing::commandOutput(xdotool + "search --classname '^tallowmere$' 2>/dev/null");
        viewer = viewer.substr(0, viewer.find('\n'));
        return !viewer.empty();
    });
    return viewer;
}

}  // namespace tallowmere::bench
