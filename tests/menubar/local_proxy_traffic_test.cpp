/*
 * Checks the local proxy traffic path from start to finish. localSystemProxyPort picks a loopback
 * proxy port from system settings or proxy environment variables, and parseProxyTrafficOutput
 * reads a pid and two byte counters from a traffic report. LocalProxyTrafficSampler then turns
 * successive reports into rates on a NetworkTrafficSampler. Measurement tests replace lsof and
 * nettop in the shared CommandTable, with in-process handlers or with shell scripts written under
 * the fixture's home, then drive the main queue until the sampler's asynchronous work delivers its
 * report through onReport.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "menubar/local_proxy_port.h"
#include "menubar/local_proxy_traffic_sampler.h"
#include "menubar/network_traffic_sampler.h"
#include "menubar/proxy_traffic_output.h"
#include "platform/desktop/network_proxy_settings.h"
#include "platform/system/command_table.h"
#include "support/fixture.h"
#include "support/patience.h"

namespace tallowmere {
namespace {

using platform::PropertyValue;

// Wraps a dictionary literal so each case below can spell out its settings keys inline; the result
// is a dictionary PropertyValue, unlike the plain string one that the "not a dictionary" case
// passes.
PropertyValue proxies(PropertyValue::Dictionary entries) { return PropertyValue(std::move(entries)); }

TEST(LocalProxyPortTest, OnlyAnEnabledProxyOnThisMachineWithAUsablePortCounts) {
    struct Case {
        const char* name;
        std::optional<PropertyValue> settings;
        std::optional<int> port;
    };
    const Case cases[] = {
        {"HTTP on 127.0.0.1", proxies({{"HTTPEnable", 1}, {"HTTPProxy", "127.0.0.1"}, {"HTTPPort", 7890}}), 7890},
        {"HTTPS on LOCALHOST after a disabled HTTP",
         proxies({{"HTTPEnable", 0}, {"HTTPProxy", "127.0.0.1"}, {"HTTPPort", 1},
                  {"HTTPSEnable", 1}, {"HTTPSProxy", "LOCALHOST"}, {"HTTPSPort", 7890}}),
         7890},
        {"SOCKS on ::1", proxies({{"SOCKSEnable", true}, {"SOCKSProxy", "::1"}, {"SOCKSPort", 1080}}), 1080},
        {"HTTP wins over SOCKS",
         proxies({{"SOCKSEnable", 1}, {"SOCKSProxy", "::1"}, {"SOCKSPort", 1080},
                  {"HTTPEnable", 1}, {"HTTPProxy", "localhost"}, {"HTTPPort", 8118}}),
         8118},
        {"a remote host", proxies({{"HTTPEnable", 1}, {"HTTPProxy", "10.0.0.8"}, {"HTTPPort", 7890}}), std::nullopt},
        {"port 0", proxies({{"HTTPEnable", 1}, {"HTTPProxy", "127.0.0.1"}, {"HTTPPort", 0}}), std::nullopt},
        {"port 70000", proxies({{"HTTPEnable", 1}, {"HTTPProxy", "127.0.0.1"}, {"HTTPPort", 70000}}), std::nullopt},
        {"port 65535", proxies({{"HTTPEnable", 1}, {"HTTPProxy", "127.0.0.1"}, {"HTTPPort", 65535}}), 65535},
        {"port as text", proxies({{"HTTPEnable", 1}, {"HTTPProxy", "127.0.0.1"}, {"HTTPPort", "7890"}}), std::nullopt},
        {"no enable key", proxies({{"HTTPProxy", "127.0.0.1"}, {"HTTPPort", 7890}}), std::nullopt},
        {"not a dictionary", PropertyValue("127.0.0.1:7890"), std::nullopt},
        {"no settings", std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Comparing optionals makes a wrong refusal and a wrong port fail alike, for example
        // nullopt against 7890.
        EXPECT_EQ(localSystemProxyPort(testCase.settings), testCase.port);
    }
}

// Without explicit proxies, copyProxies builds its settings from the environment reader. These
// cases show lower and upper case names, URLs with and without a scheme, and a bracketed IPv6 host
// in all_proxy all yielding the port, while a remote host or a URL without a port yields nullopt.
TEST(LocalProxyPortTest, TheEnvironmentsProxyVariablesStandForTheSystemSettings) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::optional<int> port;
    };
    const Case cases[] = {
        {"http_proxy", {{"http_proxy", "http://127.0.0.1:7890"}}, 7890},
        {"upper-case HTTPS_PROXY without a scheme", {{"HTTPS_PROXY", "localhost:8443"}}, 8443},
        {"all_proxy as SOCKS on ::1", {{"all_proxy", "socks5://[::1]:1080"}}, 1080},
        {"a remote proxy", {{"http_proxy", "http://proxy.example.com:3128"}}, std::nullopt},
        {"no port", {{"http_proxy", "http://127.0.0.1"}}, std::nullopt},
        {"nothing set", {}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        platform::NetworkProxySettings settings;
        // The reader captures the current case by reference and answers nullopt for any variable
        // that case does not list, so the lookup sees only the case's environment.
        settings.setEnvironmentReader([&](const char* name) -> std::optional<std::string> {
            const auto found = testCase.environment.find(name);
            if (found == testCase.environment.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_EQ(localSystemProxyPort(settings.copyProxies()), testCase.port);
    }
    // A second settings object whose reader offers a loopback proxy on port 9 for every variable
    // name asked.
    platform::NetworkProxySettings set;
    set.setEnvironmentReader([](const char*) { return std::optional<std::string>("http://127.0.0.1:9"); });
    // Setting proxies to nullopt explicitly must outrank that reader, so copyProxies gives no
    // settings and no port even though port 9 is on offer.
    set.setProxies(std::nullopt);
    EXPECT_EQ(localSystemProxyPort(set.copyProxies()), std::nullopt) << "settings that were set hide the environment";
}

// Any first line, even "h", is taken as the header and never read as data. The row's first field
// ends in a pid after its last dot, so com.proxy.app.77 gives 77, followed by received and sent
// byte counts. Blank lines are skipped and a trailing comma is optional. Counters are 64-bit
// (5000000000 parses), while a pid of 4294967296, one past the 32-bit range, is refused, as are
// missing, empty, non-numeric or negative fields.
TEST(ProxyTrafficOutputTest, TheDataRowGivesPidAndCounters) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<ProxyProcessCounters> counters;
    };
    const Case cases[] = {
        {"header and row", ",bytes_in,bytes_out,\nproxyapp.4321,1000,2000,\n", ProxyProcessCounters{4321, 1000, 2000}},
        {"a name with dots and blank lines", "\n,bytes_in,bytes_out,\n\ncom.proxy.app.77,5,6\n",
         ProxyProcessCounters{77, 5, 6}},
        {"counters past 32 bits", "h\np.1,5000000000,0,\n", ProxyProcessCounters{1, 5000000000ull, 0}},
        {"a header alone", ",bytes_in,bytes_out,\n", std::nullopt},
        {"two fields", "h\np.1,5\n", std::nullopt},
        {"an empty counter", "h\np.1,,7,\n", std::nullopt},
        {"a counter that is not a number", "h\np.1,12a,7,\n", std::nullopt},
        {"a negative counter", "h\np.1,-3,7,\n", std::nullopt},
        {"a pid past 32 bits", "h\np.4294967296,1,1,\n", std::nullopt},
        {"no pid", "h\nproxyapp,1,1,\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(parseProxyTrafficOutput(testCase.text), testCase.counters);
    }
}

// Rates are byte deltas of the same pid divided by the seconds between reports. For example,
// 1,001,000 − 1000 over 1.0 s gives 1,000,000 down, and 2500 − 2000 gives 500 up. The first
// report, or one from a different pid, only sets the baseline and yields 0. A counter that went
// backwards yields 0 for that direction alone. A report 0.2 s after the last leaves the earlier
// rates in place, so the 2000 from the second report survives the third.
TEST(LocalProxyTrafficSamplerTest, RatesComeFromTwoReportsOfTheSameProcess) {
    struct Report {
        double at;
        ProxyProcessCounters counters;
    };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        double download;
        double upload;
    };
    const Case cases[] = {
        {"first report", {{0, {4321, 1000, 2000}}}, 0, 0},
        {"a second 1.0 s later", {{0, {4321, 1000, 2000}}, {1.0, {4321, 1'001'000, 2500}}}, 1'000'000, 500},
        {"a new process starts at 0", {{0, {4321, 1000, 2000}}, {1.0, {4400, 9'000'000, 9000}}}, 0, 0},
        {"a counter going back gives 0", {{0, {4321, 1000, 2000}}, {1.0, {4321, 10, 3000}}}, 0, 1000},
        {"reports 0.2 s apart keep the rates",
         {{0, {1, 0, 0}}, {1.0, {1, 2000, 0}}, {1.2, {1, 900000, 0}}}, 2000, 0},
    };
    // A fixed date makes every report time an exact offset, so the divisions above come out exact
    // and EXPECT_DOUBLE_EQ can hold.
    const auto start = platform::Date::fromTimeIntervalSince1970(1'800'000'000);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh sampler and traffic target per case keep one case's baseline from leaking into
        // the next.
        auto sampler = LocalProxyTrafficSampler::make();
        NetworkTrafficSampler traffic;
        for (const auto& report : testCase.reports) {
            sampler->apply(start.addingTimeInterval(report.at), 7890, report.counters, traffic);
        }
        EXPECT_DOUBLE_EQ(traffic.currentVPNDownloadRate, testCase.download);
        EXPECT_DOUBLE_EQ(traffic.currentVPNUploadRate, testCase.upload);
        // The interface name is set on every applied report, the first included, and carries the
        // port passed to apply.
        EXPECT_EQ(traffic.currentVPNInterfaceName, "proxy:7890");
    }
}

// Gives measurement tests a way to make a listed command run a real shell script, for cases where
// the command must take real time.
class LocalProxyMeasurementTest : public testing::TallowmereTest {
protected:
    // A program at `path` standing for a command.
    void overrideWithScript(const std::string& command, const std::string& script) {
        // The script is named after the command's last path part, so /usr/sbin/lsof becomes
        // lsof.sh in the fixture's home.
        const auto file = home() / (std::filesystem::path(command).filename().string() + ".sh");
        // The temporary stream is destroyed at the end of this statement, so the script is fully
        // written and closed before its permissions change or it can be run.
        std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
        // owner_all replaces the file's permissions with read, write and execute for the owner, so
        // the script can be executed through its #! line.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        platform::CommandTable::shared().overrideCommand(command, file);
    }
};

// Both commands are replaced by handlers that record their arguments. lsof is asked for TCP
// listeners on the port and prints two pids; nettop is asked for one sample of bytes_in and
// bytes_out for the first pid only. The sampler delivers nettop's raw text paired with the port,
// not parsed counters.
TEST_F(LocalProxyMeasurementTest, TheTwoCommandsAreAskedTheirQuestionsAndTheReportArrives) {
    std::vector<std::vector<std::string>> asked;
    auto& commands = platform::CommandTable::shared();
    commands.overrideCommand("/usr/sbin/lsof", [&](platform::CommandCall& call) {
        asked.push_back(call.arguments());
        call.writeOutput("4321\n999\n");
        return 0;
    });
    commands.overrideCommand("/usr/bin/nettop", [&](platform::CommandCall& call) {
        asked.push_back(call.arguments());
        call.writeOutput(",bytes_in,bytes_out,\nproxyapp.4321,1000,2000,\n");
        return 0;
    });
    auto sampler = LocalProxyTrafficSampler::make();
    std::vector<std::pair<int, std::string>> reports;
    sampler->onReport = [&](int port, const std::string& report) { reports.emplace_back(port, report); };
    sampler->request(7890);
    sampler->request(7890);  // one at a time
    // Lets the queued command runs and their completions finish, after which the single report has
    // arrived.
    runUntilIdle();
    const std::vector<std::vector<std::string>> expected{
        {"-nP", "-iTCP:7890", "-sTCP:LISTEN", "-t"},
        {"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x", "-n", "-p", "4321"},
    };
    EXPECT_EQ(asked, expected) << "only the first listener is measured";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<int, std::string>{7890, ",bytes_in,bytes_out,\nproxyapp.4321,1000,2000,\n"}));
    // Measuring ends once the report is delivered, so a new request is accepted again.
    EXPECT_FALSE(sampler->isMeasuring());

    // Nobody listening: an empty report, and the traffic report is never asked.
    commands.overrideCommand("/usr/sbin/lsof", [](platform::CommandCall&) { return 1; });
    // With lsof failing, the sampler must still report, with an empty string, for the newly
    // requested port 7891, and must not run nettop.
    asked.clear();
    sampler->request(7891);
    runUntilIdle();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (std::pair<int, std::string>{7891, ""}));
    EXPECT_TRUE(asked.empty());
}

// Runs the hung script in real time, bounded by testing::patience(). A report arriving before the
// deadline, empty because lsof never answered, shows that the sampler ended the command itself
// after its own limit.
TEST_F(LocalProxyMeasurementTest, AHungLsofEndsAfterItsTimeLimitAndALaterRequestStartsAgain) {
    overrideWithScript("/usr/sbin/lsof", "exec sleep 30");
    auto sampler = LocalProxyTrafficSampler::make();
    int reports = 0;
    std::string lastReport = "unset";
    sampler->onReport = [&](int, const std::string& report) {
        ++reports;
        lastReport = report;
    };
    sampler->request(7890);
    EXPECT_TRUE(sampler->isMeasuring());
    // Real time: the command runs for real.
    const auto deadline = std::chrono::steady_clock::now() + testing::patience();
    // Polls the main queue until a report arrives or the deadline passes; the deadline keeps a
    // sampler that never times out from hanging the test, which then fails on the count below.
    context().mainQueue().runUntil([&] { return reports > 0 || std::chrono::steady_clock::now() > deadline; });
    ASSERT_EQ(reports, 1) << "the hung command was never ended";
    EXPECT_EQ(lastReport, "");
    EXPECT_FALSE(sampler->isMeasuring());

    // Replacing lsof with an instant failure lets the second measurement finish within
    // runUntilIdle.
    platform::CommandTable::shared().overrideCommand("/usr/sbin/lsof", [](platform::CommandCall&) { return 1; });
    sampler->request(7890);
    runUntilIdle();
    EXPECT_EQ(reports, 2) << "a new measurement starts after the timeout";
}

// reset while lsof is still sleeping must stop measuring and clear the stored process sample at
// once; the sample is set by hand so that clearing it is observable.
TEST_F(LocalProxyMeasurementTest, AResetDropsTheRunningMeasurementsReport) {
    overrideWithScript("/usr/sbin/lsof", "exec sleep 30");
    auto sampler = LocalProxyTrafficSampler::make();
    int reports = 0;
    sampler->onReport = [&](int, const std::string&) { ++reports; };
    sampler->request(7890);
    sampler->lastProxyProcessSample = LocalProxyTrafficSampler::ProcessSample{1, {}, 1, 1};
    sampler->reset();
    EXPECT_FALSE(sampler->isMeasuring());
    EXPECT_FALSE(sampler->lastProxyProcessSample);
    // The ended command's termination is already queued, or never will be.
    runUntilIdle();
    // Zero reports shows that the ended measurement's completion does not reach onReport, even if
    // it was already queued.
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace tallowmere
