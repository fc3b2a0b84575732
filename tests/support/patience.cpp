#include "support/patience.h"

#include <cstdlib>
#include <string>

namespace tallowmere::testing {

namespace {

constexpr std::chrono::seconds onABusyMachine{60};

double scale() {
    const char* text = std::getenv("TALLOWMERE_TEST_PATIENCE");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const double factor = std::strtod(text, &end);
    // A factor that is not a plain positive number is a typo: waits keep
    // their usual bound rather than none at all.
    return end && *end == '\0' && factor > 0 ? factor : 1;
}

}  // namespace

std::chrono::milliseconds patience() {
    static const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(onABusyMachine * scale());
    return bound;
}

double patienceSeconds() { return std::chrono::duration<double>(patience()).count(); }

}  // namespace tallowmere::testing
