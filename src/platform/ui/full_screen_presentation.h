#pragma once

#include <memory>
#include <optional>

#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

class Screen;
class Window;

// How a window in full screen shows: it fills its screen, and that
// screen's menu bar and the Dock are hidden while it is the front window
// there. The pointer at the top of the screen (in the menu bar's strip)
// brings both back with the window's title bar just below the menu bar,
// where its buttons can be pressed; they go again once the pointer leaves
// the menu bar and the title bar. The pointer at the Dock's edge of the
// screen brings the Dock alone, until it leaves the Dock's band. One per
// AppContext; the event router tells it where the pointer goes.
class FullScreenPresentation {
public:
    static FullScreenPresentation& shared();

    // The program's window in full screen in front on `screen`: the front
    // window of the normal level there, filling the screen.
    static std::shared_ptr<Window> fullScreenWindowOn(const Screen& screen);

    // Whether `screen` shows no menu bar now.
    bool hidesMenuBar(const Screen& screen) const;
    // Whether the Dock (on the primary screen) is out of sight now.
    bool hidesDock() const;
    // Where the title bar of `window`, in full screen, shows while it is
    // revealed: under its screen's menu bar. None while it is hidden.
    std::optional<ScreenRect> revealedTitleBar(const Window& window) const;

    // The pointer went to `location` (a move, drag or press).
    void pointerMoved(ScreenPoint location);

private:
    void followPointerForMenuBar(ScreenPoint location);
    void followPointerForDock(ScreenPoint location);

    // The full-screen window whose bars the pointer has revealed.
    std::weak_ptr<Window> revealed_;
    // The full-screen window over which the pointer has brought the Dock.
    std::weak_ptr<Window> dockRevealed_;
};

}  // namespace tallowmere::platform
