#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/command_call.h"

namespace tallowmere::platform {

// What each command path of a Mac means on this system. Features start
// commands by their Mac path; this table answers, in order:
//
//   1. a test's override: an in-process handler, or a program run in place
//      of the command;
//   2. a built-in stand-in: code that does the command's job for real here
//      and keeps its contract (arguments, output format, exit status);
//   3. a program of this system that has the same contract at the same path
//      (/bin/sh, /bin/cat, /usr/bin/env ...);
//   4. nothing: the command cannot be launched, and the feature takes its own
//      failure path.
//
// A stand-in that needs a library the program can run without (the hashes
// need libcrypto) cannot be launched either while that library is broken,
// and says why.
//
// Anything privileged or destructive (hosts file, shutdown, killall) is never
// in the third group, so it cannot act on the machine by accident. Each
// AppContext has its own table, so overrides end with the test.
class CommandTable {
public:
    // Why a stand-in cannot run now; nothing when it can.
    using Availability = std::function<std::optional<std::string>()>;

    struct Resolution {
        enum class Kind { inProcess, program, unavailable };
        Kind kind = Kind::unavailable;
        CommandHandler handler;         // inProcess
        std::filesystem::path program;  // program
        std::string whyUnavailable;     // unavailable: why, when the command is there but cannot run
        Availability availability;      // inProcess: asked at each launch; empty when always available
    };

    // The built-in stand-ins ("/usr/bin/shasum", "/usr/bin/md5",
    // "/usr/bin/osascript", "/usr/bin/chflags", "/usr/bin/dscacheutil",
    // "/usr/bin/killall", "/usr/sbin/lsof", "/usr/bin/nettop") and
    // the programs of this system listed as equivalent.
    CommandTable();
    static CommandTable& shared();

    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // A layer that models a Mac service installs its command here
    // (for example a screen capture of the simulated desktop); one that
    // cannot always run says when it cannot.
    void installStandIn(std::string path, CommandHandler handler, Availability availability = {});
    // A stand-in that is a program of this system, so that shell scripts can
    // run it too.
    void installStandIn(std::string path, std::filesystem::path program);

    // Overrides take precedence over everything else until removed.
    void overrideCommand(std::string path, CommandHandler handler);
    void overrideCommand(std::string path, std::filesystem::path program);
    void removeOverride(std::string_view path);

    // Thread-safe: commands are started from background queues too.
    Resolution resolve(std::string_view path) const;

private:
    // A program of this system with the command's contract, or nothing.
    static Resolution resolveAsProgram(std::string_view path);

    mutable std::mutex mutex_;
    std::map<std::string, Resolution, std::less<>> overrides_;
    std::map<std::string, Resolution, std::less<>> standIns_;
};

}  // namespace tallowmere::platform
