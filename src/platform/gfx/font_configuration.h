#pragma once

#include <thread>

namespace tallowmere::platform {

// Makes fontconfig's configuration for this process the system's followed by
// the program's own rules (resources/platform/fonts.conf), once, before the
// first font map is made. Every part of the drawing layer that reaches
// fontconfig calls it first; a process that draws no text never pays for it.
void useProgramFontConfiguration();

// Reads the font configuration and opens the system font's faces on a thread
// of their own, so a process about to show text (the main window at the end
// of the start, the viewer's first frame) finds them ready instead of
// waiting for them; returns at once. The thread ends when it is done (the
// handle joins it).
std::jthread prepareFontsInBackground();

}  // namespace tallowmere::platform
