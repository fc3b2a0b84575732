#pragma once

namespace tallowmere::testing {

// From now on, a warning or a critical that Pango or GLib logs (a string
// that is not UTF-8 handed to Pango, a GObject used wrongly) fails the test
// that caused it, besides being printed: such a message is a fault of the
// program, not noise. Installed once, by the tests' main.
void failOnLibraryWarnings();

}  // namespace tallowmere::testing
