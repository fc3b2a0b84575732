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

// Opens, on a thread of its own, what the first text in each of the fonts a
// panel or menu shows first needs (the menu bar's bold name once the program
// is active, the menus' font, the system font at the sizes of fields and
// labels), measured and drawn at `scale`, in the interface's two scripts.
// Each face and size costs fontconfig a sort and a Chinese letter its
// fallback face: a few milliseconds a font that the first frame of a panel
// would otherwise pay for every font it shows. The fonts' lock is taken per
// text, so a text the main thread measures meanwhile waits for one at most;
// destroying the handle stops the thread before its next font.
std::jthread prepareInterfaceFontsInBackground(double scale);

}  // namespace tallowmere::platform
