/*
 * Runs the pmset, defaults and sysadminctl commands inside the simulated desktop and checks their
 * exit status and merged output against what each test has put into the desktop's system settings.
 * Every command goes through the fixture's run helper, which asks ProcessRunner to merge standard
 * output and error into one string. A test sets a value through desktop.systemSettings() before
 * the command that reports it, so each expectation follows the most recent setting.
 */
#include "platform/desktop/system_settings_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/system_settings.h"
#include "platform/system/process_runner.h"
#include "support/desktop/simulated_desktop_test.h"
#include "support/scoped_locale.h"

namespace tallowmere::testing {
namespace {

using platform::SystemSettings;

class SystemSettingsCommandsTest : public SimulatedDesktopTest {
protected:
    // One finished command. The status of -1 marks a command that could not be started, and no
    // expected status in these tests equals it.
    struct Run {
        int status = -1;
        std::string output;  // standard output and error, merged
    };
    // The arguments are taken by value so they can be moved into the request.
    static Run run(const std::string& path, std::vector<std::string> arguments) {
        auto result = platform::ProcessRunner::run(
            {.executable = path, .arguments = std::move(arguments), .output = platform::ProcessOutput::merged});
        // If the process cannot be started, an empty Run is returned, so the caller's status check
        // fails instead of reading an absent result.
        if (!result) return {};
        return {result->status, result->standardOutput};
    }
};

TEST_F(SystemSettingsCommandsTest, PmsetListsEachPowerSourceBatteryFirst) {
    desktop.systemSettings().setDisplaySleep({5, 0});
    const Run laptop = run("/usr/bin/pmset", {"-g", "custom"});
    EXPECT_EQ(laptop.status, 0);
    const auto battery = laptop.output.find("Battery Power:\n");
    const auto adapter = laptop.output.find("AC Power:\n");
    ASSERT_NE(battery, std::string::npos) << laptop.output;
    ASSERT_NE(adapter, std::string::npos);
    EXPECT_LT(battery, adapter);
    // Each search starts at its own heading. With the battery heading before the adapter's, the 5
    // must come after "Battery Power:" and the 0 after "AC Power:".
    EXPECT_NE(laptop.output.find(" displaysleep         5\n", battery), std::string::npos) << laptop.output;
    EXPECT_NE(laptop.output.find(" displaysleep         0\n", adapter), std::string::npos) << laptop.output;

    // No battery value stands for a machine without a battery: the Battery Power section
    // disappears and only the AC value of 10 is listed.
    desktop.systemSettings().setDisplaySleep({std::nullopt, 10});
    const Run desktopMac = run("/usr/bin/pmset", {"-g", "custom"});
    EXPECT_EQ(desktopMac.output.find("Battery Power:"), std::string::npos) << "a Mac without a battery";
    // Asking to change a setting with -a is refused with status 1.
    EXPECT_EQ(run("/usr/bin/pmset", {"-a", "displaysleep", "1"}).status, 1) << "settings are never changed";
}

// The cases share one store and run in order, so each depends on the ones before it. A value
// written with -currentHost is not found without it. -globalDomain and NSGlobalDomain name the
// same domain. -bool YES reads back as 1. A non-numeric -int is refused. A second delete of the
// same key fails. Deleting a whole domain removes its keys. export is refused.
TEST_F(SystemSettingsCommandsTest, DefaultsReadsWritesAndDeletesByHost) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;
    } cases[] = {
        {{"-currentHost", "read", "com.apple.screensaver", "idleTime"}, 0, "300\n"},
        {{"read", "com.apple.screensaver", "idleTime"}, 1,
         "\nThe domain/default pair of (com.apple.screensaver, idleTime) does not exist\n"},
        {{"-currentHost", "write", "-globalDomain", "NSStatusItemSpacing", "-int", "6"}, 0, ""},
        {{"-currentHost", "read", "NSGlobalDomain", "NSStatusItemSpacing"}, 0, "6\n"},
        {{"-currentHost", "write", "com.example", "flag", "-bool", "YES"}, 0, ""},
        {{"-currentHost", "read", "com.example", "flag"}, 0, "1\n"},
        {{"-currentHost", "write", "com.example", "name", "plain text"}, 0, ""},
        {{"-currentHost", "read", "com.example", "name"}, 0, "plain text\n"},
        {{"-currentHost", "write", "com.example", "count", "-int", "six"}, 1, ""},
        {{"-currentHost", "delete", "-globalDomain", "NSStatusItemSpacing"}, 0, ""},
        {{"-currentHost", "delete", "-globalDomain", "NSStatusItemSpacing"}, 1, ""},
        {{"-currentHost", "read", "-globalDomain", "NSStatusItemSpacing"}, 1, ""},
        {{"-currentHost", "delete", "com.example"}, 0, ""},
        {{"-currentHost", "read", "com.example", "flag"}, 1, ""},
        {{"export", "com.example", "-"}, 1, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        const Run result = run("/usr/bin/defaults", c.arguments);
        EXPECT_EQ(result.status, c.status) << result.output;
        // Output is compared only for successes and for failures that expect a message. For any
        // other failure only the status is checked, so its error text may be anything.
        if (c.status == 0 || !c.output.empty()) {
            EXPECT_EQ(result.output, c.output);
        }
    }
}

// Under a locale whose decimal separator is a comma, 2.5 must still be parsed when written and
// printed with a point when read back.
TEST_F(SystemSettingsCommandsTest, DefaultsReadsAndWritesRealsUnderADecimalCommaLocale) {
    ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.apply()) << "the build makes de_DE.UTF-8 for the tests";
    EXPECT_EQ(run("/usr/bin/defaults", {"-currentHost", "write", "com.example", "ratio", "-float", "2.5"}).status, 0);
    EXPECT_EQ(run("/usr/bin/defaults", {"-currentHost", "read", "com.example", "ratio"}).output, "2.5\n");
}

// A PasswordDelay of 0 prints as immediate, no value prints as off, and any other number prints in
// seconds. Each line comes after the tool's log prefix.
TEST_F(SystemSettingsCommandsTest, SysadminctlLogsThePasswordDelay) {
    struct Case {
        SystemSettings::PasswordDelay delay;
        std::string ending;
    } cases[] = {{0, "screenLock delay is immediate\n"}, {std::nullopt, "screenLock delay is off\n"},
                 {300, "screenLock delay is 300 seconds\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        desktop.systemSettings().setPasswordDelay(c.delay);
        const Run result = run("/usr/sbin/sysadminctl", {"-screenLock", "status"});
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.output.ends_with(c.ending)) << result.output;
        EXPECT_NE(result.output.find(" sysadminctl["), std::string::npos) << "the tool's log prefix";
    }
    // Changing the setting is refused with status 64, which differs from the usage failures that
    // defaults returns.
    EXPECT_EQ(run("/usr/sbin/sysadminctl", {"-screenLock", "off"}).status, 64);
}

}  // namespace
}  // namespace tallowmere::testing
