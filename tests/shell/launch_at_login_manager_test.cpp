/*
 * Tests LaunchAtLoginManager against a simulated login item service and a recorded launchctl. On
 * an older system with no main-app service, enabling writes an XML launch agent and runs bootout
 * then bootstrap in the user's gui domain, and disabling boots it out and deletes the file. On a
 * newer system the main app is registered with the service, any old agent is booted out and
 * removed, and approval states and service failures come back as errors. At start-up,
 * synchronizePathIfEnabled re-points a moved agent or migrates an old one. In the cases shown,
 * anything at the agent path that is not the program's own agent is renamed aside, not followed or
 * deleted.
 */
#include "shell/launch_at_login_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "localization/interface_language.h"
#include "platform/base/property_list.h"
#include "platform/desktop/login_item_service.h"
#include "platform/desktop/workspace.h"
#include "platform/system/command_table.h"
#include "platform/system/files.h"
#include "platform/system/process_runner.h"
#include "platform/system/system_log.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
namespace Manager = LaunchAtLoginManager;
using platform::CommandCall;
using platform::LoginItemService;
using platform::PropertyValue;
using Status = LoginItemService::Status;
using Runs = std::vector<std::vector<std::string>>;

class LaunchAtLoginTest : public testing::DesktopTest {
protected:
    // Set up for every test: the launchctl override stays in place for the whole test, so every
    // expectation on runs sees each call made.
    LaunchAtLoginTest() {
        // Every launchctl run is recorded, then answered by the simulated
        // system unless the test's `launchctl` answers it.
        platform::CommandTable::shared().overrideCommand("/bin/launchctl", [this](CommandCall& call) {
            runs.push_back(call.arguments());
            if (launchctl) {
                if (auto status = launchctl(call)) return *status;
            }
            return service.launchctl(call);
        });
    }

    // With no main-app service reported, the manager takes the launch agent path.
    void onOlderSystem() { service.setHasMainAppService(false); }
    std::string bundlePath() { return desktop.currentApplication().bundlePath(); }
    std::string agent() const { return (home() / "Library/LaunchAgents/com.quenlow.tallowmere.login.plist").string(); }
    // The launchctl domain of the current user's GUI session: "gui/" followed by the numeric user
    // id.
    std::string domain() const { return "gui/" + std::to_string(::getuid()); }
    bool agentLoaded() const { return service.loadedAgent("com.quenlow.tallowmere.login").has_value(); }

    // An agent as an earlier run or an older system left it.
    void leaveAgentPointingAt(const std::string& path) {
        // Writes an agent with only Label, ProgramArguments and RunAtLoad that opens the given
        // path, creating the LaunchAgents folder first; start-up treats this shape as the
        // program's own agent.
        const PropertyValue agentList(PropertyValue::Dictionary{
            {"Label", "com.quenlow.tallowmere.login"},
            {"ProgramArguments", PropertyValue::Array{"/usr/bin/open", "-gj", path, "--args", "--background"}},
            {"RunAtLoad", true},
        });
        fs::create_directories(fs::path(agent()).parent_path());
        ASSERT_TRUE(platform::Files::writeAtomically(agent(), *platform::PropertyList::write(agentList)).ok());
    }
    // Parses the agent file; nullopt when the file is missing or is not a property list.
    std::optional<PropertyValue> agentContents() const {
        auto bytes = platform::Files::read(agent());
        if (!bytes) return std::nullopt;
        auto root = platform::PropertyList::read(std::span<const std::uint8_t>(*bytes));
        return root ? std::optional(*root) : std::nullopt;
    }
    // True when the Login Items settings URL was opened at least once.
    bool openedLoginItemsSettings() const {
        const auto& opened = desktop.workspace().openedURLs();
        return std::count(opened.begin(), opened.end(), std::string(Manager::loginItemsSettingsURL)) > 0;
    }

    LoginItemService& service = LoginItemService::shared();
    Runs runs;
    // The per-test launchctl hook, empty by default so every call reaches the simulated service.
    std::function<std::optional<int>(CommandCall&)> launchctl;
};

TEST_F(LaunchAtLoginTest, OlderSystemWritesAndLoadsTheAgentEachTimeItIsEnabled) {
    onOlderSystem();
    EXPECT_EQ(Manager::agentURL(), fs::path(agent()));
    EXPECT_EQ(Manager::launchDomain(), domain());

    // Enabling twice must do the same work each time, so a loaded copy is always dropped before
    // the freshly written file is loaded.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("enabled " + std::to_string(time) + " times");
        runs.clear();
        ASSERT_TRUE(Manager::setEnabled(true).ok());
        // Bootout comes before bootstrap, so an agent already loaded from an earlier run does not
        // make the bootstrap fail.
        EXPECT_EQ(runs, (Runs{{"bootout", domain(), agent()}, {"bootstrap", domain(), agent()}}));
        EXPECT_TRUE(Manager::isEnabled());
        EXPECT_TRUE(agentLoaded());
        // The agent is written as an XML property list, not a binary one.
        EXPECT_TRUE(platform::Files::readText(agent()).valueOr(std::string()).starts_with("<?xml"))
            << "the agent is an XML property list";
        // The written agent adds KeepAlive false and LimitLoadToSessionType Aqua to the shape
        // leaveAgentPointingAt writes, and its arguments open the current bundle with --background
        // passed through.
        EXPECT_EQ(agentContents(), PropertyValue(PropertyValue::Dictionary{
                                       {"Label", "com.quenlow.tallowmere.login"},
                                       {"ProgramArguments", PropertyValue::Array{"/usr/bin/open", "-gj", bundlePath(),
                                                                                 "--args", "--background"}},
                                       {"RunAtLoad", true},
                                       {"KeepAlive", false},
                                       {"LimitLoadToSessionType", "Aqua"},
                                   }));
    }

    runs.clear();
    ASSERT_TRUE(Manager::setEnabled(false).ok());
    // Disabling runs only bootout, then deletes the file.
    EXPECT_EQ(runs, (Runs{{"bootout", domain(), agent()}}));
    EXPECT_FALSE(Manager::isEnabled());
    EXPECT_FALSE(agentLoaded());
    EXPECT_FALSE(fs::exists(agent()));
    EXPECT_TRUE(Manager::setEnabled(false).ok()) << "switching off what is off is not a failure";
}

TEST_F(LaunchAtLoginTest, AFailedLoadLeavesNoAgentAndSaysWhatLaunchctlSaid) {
    onOlderSystem();
    // Only bootstrap fails, with status 5 and that text on standard error; bootout falls through
    // to the simulated service.
    launchctl = [](CommandCall& call) -> std::optional<int> {
        if (call.arguments()[0] != "bootstrap") return std::nullopt;
        call.writeError("Bootstrap failed: 5: Input/output error\n");
        return 5;
    };
    auto enabled = Manager::setEnabled(true);
    ASSERT_FALSE(enabled.ok());
    // The message is launchctl's standard error with the trailing newline trimmed, and systemCode
    // is its exit status.
    EXPECT_EQ(enabled.error().message, "Bootstrap failed: 5: Input/output error");
    EXPECT_EQ(enabled.error().systemCode, 5);
    // A failed load leaves no written agent behind, so isEnabled stays false.
    EXPECT_FALSE(fs::exists(agent()));
    EXPECT_FALSE(Manager::isEnabled());
}

TEST_F(LaunchAtLoginTest, LaunchctlOutputBecomesTheMessageOrTheGeneralOne) {
    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    // The general message in the current language, English here; the last line of this test checks
    // that it really is translated.
    const std::string general = InterfaceLanguage::text("无法更新登录启动项。");
    // Here the output goes to standard output, so that stream feeds the message too. It is trimmed
    // of surrounding spaces, tabs, \r and \n. Empty output, white space only, or bytes that are
    // not UTF-8 give the general message, and the exit status becomes systemCode in every row.
    struct Case {
        const char* name;
        std::string output;
        int status;
        std::string expected;
    } cases[] = {
        {"trimmed", " \n\tService is disabled\n\n", 119, "Service is disabled"},
        {"no output", "", 3, general},
        {"only white space", " \r\n\t ", 3, general},
        {"not UTF-8", "\xff\xfe failed", 1, general},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchctl = [&c](CommandCall& call) -> std::optional<int> {
            call.writeOutput(c.output);
            return c.status;
        };
        // runLaunchctl is called on its own, without the enabling logic around it.
        auto ran = Manager::runLaunchctl({"bootstrap", domain(), agent()});
        ASSERT_FALSE(ran.ok());
        EXPECT_EQ(ran.error().message, c.expected);
        EXPECT_EQ(ran.error().systemCode, c.status);
    }
    EXPECT_NE(general, "无法更新登录启动项。");
}

TEST_F(LaunchAtLoginTest, AChattyLaunchctlCannotStallTheCaller) {
    // More output than a pipe holds, written before the tool exits: read
    // only after the exit, the tool would wait for ever.
    const fs::path tool = home() / "launchctl";
    // A real script writes 1048576 'x' bytes to standard output, then a line to standard error,
    // and exits 7.
    ASSERT_TRUE(platform::Files::writeAtomically(
                    tool, "#!/bin/sh\nhead -c 1048576 /dev/zero | tr '\\0' x\necho ' Bootstrap failed' >&2\nexit 7\n",
                    0700)
                    .ok());
    // Given a path instead of a closure, the override runs that executable as the tool.
    platform::CommandTable::shared().overrideCommand("/bin/launchctl", tool);

    auto ran = Manager::runLaunchctl({"bootstrap", domain(), agent()});
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().systemCode, 7);
    // The message is all of standard output followed by standard error: 1048576 plus 17 bytes. The
    // space inside is kept because trimming touches only the two ends, and reaching this size
    // shows both pipes were drained while the tool ran.
    EXPECT_EQ(ran.error().message.size(), 1048576u + std::string(" Bootstrap failed").size());
    EXPECT_TRUE(ran.error().message.ends_with("x Bootstrap failed"));
}

TEST_F(LaunchAtLoginTest, OlderSystemStartUpPointsTheAgentAtWhereTheProgramLives) {
    onOlderSystem();
    // Rows: an agent already at the bundle path needs no runs. A moved bundle gets the agent
    // rewritten, booted out and bootstrapped. If that bootstrap fails the program ends up off,
    // with nothing reported, since synchronizePathIfEnabled returns no result.
    struct Case {
        const char* name;
        std::string agentPath;
        bool loadFails;
        Runs expectedRuns;
        bool enabledAfterwards;
    } cases[] = {
        {"same place: nothing changes", bundlePath(), false, {}, true},
        {"moved: the agent is rewritten and reloaded", "/Users/old/Desktop/Tallowmere Sparkwell.app", false,
         {{"bootout", domain(), agent()}, {"bootstrap", domain(), agent()}}, true},
        {"moved, and loading fails: off without a message", "/Volumes/Gone/Tallowmere Sparkwell.app", true,
         {{"bootout", domain(), agent()}, {"bootstrap", domain(), agent()}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveAgentPointingAt(c.agentPath);
        runs.clear();
        // Fails only bootstrap, and only in the row that asks for it.
        launchctl = [&c](CommandCall& call) -> std::optional<int> {
            if (!c.loadFails || call.arguments()[0] != "bootstrap") return std::nullopt;
            return 5;
        };

        Manager::synchronizePathIfEnabled();

        EXPECT_EQ(runs, c.expectedRuns);
        EXPECT_EQ(Manager::isEnabled(), c.enabledAfterwards);
        if (c.enabledAfterwards) {
            const auto contents = agentContents();
            ASSERT_TRUE(contents.has_value());
            // The third program argument, after /usr/bin/open and -gj, now holds the current
            // bundle path.
            EXPECT_EQ(contents->find("ProgramArguments")->asArray()->at(2), PropertyValue(bundlePath()));
        }
        (void)Manager::setEnabled(false);
    }

    // Not enabled, or an agent of another shape: nothing is touched.
    runs.clear();
    // With no agent there is nothing to do. On the older system a file that is not a property list
    // is left exactly as it was, and neither call runs launchctl.
    Manager::synchronizePathIfEnabled();
    fs::create_directories(fs::path(agent()).parent_path());
    ASSERT_TRUE(platform::Files::writeAtomically(agent(), std::string_view("not a property list")).ok());
    Manager::synchronizePathIfEnabled();
    EXPECT_EQ(runs, Runs{});
    EXPECT_EQ(platform::Files::readText(agent()).valueOr(std::string()), "not a property list");
}

TEST_F(LaunchAtLoginTest, NewerSystemRegistersTheLoginItemAndRemovesAnOldAgent) {
    // An own agent left from before; enabling on a newer system registers the main app and deletes
    // that file.
    leaveAgentPointingAt(bundlePath());
    ASSERT_TRUE(Manager::setEnabled(true).ok());
    EXPECT_EQ(service.status(), Status::enabled);
    EXPECT_TRUE(Manager::isEnabled());
    EXPECT_FALSE(fs::exists(agent()));
    // registrationCount counts register calls, so a repeat enable can be told from a no-op.
    EXPECT_EQ(service.registrationCount(), 1);

    ASSERT_TRUE(Manager::setEnabled(true).ok());
    EXPECT_EQ(service.registrationCount(), 1) << "an enabled item is not registered again";

    ASSERT_TRUE(Manager::setEnabled(false).ok());
    EXPECT_EQ(service.status(), Status::notRegistered);
    EXPECT_FALSE(Manager::isEnabled());

    runs.clear();
    ASSERT_TRUE(Manager::setEnabled(false).ok());
    // The first disable unregistered the item, so the count stays 1 after the second.
    EXPECT_EQ(service.unregistrationCount(), 1) << "nothing registered, nothing to unregister";
    EXPECT_EQ(runs, (Runs{{"bootout", domain(), agent()}})) << "the old agent is still cleaned up";
}

TEST_F(LaunchAtLoginTest, TheLoginItemIsStillThereAfterARestart) {
    struct Case {
        const char* name;
        bool olderSystem;
        bool approvalRequired;
        bool enabledAfterRestart;
    } cases[] = {
        {"login item", false, false, true},
        {"login item switched off in System Settings", false, true, false},
        {"launch agent", true, false, true},
    };
    // Each row enables in one AppContext, then reads isEnabled in a fresh one; only what the
    // service keeps in its state file, or the agent on disk, survives between them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The system's record of the last case is gone, as on another Mac.
        fs::remove(LoginItemService::stateFile());
        {
            // A deterministic context standing for the first process; it ends at the closing
            // brace.
            platform::AppContext first({.deterministic = true});
            auto& system = LoginItemService::shared();
            system.setHasMainAppService(!c.olderSystem);
            ASSERT_TRUE(Manager::setEnabled(true).ok());
            // Approval turned on after registering stands for the person switching the item off,
            // so the restarted process must report it off.
            if (c.approvalRequired) system.setApprovalRequired(true);
        }
        // The next process reads what the system kept.
        platform::AppContext restarted({.deterministic = true});
        LoginItemService::shared().setHasMainAppService(!c.olderSystem);
        EXPECT_EQ(Manager::isEnabled(), c.enabledAfterRestart);
    }
}

TEST_F(LaunchAtLoginTest, NewerSystemOpensLoginItemsWhenApprovalIsPending) {
    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    // Approval is required before enabling: registering goes through, but the item waits for the
    // person.
    service.setApprovalRequired(true);

    auto first = Manager::setEnabled(true);
    ASSERT_FALSE(first.ok());
    // The first attempt answers approvalRequiredAfterRegistering with the translated hint, and
    // opens Login Items settings.
    EXPECT_EQ(first.error().systemCode, Manager::approvalRequiredAfterRegistering);
    EXPECT_EQ(first.error().message, InterfaceLanguage::text("请在系统设置的登录项中允许本应用自动启动。"));
    EXPECT_TRUE(openedLoginItemsSettings());
    EXPECT_FALSE(Manager::isEnabled());

    auto again = Manager::setEnabled(true);
    ASSERT_FALSE(again.ok());
    // A second attempt answers approvalPending instead, does not register again, and opens
    // settings a second time, making two opened URLs.
    EXPECT_EQ(again.error().systemCode, Manager::approvalPending);
    EXPECT_EQ(service.registrationCount(), 1);
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 2u);

    service.setApprovalRequired(false);  // the person allows it in System Settings
    // isEnabled follows the service status as it is now, so approval given outside the program
    // turns it true without another call.
    EXPECT_TRUE(Manager::isEnabled());
}

TEST_F(LaunchAtLoginTest, NewerSystemSeesTheLoginItemSwitchedOffInSystemSettings) {
    ASSERT_TRUE(Manager::setEnabled(true).ok());
    service.setApprovalRequired(true);  // the person switches the program off in Login Items
    EXPECT_EQ(service.status(), Status::requiresApproval);
    EXPECT_FALSE(Manager::isEnabled()) << "the menu must not show a start at login that will not happen";

    auto enabled = Manager::setEnabled(true);
    ASSERT_FALSE(enabled.ok());
    EXPECT_EQ(enabled.error().systemCode, Manager::approvalPending);
    EXPECT_EQ(service.registrationCount(), 1) << "a waiting item is not registered again";
    EXPECT_TRUE(openedLoginItemsSettings());

    // Turning it off unregisters an item that is still waiting for approval.
    ASSERT_TRUE(Manager::setEnabled(false).ok());
    EXPECT_EQ(service.status(), Status::notRegistered) << "a waiting item is unregistered when switched off";
}

TEST_F(LaunchAtLoginTest, NewerSystemPassesOnTheServiceFailures) {
    // A permission error carrying system code 1.
    const platform::Error refused{platform::ErrorCode::permissionDenied, "Operation not permitted", 1};
    service.setRegistrationFailure(refused);
    auto enabled = Manager::setEnabled(true);
    ASSERT_FALSE(enabled.ok());
    // The service's error comes back unchanged: code, message and system code all equal.
    EXPECT_EQ(enabled.error(), refused);

    service.setRegistrationFailure(std::nullopt);
    ASSERT_TRUE(Manager::setEnabled(true).ok());
    service.setUnregistrationFailure(refused);
    auto disabled = Manager::setEnabled(false);
    ASSERT_FALSE(disabled.ok());
    EXPECT_EQ(disabled.error(), refused);
    // A failed unregister leaves the program enabled.
    EXPECT_TRUE(Manager::isEnabled());
}

TEST_F(LaunchAtLoginTest, NewerSystemStartUpMigratesAnOldAgentOnceTheLoginItemTakesOver) {
    // No old agent: start-up on a newer system registers nothing.
    Manager::synchronizePathIfEnabled();
    EXPECT_EQ(service.registrationCount(), 0) << "no old agent, nothing to migrate";

    leaveAgentPointingAt(bundlePath());
    // While registration fails, the old agent stays so the next start-up can try the migration
    // again.
    service.setRegistrationFailure(platform::Error{platform::ErrorCode::internal, "Service unavailable", 0});
    Manager::synchronizePathIfEnabled();
    EXPECT_TRUE(fs::exists(agent())) << "kept for the next start";

    service.setRegistrationFailure(std::nullopt);
    runs.clear();
    Manager::synchronizePathIfEnabled();
    EXPECT_EQ(service.status(), Status::enabled);
    EXPECT_FALSE(fs::exists(agent()));
    // Once registration succeeds, the old agent is booted out, with no bootstrap, and deleted.
    EXPECT_EQ(runs, (Runs{{"bootout", domain(), agent()}}));
}

// What kept aside a thing that stood at the agent's path; none when nothing was.
std::optional<fs::path> keptAside(const fs::path& agent) {
    // Finds an entry in the agent's folder whose name is the agent's file name followed by
    // ".unreadable-" and any suffix; the first one found is returned.
    for (const auto& entry : fs::directory_iterator(agent.parent_path())) {
        if (entry.path().filename().string().starts_with(agent.filename().string() + ".unreadable-")) return entry.path();
    }
    return std::nullopt;
}

TEST_F(LaunchAtLoginTest, OnlyTheProgramsOwnOldAgentIsRemovedOrSwitchesLoginOnAndAnythingElseIsKeptAside) {
    const fs::path agentPath = agent();
    const fs::path elsewhere = home() / "elsewhere.plist";
    // A valid agent with another Label and no RunAtLoad that opens this bundle; it still is not
    // the program's own.
    const PropertyValue otherAgent(PropertyValue::Dictionary{
        {"Label", "com.example.other"},
        {"ProgramArguments", PropertyValue::Array{"/usr/bin/open", "-gj", bundlePath()}},
    });
    // Each row puts one thing at the agent path before a start-up sync. Only the program's own
    // agent turns login on and is removed. Every other kind is renamed aside unchanged, with a log
    // line naming where it went.
    struct Case {
        const char* name;
        std::function<void()> place;
        fs::file_type kind;  // of what stood there
        bool ours;
    } cases[] = {
        {"the program's own agent", [&] { leaveAgentPointingAt(bundlePath()); }, fs::file_type::regular, true},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(agentPath.c_str(), 0600), 0); }, fs::file_type::fifo, false},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", agentPath); }, fs::file_type::symlink, false},
        {"a link to the program's agent elsewhere",
         [&] {
             leaveAgentPointingAt(bundlePath());
             fs::rename(agentPath, elsewhere);
             fs::create_symlink(elsewhere, agentPath);
         },
         fs::file_type::symlink, false},
        {"50 MB of garbage",
         [&] {
             ASSERT_TRUE(platform::Files::writeAtomically(agentPath, std::string_view("garbage")).ok());
             fs::resize_file(agentPath, 50 << 20);
         },
         fs::file_type::regular, false},
        {"another program's agent",
         [&] { ASSERT_TRUE(platform::Files::writeAtomically(agentPath, *platform::PropertyList::write(otherAgent)).ok()); },
         fs::file_type::regular, false},
        {"a folder", [&] { fs::create_directory(agentPath); }, fs::file_type::directory, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the agent folder and the link target and unregisters the item, so no row sees
        // state from the row before.
        fs::remove_all(agentPath.parent_path());
        fs::remove(elsewhere);
        fs::create_directories(agentPath.parent_path());
        if (service.status() != Status::notRegistered) {
            ASSERT_TRUE(service.unregisterMainApp().ok());
        }
        c.place();
        // Remembered so the test can show that nothing is written through a link to its target.
        const std::string elsewhereBefore = platform::Files::readText(elsewhere).valueOr("<none>");

        Manager::synchronizePathIfEnabled();

        EXPECT_EQ(service.status() == Status::enabled, c.ours) << "login at start follows only the program's agent";
        // symlink_status rather than status, so a dangling or looping link at the path still
        // counts as present.
        EXPECT_FALSE(fs::exists(fs::symlink_status(agentPath))) << "the path is left clear";
        const auto kept = keptAside(agentPath);
        ASSERT_EQ(kept.has_value(), !c.ours);
        if (c.ours) continue;
        // symlink_status on the kept path shows the thing itself was renamed: a link is still a
        // link and not a copy of its target.
        EXPECT_EQ(fs::symlink_status(*kept).type(), c.kind) << "kept as it was";
        const auto lines = platform::SystemLog::shared().lines();
        ASSERT_FALSE(lines.empty());
        // The last log line names the kept path after an opening curly quote.
        EXPECT_NE(lines.back().find("kept aside as \u201C" + kept->string()), std::string::npos) << lines.back();
        EXPECT_EQ(platform::Files::readText(elsewhere).valueOr("<none>"), elsewhereBefore) << "a link's target changed";
    }
}

TEST_F(LaunchAtLoginTest, OlderSystemWritesItsAgentInPlaceOfALinkNeverThroughIt) {
    // On the older system, a link at the agent path points at a file of the person's own.
    onOlderSystem();
    const fs::path victim = home() / "victim.txt";
    ASSERT_TRUE(platform::Files::writeAtomically(victim, std::string_view("mine\n")).ok());
    fs::create_directories(fs::path(agent()).parent_path());
    fs::create_symlink(victim, agent());

    ASSERT_TRUE(Manager::setEnabled(true).ok());
    // The link's target keeps its content: the link was renamed aside and the agent written as a
    // new regular file.
    EXPECT_EQ(platform::Files::readText(victim).valueOr(std::string()), "mine\n");
    EXPECT_EQ(fs::symlink_status(agent()).type(), fs::file_type::regular);
    EXPECT_TRUE(agentContents().has_value());
    EXPECT_TRUE(keptAside(agent())) << "the link was kept aside";

    // Switched off, only the program's agent goes; the link stays kept.
    ASSERT_TRUE(Manager::setEnabled(false).ok());
    // Turning it off removes the agent file, and the kept link stays where it was put.
    EXPECT_FALSE(fs::exists(fs::symlink_status(agent())));
    EXPECT_EQ(fs::symlink_status(*keptAside(agent())).type(), fs::file_type::symlink);
}

TEST_F(LaunchAtLoginTest, TheSimulatedLaunchctlKeepsItsContract) {
    onOlderSystem();
    // Runs the command as a real process call with standard output and error merged, so it goes
    // through the fixture's override and recorder.
    auto run = [](std::vector<std::string> arguments) {
        return platform::ProcessRunner::run({.executable = "/bin/launchctl",
                                             .arguments = std::move(arguments),
                                             .output = platform::ProcessOutput::merged});
    };
    // An agent file exists at the agent path, and the rows run in order against the simulated
    // service's state.
    leaveAgentPointingAt(bundlePath());
    // The rows form a sequence: bootout of an agent not loaded gives 3, bootstrap loads it with 0,
    // and a second bootstrap fails with 5. Another user's domain gives 125, a missing file gives
    // 2, bootout of the loaded agent succeeds, and an unknown subcommand gives 64 with usage text.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;
    } cases[] = {
        {{"bootout", domain(), agent()}, 3, "Boot-out failed: 3: No such process\n"},
        {{"bootstrap", domain(), agent()}, 0, ""},
        {{"bootstrap", domain(), agent()}, 5, "Bootstrap failed: 5: Input/output error\n"},
        {{"bootstrap", "gui/" + std::to_string(::getuid() + 1), agent()}, 125,
         "Bootstrap failed: 125: Domain does not support specified action\n"},
        {{"bootstrap", domain(), agent() + ".missing"}, 2, "Bootstrap failed: 2: No such file or directory\n"},
        {{"bootout", domain(), agent()}, 0, ""},
        {{"kickstart", domain()}, 64,
         "Unrecognized subcommand: kickstart\nUsage: launchctl <subcommand> ... | help [subcommand]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        auto result = run(c.arguments);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->standardOutput, c.output);
    }
    // Every run, including those the simulated system answered, passed through the recorder once.
    EXPECT_EQ(runs.size(), std::size(cases));
}

}  // namespace
}  // namespace tallowmere
