#include "shell/launch_at_login_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <system_error>

#include "localization/interface_language.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/login_item_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/process_runner.h"
#include "platform/system/stored_file.h"
#include "platform/system/system_error.h"
#include "platform/system/system_log.h"
#include "shell/launch_agent_property_list.h"

namespace tallowmere::LaunchAtLoginManager {

using platform::Error;
using platform::LoginItemService;
using platform::Result;

namespace {

std::string bundlePath() { return platform::Desktop::shared().currentApplication().bundlePath(); }

Error approvalError(int code) {
    return Error{platform::ErrorCode::permissionDenied, L("请在系统设置的登录项中允许本应用自动启动。"), code};
}

// An agent the program wrote is far smaller; more is not one.
constexpr std::size_t agentSizeLimit = 64 * 1024;

enum class AgentFile { none, ours, other };

// What stands at the agent's path: the program's own agent only when it is
// a regular file (not a link to one) holding a property list with the
// program's label.
AgentFile agentFile() {
    struct stat info {};
    if (::lstat(agentURL().c_str(), &info) != 0) return errno == ENOENT ? AgentFile::none : AgentFile::other;
    if (!S_ISREG(info.st_mode)) return AgentFile::other;
    auto bytes = platform::Files::read(agentURL(), agentSizeLimit);
    if (!bytes) return AgentFile::other;
    const auto label = LaunchAgentPropertyList::label(std::span<const std::uint8_t>(*bytes));
    return label == agentLabel ? AgentFile::ours : AgentFile::other;
}

// Whatever else stands at the agent's path is somebody's: it is moved aside
// and the system log says so, never removed, written through or taken for
// the program's agent.
Result<void> keepOtherAgentAside() {
    auto aside = platform::Files::keepAside(agentURL(), platform::AppContext::current().clock().now());
    if (!aside) {
        platform::SystemLog::shared().log("The launch agent \u201C" + agentURL().string() +
                                          "\u201D isn\u2019t this program\u2019s and couldn\u2019t be kept aside: " +
                                          aside.error().message);
        return aside.error();
    }
    platform::SystemLog::shared().log("The launch agent \u201C" + agentURL().string() +
                                      "\u201D isn\u2019t this program\u2019s and was kept aside as \u201C" +
                                      aside->string() + "\u201D");
    return {};
}

// Leaves nothing at the agent's path: the program's own agent is deleted,
// anything else kept aside.
Result<void> clearAgentPath() {
    switch (agentFile()) {
    case AgentFile::none: return {};
    case AgentFile::other: return keepOtherAgentAside();
    case AgentFile::ours: break;
    }
    if (::unlink(agentURL().c_str()) != 0 && errno != ENOENT) {
        return platform::systemError(errno, "The launch agent couldn\u2019t be removed");
    }
    return {};
}

Result<void> writeAgent() {
    auto bytes = LaunchAgentPropertyList::make(agentLabel, bundlePath());
    if (!bytes) return bytes.error();
    // Never written through a link or over somebody's file.
    if (agentFile() == AgentFile::other) {
        if (auto kept = keepOtherAgentAside(); !kept) return kept;
    }
    return platform::Files::writeAtomically(agentURL(), *bytes);
}

Result<void> setMainAppEnabled(bool enabled) {
    auto& service = LoginItemService::shared();
    (void)removeLegacyAgent();
    const auto status = service.status();
    if (!enabled) {
        if (status == LoginItemService::Status::notRegistered) return {};
        return service.unregisterMainApp();
    }
    if (status == LoginItemService::Status::requiresApproval) {
        openLoginItemsSettings();
        return approvalError(approvalPending);
    }
    if (service.status() != LoginItemService::Status::enabled) {
        if (auto registered = service.registerMainApp(); !registered) return registered;
    }
    if (service.status() == LoginItemService::Status::requiresApproval) {
        openLoginItemsSettings();
        return approvalError(approvalRequiredAfterRegistering);
    }
    return {};
}

Result<void> setAgentEnabled(bool enabled) {
    const std::string domain = launchDomain();
    const std::string agent = agentURL().string();
    if (!enabled) {
        (void)runLaunchctl({"bootout", domain, agent});  // an agent that is not loaded is normal
        return clearAgentPath();
    }
    if (auto folder = platform::Files::createDirectories(platform::Paths::launchAgents()); !folder) return folder;
    (void)runLaunchctl({"bootout", domain, agent});  // an earlier copy is unloaded first
    if (auto written = writeAgent(); !written) return written;
    if (auto loaded = runLaunchctl({"bootstrap", domain, agent}); !loaded) {
        // A failed enable leaves no agent behind, so isEnabled stays false.
        (void)clearAgentPath();
        return loaded;
    }
    return {};
}

// The agent's program arguments, when the file holds an array of strings there.
std::optional<std::vector<std::string>> agentProgramArguments() {
    auto bytes = platform::StoredFile(agentURL()).read();
    if (!bytes) return std::nullopt;
    return LaunchAgentPropertyList::programArguments(std::span<const std::uint8_t>(*bytes));
}

}  // namespace

std::filesystem::path agentURL() { return platform::Paths::launchAgents() / (std::string(agentLabel) + ".plist"); }

std::string launchDomain() { return "gui/" + std::to_string(::getuid()); }

bool isEnabled() {
    auto& service = LoginItemService::shared();
    if (service.hasMainAppService()) return service.status() == LoginItemService::Status::enabled;
    std::error_code error;
    return std::filesystem::exists(agentURL(), error);
}

Result<void> setEnabled(bool enabled) {
    return LoginItemService::shared().hasMainAppService() ? setMainAppEnabled(enabled) : setAgentEnabled(enabled);
}

void synchronizePathIfEnabled() {
    auto& service = LoginItemService::shared();
    if (!service.hasMainAppService()) {
        if (!isEnabled()) return;
        const auto arguments = agentProgramArguments();
        if (!arguments) return;
        if (std::find(arguments->begin(), arguments->end(), bundlePath()) == arguments->end()) {
            (void)setEnabled(true);
        }
        return;
    }
    // Only the program's own old agent says it was to start at login.
    switch (agentFile()) {
    case AgentFile::none: return;
    case AgentFile::other: (void)keepOtherAgentAside(); return;
    case AgentFile::ours: break;
    }
    if (service.status() != LoginItemService::Status::enabled) {
        // The old agent stays until the login item takes over; the next start tries again.
        if (!service.registerMainApp()) return;
    }
    (void)removeLegacyAgent();
}

Result<void> removeLegacyAgent() {
    (void)runLaunchctl({"bootout", launchDomain(), agentURL().string()});
    return clearAgentPath();
}

Result<void> runLaunchctl(const std::vector<std::string>& arguments) {
    LoginItemService::shared();  // its stand-in answers for launchctl here
    // The runner reads the merged output while the tool runs, so a tool that
    // writes more than a pipe holds cannot stall the main thread.
    auto result = platform::ProcessRunner::run(platform::ProcessRequest{
        .executable = "/bin/launchctl",
        .arguments = arguments,
        .output = platform::ProcessOutput::merged,
    });
    if (!result) return result.error();
    if (result->succeeded()) return {};
    const std::string& output = result->standardOutput;
    std::string message = platform::Text::isValidUtf8(output) ? platform::Text::trimmingWhitespaceAndNewlines(output) : "";
    if (message.empty()) message = L("无法更新登录启动项。");
    return Error{platform::ErrorCode::ioFailed, std::move(message), result->status};
}

void openLoginItemsSettings() { platform::Workspace::shared().openURL(std::string(loginItemsSettingsURL)); }

}  // namespace tallowmere::LaunchAtLoginManager
