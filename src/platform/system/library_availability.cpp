#include "platform/system/library_availability.h"

#include <cstdlib>
#include <memory>

#include "platform/system/shared_object_file.h"

// Defined by the program as shipped, whose drawing libraries and libcrypto
// are delay-loaded (delayed_libraries.cpp); a program linked to them
// directly has no such functions, and every library loaded at its start.
extern "C" __attribute__((weak)) const char* tallowmere_delayed_function_problem(const char* function);
extern "C" __attribute__((weak)) const char* tallowmere_delayed_function_library(const char* function);
// Why a library the loader maps with the library opened as `name` cannot be
// loaded, to be freed by the caller; null when none is broken.
extern "C" __attribute__((weak)) char* tallowmere_opened_library_problem(const char* name);

namespace tallowmere::platform::LibraryAvailability {

std::optional<std::string> whyUnavailable(const char* function) {
    if (!tallowmere_delayed_function_problem) return std::nullopt;
    const char* problem = tallowmere_delayed_function_problem(function);
    if (!problem) return std::nullopt;
    return std::string(problem);
}

std::optional<std::string> delayedLibraryDefining(const char* function) {
    if (!tallowmere_delayed_function_library) return std::nullopt;
    const char* library = tallowmere_delayed_function_library(function);
    if (!library) return std::nullopt;
    return std::string(library);
}

std::optional<std::string> whyCannotOpen(const std::filesystem::path& library) {
    // A name with a folder is the file the loader opens, as it stands now.
    if (library.has_parent_path()) {
        const auto examination = SharedObjectFile::examineAt(library.string());
        if (examination && examination->verdict == SharedObjectFile::Verdict::broken)
            return "cannot load " + library.string() + ": " + examination->why;
    }
    if (!tallowmere_opened_library_problem) return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> problem(
        tallowmere_opened_library_problem(library.filename().c_str()), &std::free);
    if (!problem) return std::nullopt;
    return std::string(problem.get());
}

}  // namespace tallowmere::platform::LibraryAvailability
