#include "platform/system/command_table.h"

#include <algorithm>
#include <array>

#include "platform/runtime/app_context.h"
#include "platform/system/apple_script_command.h"
#include "platform/system/chflags_command.h"
#include "platform/system/file_digest.h"
#include "platform/system/hash_commands.h"
#include "platform/system/network_commands.h"

namespace tallowmere::platform {

namespace {

// Programs found at the same path on a Mac and on this system, doing the same
// job with the same arguments and output. Nothing here changes the machine
// beyond what its arguments name.
constexpr std::array equivalentPrograms = {
    std::string_view("/bin/sh"),        std::string_view("/bin/bash"),
    std::string_view("/bin/cat"),       std::string_view("/bin/echo"),
    std::string_view("/bin/ls"),        std::string_view("/bin/pwd"),
    std::string_view("/bin/sleep"),     std::string_view("/bin/test"),
    std::string_view("/usr/bin/env"),   std::string_view("/usr/bin/true"),
    std::string_view("/usr/bin/false"), std::string_view("/usr/bin/printf"),
    std::string_view("/usr/bin/head"),  std::string_view("/usr/bin/tail"),
    std::string_view("/usr/bin/sort"),  std::string_view("/usr/bin/tr"),
    std::string_view("/usr/bin/wc"),    std::string_view("/usr/bin/awk"),
    std::string_view("/usr/bin/sed"),   std::string_view("/usr/bin/grep"),
    std::string_view("/usr/bin/uname"),
};

using Resolution = CommandTable::Resolution;

// The availability defaults to empty, which resolve reads as "can always run", so the check is
// skipped.
Resolution inProcessCommand(CommandHandler handler, CommandTable::Availability availability = {}) {
    Resolution resolution;
    resolution.kind = Resolution::Kind::inProcess;
    resolution.handler = std::move(handler);
    resolution.availability = std::move(availability);
    return resolution;
}

// A program resolution carries only the path; its handler, reason and availability stay empty.
Resolution programCommand(std::filesystem::path path) {
    Resolution resolution;
    resolution.kind = Resolution::Kind::program;
    resolution.program = std::move(path);
    return resolution;
}

}  // namespace

// Only shasum and md5 get an availability check (FileDigest::whyUnavailable). They resolve as
// unavailable, with its reason, while digests cannot be made.
CommandTable::CommandTable() {
    installStandIn("/usr/bin/shasum", HashCommands::shasum, FileDigest::whyUnavailable);
    installStandIn("/usr/bin/md5", HashCommands::md5, FileDigest::whyUnavailable);
    installStandIn("/usr/bin/osascript", AppleScriptCommand::osascript);
    installStandIn("/usr/bin/chflags", ChflagsCommand::chflags);
    // The name caches of the simulated Mac: flushing them always works.
    installStandIn("/usr/bin/dscacheutil", std::filesystem::path("/bin/true"));
    installStandIn("/usr/bin/killall", std::filesystem::path("/bin/true"));
    // Sockets and their traffic, read from this machine's kernel.
    installStandIn("/usr/sbin/lsof", ListOpenFilesCommand());
    // The lambda holds a shared pointer. Every copy of this handler that resolve hands out uses
    // the same NetworkTopCommand, so any state it keeps carries over between calls.
    installStandIn("/usr/bin/nettop", [command = std::make_shared<NetworkTopCommand>()](CommandCall& call) {
        return (*command)(call);
    });
}

// One table per current AppContext, reached through that context rather than held once for the
// whole process.
CommandTable& CommandTable::shared() {
    return AppContext::current().shared<CommandTable>();
}

// Installing a path that is already present replaces its handler and its availability together.
void CommandTable::installStandIn(std::string path, CommandHandler handler, Availability availability) {
    std::lock_guard lock(mutex_);
    standIns_[std::move(path)] = inProcessCommand(std::move(handler), std::move(availability));
}

void CommandTable::installStandIn(std::string path, std::filesystem::path program) {
    std::lock_guard lock(mutex_);
    standIns_[std::move(path)] = programCommand(std::move(program));
}

void CommandTable::overrideCommand(std::string path, CommandHandler handler) {
    std::lock_guard lock(mutex_);
    overrides_[std::move(path)] = inProcessCommand(std::move(handler));
}

void CommandTable::overrideCommand(std::string path, std::filesystem::path program) {
    std::lock_guard lock(mutex_);
    overrides_[std::move(path)] = programCommand(std::move(program));
}

void CommandTable::removeOverride(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (auto found = overrides_.find(path); found != overrides_.end()) overrides_.erase(found);
}

// Returns a copy of the entry, so a caller keeps its handler even if the entry is replaced or
// removed meanwhile. Overrides are returned without any availability check.
CommandTable::Resolution CommandTable::resolve(std::string_view path) const {
    Resolution standIn;
    {
        std::lock_guard lock(mutex_);
        if (auto found = overrides_.find(path); found != overrides_.end()) return found->second;
        auto found = standIns_.find(path);
        if (found == standIns_.end()) return resolveAsProgram(path);
        standIn = found->second;
    }
    // Asked with no lock held: the answer may take locks of its own.
    if (!standIn.availability) return standIn;
    // A reason yields a Resolution of kind unavailable carrying only that reason. A non-empty
    // whyUnavailable tells "present but broken" apart from "not there".
    if (auto why = standIn.availability()) {
        Resolution unavailable;
        unavailable.whyUnavailable = std::move(*why);
        return unavailable;
    }
    return standIn;
}

// Static and lock-free because the list is constant. The match is exact text, so "/bin//sh" or a
// relative path finds nothing.
CommandTable::Resolution CommandTable::resolveAsProgram(std::string_view path) {
    if (std::find(equivalentPrograms.begin(), equivalentPrograms.end(), path) != equivalentPrograms.end()) {
        return programCommand(std::filesystem::path(path));
    }
    return {};
}

}  // namespace tallowmere::platform
