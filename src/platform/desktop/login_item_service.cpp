/*
 * Simulates the system's login-item registration for the main application, and a launchctl that
 * loads and unloads per-user agents, keeping both in one state guarded by mutex_. The constructor
 * installs a handler for /bin/launchctl in the command table and restores the status, the approval
 * flag and the loaded agents from a property list. Each change that takes effect writes that file
 * back through saveState. registerMainApp and unregisterMainApp count every call and can be set to
 * fail with a preset error. launchctl accepts only bootstrap and bootout in the caller's own gui
 * domain, keyed by each agent's Label.
 */
#include "platform/desktop/login_item_service.h"

#include <unistd.h>

#include "platform/base/property_list.h"
#include "platform/runtime/app_context.h"
#include "platform/system/command_table.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/stored_file.h"

namespace tallowmere::platform {

namespace {

// launchctl's exit statuses are the error numbers it prints.
constexpr int noSuchFile = 2;
constexpr int noSuchProcess = 3;
constexpr int inputOutputError = 5;
constexpr int unsupportedDomain = 125;
constexpr int usageError = 64;

// The only domain launchctl accepts is "gui/" followed by this process's real user id, for example
// "gui/501" for uid 501.
std::string userDomain() { return "gui/" + std::to_string(::getuid()); }

// Writes "<verb> failed: <code>: <reason>" to the call's error output and returns the code as the
// exit status, for example "Bootstrap failed: 5: Input/output error" with status 5.
int failed(CommandCall& call, std::string_view verb, int code, std::string_view reason) {
    call.writeError(std::string(verb) + " failed: " + std::to_string(code) + ": " + std::string(reason) + "\n");
    return code;
}

// The agent's label, read from its property list as launchd does.
Result<std::string> agentLabel(const std::filesystem::path& plist) {
    // A read error is passed on unchanged, so launchctl can tell notFound apart from other
    // failures.
    auto bytes = Files::read(plist);
    if (!bytes) return bytes.error();
    auto root = PropertyList::read(std::span<const std::uint8_t>(*bytes));
    if (!root) return root.error();
    const PropertyValue* label = root->find("Label");
    // A missing, non-string or empty Label is rejected with wrongShape, which launchctl reports as
    // an input/output error.
    if (!label || !label->asString() || label->asString()->empty()) {
        return Error{ErrorCode::wrongShape, "The agent has no label", 0};
    }
    return *label->asString();
}

}  // namespace

// There is one service per application context, so each context keeps its own registration and
// agents.
LoginItemService& LoginItemService::shared() { return AppContext::current().shared<LoginItemService>(); }

LoginItemService::LoginItemService() {
    // Resolved at each run, so the stand-in always acts on the current
    // context's service.
    CommandTable::shared().installStandIn("/bin/launchctl",
                                          [](CommandCall& call) { return LoginItemService::shared().launchctl(call); });
    // When the state file is absent or unreadable, the defaults stay; restoreState ignores
    // whatever it cannot parse.
    if (auto bytes = StoredFile(stateFile()).read()) restoreState(*bytes);
}

std::filesystem::path LoginItemService::stateFile() {
    return Paths::systemFile("/private/var/db/com.apple.backgroundtaskmanagement/LoginItems.plist");
}

// Each key is applied only when it is present with the right type; any other key leaves its member
// as it was.
void LoginItemService::restoreState(std::span<const std::uint8_t> bytes) {
    auto root = PropertyList::read(bytes);
    if (!root || !root->asDictionary()) return;
    std::lock_guard lock(mutex_);
    if (const PropertyValue* status = root->find("mainAppStatus"); status && status->asInteger()) {
        const auto raw = *status->asInteger();
        // Out-of-range numbers are dropped rather than cast, so status_ only ever holds a declared
        // Status, from 0 up to notFound.
        if (raw >= 0 && raw <= static_cast<std::int64_t>(Status::notFound)) status_ = static_cast<Status>(raw);
    }
    if (const PropertyValue* approval = root->find("approvalRequired"); approval && approval->asBoolean()) {
        approvalRequired_ = *approval->asBoolean();
    }
    if (const PropertyValue* agents = root->find("loadedAgents"); agents && agents->asDictionary()) {
        // Entries with an empty label or a non-string path are skipped, and emplace keeps the
        // first path stored for a label.
        for (const auto& [label, path] : *agents->asDictionary()) {
            if (path.asString() && !label.empty()) loadedAgents_.emplace(label, *path.asString());
        }
    }
}

// Every caller in this file holds mutex_ when it calls this, and the members are read here without
// locking.
void LoginItemService::saveState() const {
    PropertyValue::Dictionary agents;
    for (const auto& [label, path] : loadedAgents_) agents.emplace(label, PropertyValue(path.string()));
    // The status is stored as its integer value, which restoreState range-checks when it reads it
    // back.
    PropertyValue::Dictionary root{{"mainAppStatus", PropertyValue(static_cast<int>(status_))},
                                   {"approvalRequired", PropertyValue(approvalRequired_)},
                                   {"loadedAgents", PropertyValue(std::move(agents))}};
    auto bytes = PropertyList::write(PropertyValue(std::move(root)));
    // If serialisation fails, nothing is written and the file keeps its earlier state.
    if (!bytes) return;
    // A state that cannot be kept is lost with the process, as it was
    // before it was kept at all; the change itself has happened.
    if (Files::createDirectories(stateFile().parent_path())) (void)Files::writeAtomically(stateFile(), *bytes);
}

bool LoginItemService::hasMainAppService() const {
    std::lock_guard lock(mutex_);
    return hasMainAppService_;
}

void LoginItemService::setHasMainAppService(bool available) {
    std::lock_guard lock(mutex_);
    hasMainAppService_ = available;
}

LoginItemService::Status LoginItemService::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

Result<void> LoginItemService::registerMainApp() {
    std::lock_guard lock(mutex_);
    // The count goes up before the failure check, so a failed attempt is still counted.
    ++registrationCount_;
    // A preset failure returns before status_ changes or anything is saved.
    if (registrationFailure_) return *registrationFailure_;
    // Registration ends in requiresApproval or enabled, depending on the approval flag at the time
    // of the call.
    status_ = approvalRequired_ ? Status::requiresApproval : Status::enabled;
    saveState();
    return {};
}

Result<void> LoginItemService::unregisterMainApp() {
    std::lock_guard lock(mutex_);
    ++unregistrationCount_;
    if (unregistrationFailure_) return *unregistrationFailure_;
    status_ = Status::notRegistered;
    saveState();
    return {};
}

int LoginItemService::registrationCount() const {
    std::lock_guard lock(mutex_);
    return registrationCount_;
}

int LoginItemService::unregistrationCount() const {
    std::lock_guard lock(mutex_);
    return unregistrationCount_;
}

void LoginItemService::setApprovalRequired(bool required) {
    std::lock_guard lock(mutex_);
    approvalRequired_ = required;
    // Switching an enabled item off in System Settings leaves it registered
    // but waiting for approval again.
    if (required && status_ == Status::enabled) status_ = Status::requiresApproval;
    // Clearing the flag approves an item that was waiting; notRegistered and notFound are left as
    // they are.
    if (!required && status_ == Status::requiresApproval) status_ = Status::enabled;
    // This is saved even when the status did not change, because the flag itself is part of the
    // kept state.
    saveState();
}

void LoginItemService::setRegistrationFailure(std::optional<Error> failure) {
    std::lock_guard lock(mutex_);
    registrationFailure_ = std::move(failure);
}

void LoginItemService::setUnregistrationFailure(std::optional<Error> failure) {
    std::lock_guard lock(mutex_);
    unregistrationFailure_ = std::move(failure);
}

std::optional<std::filesystem::path> LoginItemService::loadedAgent(std::string_view label) const {
    std::lock_guard lock(mutex_);
    auto found = loadedAgents_.find(label);
    // The path is copied out while the lock is held, so the result stays valid after the map
    // changes.
    return found == loadedAgents_.end() ? std::nullopt : std::optional(found->second);
}

// Handles a run of launchctl: it returns the exit status and writes launchctl-style messages to
// the call's error output.
int LoginItemService::launchctl(CommandCall& call) {
    const auto& arguments = call.arguments();
    if (arguments.empty()) {
        call.writeError("Usage: launchctl <subcommand> ... | help [subcommand]\n");
        return usageError;
    }
    const std::string& subcommand = arguments[0];
    if (subcommand != "bootstrap" && subcommand != "bootout") {
        call.writeError("Unrecognized subcommand: " + subcommand + "\n");
        call.writeError("Usage: launchctl <subcommand> ... | help [subcommand]\n");
        return usageError;
    }
    // Exactly three arguments are accepted: the subcommand, the domain target and the service
    // path, as in "bootstrap gui/501 /path/agent.plist".
    if (arguments.size() != 3) {
        call.writeError("Usage: launchctl " + subcommand + " <domain-target> <service-path>\n");
        return usageError;
    }
    const bool loading = subcommand == "bootstrap";
    const std::string_view verb = loading ? "Bootstrap" : "Boot-out";
    // Any other domain, such as "system", fails with 125 before the file is read.
    if (arguments[1] != userDomain()) {
        return failed(call, verb, unsupportedDomain, "Domain does not support specified action");
    }
    // The label is read before the lock is taken, so the file read happens outside mutex_.
    auto label = agentLabel(arguments[2]);
    if (!label) {
        // A missing plist maps to 2; any other read or parse failure, including a missing label,
        // maps to 5.
        if (label.error().code == ErrorCode::notFound) return failed(call, verb, noSuchFile, "No such file or directory");
        return failed(call, verb, inputOutputError, "Input/output error");
    }

    std::lock_guard lock(mutex_);
    auto loaded = loadedAgents_.find(*label);
    if (loading) {
        // launchd refuses a second load of a loaded label with this famously vague error.
        if (loaded != loadedAgents_.end()) return failed(call, verb, inputOutputError, "Input/output error");
        // Agents are keyed by label and hold the service path exactly as it was given on the
        // command line.
        loadedAgents_.emplace(*label, arguments[2]);
    } else {
        // Booting out a label that is not loaded gives 3 and changes nothing.
        if (loaded == loadedAgents_.end()) return failed(call, verb, noSuchProcess, "No such process");
        loadedAgents_.erase(loaded);
    }
    // This is reached only on success, so a failed command leaves the saved state untouched.
    saveState();
    return 0;
}

}  // namespace tallowmere::platform
