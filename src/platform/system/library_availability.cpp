#include "platform/system/library_availability.h"

// Defined by the program as shipped, whose drawing libraries and libcrypto
// are delay-loaded (delayed_libraries.cpp); a program linked to them
// directly has no such functions, and every library loaded at its start.
extern "C" __attribute__((weak)) const char* tallowmere_delayed_function_problem(const char* function);
extern "C" __attribute__((weak)) const char* tallowmere_delayed_function_library(const char* function);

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

}  // namespace tallowmere::platform::LibraryAvailability
