#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/build_paths.h"

namespace tallowmere::testing {

// A person's locale for the life of the object: LC_ALL names it in the
// environment, found among the locales the build makes for the tests
// (de_DE.UTF-8, si_LK.UTF-8; see support/CMakeLists.txt). `apply()` also
// makes it the process's locale now, as a library calling
// setlocale(LC_ALL, "") would. Everything is put back afterwards.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& name) {
        remember("LOCPATH", previousLocalePath_);
        remember("LC_ALL", previousName_);
        previousProcessLocale_ = std::setlocale(LC_ALL, nullptr);
        ::setenv("LOCPATH", (binaryDirectory() / "locales").c_str(), 1);
        ::setenv("LC_ALL", name.c_str(), 1);
    }
    ~ScopedLocale() {
        restore("LOCPATH", previousLocalePath_);
        restore("LC_ALL", previousName_);
        std::setlocale(LC_ALL, previousProcessLocale_.c_str());
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is missing (the build makes it with localedef
    // from the `locales` package's sources).
    bool apply() { return std::setlocale(LC_ALL, "") != nullptr; }

private:
    static void remember(const char* variable, std::optional<std::string>& into) {
        if (const char* value = std::getenv(variable)) into = value;
    }
    static void restore(const char* variable, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(variable, value->c_str(), 1);
        } else {
            ::unsetenv(variable);
        }
    }

    std::optional<std::string> previousLocalePath_;
    std::optional<std::string> previousName_;
    std::string previousProcessLocale_;
};

}  // namespace tallowmere::testing
