#pragma once

#include <filesystem>
#include <string>

namespace tallowmere::testing {

// Copies of shared libraries as an interrupted upgrade, a full disk or a
// copy that never finished leave them, for the tests of what the program
// makes of a broken library. Each takes a whole library's bytes.

// Where the loader found `soname` for this process, which has it loaded;
// empty when it has not.
std::filesystem::path loadedLibraryFile(const std::string& soname);

// Its first half: the headers whole, segments past the end.
std::string firstHalfOf(std::string library);
// Its size kept, its second half zeros: a copy that stopped half way.
std::string secondHalfZeros(std::string library);
// Its executable segments zeros, everything else whole: damage no header
// shows.
std::string codeZeros(std::string library);
// Its program headers copied to its end, past the first kilobyte: a layout
// the loader takes as well.
std::string withProgramHeadersAtTheEnd(std::string library);

}  // namespace tallowmere::testing
