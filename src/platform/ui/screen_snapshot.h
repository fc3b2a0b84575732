#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/base/data.h"
#include "platform/base/result.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

class Canvas;
class Menu;
class Screen;
class SimulatedWindow;
class Window;

// A picture of the simulated screen as a person would see it: the desktop,
// every window back to front (other applications' with their three buttons
// and what they show, the program's with their views), the menu bar with
// the status items, and any open menu on top; while the screen is locked,
// the sign-in screen over all of it.
namespace ScreenSnapshot {

inline const Color desktopColor = Color::sRGB(0.23, 0.33, 0.47);
inline const Color menuBarColor = Color::sRGB(0.93, 0.93, 0.94);
// The menu bar of a screen other than the primary one shows at this opacity.
inline constexpr double inactiveMenuBarAlpha = 0.72;

// The screen at `scale` pixels per point; the primary screen when none.
Result<Bitmap> render(const std::shared_ptr<Screen>& screen = nullptr, double scale = 1);
Result<Data> pngData(const std::shared_ptr<Screen>& screen = nullptr, double scale = 1);
Result<void> writePng(const std::filesystem::path& file, const std::shared_ptr<Screen>& screen = nullptr,
                      double scale = 1);
// Every screen in its place: the arrangement's bounding box, black where no
// screen is.
Result<Bitmap> renderArrangement(double scale = 1);
// The arrangement as a PNG file, written whole or not at all: only to an
// absolute path whose folder exists, as a new file or over a regular one;
// a link, a device, a FIFO or anything else there is refused and kept.
Result<void> writeArrangementPng(const std::filesystem::path& file);

// The pieces, in screen coordinates of `canvas`; used by the desktop viewer
// and by the window server's captures, which show what the screen shows.
// `region` (screen coordinates), when given, is all that is being
// repainted: the caller clips to it, and views that cannot reach it are
// skipped.
// Without `otherWindows` other applications' windows are left out.
struct ScreenParts {
    bool otherWindows = true;
};
void drawOwnWindow(Canvas& canvas, const Window& window, std::optional<Rect> region = std::nullopt);
void drawOtherWindow(Canvas& canvas, const SimulatedWindow& window);
// Where a screen's menu bar is: a strip along its top.
ScreenRect menuBarFrameOf(const Screen& screen);
// Whether the screen's menu bar is the one the status items are in (the
// screen the person last pressed on).
bool holdsStatusItems(const Screen& screen);
// One bar at `frame`, with the status items; one that does not hold them
// (`active` false) fainter, the program's items copied into it.
void drawMenuBar(Canvas& canvas, const ScreenRect& frame, bool active);
// The Dock on the primary screen's Dock edge, when it has a size.
void drawDock(Canvas& canvas);
// The open menu at `level` (0 for the menu that popped up).
void drawOpenMenu(Canvas& canvas, std::size_t level);
// The whole picture of `screen` (or of `region` of it) onto a canvas whose
// space is already the screen's.
void drawScreen(Canvas& canvas, const Screen& screen, std::optional<Rect> region = std::nullopt,
                ScreenParts parts = {});
// The pixels every screen shows over `area` (screen coordinates, taken out
// to whole pixels) at `scale` pixels per point, from the screens' kept
// pictures; transparent where no screen is. The window server's captures
// are made of them.
Result<Bitmap> renderArea(const ScreenRect& area, double scale, ScreenParts parts = {});

}  // namespace ScreenSnapshot

}  // namespace tallowmere::platform
