/*
 * Feeds NetworkTrafficSampler a series of timed refreshes, each a list of per-interface byte
 * counters and an optional primary name, and checks the physical and VPN columns it shows. update
 * keeps the previous counters per interface and divides deltas by the elapsed time. It picks a
 * physical interface and an optional VPN or local proxy, and through LocalProxyHooks it asks for a
 * proxy port, requests proxy measurements and forgets a proxy sample. reset clears that state, and
 * networkInterfaceKind sorts interface names into the kinds the choice uses.
 */
#include "menubar/network_traffic_sampler.h"

#include <gtest/gtest.h>

#include "menubar/network_interface_kind.h"

namespace tallowmere {
namespace {

using platform::Date;

// at is an offset from a fixed start date; primary is passed to update as the preferred interface
// and may name one missing from counters.
struct Refresh {
    double at;  // seconds after the first refresh
    std::vector<NetworkInterfaceCounter> counters;
    std::optional<std::string> primary;
};

// Expected state after the last refresh; vpn defaults to no VPN column, so cases listing three
// values expect none.
struct Shown {
    std::optional<std::string> physical;
    double download = 0;
    double upload = 0;
    std::optional<std::string> vpn = std::nullopt;
    double vpnDownload = 0;
    double vpnUpload = 0;
};

struct Case {
    const char* name;
    std::vector<Refresh> refreshes;
    Shown expected;
    // By default a case has proxy traffic on but no local proxy port, so only interface counters
    // decide the VPN column.
    bool proxyTrafficEnabled = true;
    std::optional<int> proxyPort = std::nullopt;
};

TEST(NetworkTrafficSamplerTest, RefreshesGiveTheShownRates) {
    // Rates are deltas over seconds: 5000 − 1000 over 2 s gives 2000, and 2000 − 1000 gives 500. A
    // refresh less than 0.5 s after the last yields 0 rates (1.4 s after 1 s), while exactly 0.5 s
    // still counts, giving 1000 / 0.5 = 2000. A counter that went backwards yields 0 in that
    // direction, and 64-bit counters cross 4 GiB without wrapping.
    const Case cases[] = {
        {"first refresh names the primary without rates",
         {{0, {{"eth0", 100, 200}, {"wlan0", 5, 5}}, "wlan0"}},
         {"wlan0", 0, 0}},
        {"first refresh without primary names the first physical",
         {{0, {{"docker0", 1, 1}, {"eth0", 100, 200}, {"wlan0", 5, 5}}, std::nullopt}},
         {"eth0", 0, 0}},
        {"counters a second apart",
         {{0, {{"eth0", 1000, 1000}}, "eth0"}, {2, {{"eth0", 5000, 2000}}, "eth0"}},
         {"eth0", 2000, 500}},
        {"counters past 4 GiB do not wrap",
         {{0, {{"eth0", 4294967000ull, 0}}, "eth0"}, {1, {{"eth0", 4294969000ull, 0}}, "eth0"}},
         {"eth0", 2000, 0}},
        {"a counter going back gives 0 once",
         {{0, {{"eth0", 1000, 1000}}, "eth0"}, {1, {{"eth0", 500, 3000}}, "eth0"}},
         {"eth0", 0, 2000}},
        {"refreshes 0.4 s apart give no rates",
         {{0, {{"eth0", 0, 0}}, "eth0"}, {1, {{"eth0", 1000, 0}}, "eth0"}, {1.4, {{"eth0", 9000, 0}}, "eth0"}},
         {"eth0", 0, 0}},
        {"refreshes exactly 0.5 s apart give rates",
         {{0, {{"eth0", 0, 0}}, "eth0"}, {0.5, {{"eth0", 1000, 250}}, "eth0"}},
         {"eth0", 2000, 500}},
        {"the primary wins over a busier interface",
         {{0, {{"eth0", 0, 0}, {"wlan0", 0, 0}}, "wlan0"}, {1, {{"eth0", 9000, 0}, {"wlan0", 100, 0}}, "wlan0"}},
         {"wlan0", 100, 0}},
        {"without the primary the busiest wins",
         {{0, {{"eth0", 0, 0}, {"wlan0", 0, 0}}, "tun0"}, {1, {{"eth0", 100, 0}, {"wlan0", 200, 200}}, "tun0"}},
         {"wlan0", 200, 200, "tun0"}},
        {"a tie goes to the one listed first",
         {{0, {{"wlan0", 0, 0}, {"eth0", 0, 0}}, std::nullopt}, {1, {{"wlan0", 100, 0}, {"eth0", 0, 100}}, std::nullopt}},
         {"wlan0", 100, 0}},
        {"veth pairs are never chosen",
         {{0, {{"veth1", 0, 0}, {"eth0", 0, 0}}, "veth1"}, {1, {{"veth1", 90000, 0}, {"eth0", 10, 0}}, "veth1"}},
         {"eth0", 10, 0}},
        {"a quiet primary wg0 is the VPN",
         {{0, {{"eth0", 0, 0}, {"wg0", 0, 0}}, "wg0"}, {1, {{"eth0", 0, 0}, {"wg0", 10, 0}}, "wg0"}},
         {"eth0", 0, 0, "wg0", 10, 0}},
        {"a VPN primary without rates yet shows 0",
         {{0, {{"eth0", 0, 0}, {"wg0", 0, 0}}, "wg0"}},
         {"eth0", 0, 0, "wg0", 0, 0}},
        {"400 B/s on a tunnel is not active",
         {{0, {{"eth0", 0, 0}, {"tun0", 0, 0}}, "eth0"}, {1, {{"eth0", 0, 0}, {"tun0", 300, 100}}, "eth0"}},
         {"eth0", 0, 0}},
        {"512 B/s on a tunnel is active",
         {{0, {{"eth0", 0, 0}, {"tun0", 0, 0}}, "eth0"}, {1, {{"eth0", 0, 0}, {"tun0", 312, 200}}, "eth0"}},
         {"eth0", 0, 0, "tun0", 312, 200}},
        {"the busiest tunnel is the VPN",
         {{0, {{"tun0", 0, 0}, {"utun3", 0, 0}}, std::nullopt}, {1, {{"tun0", 600, 0}, {"utun3", 900, 0}}, std::nullopt}},
         {std::nullopt, 0, 0, "utun3", 900, 0}},
        {"a quiet tunnel is held for 10 s",
         {{0, {{"tun0", 0, 0}}, "eth0"}, {1, {{"tun0", 2000, 0}}, "eth0"}, {11, {{"tun0", 2000, 0}}, "eth0"}},
         {std::nullopt, 0, 0, "tun0", 0, 0}},
        {"a quiet tunnel goes after 10 s",
         {{0, {{"tun0", 0, 0}}, "eth0"}, {1, {{"tun0", 2000, 0}}, "eth0"}, {11.5, {{"tun0", 2000, 0}}, "eth0"}},
         {std::nullopt, 0, 0}},
        {"a local proxy names the VPN column",
         {{0, {{"eth0", 0, 0}}, "eth0"}},
         {"eth0", 0, 0, "proxy:7890"},
         true,
         7890},
        {"proxy traffic off hides the VPN column",
         {{0, {{"wg0", 0, 0}}, "wg0"}, {1, {{"wg0", 9000, 9000}}, "wg0"}},
         {std::nullopt, 0, 0},
         false,
         7890},
    };
    // The primary is shown if physical; otherwise the busiest physical interface by download plus
    // upload is shown, with ties going to the one listed first. veth is never chosen and docker0
    // is passed over. A VPN-kind primary is the VPN column even when quiet or missing from
    // counters. Other tunnels count only at 512 B/s or more in total (312 + 200), not at 400, and
    // the busiest wins. A tunnel stays shown with 0 rates until more than 10 s after it was last
    // active.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh sampler per case. With a proxy port and proxy traffic on, the VPN column becomes
        // proxy: plus the port with rates left at 0; with the flag off no VPN column shows, wg0
        // included.
        NetworkTrafficSampler sampler;
        std::vector<int> requestedPorts;
        // The hooks record each requested port, so the check below can demand exactly one request,
        // for the case's port, whenever a proxy is shown, and none otherwise.
        LocalProxyHooks proxy{
            .activeLocalSystemProxyPort = [&] { return testCase.proxyPort; },
            .requestLocalProxyTrafficSample = [&](int port) { requestedPorts.push_back(port); },
        };
        // A fixed start keeps every offset exact for EXPECT_DOUBLE_EQ.
        const Date start = Date::fromTimeIntervalSince1970(1'800'000'000);
        for (const auto& refresh : testCase.refreshes) {
            sampler.update(start.addingTimeInterval(refresh.at), refresh.counters, refresh.primary,
                           testCase.proxyTrafficEnabled, proxy);
        }
        const Shown& expected = testCase.expected;
        EXPECT_EQ(sampler.currentPhysicalInterfaceName, expected.physical);
        EXPECT_DOUBLE_EQ(sampler.currentDownloadRate, expected.download);
        EXPECT_DOUBLE_EQ(sampler.currentUploadRate, expected.upload);
        EXPECT_EQ(sampler.currentVPNInterfaceName, expected.vpn);
        EXPECT_DOUBLE_EQ(sampler.currentVPNDownloadRate, expected.vpnDownload);
        EXPECT_DOUBLE_EQ(sampler.currentVPNUploadRate, expected.vpnUpload);
        const bool proxyShown = expected.vpn && expected.vpn->starts_with("proxy:");
        EXPECT_EQ(requestedPorts, proxyShown ? std::vector<int>{*testCase.proxyPort} : std::vector<int>{});
    }
}

// While a proxy port is active, update leaves the VPN rates to the proxy measurement, so the 1000
// set by hand survives a refresh and nothing is forgotten. When the port disappears, the rates
// drop to 0 and forgetProxySample runs once, while the proxy name is still shown.
TEST(NetworkTrafficSamplerTest, ProxyRatesStayUntilTheMeasurementReportsAndGoWithTheProxy) {
    NetworkTrafficSampler sampler;
    std::optional<int> port = 7890;
    int forgotten = 0;
    LocalProxyHooks proxy{.activeLocalSystemProxyPort = [&] { return port; },
                                            .requestLocalProxyTrafficSample = [](int) {},
                                            .forgetProxySample = [&] { ++forgotten; }};
    const Date start = Date::fromTimeIntervalSince1970(1'800'000'000);
    sampler.update(start, {{"eth0", 0, 0}}, "eth0", true, proxy);
    sampler.currentVPNDownloadRate = 1000;  // as the measurement reports it
    sampler.update(start.addingTimeInterval(1), {{"eth0", 0, 0}}, "eth0", true, proxy);
    EXPECT_DOUBLE_EQ(sampler.currentVPNDownloadRate, 1000);
    EXPECT_EQ(forgotten, 0);

    port.reset();
    sampler.update(start.addingTimeInterval(2), {{"eth0", 0, 0}}, "eth0", true, proxy);
    EXPECT_DOUBLE_EQ(sampler.currentVPNDownloadRate, 0);
    EXPECT_EQ(forgotten, 1);
    // Held: the proxy was active two seconds ago.
    EXPECT_EQ(sampler.currentVPNInterfaceName, "proxy:7890");
}

// Two refreshes make tun0 the VPN at 5000 B/s. reset then empties the stored counters, both names
// and the VPN activity time, so the refresh at 2 s acts as a first one: rates 0 and a new baseline
// of 9000 for eth0. These updates pass no hooks, so no proxy is involved.
TEST(NetworkTrafficSamplerTest, ResetForgetsSamplesSoTheNextRefreshHasNoRates) {
    NetworkTrafficSampler sampler;
    const Date start = Date::fromTimeIntervalSince1970(1'800'000'000);
    sampler.update(start, {{"eth0", 0, 0}, {"tun0", 0, 0}}, "eth0", true);
    sampler.update(start.addingTimeInterval(1), {{"eth0", 5000, 0}, {"tun0", 5000, 0}}, "eth0", true);
    ASSERT_EQ(sampler.currentVPNInterfaceName, "tun0");
    sampler.reset();
    EXPECT_TRUE(sampler.lastNetworkSamples.empty());
    EXPECT_EQ(sampler.currentPhysicalInterfaceName, std::nullopt);
    EXPECT_EQ(sampler.currentVPNInterfaceName, std::nullopt);
    EXPECT_EQ(sampler.vpnLastActiveAt, std::nullopt);
    sampler.update(start.addingTimeInterval(2), {{"eth0", 9000, 0}}, "eth0", true);
    EXPECT_DOUBLE_EQ(sampler.currentDownloadRate, 0);
    EXPECT_EQ(sampler.lastNetworkSamples.at("eth0").received, 9000u);
}

// Names of the wired, wireless and mobile styles are physical, tunnel and point-to-point styles
// are VPN, veth pairs are skipped, and the rest, docker0 and lo among them, are other. ETH0 being
// other shows that letter case matters.
TEST(NetworkInterfaceKindTest, LinuxNamesFallIntoTheirKinds) {
    struct Case {
        const char* name;
        NetworkInterfaceKind kind;
    } cases[] = {
        {"eth0", NetworkInterfaceKind::physical},   {"enp3s0", NetworkInterfaceKind::physical},
        {"wlp2s0", NetworkInterfaceKind::physical}, {"wwan0", NetworkInterfaceKind::physical},
        {"wg0", NetworkInterfaceKind::vpn},         {"tun0", NetworkInterfaceKind::vpn},
        {"tap1", NetworkInterfaceKind::vpn},        {"ppp0", NetworkInterfaceKind::vpn},
        {"ipsec0", NetworkInterfaceKind::vpn},      {"vti0", NetworkInterfaceKind::vpn},
        {"utun3", NetworkInterfaceKind::vpn},       {"veth9a1b", NetworkInterfaceKind::skipped},
        {"docker0", NetworkInterfaceKind::other},   {"lo", NetworkInterfaceKind::other},
        {"ETH0", NetworkInterfaceKind::other},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(networkInterfaceKind(testCase.name), testCase.kind);
    }
}

}  // namespace
}  // namespace tallowmere
