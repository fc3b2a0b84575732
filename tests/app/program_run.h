#pragma once

// The real program, started as a person would start it: a headless run with
// the UI trace on, its output in files, ended with SIGKILL if a test leaves
// it running.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/build_paths.h"
#include "support/patience.h"

extern char** environ;

namespace tallowmere::testing {

// Looks again every few milliseconds until `done` holds or patience runs out.
inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience = testing::patience()) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
    return true;
}

// One run of the program; ended with SIGKILL if a test leaves it running.
class Program {
public:
    // How one run differs from the usual headless start with the UI trace.
    struct Options {
        std::vector<std::string> environment{};  // "NAME=value", over the defaults
        std::filesystem::path folder{};                       // the current folder; the test's own when empty
        std::filesystem::path output{"/dev/null"};            // standard output
        std::vector<std::string> launcher{};                  // a command the program is started through
        std::filesystem::path executable{};                   // the build's program when empty
    };

    Program(const std::vector<std::string>& arguments, const std::filesystem::path& errors) : Program(arguments, errors, Options{}) {}
    Program(const std::vector<std::string>& arguments, const std::filesystem::path& errors, const Options& options) {
        std::vector<std::string> words = options.launcher;
        words.push_back((options.executable.empty() ? programPath() : options.executable).string());
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        // Headless even where a display exists: the test reads the trace, not a window.
        std::vector<std::string> environment = options.environment;
        for (const char* fallback : {"TALLOWMERE_TRACE=ui", "TALLOWMERE_HEADLESS=1"}) {
            const std::string_view name = std::string_view(fallback).substr(0, std::string_view(fallback).find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(), [&](const auto& e) { return e.starts_with(name); }))
                environment.emplace_back(fallback);
        }
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view variable(*entry);
            if (!variable.starts_with("TALLOWMERE_")) environment.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) const { ::kill(pid_, number); }
    // The exit status (128 + the signal for one that killed it), once the
    // program has ended by itself; none when it has not within `patience`.
    std::optional<int> exitStatus(std::chrono::milliseconds patience = testing::patience()) {
        if (!status_ && !eventually(
                            [this] {
                                int status = 0;
                                if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
                                status_ = status;
                                return true;
                            },
                            patience))
            return std::nullopt;
        if (!WIFEXITED(*status_)) return 128 + WTERMSIG(*status_);
        return WEXITSTATUS(*status_);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace tallowmere::testing
