/*
 * Tests the brightness hardware layer in two parts: matching each screen to a single hardware
 * service, and reading and setting levels through the simulated display hardware. The matching
 * tests feed each screen's information dictionary through a displayInfo query and check which
 * candidate's registry id, if any, the screen receives. A tie, or a service claimed by two
 * screens, leaves those screens unmatched. The reading tests build screens on the simulated
 * desktop and pass each one's id, name and built-in flag to read(). They then check which screens
 * get a reading, its value and endpoint label, and what setting through that endpoint does to the
 * panel or monitor.
 */
#include "screen/display_brightness_hardware.h"

#include <cmath>
#include <limits>

#include "platform/desktop/display_hardware.h"
#include "platform/runtime/sleeper.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

using platform::DisplayIdentity;
using platform::PropertyValue;
using Hardware = DisplayBrightnessHardware;

// Matching, with each screen's information dictionary given by the test.
class DisplayMatchingTest : public ::testing::Test {
protected:
    // Only displayInfo is set, and it looks up `info`; an id with no entry yields nullopt, so a
    // test can give a screen no dictionary.
    Hardware::Interfaces interfaces() {
        Hardware::Interfaces result;
        result.displayInfo = [this](Hardware::DisplayID id) -> std::optional<PropertyValue::Dictionary> {
            auto found = info.find(id);
            if (found == info.end()) return std::nullopt;
            return found->second;
        };
        return result;
    }
    // A serial of 0 and an empty location are left out of the dictionary, so cases can test their
    // absence. The product name sits under an en_US locale entry.
    static PropertyValue::Dictionary identity(std::int64_t vendor, std::int64_t product, std::int64_t serial,
                                              const std::string& name, const std::string& location = "") {
        PropertyValue::Dictionary dictionary{{"DisplayVendorID", vendor},
                                             {"DisplayProductID", product},
                                             {"DisplayProductName", PropertyValue::Dictionary{{"en_US", name}}}};
        if (serial) dictionary["DisplaySerialNumber"] = serial;
        if (!location.empty()) dictionary["IODisplayLocation"] = location;
        return dictionary;
    }
    // The candidate's registry id is `id`, which the match result reports back; the location
    // defaults to "/fb".
    static Hardware::Candidate candidate(std::uint64_t id, const std::string& edid, std::int64_t serial,
                                         const std::string& name, const std::string& location = "/fb") {
        return {name, "DEL", serial, edid, location, id, nullptr};
    }
    std::map<Hardware::DisplayID, PropertyValue::Dictionary> info;
};

TEST_F(DisplayMatchingTest, ScoresPickOneServicePerScreenOrNone) {
    // EDID prefix of vendor 0x10AC, product 0x4321: "10AC2143".
    const std::string edid = "10AC2143-0000-0000-0000-000000000000";
    // After the vendor, the product id appears low byte first, so 0x43AB becomes "AB43" and vendor
    // 0 gives "0000". A differing serial rules a candidate out even when its location matches, and
    // names compare regardless of case.
    struct Case {
        const char* name;
        PropertyValue::Dictionary info;
        std::vector<Hardware::Candidate> candidates;
        std::optional<std::uint64_t> matched;
    } cases[] = {
        {"the location wins over the EDID",
         identity(0x10AC, 0x4321, 0, "U27", "/fb2"),
         {candidate(1, edid, 0, "U27", "/fb1"), candidate(2, "", 0, "", "/fb2")},
         2},
        {"a serial conflict beats a location match",
         identity(0x10AC, 0x4321, 7, "U27", "/fb1"),
         {candidate(1, edid, 8, "U27", "/fb1"), candidate(2, edid, 7, "U27", "/other")},
         2},
        {"EDID, serial and name beat EDID and name",
         identity(0x10AC, 0x4321, 7, "U27"),
         {candidate(1, edid, 0, "U27"), candidate(2, edid, 7, "u27")},
         2},
        {"EDID and name beat EDID alone",
         identity(0x10AC, 0x4321, 0, "U27"),
         {candidate(1, edid, 0, "Other"), candidate(2, edid, 0, "U27")},
         2},
        {"vendor 0 matches by serial and name alone",
         identity(0, 0x4321, 7, "U27"),
         {candidate(1, "00002143", 7, "U27")},
         1},
        {"vendor 0 without a name match scores nothing",
         identity(0, 0x4321, 7, "U27"),
         {candidate(1, "00002143", 7, "Other")},
         std::nullopt},
        {"two equal services are ambiguous",
         identity(0x10AC, 0x4321, 0, "U27"),
         {candidate(1, edid, 0, "U27"), candidate(2, edid, 0, "U27")},
         std::nullopt},
        {"the EDID prefix is compared in upper case",
         identity(0x10AC, 0x43AB, 0, "U27"),
         {candidate(1, "10ACAB43", 0, "")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        info = {{5, c.info}};
        // One non-built-in screen, id 5; the result maps screen ids to the matched candidate.
        const auto matches = interfaces().match({{5, "Display", false}}, c.candidates);
        if (c.matched) {
            ASSERT_TRUE(matches.contains(5));
            EXPECT_EQ(matches.at(5).registryID, *c.matched);
        } else {
            EXPECT_FALSE(matches.contains(5));
        }
    }
}

// Screens 5 and 6 carry identical dictionaries and both pick candidate 1, so neither keeps it;
// screen 7 alone matches candidate 2.
TEST_F(DisplayMatchingTest, AServiceClaimedByTwoScreensServesNeither) {
    info = {{5, identity(0x10AC, 0x4321, 0, "U27")}, {6, identity(0x10AC, 0x4321, 0, "U27")},
            {7, identity(0x1E6D, 0x1111, 0, "LG")}};
    const auto matches = interfaces().match(
        {{5, "A", false}, {6, "B", false}, {7, "C", false}},
        {candidate(1, "10AC2143", 0, "U27"), candidate(2, "1E6D1111", 0, "LG")});
    EXPECT_FALSE(matches.contains(5));
    EXPECT_FALSE(matches.contains(6));
    ASSERT_TRUE(matches.contains(7)) << "an unshared service still serves its screen";
    EXPECT_EQ(matches.at(7).registryID, 2u);
}

TEST_F(DisplayMatchingTest, WithoutInformationThePlatformQueriesAndTheScreenNameAreUsed) {
    // There is no displayInfo query at all. The serial, 7, comes from displaySerialNumber, and the
    // name comes from the screen list, where "Studio" matches "studio".
    Hardware::Interfaces queries;
    queries.displaySerialNumber = [](Hardware::DisplayID) { return 7u; };
    const auto matches = queries.match({{5, "Studio", false}}, {candidate(1, "", 7, "studio")});
    ASSERT_TRUE(matches.contains(5)) << "serial from the platform, name from the screen";
}

// Reading through the simulated display hardware.
class DisplayHardwareReadTest : public SimulatedDesktopTest {
protected:
    // Adds a non-built-in screen to the right of the built-in one, with the given identity and
    // optional DDC spec driving the simulated hardware; the test fails if the add fails.
    std::shared_ptr<platform::Screen> addExternal(DisplayIdentity identity, std::optional<platform::DdcMonitorSpec> ddc) {
        platform::ScreenSpec spec;
        spec.frame = {1440, 0, 1920, 1080};
        spec.isBuiltIn = false;
        spec.localizedName = identity.productName;
        spec.hardware.identity = identity;
        spec.hardware.ddc = ddc;
        auto added = desktop.screens().addScreen(spec);
        EXPECT_TRUE(added.ok());
        return *added;
    }
    std::map<Hardware::DisplayID, Hardware::Reading> read() {
        std::vector<Hardware::Screen> screens;
        for (const auto& screen : desktop.screens().screens()) {
            screens.push_back({screen->displayID(), screen->localizedName(), screen->isBuiltIn()});
        }
        return Hardware::read(screens, Hardware::Interfaces::shared());
    }
    platform::DisplayHardware& hardware() { return desktop.displayHardware(); }
};

TEST_F(DisplayHardwareReadTest, PanelLevelsOutsideZeroToOneAreRefused) {
    auto builtIn = desktop.screens().primaryScreen();
    struct Case {
        double level;
        bool accepted;
    } cases[] = {{0, true}, {1, true}, {0.42, true}, {-0.1, false}, {1.1, false},
                 {std::numeric_limits<double>::quiet_NaN(), false}};
    // Each case sets the panel and reads again. 0 and 1 are accepted as the ends of the range,
    // while anything outside it, and NaN, gives the built-in screen no reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        builtIn->device()->setPanelBrightness(c.level);
        const auto readings = read();
        ASSERT_EQ(readings.contains(builtIn->displayID()), c.accepted);
        if (!c.accepted) continue;
        EXPECT_FLOAT_EQ(readings.at(builtIn->displayID()).value, c.level);
        EXPECT_EQ(readings.at(builtIn->displayID()).endpoint->label(), "硬件亮度");
    }
    EXPECT_EQ(hardware().registryWalkCount(), 0) << "without an external screen the registry is not walked";
}

TEST_F(DisplayHardwareReadTest, ThePanelEndpointHoldsLevelsToItsRange) {
    auto builtIn = desktop.screens().primaryScreen();
    auto endpoint = read().at(builtIn->displayID()).endpoint;
    struct Case {
        double asked;
        bool taken;
        double level;
    } cases[] = {{0.01, true, 0.05}, {2, true, 1}, {0.5, true, 0.5},
                 {std::numeric_limits<double>::infinity(), false, 0.5}};
    // The cases run in order on one endpoint. 0.01 is raised to a floor of 0.05 and 2 is cut to 1.
    // Infinity is refused, which leaves the 0.5 set by the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(endpoint->set(c.asked), c.taken);
        EXPECT_NEAR(*builtIn->device()->panelBrightness(), c.level, 1e-6);
    }
}

TEST_F(DisplayHardwareReadTest, AnExternalMonitorIsReadAndSetOverDdc) {
    // A DDC maximum of 255 with 51 current reads as 51 / 255 = 0.2. Setting 0.5 gives 127.5, which
    // is sent as 128.
    auto external = addExternal({0x10AC, 0x4321, 99, "U2720Q", ""}, platform::DdcMonitorSpec{.maximum = 255, .current = 51});
    const auto readings = read();
    ASSERT_TRUE(readings.contains(external->displayID()));
    const auto& reading = readings.at(external->displayID());
    EXPECT_DOUBLE_EQ(reading.value, 0.2);
    EXPECT_EQ(reading.endpoint->label(), "硬件亮度 · DDC");
    EXPECT_TRUE(reading.endpoint->set(0.5));
    EXPECT_EQ(external->device()->monitor()->current(), 128);
    // The external screen makes read() walk the registry once.
    EXPECT_EQ(hardware().registryWalkCount(), 1);
}

TEST_F(DisplayHardwareReadTest, ExternalScreensWithoutAUsableChannelGetNoReading) {
    struct Case {
        const char* name;
        DisplayIdentity identity;
        std::optional<platform::DdcMonitorSpec> ddc;
        const char* missingFunction;
    } cases[] = {
        {"the excluded model", {0x05E3, 0x2850, 0, "28E850", ""}, platform::DdcMonitorSpec{}, nullptr},
        {"no DDC channel", {0x10AC, 0x4321, 0, "U27", ""}, std::nullopt, nullptr},
        {"a silent monitor", {0x10AC, 0x4321, 0, "U27", ""}, platform::DdcMonitorSpec{.silent = true}, nullptr},
    };
    // Each screen is removed after its case, so the next case reads only its own screen. An
    // excluded model, a screen with no DDC channel and a monitor that never answers all get no
    // reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto external = addExternal(c.identity, c.ddc);
        EXPECT_FALSE(read().contains(external->displayID()));
        desktop.screens().removeScreen(external);
    }
}

TEST_F(DisplayHardwareReadTest, AMissingFunctionOnlyClosesItsOwnPath) {
    struct Case {
        const char* function;
        bool builtInRead;
        bool externalRead;
    } cases[] = {
        {platform::DisplayHardware::setBrightnessFunction, false, true},
        {platform::DisplayHardware::readI2CFunction, true, false},
        {platform::DisplayHardware::createServiceFunction, true, false},
    };
    // Removing the set-brightness function stops the built-in panel's reading while the external
    // screen still reads. Removing either the I2C read function or the service-creation function
    // stops only the external reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Each case builds its own deterministic context and adds its own DDC-capable screen
        // before one function is removed.
        platform::AppContext context({.deterministic = true});
        auto& desk = platform::Desktop::shared();
        platform::ScreenSpec spec;
        spec.frame = {1440, 0, 800, 600};
        spec.isBuiltIn = false;
        spec.hardware.identity = DisplayIdentity{0x10AC, 0x4321, 0, "U27", ""};
        spec.hardware.ddc = platform::DdcMonitorSpec{};
        auto external = *desk.screens().addScreen(spec);
        desk.displayHardware().removeFunction(c.function);
        std::vector<Hardware::Screen> screens;
        for (const auto& screen : desk.screens().screens()) {
            screens.push_back({screen->displayID(), screen->localizedName(), screen->isBuiltIn()});
        }
        const auto readings = Hardware::read(screens, Hardware::Interfaces::shared());
        EXPECT_EQ(readings.contains(desk.screens().primaryScreen()->displayID()), c.builtInRead);
        EXPECT_EQ(readings.contains(external->displayID()), c.externalRead);
    }
}

}  // namespace
}  // namespace tallowmere::testing
