#pragma once

#include <string>

#include "platform/gfx/appearance.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

class Canvas;

// How the window server pictures what it has no pixels for: another
// application's window is a white frame with a title bar and its title,
// the desktop a plain colour, the menu bar a light strip. The same
// picture every time, so captures can be compared.
namespace WindowPainter {

inline const Color desktopColor = Color::sRGB(0.23, 0.33, 0.47);
inline const Color menuBarColor = Color::sRGB(0.93, 0.93, 0.94);
// What the menu bar's strip is, for what sits on it (the status items'
// template images are tinted for it, not for the program's own windows).
constexpr Appearance menuBarAppearance = Appearance::light;
inline const Color titleBarColor = Color::sRGB(0.91, 0.91, 0.91);
inline const Color frameColor = Color::sRGB(0.62, 0.62, 0.62);
constexpr double titleBarHeight = 28;

// `frame` in the canvas's y-up coordinates; `content` is written in the
// body below the title bar.
void paintWindow(Canvas& canvas, Rect frame, const std::string& title, double alpha = 1,
                 const std::string& content = {});
// The body's text alone, where `paintWindow` writes it (the rows of
// System Settings and the system's prompts take clicks over its lines).
void paintContent(Canvas& canvas, Rect frame, const std::string& content);

}  // namespace WindowPainter

}  // namespace tallowmere::platform
