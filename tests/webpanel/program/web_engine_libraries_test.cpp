// The real program on a display whose web engine cannot start: one of the
// engine's libraries is cut short (an interrupted upgrade, a full disk). The
// first click on the web item is when the engine is loaded.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "app/program_viewer.h"
#include "platform/system/files.h"
#include "platform/web/web_engine.h"
#include "support/desktop/views_listing.h"
#include "support/fixture.h"
#include "support/library_fixtures.h"
#include "support/xvfb_display.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using testing::eventually;
using testing::Program;

// The height of the default scene's screen, which the viewer shows at full
// size on the test's display.
constexpr double screenHeight = 982;

// Where the loader takes each library the engine's module needs, as ldd
// lists them.
std::map<std::string, fs::path> engineLibraries() {
    const fs::path module = testing::programPath().parent_path() / platform::WebEngine::moduleFileName;
    std::map<std::string, fs::path> libraries;
    std::istringstream lines(testing::commandOutput("ldd '" + module.string() + "'"));
    for (std::string line; std::getline(lines, line);) {
        // "\tlibsoup-3.0.so.0 => /lib/x86_64-linux-gnu/libsoup-3.0.so.0 (0x00007f...)"
        std::istringstream words(line);
        std::string name, arrow, path;
        if (words >> name >> arrow >> path && arrow == "=>") libraries[name] = path;
    }
    return libraries;
}

class WebEngineLibrariesTest : public testing::TallowmereTest {
protected:
    std::string trace() const { return platform::Files::readText(home() / "program.err").valueOr(std::string()); }
    bool isReady() const { return trace().find("named \"Tallowmere.MainIndependent\"") != std::string::npos; }

    // What the running program lists on a snapshot taken now.
    std::vector<testing::ListedControl> listing() const {
        const std::size_t before = trace().size();
        Program snapshot({"--snapshot", (home() / "listing.png").string()}, home() / "snapshot.err");
        if (snapshot.exitStatus() != 0) return {};
        std::vector<std::string> lines;
        std::istringstream listed(trace().substr(before));
        for (std::string line; std::getline(listed, line);) {
            if (line.starts_with("views: ")) lines.push_back(line.substr(7));
        }
        return testing::readViewsListing(lines);
    }
    static bool lists(const std::vector<testing::ListedControl>& controls, const std::string& role,
                      const std::string& label) {
        return std::any_of(controls.begin(), controls.end(),
                           [&](const auto& control) { return control.role == role && control.label == label; });
    }
};

TEST_F(WebEngineLibrariesTest, WithAnEngineLibraryCutShortTheWebPanelSaysTheEngineCouldNotStartAndTheProgramRunsOn) {
    testing::XvfbDisplay display(1920, 1200);
    ASSERT_TRUE(display.isRunning()) << "This test needs its own X server: " << display.failure();
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    const auto libraries = engineLibraries();
    for (const std::string soname : {"libwebkit2gtk-4.1.so.0", "libjavascriptcoregtk-4.1.so.0", "libsoup-3.0.so.0"}) {
        SCOPED_TRACE(soname);
        ASSERT_TRUE(libraries.contains(soname)) << "the engine's module does not need " << soname;
        const fs::path folder = home() / soname;
        fs::create_directories(folder);
        const std::string whole = platform::Files::readText(libraries.at(soname), 1u << 30).valueOr(std::string());
        ASSERT_FALSE(whole.empty());
        ASSERT_TRUE(platform::Files::writeAtomically(folder / soname, testing::firstHalfOf(whole), 0755).ok());

        Program program({"--finder-action"}, home() / "program.err",
                        {.environment = {"DISPLAY=" + display.name(), "TALLOWMERE_HEADLESS=0",
                                         "TALLOWMERE_TRACE=ui,views", "LANGUAGE=en",
                                         "LD_LIBRARY_PATH=" + folder.string()}});
        ASSERT_TRUE(program.started());
        const unsigned long viewer = testing::viewerWindow(xdotool, program.pid());
        ASSERT_NE(viewer, 0u) << "no viewer window\n" << trace();
        ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();

        // A person clicks the web item in the menu bar.
        const auto controls = listing();
        const auto webItem = std::find_if(controls.begin(), controls.end(), [](const auto& control) {
            return control.role == "AXMenuBarItem" && control.label == "Menu Bar Browser";
        });
        ASSERT_NE(webItem, controls.end()) << trace();
        testing::commandOutput(xdotool + "mousemove --window " + std::to_string(viewer) + " " +
                               testing::viewerPixel(webItem->centre().x, webItem->centre().y, screenHeight) +
                               " click 1");
        EXPECT_TRUE(eventually([&] { return lists(listing(), "AXStaticText", "The web engine could not start"); }))
            << trace();

        program.signal(SIGTERM);
        EXPECT_EQ(program.exitStatus(), 0) << "a status over 128 is a signal\n" << trace();
    }
}

}  // namespace
}  // namespace tallowmere
