#pragma once

#include <optional>
#include <string>

namespace tallowmere::platform {

// Whether a library the program loads at its first use can be loaded. The
// program's start looks at each of them (and what the loader maps with
// them) before anything runs; one the program can do without (libcrypto,
// for the hashes) that is broken is set aside there, and the features that
// need it ask here first, so they say why they cannot run instead of
// taking the process down.
namespace LibraryAvailability {

// Why the library that defines `function` cannot be loaded ("cannot load
// <library>: <path>: <why>"); nothing when it can, or when the program is
// linked to its libraries directly (tests).
std::optional<std::string> whyUnavailable(const char* function);

// The library that defines `function` when the program loads it at its
// first use; nothing when the program is linked to it directly.
std::optional<std::string> delayedLibraryDefining(const char* function);

}  // namespace LibraryAvailability

}  // namespace tallowmere::platform
