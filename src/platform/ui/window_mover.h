#pragma once

#include <optional>

#include "platform/desktop/event.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

class Window;

// Moves the program's windows the way a person moves a window on the Mac:
// a press that no view takes, on the title bar of a movable window, or
// anywhere on a window movable by its background, drags the window along
// with the pointer until the release. Its title bar stays on the screen
// under the pointer, below the menu bar and above the Dock, and at least a
// grip's width of it over the screen. A window that is not movable, or is in
// full screen, stays. The frame the person leaves it at is kept under its
// frame autosave name. One per AppContext: the window offers it the presses
// its views leave, the event router the drags and releases.
class WindowMover {
public:
    static WindowMover& shared();

    // A left press on `window` that no view took.
    void pressReachedWindow(Window& window, const Event& event);
    // Every mouse event of the program's windows, before their views: a
    // press forgets an earlier move; the drags of the press that started
    // one move the window and go no further (true); its release ends it
    // and goes on as usual.
    bool handle(Window& window, const Event& event);
    bool isMoving() const { return move_.has_value(); }

private:
    struct Move {
        int windowNumber = 0;
        ScreenPoint start;
        ScreenRect frame;
        bool moved = false;
    };
    std::optional<Move> move_;
};

}  // namespace tallowmere::platform
