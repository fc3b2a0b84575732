#pragma once

// Programs started the way a person starts them, for benchmarks that time
// whole processes: a private HOME, and a process whose standard error is
// read until a line says it got somewhere.

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tallowmere::bench {

// A private HOME, so the program's preferences, mirror and instance lock
// are its own.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string path = (std::filesystem::temp_directory_path() / "startup-bench-XXXXXX").string();
        if (mkdtemp(path.data())) path_ = path;
    }
    ~TemporaryHome() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The program's environment: its HOME, the UI trace on (so the end of its
// start-up can be seen), the sanitizer's options if any, and a display
// unless `headless`.
inline std::vector<std::string> programEnvironment(const std::string& home, bool headless,
                                                   std::vector<std::string> more = {}) {
    std::vector<std::string> environment{"HOME=" + home, "TALLOWMERE_TRACE=ui", "PATH=/usr/bin:/bin"};
    environment.insert(environment.end(), more.begin(), more.end());
    if (const char* asan = std::getenv("ASAN_OPTIONS")) environment.push_back(std::string("ASAN_OPTIONS=") + asan);
    if (headless) {
        environment.push_back("TALLOWMERE_HEADLESS=1");
    } else if (const char* display = std::getenv("DISPLAY")) {
        environment.push_back(std::string("DISPLAY=") + display);
    }
    return environment;
}

// `path` spawned with `arguments` and `environment`, its standard error on a
// pipe; ended with SIGTERM when the object goes.
class SpawnedProgram {
public:
    SpawnedProgram(const std::string& path, std::vector<std::string> arguments, std::vector<std::string> environment) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        arguments.insert(arguments.begin(), path);
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        stderr_ = pipeFds[0];
    }
    ~SpawnedProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (stderr_ >= 0) close(stderr_);
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Sends SIGTERM and waits for the end; the exit status, or -1 when the
    // program did not exit by itself (a signal ended it).
    int terminate() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        return waitForExit();
    }
    // Waits for the program to end by itself; as `terminate` answers.
    int waitForExit() {
        int status = 0;
        const bool ended = waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads standard error until a line holds `text`; false when the
    // program ended first. The line is then `lastLine()`.
    bool waitForLine(const std::string& text) {
        char buffer[4096];
        for (;;) {
            const auto newline = pending_.find('\n');
            if (newline != std::string::npos) {
                lastLine_ = pending_.substr(0, newline);
                pending_.erase(0, newline + 1);
                if (lastLine_.find(text) != std::string::npos) return true;
                continue;
            }
            const ssize_t count = read(stderr_, buffer, sizeof buffer);
            if (count <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(count));
        }
    }

    const std::string& lastLine() const { return lastLine_; }

private:
    pid_t pid_ = -1;
    int stderr_ = -1;
    std::string pending_;
    std::string lastLine_;
};

}  // namespace tallowmere::bench
