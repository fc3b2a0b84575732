#pragma once

#include <optional>
#include <string>

namespace tallowmere::platform {

// Work that needs a library the program runs without, tried once in a
// child process (the program started again) before the program does it
// itself. A library whose headers are whole may still be broken inside
// (zeros where its code or its tables were): what that does then ends the
// child, not the program, and the feature says why it cannot run.
namespace LibraryTrial {

// What starts the program as a trial: `tallowmere --library-trial NAME`.
inline constexpr const char* argument = "--library-trial";

enum class Trial {
    // Every digest of a known text against its known answer (libcrypto).
    digests,
};

// Runs `trial` in a child process and waits for it: why `library` does not
// work ("<library> does not work: ..." or the loader's own line), also said
// in a line on standard error; nothing when the trial passed, or when no
// child could be started to try it.
std::optional<std::string> runInChild(Trial trial, const std::string& library);

// In a child that runInChild started: runs the trial its arguments name and
// gives the exit status (0: passed). Nothing for any other start.
std::optional<int> answer(int argc, char** argv);

}  // namespace LibraryTrial

}  // namespace tallowmere::platform
