#pragma once

#include <thread>

namespace tallowmere::platform {

// Loads what ICU reads at a process's first calendar and first sorted list
// (the time zone, the Gregorian calendar's data, the root collation) on a
// thread of its own, so the start finds it loaded instead of reading it
// itself; returns at once. ICU keeps that data for the process. The thread
// ends when it is done (the handle joins it).
std::jthread prepareLocaleServicesInBackground();

}  // namespace tallowmere::platform
