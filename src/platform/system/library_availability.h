#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tallowmere::platform {

// Whether a library the program loads after its start can be loaded. The
// program's start looks at each library it loads at its first use (and what
// the loader maps with them) before anything runs; one the program can do
// without (libcrypto, for the hashes) that is broken is set aside there, and
// the features that need it ask here first, so they say why they cannot run
// instead of taking the process down. The libraries the program opens itself
// later (the web engine, the Finder extension, the SVG library) are looked
// at when they are opened, with what the loader maps with them.
namespace LibraryAvailability {

// Why the library that defines `function` cannot be loaded ("cannot load
// <library>: <path>: <why>"); nothing when it can, or when the program is
// linked to its libraries directly (tests).
std::optional<std::string> whyUnavailable(const char* function);

// The library that defines `function` when the program loads it at its
// first use; nothing when the program is linked to it directly.
std::optional<std::string> delayedLibraryDefining(const char* function);

// Why `library` cannot be opened now: a path (a module of the program's own,
// opened by its path) whose file is broken, or a library the loader would
// map with it (or with the library of that name) that is broken, as in
// whyUnavailable. Nothing when none is, or when the program does not know
// what the loader maps with it (tests: only the file at the path is looked
// at). A library that is not where the program was built to find it is left
// to the loader.
std::optional<std::string> whyCannotOpen(const std::filesystem::path& library);

}  // namespace LibraryAvailability

}  // namespace tallowmere::platform
