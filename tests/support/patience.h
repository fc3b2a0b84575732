#pragma once

#include <chrono>

namespace tallowmere::testing {

// How long a test waits on what runs in real time beside it (a web engine,
// a display server, a child process, another thread) before it calls the
// wait failed. Every wait ends as soon as what it waits for has happened,
// so a passing test never waits this long, and the bound can be generous:
// enough for a sanitized build on two cores that other work keeps busy.
// TALLOWMERE_TEST_PATIENCE multiplies it (2 doubles it) for a slower
// machine still.
std::chrono::milliseconds patience();

// `patience()` as seconds, for waits that count in doubles.
double patienceSeconds();

}  // namespace tallowmere::testing
