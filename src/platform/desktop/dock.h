#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/event.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

class Desktop;
class SimulatedApplication;

// The Dock along its edge of the primary screen: a tile for each running
// application with a Dock icon, in launch order. A click on a tile brings
// that application forward with all of its windows and, when it shows
// none, has it open one again (System Settings its last page; the program
// hears the reopen event), as the Dock does. One per desktop.
class Dock {
public:
    explicit Dock(Desktop& desktop) : desktop_(desktop) {}
    Dock(const Dock&) = delete;
    Dock& operator=(const Dock&) = delete;

    struct Layout {
        ScreenRect strip;
        std::vector<std::shared_ptr<SimulatedApplication>> applications;
        bool across = true;  // along the bottom edge, else down a side
        double tile = 0;
        double gap = 0;
        // The tile of the application at `index`.
        ScreenRect tileFrame(std::size_t index) const;
    };
    // None without a Dock (no screen, or a Dock of no size).
    std::optional<Layout> layout() const;

    // Whether it is out of sight now (a window in full screen), when it takes
    // no clicks; set by whoever draws the screen.
    std::function<bool()> isHidden;

    // Takes a press on the Dock, the drags and the release that follow
    // (a release on the tile pressed is a click on it). True when it took
    // the event.
    bool handle(const Event& event);

private:
    void click(SimulatedApplication& app);

    Desktop& desktop_;
    bool pressTaken_ = false;
    std::optional<pid_t> pressedTile_;
};

}  // namespace tallowmere::platform
