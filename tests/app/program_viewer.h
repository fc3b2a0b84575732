#pragma once

// The real program's viewer window on an X display of a test's own, where a
// test clicks as a person would (xdotool).

#include <sys/types.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "program_run.h"
#include "support/xvfb_display.h"

namespace tallowmere::testing {

// The program's viewer window on the display `xdotool` speaks to, once it
// shows (that of the process `pid` when given); 0 when it never does.
inline unsigned long viewerWindow(const std::string& xdotool, pid_t pid = 0) {
    const std::string search =
        "search " + (pid > 0 ? "--pid " + std::to_string(pid) + " " : std::string()) + "--classname '^tallowmere$'";
    unsigned long viewer = 0;
    eventually([&] {
        viewer = std::strtoul(commandOutput(xdotool + search + " 2>/dev/null").c_str(), nullptr, 10);
        return viewer != 0;
    });
    return viewer;
}

// Where a screen point (y up from the bottom of a screen `height` points
// high) is in the viewer window, which shows the screen at full size on
// these tests' display.
inline std::string viewerPixel(double x, double y, double height) {
    return std::to_string(static_cast<int>(std::lround(x))) + " " +
           std::to_string(static_cast<int>(std::lround(height - y)));
}

}  // namespace tallowmere::testing
