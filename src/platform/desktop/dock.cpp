/*
 * Computes the Dock's strip and tiles from the primary screen and the running applications with a
 * regular activation policy. It also turns a left press, its drags and its release into a click on
 * a tile. The layout is rebuilt on each press and release rather than stored, so tiles follow
 * launches and quits in between. `pressTaken_` and `pressedTile_` carry the press to its release.
 */
#include "platform/desktop/dock.h"

#include <algorithm>
#include <utility>

#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"

namespace tallowmere::platform {

// Tiles start one gap in and are spaced `tile + gap` apart; with tile 48 and gap 8, index 1 starts
// at 8 + 56 = 64. Across the bottom they run up from minX, and down a side they count down from
// maxY.
ScreenRect Dock::Layout::tileFrame(std::size_t index) const {
    const double along = gap + static_cast<double>(index) * (tile + gap);
    return across ? ScreenRect{strip.minX() + along, strip.minY() + gap, tile, tile}
                  : ScreenRect{strip.minX() + gap, strip.maxY() - along - tile, tile, tile};
}

std::optional<Dock::Layout> Dock::layout() const {
    const auto placement = desktop_.screens().dock();
    auto primary = desktop_.screens().primaryScreen();
    if (!primary || placement.size <= 0) return std::nullopt;
    Layout layout;
    for (const auto& running : desktop_.runningApplications()) {
        if (running->activationPolicy() != ActivationPolicy::regular) continue;
        if (auto app = desktop_.application(running->processIdentifier())) layout.applications.push_back(app);
    }
    const ScreenRect screen = primary->frame();
    layout.tile = placement.size * 0.75;
    layout.gap = placement.size * 0.125;
    // Counts at least one slot, so an empty Dock still has a length of tile plus two gaps; with
    // size 64 and three applications the length is 3 × 56 + 8 = 176.
    const double count = std::max(1.0, static_cast<double>(layout.applications.size()));
    const double length = count * (layout.tile + layout.gap) + layout.gap;
    layout.across = placement.edge == DockEdge::bottom;
    if (layout.across) {
        layout.strip = {screen.midX() - length / 2, screen.minY(), length, placement.size};
    } else {
        const double x = placement.edge == DockEdge::left ? screen.minX() : screen.maxX() - placement.size;
        layout.strip = {x, screen.midY() - length / 2, placement.size, length};
    }
    return layout;
}

bool Dock::handle(const Event& event) {
    // Once a press is taken, its drags and its release are swallowed wherever they land, whichever
    // button they report.
    if (pressTaken_ && (isMouseDragged(event.type) || isMouseUp(event.type))) {
        if (isMouseUp(event.type)) {
            pressTaken_ = false;
            const auto pressed = std::exchange(pressedTile_, std::nullopt);
            const auto shown = layout();
            if (!pressed || !shown) return true;
            for (std::size_t i = 0; i < shown->applications.size(); ++i) {
                auto& app = *shown->applications[i];
                // Clicks only when the release lands on the tile of the same process in the
                // current layout, so a quit application or a shifted tile drops the click.
                if (app.processIdentifier() == *pressed && shown->tileFrame(i).contains(event.location)) click(app);
            }
        }
        return true;
    }
    if (event.type != EventType::leftMouseDown) return false;
    const auto shown = layout();
    // A press outside the strip, or while the Dock is hidden, passes through.
    if (!shown || !shown->strip.contains(event.location) || (isHidden && isHidden())) return false;
    // A window above the Dock's level (a menu, a sign over the screen) takes it.
    if (auto over = desktop_.windowServer().windowAt(event.location); over && over->level() > WindowLevel::dock) {
        return false;
    }
    // The press is taken even between tiles; only a tile under the pointer records its process.
    pressTaken_ = true;
    for (std::size_t i = 0; i < shown->applications.size(); ++i) {
        if (shown->tileFrame(i).contains(event.location)) pressedTile_ = shown->applications[i]->processIdentifier();
    }
    return true;
}

// The result of activation is discarded, and the reopen hook runs on every click.
void Dock::click(SimulatedApplication& app) {
    (void)desktop_.activate(app, {.ignoringOtherApps = true, .allWindows = true});
    // The application decides what reopening means (a window when it shows none).
    if (app.onReopen) app.onReopen(app);
}

}  // namespace tallowmere::platform
