/*
 * Makes a unique folder under the system temporary directory and points HOME at it, unsetting the
 * two XDG variables. The destructor puts back each variable's recorded value, or unsets it if it
 * was unset, then deletes the folder and ignores any error from doing so.
 */
#include "support/temporary_home.h"

#include <cstdlib>
#include <stdexcept>

namespace tallowmere::testing {

TemporaryHome::TemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallowmere-home-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the real folder's
    // path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const char* value = std::getenv(variable);
        // Recorded before anything changes, so an unset variable is restored as unset rather than
        // as empty.
        previous_[variable] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    setenv("HOME", path_.c_str(), 1);
    // The person's data and settings folders follow HOME too.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

TemporaryHome::~TemporaryHome() {
    for (const auto& [variable, value] : previous_) {
        if (value) {
            setenv(variable.c_str(), value->c_str(), 1);
        } else {
            unsetenv(variable.c_str());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tallowmere::testing
