#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics_state.h"
#include "platform/gfx/image.h"
#include "platform/ui/screen_snapshot.h"

namespace tallowmere::platform {

class Screen;
class SimulatedWindow;
class Window;

// One thing a screen shows over its desktop.
struct ScreenLayer {
    enum class Kind { ownWindow, otherWindow, dock, menuBar, menu, draggedItems };
    Kind kind;
    // A window's place in the window server, and for the program's own
    // windows the window itself.
    std::shared_ptr<SimulatedWindow> window{};
    std::shared_ptr<Window> ownWindow{};
    // An open menu's: 0 for the menu that popped up, 1 for its submenu...
    std::size_t menuLevel = 0;
    // A menu bar's place on its screen, and whether it is the one that
    // holds the status items (the others show copies).
    ScreenRect barFrame{};
    bool activeBar = false;
};

// What a screen shows, as layers back to front: the windows, the Dock and
// the menu bar at their level, the open menus at theirs, what a drag
// carries on top. The screen is drawn layer by layer in this order
// (ScreenSnapshot), and a painter tells what changed between two frames
// from each layer's place and look without drawing either (ScreenPainter).
namespace ScreenLayers {

std::vector<ScreenLayer> of(const Screen& screen, ScreenSnapshot::ScreenParts parts = {});

// Where a layer may paint (screen coordinates) and a digest of everything
// its drawing reads, but for the views' own drawing, which views mark
// themselves. Whatever changes a layer's picture changes its look: a new
// input to a drawing function goes into its digest here too.
struct Look {
    // A part of the layer that changes on its own (a menu's row), where it
    // paints and a digest of what its drawing reads; the layer's digest
    // holds what the parts' places depend on.
    struct Part {
        Rect bounds;
        std::uint64_t digest = 0;
        bool operator==(const Part&) const = default;
    };
    std::uint64_t id = 0;  // the same layer in two frames
    Rect bounds;
    std::uint64_t digest = 0;
    // Whether it paints all of its bounds opaquely: nothing under it shows.
    bool opaque = false;
    std::vector<Part> parts{};
};
// None for a layer that paints nothing.
std::optional<Look> lookOf(const ScreenLayer& layer);
// The ids of the layers of a window and of the open menu at `level`.
std::uint64_t windowLayerId(int windowNumber);
std::uint64_t menuLayerId(std::size_t level);

// An area the views of a layer marked for display.
struct Marked {
    std::uint64_t layer = 0;
    Rect rect;
};

// The areas whose pixels may differ from one frame to the next: a layer
// that came, went, moved or looks different, where it was and where it is
// (only its parts that look different, when the rest is the same); two
// layers whose order changed, where they overlap; the areas views marked.
// Less what an opaque layer that did not change covers, where it lies over
// the layers of the change in both frames.
std::vector<Rect> changes(const std::vector<Look>& before, const std::vector<Look>& after,
                          const std::vector<Marked>& marked = {});

// The Dock on the primary screen: its strip and the names of the running
// applications it shows, in launch order, with the icons of those that
// have one of their own (the others show their name's first letter). None
// without a Dock.
struct DockTiles {
    Rect strip;
    std::vector<std::string> names;
    std::vector<std::optional<Image>> icons;
    std::vector<Rect> frames;
    bool across = true;  // along the bottom edge, else down a side
    double tile = 0;
    double gap = 0;
};
std::optional<DockTiles> dockTiles();

// The badge beside the pointer that names what a drag carries; none
// outside a drag or for a drag of nothing with a name.
struct DragBadge {
    std::string text;
    Font font;
    Rect frame;
};
std::optional<DragBadge> dragBadge();

// The shadow an open menu casts, and how far around its frame it reaches.
inline const Shadow menuShadow{{0, -3}, 8, Color::black().withAlphaComponent(0.3)};
Rect menuBounds(Rect frame);

}  // namespace ScreenLayers

}  // namespace tallowmere::platform
