#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallowmere::platform {

// What the system's loader makes of a shared library file, told from its
// headers without mapping it: a file the loader would map and then die of
// (SIGBUS at the first touch of a page past the file's end, or a crash on a
// dynamic section of zeros) is told here as broken, with why.
//
// Cheap by design, as it runs on the way to a start: the ELF header, the
// program headers, the dynamic section and one section header, a few small
// reads at most. A file cut short shows in the program headers; one of the
// right size whose second half is zeros (a copy that never finished) in the
// dynamic section and the section headers, which lie near its end. Damage
// that leaves all of these whole (zeros in the middle of its code) does not
// show without reading the whole file.
namespace SharedObjectFile {

enum class Verdict {
    loadable,
    // For another machine or word size: the loader passes over it and looks on.
    forAnotherMachine,
    // The loader would stop on it, or map it and die.
    broken,
};

struct Examination {
    Verdict verdict = Verdict::broken;
    // Why it is broken, in the loader's own words where it has them.
    std::string why;
};

// The file open at `fd`.
Examination examine(int fd);

// The file at `path`, when the loader takes it there; none when it looks
// on (no file it can open, or one for another machine).
std::optional<Examination> examineAt(const std::string& path);

// A file the loader takes for a library, and what it makes of it.
struct Taken {
    std::string path;
    Examination examination;
};
// Where the loader takes the library `name` from the folders of
// LD_LIBRARY_PATH, split and looked through as it does; none when none of
// them has it.
std::optional<Taken> findOnLibraryPath(std::string_view name);

}  // namespace SharedObjectFile

}  // namespace tallowmere::platform
