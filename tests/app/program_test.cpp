// The real program, started as a person would start it, with a temporary HOME.
#include <gtest/gtest.h>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/percent_codec.h"
#include "platform/base/property_list.h"
#include "platform/gfx/png.h"
#include "platform/system/files.h"
#include "platform/system/trace_switches.h"
#include "support/build_paths.h"
#include "support/fixture.h"
#include "support/file_mode.h"
#include "support/without_permission_override.h"
#include "support/xvfb_display.h"
#include "program_run.h"
#include "program_viewer.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::PropertyValue;
using SteadyClock = std::chrono::steady_clock;
using testing::eventually;
using testing::Program;
using testing::viewerPixel;
using testing::viewerWindow;

// The sorted top-level keys of a property list, as Python's own reader sees them.
std::string keysByPlistlib(const fs::path& file) {
    const std::string command =
        "python3 -c 'import plistlib, sys; print(\",\".join(sorted(plistlib.load(open(sys.argv[1], \"rb\")))))' '" +
        file.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
        ::pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

// The value at a "/"-separated path of a property list, as Python's own reader
// prints it; "<absent>" where there is none, the reader's error where it fails.
std::string valueByPlistlib(const fs::path& file, const std::string& path) {
    const std::string command =
        "python3 -c 'import plistlib, sys\n"
        "value = plistlib.load(open(sys.argv[1], \"rb\"))\n"
        "for key in sys.argv[2].split(\"/\"):\n"
        "    value = value.get(key, \"<absent>\") if isinstance(value, dict) else \"<absent>\"\n"
        "print(value)' '" +
        file.string() + "' '" + path + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
        ::pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Wakes at each change in some folders (an entry made, renamed in or
// written to): a wait for the first sign of the program's work sees it at
// once, without taking a core from the program as it starts.
class FolderChanges {
public:
    explicit FolderChanges(const std::vector<fs::path>& folders) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const fs::path& folder : folders) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY);
    }
    ~FolderChanges() { ::close(fd_); }
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    // Until a change not yet waited for, or `deadline`.
    void wait(SteadyClock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        pollfd entry{fd_, POLLIN, 0};
        if (left > 0) ::poll(&entry, 1, static_cast<int>(left));
        alignas(inotify_event) char events[4096];
        while (::read(fd_, events, sizeof events) > 0) {
        }
    }

private:
    int fd_;
};

class ProgramTest : public testing::TallowmereTest {
protected:
    fs::path library() const { return home() / "Library"; }
    fs::path configuration() const {
        return library() / "Application Support/com.quenlow.tallowmere/configuration.plist";
    }
    fs::path preferences() const { return library() / "Preferences/com.quenlow.tallowmere.plist"; }
    fs::path socket() const { return library() / "Caches/com.quenlow.tallowmere/instance.socket"; }
    // A press held still for a second opens quick launch instead of dragging,
    // and on a busy machine the X server may pass on xdotool's first move
    // after the press later than that: tests of a drag turn long press off.
    void turnLongPressOff() { store(preferences(), {{"longPressDestination", "disabled"}}); }
    std::string trace() const { return platform::Files::readText(home() / "first.err").valueOr(std::string()); }
    bool isReady() const { return trace().find("named \"Tallowmere.MainIndependent\"") != std::string::npos; }

    // Both files as an earlier run left them: the mirror holds `mirrored`,
    // the domain `live`.
    void storeBoth(const PropertyValue::Dictionary& live, const PropertyValue::Dictionary& mirrored) {
        store(preferences(), live);
        store(configuration(), {{"schemaVersion", 1}, {"preferences", mirrored}});
    }
    static void store(const fs::path& file, const PropertyValue::Dictionary& root) {
        fs::create_directories(file.parent_path());
        auto bytes = platform::PropertyList::write(PropertyValue(root));
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(platform::Files::writeAtomically(file, *bytes, 0600).ok());
    }
    // Temporary files of the atomic writer beside either file.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const fs::path& folder : {configuration().parent_path(), preferences().parent_path()}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error)) {
                const std::string name = entry.path().filename().string();
                if (name.find(".tmp-") != std::string::npos) found.push_back(name);
            }
        }
        return found;
    }
};

TEST_F(ProgramTest, OneInstanceTakesLaterLaunchesAndStopsCleanlyOnSigterm) {
    // A shutdown scheduled in an earlier run must not survive into this one.
    fs::create_directories(preferences().parent_path());
    auto stored = platform::PropertyList::write(PropertyValue(PropertyValue::Dictionary{
        {"themeMode", "dark"},
        {"scheduledShutdownDate", platform::Date::fromTimeIntervalSince1970(1'900'000'000)},
    }));
    ASSERT_TRUE(platform::Files::writeAtomically(preferences(), *stored, 0600).ok());

    // Started for a Finder request, so no main window opens on its own.
    Program first({"--finder-action"}, home() / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return fs::exists(socket()) && fs::exists(configuration()); })) << trace();

    struct stat info {};
    ASSERT_EQ(::stat(configuration().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // A first start also stores the default quick-launch entries in the
    // mirror, right after it is ready.
    const std::string allKeys = "bundleIdentifier,preferences,quickLaunchData,schemaVersion,updatedAt";
    EXPECT_TRUE(eventually([&] { return keysByPlistlib(configuration()) == allKeys; }))
        << keysByPlistlib(configuration());

    const fs::path folder = home() / "Projects";
    fs::create_directories(folder);
    Program second({"--finder-action", "tallowmere-finder://copy?directory=" + folder.string()}, home() / "second.err");
    EXPECT_EQ(second.exitStatus(), 0) << platform::Files::readText(home() / "second.err").valueOr(std::string());

    // A bare launch reaches the same instance as a reopen and shows the main
    // window; the Finder request before it arrived as a URL-open event, which
    // opens no window, so exactly one is shown.
    Program third({}, home() / "third.err");
    EXPECT_EQ(third.exitStatus(), 0);
    EXPECT_EQ(platform::Files::readText(home() / "third.err").valueOr(std::string()),
              "tallowmere: already running; it shows its main window\n")
        << "a launch from a terminal ends without saying where it went";
    EXPECT_EQ(platform::Files::readText(home() / "second.err").valueOr(std::string()), "")
        << "Finder's launches stay quiet";
    EXPECT_TRUE(eventually([&] { return trace().find("ui: window shown") != std::string::npos; })) << trace();
    EXPECT_EQ(occurrences(trace(), "ui: window shown"), 1u) << trace();

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
    EXPECT_NE(trace().find("ui: application terminated"), std::string::npos) << trace();
    EXPECT_FALSE(fs::exists(socket()));
    const std::string keys = keysByPlistlib(preferences());
    EXPECT_EQ(keys.find("scheduledShutdownDate"), std::string::npos) << keys;
    EXPECT_NE(keys.find("themeMode"), std::string::npos) << keys;
}

TEST_F(ProgramTest, SigtermRightAfterAChangeLeavesTheChangeInBothFiles) {
    // The start restores the mirrored theme into the domain (a change the
    // domain's file gets on its own queue); the stop sequence clears
    // keep-display-awake after the mirror's last write, a change made just
    // before the exit.
    storeBoth({{"themeMode", "light"}, {"displayAwakeAlways", true}},
              {{"themeMode", "dark"}, {"displayAwakeAlways", true}});

    Program first({"--finder-action"}, home() / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    first.signal(SIGTERM);
    ASSERT_EQ(first.exitStatus(), 0) << trace();

    EXPECT_EQ(valueByPlistlib(preferences(), "themeMode"), "dark");
    EXPECT_EQ(valueByPlistlib(preferences(), "displayAwakeAlways"), "<absent>");
    EXPECT_EQ(valueByPlistlib(configuration(), "preferences/themeMode"), "dark");
    EXPECT_EQ(valueByPlistlib(configuration(), "preferences/displayAwakeAlways"), "True");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(ProgramTest, KillDuringABurstOfChangesLeavesWholeFilesAndTheNextStartNoTemporary) {
    // Restoring this many settings at the start is a burst of changes, and
    // both files are big enough for a write to take a while.
    PropertyValue::Dictionary live, mirrored;
    for (int key = 0; key < 3000; ++key) {
        live["setting" + std::to_string(key)] = std::string(100, 'a');
        mirrored["setting" + std::to_string(key)] = std::string(100, 'b');
    }
    storeBoth(live, mirrored);

    // Killed at the first sign of a write under way, or once ready.
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        // The trace is written in HOME, the temporaries beside the files.
        FolderChanges changes({home(), configuration().parent_path(), preferences().parent_path()});
        Program killed({"--finder-action"}, home() / "first.err");
        ASSERT_TRUE(killed.started());
        const auto deadline = SteadyClock::now() + testing::patience();
        while (temporaries().empty() && !isReady() && SteadyClock::now() < deadline) changes.wait(deadline);
        killed.signal(SIGKILL);
        EXPECT_EQ(killed.exitStatus(), 128 + SIGKILL);
        for (const fs::path& file : {configuration(), preferences()}) {
            EXPECT_EQ(valueByPlistlib(file, "schemaVersion").find("Error"), std::string::npos)
                << file << " after a kill: " << valueByPlistlib(file, "schemaVersion");
        }
    }

    // As a write cut short leaves it, whatever the trials above left.
    store(configuration().parent_path() / ".configuration.plist.tmp-00112233445566aa", {{"half", true}});
    store(preferences().parent_path() / ".com.quenlow.tallowmere.plist.tmp-00112233445566bb", {{"half", true}});

    Program next({"--finder-action"}, home() / "first.err");
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    next.signal(SIGTERM);
    ASSERT_EQ(next.exitStatus(), 0) << trace();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(valueByPlistlib(preferences(), "setting2999"), std::string(100, 'b'));
}

TEST_F(ProgramTest, StoresThatCannotBeReadNeitherHoldUpTheStartNorTheStopAndAreKeptAside) {
    const fs::path support = library() / "Application Support";
    const std::vector<fs::path> endless = {preferences(), configuration(), support / "Perrowgate/quick-launch.json",
                                           support / "Tallowmere/hosts-library.json"};
    const fs::path pipe = support / "Perrowgate/layouts.json";
    for (const fs::path& store : endless) {
        fs::create_directories(store.parent_path());
        fs::create_symlink("/dev/zero", store);
    }
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    auto keptAside = [](const fs::path& store) {
        std::size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(store.parent_path())) {
            kept += entry.path().filename().string().starts_with(store.filename().string() + ".unreadable-");
        }
        return kept;
    };
    // A refused request's bytes reach the terminal escaped.
    Program first({"--finder-action", "tallowmere-finder://copy?directory=/tmp\x1b]0;owned\x07"}, home() / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    // The hosts library is first read by the status menu, built once the start is over.
    ASSERT_TRUE(eventually([&] { return keptAside(endless[3]) > 0; })) << trace();
    first.signal(SIGTERM);
    ASSERT_EQ(first.exitStatus(), 0) << trace();

    for (const fs::path& store : std::vector<fs::path>{endless[0], endless[1], endless[2], endless[3], pipe}) {
        EXPECT_EQ(keptAside(store), 1u) << store;
    }
    EXPECT_EQ(trace().find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
    EXPECT_NE(trace().find("tallowmere: ignoring \"tallowmere-finder://copy?directory=/tmp\\x1b]0;owned\\x07\""),
              std::string::npos)
        << trace();
}

// The width and height a PNG file's header gives.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(const fs::path& file) {
    auto bytes = platform::Files::read(file);
    if (!bytes || bytes->size() < 24 || std::string(bytes->begin() + 1, bytes->begin() + 4) != "PNG") return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | (*bytes)[at + i];
        return value;
    };
    return std::pair{word(16), word(20)};
}

TEST_F(ProgramTest, StartsOnASceneTracesItsDesktopAndWritesSnapshotsOfTheWholeArrangement) {
    const Program::Options traced{
        .environment = {"TALLOWMERE_TRACE=desktop",
                        "TALLOWMERE_DESKTOP=" + (tallowmere::testing::sourceDirectory() / "resources/desktop/two-screens.json").string()}};
    Program first({"--finder-action"}, home() / "first.err", traced);
    ASSERT_TRUE(first.started());
    // The instance listens before its desktop is built; the scene's last step is the activation.
    ASSERT_TRUE(eventually([&] { return trace().find("desktop: application activated \"TextEdit\"") != std::string::npos; }))
        << trace();
    for (const std::string& line : {
             std::string("desktop: application launched \"Finder\" (com.apple.finder)\n"),
             "desktop: window opened \"" + home().filename().string() + "\" of \"Finder\" (80, 380, 720, 440)\n",
             std::string("desktop: application launched \"TextEdit\" (com.apple.TextEdit)\n"),
             std::string("desktop: window opened \"Notes.txt\" of \"TextEdit\" (100, 1200, 900, 600)\n"),
             std::string("desktop: application activated \"TextEdit\"\n"),
         }) {
        EXPECT_NE(trace().find(line), std::string::npos) << line << trace();
    }
    EXPECT_EQ(trace().find("ui: "), std::string::npos) << "only the desktop is traced";

    // A relative path is taken from the command's own folder.
    fs::create_directories(home() / "Pictures");
    Program snapshot({"--snapshot", "screen.png"}, home() / "snapshot.err", {.folder = home() / "Pictures"});
    EXPECT_EQ(snapshot.exitStatus(), 0) << platform::Files::readText(home() / "snapshot.err").valueOr(std::string());
    // The screens' bounding box: 1920 wide, 900 + 1080 high.
    EXPECT_EQ(pngSize(home() / "Pictures/screen.png"), (std::pair<std::uint32_t, std::uint32_t>{1920, 1980}));

    Program nowhere({"--snapshot", (home() / "missing/screen.png").string()}, home() / "nowhere.err");
    EXPECT_EQ(nowhere.exitStatus(), 1);
    const std::string refusal = platform::Files::readText(home() / "nowhere.err").valueOr(std::string());
    EXPECT_NE(refusal.find("The folder " + (home() / "missing").string() + " does not exist"), std::string::npos) << refusal;
    EXPECT_FALSE(fs::exists(home() / "missing"));

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
    Program late({"--snapshot", (home() / "late.png").string()}, home() / "late.err");
    EXPECT_EQ(late.exitStatus(), 1) << "no instance runs, and a snapshot request starts none";
    EXPECT_FALSE(fs::exists(socket()));
}

// The file names of the shared objects a process has mapped.
std::set<std::string> loadedLibraries(pid_t pid) {
    std::set<std::string> names;
    const std::string maps = platform::Files::readText("/proc/" + std::to_string(pid) + "/maps").valueOr(std::string());
    for (std::size_t at = maps.find(".so"); at != std::string::npos; at = maps.find(".so", at + 1)) {
        const std::size_t start = maps.rfind('/', at) + 1;
        names.insert(maps.substr(start, maps.find('.', start) - start));
    }
    return names;
}

TEST_F(ProgramTest, AHeadlessStartLoadsNoDrawingOrDisplayLibraryUntilSomethingIsDrawn) {
    Program first({"--finder-action"}, home() / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return trace().find("ui: application finished launching") != std::string::npos; }))
        << trace();
    const std::vector<std::string> drawing{"libcairo", "libpango-1", "libpangocairo-1", "libpng16", "libX11",
                                           "libfontconfig", "libglib-2"};
    for (const std::string& library : drawing) {
        EXPECT_FALSE(loadedLibraries(first.pid()).contains(library)) << library << " loaded at start";
    }

    // The first picture loads them, and draws; each library loads on its own,
    // so drawing leaves the hash library out.
    Program snapshot({"--snapshot", (home() / "screen.png").string()}, home() / "snapshot.err");
    EXPECT_EQ(snapshot.exitStatus(), 0) << platform::Files::readText(home() / "snapshot.err").valueOr(std::string());
    EXPECT_EQ(pngSize(home() / "screen.png"), (std::pair<std::uint32_t, std::uint32_t>{1512, 982}));
    EXPECT_TRUE(loadedLibraries(first.pid()).contains("libcairo"));
    EXPECT_FALSE(loadedLibraries(first.pid()).contains("libcrypto")) << "drawing loaded the hash library";

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

TEST_F(ProgramTest, TheHashLibraryLoadsAtTheFirstHashAndTheDigestIsRight) {
    Program first({"--finder-action"}, home() / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    EXPECT_FALSE(loadedLibraries(first.pid()).contains("libcrypto")) << "libcrypto loaded at start";

    const fs::path file = home() / "hello.txt";
    ASSERT_TRUE(platform::Files::writeAtomically(file, std::string_view("hello\n")).ok());
    Program hash({"--finder-action", "tallowmere-finder://hash-sha256?path=" +
                                         platform::PercentCodec::encode(file.string(), platform::UrlComponent::queryItem)},
                 home() / "hash.err");
    EXPECT_EQ(hash.exitStatus(), 0);
    // sha256sum's answer for "hello\n".
    ASSERT_TRUE(eventually([&] {
        return trace().find("5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03") != std::string::npos;
    })) << trace();
    EXPECT_TRUE(loadedLibraries(first.pid()).contains("libcrypto"));

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

TEST_F(ProgramTest, ADisplayThatWillNotOpenIsReportedAndTheProgramRunsHeadless) {
    // No server listens on this display number.
    Program first({"--finder-action"}, home() / "first.err",
                  {.environment = {"DISPLAY=:64999", "TALLOWMERE_HEADLESS=0"}});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    EXPECT_NE(trace().find("tallowmere: No desktop viewer (cannot open the X display \":64999\"); running headless"),
              std::string::npos)
        << trace();
    // Headless, it still answers what it is asked.
    Program snapshot({"--snapshot", (home() / "screen.png").string()}, home() / "snapshot.err");
    EXPECT_EQ(snapshot.exitStatus(), 0) << platform::Files::readText(home() / "snapshot.err").valueOr(std::string());
    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

// The size of the program's thread-local storage: what every thread it
// makes, the start's own among them, gets zeroed at its creation.
std::optional<std::uint64_t> threadLocalStorageSize(const fs::path& program) {
    std::ifstream file(program, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
    for (std::size_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + index * sizeof segment));
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::nullopt;
        if (segment.p_type == PT_TLS) return segment.p_memsz;
    }
    return 0;
}

TEST_F(ProgramTest, EveryThreadStartsWithLittleThreadLocalStorage) {
    // A large thread_local buffer costs every start and every thread
    // (serial queues, the signal watcher) a zeroed block, used or not.
    const auto size = threadLocalStorageSize(tallowmere::testing::programPath());
    ASSERT_TRUE(size);
    EXPECT_LE(*size, 16u * 1024) << "bytes of thread-local storage";
}

TEST_F(ProgramTest, AnswersHelpAndVersionAndRefusesUnknownOptionsWithoutStarting) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* output;  // the start of standard output
        const char* errors;  // the start of standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: tallowmere [--finder-action] [URL ...]\n", ""},
        {{"--version"}, 0, "Tallowmere Sparkwell ", ""},
        {{"--frobnicate", "https://example.com"}, 2, "", "tallowmere: unknown option --frobnicate\nUsage: tallowmere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        Program program(c.arguments, home() / "err", {.output = home() / "out"});
        EXPECT_EQ(program.exitStatus(), c.status);
        EXPECT_TRUE(platform::Files::readText(home() / "out").valueOr(std::string()).starts_with(c.output));
        EXPECT_TRUE(platform::Files::readText(home() / "err").valueOr(std::string()).starts_with(c.errors));
    }
    EXPECT_FALSE(fs::exists(socket())) << "no instance was started";
}

// A pixel's colour is this one, give or take the rounding of drawing.
bool looksLike(const std::optional<std::array<int, 3>>& pixel, std::array<int, 3> colour) {
    if (!pixel) return false;
    for (int i = 0; i < 3; ++i) {
        if (std::abs((*pixel)[i] - colour[i]) > 3) return false;
    }
    return true;
}

TEST_F(ProgramTest, TheViewerShowsTheDefaultScenesWindowsAndATitleBarDragMovesOne) {
    testing::XvfbDisplay display(1920, 1200);
    turnLongPressOff();
    ASSERT_TRUE(display.isRunning()) << "This test needs its own X server: " << display.failure();

    // Started for a Finder request, so the program's main window stays closed
    // and nothing of its own covers the other applications' windows.
    Program first({"--finder-action"}, home() / "first.err",
                  {.environment = {"DISPLAY=" + display.name(), "TALLOWMERE_HEADLESS=0", "TALLOWMERE_TRACE=desktop,ui"}});
    ASSERT_TRUE(first.started());
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    const unsigned long viewer = viewerWindow(xdotool);
    ASSERT_NE(viewer, 0u) << "no viewer window on " << display.name() << "\n" << trace();

    // The screen is shown at full size (1512 × 982 fits 90% of the display),
    // so a window pixel is a point of Accessibility space.
    const std::array<int, 3> closeButton{255, 94, 87}, white{255, 255, 255};
    struct Case {
        const char* window;
        int x, y;  // its close button
    } cases[] = {{"Finder", 75, 84}, {"Google Chrome", 535, 64}, {"Terminal", 115, 484}, {"TextEdit", 775, 374}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_TRUE(eventually([&] { return looksLike(testing::windowPixel(display.name(), viewer, c.x, c.y), closeButton); }));
    }

    // The person drags the editor's title bar 100 to the right and 50 down.
    const std::string id = std::to_string(viewer);
    testing::commandOutput(xdotool + "mousemove --window " + id + " 1060 374 mousedown 1 mousemove --window " + id +
                           " 1110 400 mousemove --window " + id + " 1160 424 mouseup 1");
    const std::string moved = "desktop: window frame \"Notes.txt\" of \"TextEdit\" (860, 152, 600, 420)\n";
    EXPECT_TRUE(eventually([&] { return trace().find(moved) != std::string::npos; })) << trace();
    EXPECT_TRUE(eventually([&] { return looksLike(testing::windowPixel(display.name(), viewer, 875, 424), closeButton); }));
    EXPECT_TRUE(looksLike(testing::windowPixel(display.name(), viewer, 775, 374), white))
        << "the browser's page shows where the editor's button was";
    EXPECT_EQ(occurrences(trace(), "ui: desktop shown on the display\n"), 1u) << "said once, at the first frame\n" << trace();

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

TEST_F(ProgramTest, DraggingTheEditorsTitleBarToTheLeftEdgeSnapsItToTheLeftHalf) {
    testing::XvfbDisplay display(1920, 1200);
    turnLongPressOff();
    ASSERT_TRUE(display.isRunning()) << "This test needs its own X server: " << display.failure();

    // Started for a Finder request, so the main window stays closed: the
    // mouse features run from the start all the same.
    Program first({"--finder-action"}, home() / "first.err",
                  {.environment = {"DISPLAY=" + display.name(), "TALLOWMERE_HEADLESS=0", "TALLOWMERE_TRACE=desktop"}});
    ASSERT_TRUE(first.started());
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    const unsigned long viewer = viewerWindow(xdotool);
    ASSERT_NE(viewer, 0u) << "no viewer window on " << display.name() << "\n" << trace();

    // Once the editor shows (its close button at 775, 374), its title bar is
    // taken in steps to the left edge of the screen (a pixel of the viewer
    // is a point at this size).
    const std::array<int, 3> closeButton{255, 94, 87};
    ASSERT_TRUE(eventually([&] { return looksLike(testing::windowPixel(display.name(), viewer, 775, 374), closeButton); }))
        << trace();
    const std::string id = std::to_string(viewer);
    std::string moves = "mousemove --window " + id + " 1060 374 mousedown 1";
    for (int x = 960; x >= 0; x -= 120) moves += " mousemove --window " + id + " " + std::to_string(x + 2) + " 420";
    testing::commandOutput(xdotool + moves + " mouseup 1");

    // The left half of the visible frame, between the menu bar and the
    // 64-point Dock (the trace gives frames in screen space).
    const std::string snapped = "desktop: window frame \"Notes.txt\" of \"TextEdit\" (0, 64, 756, 894)\n";
    EXPECT_TRUE(eventually([&] { return trace().find(snapped) != std::string::npos; })) << trace();

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

// A run shown by the viewer on `display`, in Simplified Chinese, traced as
// `traceNames` say.
Program::Options inChineseOn(const testing::XvfbDisplay& display, const std::string& traceNames) {
    return {.environment = {"DISPLAY=" + display.name(), "TALLOWMERE_HEADLESS=0", "TALLOWMERE_TRACE=" + traceNames,
                            "LANGUAGE=zh_CN"}};
}

TEST_F(ProgramTest, TheMainStatusItemsFirstChoiceOpensPageOneOfTheMainWindow) {
    testing::XvfbDisplay display(1920, 1200);
    ASSERT_TRUE(display.isRunning()) << "This test needs its own X server: " << display.failure();
    Program first({"--finder-action"}, home() / "first.err", inChineseOn(display, "ui"));
    ASSERT_TRUE(first.started());
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    const unsigned long viewer = viewerWindow(xdotool);
    ASSERT_NE(viewer, 0u) << "no viewer window on " << display.name() << "\n" << trace();
    ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    EXPECT_EQ(trace().find("ui: window shown"), std::string::npos) << "a Finder request opens no window";

    // The main item is the program's rightmost, left of the clock's 96
    // points. Its menu opens under the menu bar with "打开主界面" in its
    // first row, pushed left to stay on the screen (a pixel of the viewer is
    // a point at this size).
    const std::string id = std::to_string(viewer);
    testing::commandOutput(xdotool + "mousemove --window " + id + " 1400 12 click 1");
    ASSERT_TRUE(eventually([&] { return trace().find("ui: menu opened") != std::string::npos; })) << trace();
    testing::commandOutput(xdotool + "mousemove --window " + id + " 1400 40 click 1");
    EXPECT_TRUE(eventually([&] { return trace().find("ui: menu item chosen \"打开主界面\"") != std::string::npos; }))
        << trace();
    // The window slides into place after it shows; the trace gives its
    // frame once it rests there, in screen space: "at (x, y, width × height)".
    // It is centred on the visible frame, between the 64-point Dock and the
    // menu bar.
    const std::string settled = "ui: window frame \"塔洛梅百宝箱\"";
    ASSERT_TRUE(eventually([&] { return trace().find(settled) != std::string::npos; })) << trace();
    const std::string line = trace().substr(trace().find(settled));
    double x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(line.substr(line.find(" at (")).c_str(), " at (%lf, %lf, %lf × %lf)", &x, &y, &width, &height),
              4)
        << line;
    EXPECT_NEAR(x, (1512 - width) / 2, 1) << line;
    EXPECT_NEAR(y, (64 + 982 - 24) / 2.0 - height / 2, 1) << line;
    const fs::path picture = home() / "screen.png";
    Program snapshot({"--snapshot", picture.string()}, home() / "snapshot.err");
    ASSERT_EQ(snapshot.exitStatus(), 0) << platform::Files::readText(home() / "snapshot.err").valueOr(std::string());
    auto bitmap = platform::readPng(picture);
    ASSERT_TRUE(bitmap.ok());
    // The picture's rows run down from the top of the 982-point screen.
    const auto pixel = [&](double px, double py) {
        const auto p = bitmap->pixel(static_cast<int>(px), static_cast<int>(982 - py));
        return std::array<int, 3>{p.red, p.green, p.blue};
    };
    const std::array<int, 3> pageBackground{242, 242, 247}, white{255, 255, 255}, chevronBlue{0, 122, 255};
    EXPECT_TRUE(looksLike(pixel(x + 12, y + height / 2), pageBackground)) << "the page's margin";
    EXPECT_TRUE(looksLike(pixel(x + 290, y + height - 100), white)) << "the first card, beside its title";
    bool chevron = false;  // the next-page chevron: 25 points in from the right edge, halfway up
    for (double cy = y + height / 2 - 10; cy <= y + height / 2 + 10; ++cy) {
        chevron = chevron || looksLike(pixel(x + width - 40, cy), chevronBlue);
    }
    EXPECT_TRUE(chevron) << "no chevron at the right edge";

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

// Programs started by an instance that has since quit (the instance a change
// of language starts) become this process's children while one of these
// lives, so a test can count them and stops whatever is left at its end.
class AdoptedInstances {
public:
    AdoptedInstances() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptedInstances() {
        for (pid_t pid : running()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    AdoptedInstances(const AdoptedInstances&) = delete;
    AdoptedInstances& operator=(const AdoptedInstances&) = delete;

    // The program's processes among this process's living children.
    std::vector<pid_t> running() const {
        std::vector<pid_t> found;
        const fs::path program = fs::canonical(tallowmere::testing::programPath());
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const std::string stat = platform::Files::readText(entry.path() / "stat").valueOr(std::string());
            const auto end = stat.rfind(')');
            char state = 0;
            int parent = 0;
            if (end == std::string::npos || std::sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent) != 2) continue;
            if (parent != ::getpid() || state == 'Z') continue;
            if (fs::read_symlink(entry.path() / "exe", error) == program) found.push_back(std::stoi(name));
        }
        return found;
    }
};

class ProgramOnDisplayTest : public ProgramTest {
protected:
    // The height of the screen the program runs on: the default scene's.
    double screenHeight = 982;
    testing::XvfbDisplay display{1920, 1200};
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    std::optional<Program> first;  // ends before its X server
    unsigned long viewer = 0;

    // Starts the program in Chinese, traced for `ui,views`, for a Finder
    // request (so the main window opens only when asked), with `environment`
    // added, through `launcher` if any, and waits until its viewer window
    // shows and the program is ready.
    void start(const std::vector<std::string>& environment = {}, const std::vector<std::string>& launcher = {}) {
        ASSERT_TRUE(display.isRunning()) << "This test needs its own X server: " << display.failure();
        auto options = inChineseOn(display, "ui,views");
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        options.launcher = launcher;
        first.emplace(std::vector<std::string>{"--finder-action"}, home() / "first.err", options);
        ASSERT_TRUE(first->started());
        viewer = viewerWindow(xdotool);
        ASSERT_NE(viewer, 0u) << "no viewer window on " << display.name() << "\n" << trace();
        ASSERT_TRUE(eventually([&] { return isReady(); })) << trace();
    }

    // The middle of what the running instance's views trace lists for
    // `what` (`AXPopUpButton "简体中文"`, `row "English"`) on a snapshot
    // taken now, as a pixel of the viewer window; empty when not listed
    // (a test failure unless `mayBeMissing`).
    std::string listedPixel(const std::string& what, bool mayBeMissing = false) {
        const std::size_t before = trace().size();
        Program snapshot({"--snapshot", (home() / "listing.png").string()}, home() / "snapshot.err");
        if (snapshot.exitStatus() != 0) {
            ADD_FAILURE() << "no snapshot: " << platform::Files::readText(home() / "snapshot.err").valueOr(std::string());
            return {};
        }
        const std::string listing = trace().substr(before);
        for (std::size_t at = listing.find("views: "); at != std::string::npos; at = listing.find("views: ", at + 1)) {
            const std::string line = listing.substr(at, listing.find('\n', at) - at);
            const auto found = line.find(" " + what + " at (");
            double x = 0, y = 0, width = 0, height = 0;
            if (found == std::string::npos ||
                std::sscanf(line.c_str() + found + what.size() + 1, " at (%lf, %lf, %lf × %lf)", &x, &y, &width,
                            &height) != 4)
                continue;
            return viewerPixel(x + width / 2, y + height / 2, screenHeight);
        }
        if (!mayBeMissing) ADD_FAILURE() << "the snapshot lists no " << what << "\n" << listing;
        return {};
    }

    // A person opens the program's status menu, named in Chinese, and
    // chooses the row titled `row`.
    void chooseFromStatusMenu(const std::string& row) {
        const std::string statusItem = listedPixel("AXMenuBarItem \"塔洛梅百宝箱\"");
        ASSERT_FALSE(statusItem.empty());
        ASSERT_NO_FATAL_FAILURE(chooseFromMenu(xdotool, viewer, statusItem, row));
    }

    // A person clicks at `pixel` of the viewer window, which opens a menu,
    // and clicks the row titled `row` where the views trace lists it.
    void chooseFromMenu(const std::string& xdotool, unsigned long viewer, const std::string& pixel,
                        const std::string& row) {
        const std::string click = "mousemove --window " + std::to_string(viewer) + " ";
        const std::size_t before = trace().size();
        testing::commandOutput(xdotool + click + pixel + " click 1");
        ASSERT_TRUE(eventually([&] { return trace().find("ui: menu opened", before) != std::string::npos; }))
            << "no menu opened at " << pixel << "\n" << trace().substr(before);
        const std::string rowPixel = listedPixel("row " + platform::quotedForTrace(row));
        ASSERT_FALSE(rowPixel.empty());
        testing::commandOutput(xdotool + click + rowPixel + " click 1");
        ASSERT_TRUE(eventually([&] {
            return trace().find("ui: menu item chosen " + platform::quotedForTrace(row), before) != std::string::npos;
        })) << trace().substr(before);
    }
};

TEST_F(ProgramOnDisplayTest, ChoosingEnglishInTheLanguagePopUpRelaunchesTheProgramInEnglish) {
    AdoptedInstances instances;
    ASSERT_NO_FATAL_FAILURE(start());

    // The main status item is named for the program in the interface's language.
    ASSERT_NO_FATAL_FAILURE(chooseFromStatusMenu("打开主界面"));
    // Its controls are aimed at once the window has slid into place.
    ASSERT_TRUE(eventually([&] { return trace().find("ui: window frame \"塔洛梅百宝箱\"") != std::string::npos; }))
        << trace();
    const std::string languages = listedPixel("AXPopUpButton \"简体中文\"");
    ASSERT_FALSE(languages.empty());
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(xdotool, viewer, languages, "English"));

    // The program starts itself anew and quits once the new instance runs;
    // both write to the same standard error.
    EXPECT_EQ(first->exitStatus(), 0) << trace();
    const std::string ready = "named \"Tallowmere.MainIndependent\"";
    ASSERT_TRUE(eventually([&] { return occurrences(trace(), ready) == 2; })) << "no new instance\n" << trace();
    const auto running = instances.running();
    ASSERT_EQ(running.size(), 1u) << "exactly one instance runs";
    EXPECT_TRUE(fs::exists(socket()));
    // It shows under the program's own name in ps and top.
    const fs::path process = "/proc/" + std::to_string(running.front());
    const std::string commandLine = platform::Files::readText(process / "cmdline").valueOr(std::string());
    EXPECT_EQ(commandLine.substr(0, commandLine.find('\0')), fs::canonical(tallowmere::testing::programPath()).string());
    EXPECT_EQ(platform::Files::readText(process / "comm").valueOr(std::string()),
              tallowmere::testing::programPath().filename().string() + "\n");

    // The new instance shows its own viewer window, its status menu and
    // main window in English.
    const unsigned long relaunched = viewerWindow(xdotool, running.front());
    ASSERT_NE(relaunched, 0u) << "the new instance shows no viewer window\n" << trace();
    const std::string englishItem = listedPixel("AXMenuBarItem \"Tallowmere Sparkwell\"");
    ASSERT_FALSE(englishItem.empty());
    ASSERT_NO_FATAL_FAILURE(
        chooseFromMenu(xdotool, relaunched, englishItem, "Open Main Window"));
    EXPECT_FALSE(listedPixel("AXPopUpButton \"English\"").empty()) << "the language pop-up shows the new language";

    ASSERT_EQ(instances.running(), running);
    ::kill(running.front(), SIGTERM);
    int status = -1;
    EXPECT_EQ(::waitpid(running.front(), &status, 0), running.front());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << trace();
}

TEST_F(ProgramOnDisplayTest, SevenTypedIntoTheCustomPomodoroDialogAndReturnStartSevenMinutes) {
    // No window of the program is open: the default scene's editor is in
    // front when the person opens the status menu.
    ASSERT_NO_FATAL_FAILURE(start());

    const std::string statusItem = listedPixel("AXMenuBarItem \"塔洛梅百宝箱\"");
    ASSERT_FALSE(statusItem.empty());
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(xdotool, viewer, statusItem, "自定义番茄时间"));
    ASSERT_TRUE(eventually([&] { return trace().find("ui: alert shown \"自定义番茄时间…\"") != std::string::npos; }))
        << trace();
    // (xdotool warns that the bare X server has no focus window.)
    testing::commandOutput(xdotool + "type --window " + std::to_string(viewer) + " 7 2>/dev/null");
    testing::commandOutput(xdotool + "key --window " + std::to_string(viewer) + " Return 2>/dev/null");
    ASSERT_TRUE(eventually([&] { return trace().find("ui: alert answered \"确定\" (1000)") != std::string::npos; }))
        << trace();

    // The status menu's pomodoro row counts down from seven minutes, not 25.
    const std::size_t before = trace().size();
    testing::commandOutput(xdotool + "mousemove --window " + std::to_string(viewer) + " " + statusItem + " click 1");
    ASSERT_TRUE(eventually([&] { return trace().find("ui: menu opened", before) != std::string::npos; })) << trace();
    ASSERT_FALSE(listedPixel("row \"自定义番茄时间\"").empty());  // a snapshot lists the open menu's rows
    const std::string listed = trace().substr(before);
    EXPECT_TRUE(listed.find("row \"关闭这个番茄闹钟 · 00:07:00\"") != std::string::npos ||
                listed.find("row \"关闭这个番茄闹钟 · 00:06:") != std::string::npos)
        << listed;

    first->signal(SIGTERM);
    EXPECT_EQ(first->exitStatus(), 0) << trace();
}

TEST_F(ProgramOnDisplayTest, AColourClickedInTheViewerIsTheColourThePickerTakes) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(chooseFromStatusMenu("取色器"));
    ASSERT_TRUE(eventually([&] { return trace().find("ui: viewer picks a colour") != std::string::npos; }))
        << trace();
    // What the person sees where they will click, before the loupe covers it.
    const auto seen = testing::windowPixel(display.name(), viewer, 300, 300);
    ASSERT_TRUE(seen);
    testing::commandOutput(xdotool + "mousemove --window " + std::to_string(viewer) + " 300 300 click 1");
    const std::string picked = "ui: colour sampler picked #";
    ASSERT_TRUE(eventually([&] { return trace().find(picked) != std::string::npos; }))
        << "the click never reached the picker\n" << trace();
    const std::string hex = trace().substr(trace().find(picked) + picked.size(), 6);
    const auto channel = [&](int i) { return std::stoi(hex.substr(2 * i, 2), nullptr, 16); };
    EXPECT_TRUE(looksLike(seen, {channel(0), channel(1), channel(2)}))
        << "picked #" << hex << ", seen " << (*seen)[0] << "," << (*seen)[1] << "," << (*seen)[2];
    EXPECT_NE(trace().find("ui: viewer stops picking a colour"), std::string::npos);

    first->signal(SIGTERM);
    EXPECT_EQ(first->exitStatus(), 0) << trace();
}

TEST_F(ProgramOnDisplayTest, OnTheSmallScreenTheStatusMenuScrollsToItsQuitRowWhichEndsTheProgram) {
    screenHeight = 900;
    const auto scene = tallowmere::testing::sourceDirectory() / "resources/desktop/small-screen.json";
    ASSERT_NO_FATAL_FAILURE(start({"TALLOWMERE_DESKTOP=" + scene.string()}));
    const std::string move = "mousemove --window " + std::to_string(viewer) + " ";

    const std::string statusItem = listedPixel("AXMenuBarItem \"塔洛梅百宝箱\"");
    ASSERT_FALSE(statusItem.empty());
    testing::commandOutput(xdotool + move + statusItem + " click 1");
    ASSERT_TRUE(eventually([&] { return trace().find("ui: menu opened") != std::string::npos; })) << trace();

    // The pointer rests on the arrow at the bottom until the last row shows.
    const std::string quit = "row \"退出应用 塔洛梅百宝箱\"";
    EXPECT_TRUE(listedPixel(quit, true).empty()) << "the last row is below the screen at first";
    const std::string arrow = listedPixel("scroll arrow down");
    ASSERT_FALSE(arrow.empty());
    testing::commandOutput(xdotool + move + arrow);
    std::string quitPixel;
    ASSERT_TRUE(eventually([&] { return !(quitPixel = listedPixel(quit, true)).empty(); })) << trace();

    testing::commandOutput(xdotool + move + quitPixel + " click 1");
    const std::string chosen = "ui: menu item chosen \"退出应用 塔洛梅百宝箱\"";
    EXPECT_TRUE(eventually([&] { return trace().find(chosen) != std::string::npos; })) << trace();
    EXPECT_EQ(first->exitStatus(), 0) << trace();
}

// A person copies a folder with three read-only folders in it, choosing
// the destination in the open panel, and quits while the copy is under way.
// The copy has given the folders it finished their read-only modes; the
// next start removes it whole all the same, record and all.
TEST_F(ProgramOnDisplayTest, ACopyOfReadOnlyFoldersQuitBySigtermIsGoneAfterTheNextStart) {
    const fs::path source = home() / "Photos";
    const fs::path backup = home() / "Backup";
    fs::create_directories(backup);
    for (const char* folder : {"a", "b", "c"}) {
        fs::create_directories(source / folder);
        ASSERT_TRUE(platform::Files::writeAtomically(source / folder / "photo.jpg", std::string_view("jpg")).ok());
        fs::permissions(source / folder, fs::perms(0555));
    }
    // Copied last, in name order: a hole read as zeros for minutes.
    const fs::path image = source / "z image.dmg";
    ASSERT_TRUE(platform::Files::writeAtomically(image, std::string_view("image")).ok());
    fs::resize_file(image, std::uintmax_t(64) << 30);
    const auto asAPerson = testing::WithoutPermissionOverride::asAPerson();
    ASSERT_NO_FATAL_FAILURE(start({}, asAPerson));

    const auto query = [](const fs::path& path) {
        return platform::PercentCodec::encode(path.string(), platform::UrlComponent::queryItem);
    };
    Program request({"--finder-action", "tallowmere-finder://copy-to?directory=" + query(home()) + "&path=" + query(source)},
                    home() / "request.err");
    EXPECT_EQ(request.exitStatus(), 0);
    ASSERT_TRUE(eventually([&] { return trace().find("open panel shown") != std::string::npos; })) << trace();
    const std::string window = std::to_string(viewer);
    testing::commandOutput(xdotool + "type --window " + window + " '" + backup.string() + "' 2>/dev/null");
    testing::commandOutput(xdotool + "key --window " + window + " Return 2>/dev/null");
    const std::string button = listedPixel("AXButton \"复制到\"");
    ASSERT_FALSE(button.empty());
    testing::commandOutput(xdotool + "mousemove --window " + window + " " + button + " click 1");

    fs::path copy;
    ASSERT_TRUE(eventually([&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(backup, error)) copy = entry.path();
        return !copy.empty() && fs::file_size(copy / image.filename(), error) > 0 && !error;
    })) << "the copy never reached the image\n" << trace();
    for (const char* folder : {"a", "b", "c"}) EXPECT_EQ(testing::modeOf(copy / folder), 0555u) << folder;
    first->signal(SIGTERM);
    EXPECT_EQ(first->exitStatus(), 0) << trace();
    const fs::path records = library() / "Application Support/com.quenlow.tallowmere/Unfinished Copies";
    ASSERT_TRUE(fs::exists(copy)) << "the quit waited to remove the copy";
    ASSERT_FALSE(fs::is_empty(records));

    Program next({"--finder-action"}, home() / "next.err", {.launcher = asAPerson});
    const auto nextTrace = [&] { return platform::Files::readText(home() / "next.err").valueOr(std::string()); };
    EXPECT_TRUE(eventually([&] { return fs::is_empty(backup) && !fs::exists(records); }))
        << "the next start left the copy\n" << nextTrace();
    next.signal(SIGTERM);
    EXPECT_EQ(next.exitStatus(), 0) << nextTrace();
}

TEST_F(ProgramTest, FinderRequestsCreateNumberedFilesInTheirFolderAndRelativeFoldersNothing) {
    const fs::path folder = home() / "新 文件夹 #1";
    fs::create_directories(folder);
    const auto request = [](const std::string& directory) {
        return "tallowmere-finder://create?directory=" + platform::PercentCodec::encode(directory, platform::UrlComponent::queryItem) +
               "&type=txt";
    };
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    Program first({"--finder-action", request(folder.string())}, home() / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "新建文件.txt") && isReady(); })) << trace();

    // Later requests reach the running instance, which makes the next name.
    Program second({"--finder-action", request(folder.string())}, home() / "second.err");
    EXPECT_EQ(second.exitStatus(), 0);
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "新建文件 (1).txt"); })) << trace();

    Program third({"--finder-action", request("新 文件夹 #1")}, home() / "third.err", {.folder = home()});
    EXPECT_EQ(third.exitStatus(), 0);
    ASSERT_TRUE(eventually([&] { return trace().find("文件操作路径无效，未执行操作。") != std::string::npos; })) << trace();
    EXPECT_EQ(names(), (std::vector<std::string>{"新建文件 (1).txt", "新建文件.txt"}));
    EXPECT_EQ(fs::file_size(folder / "新建文件 (1).txt"), 0u);
    EXPECT_EQ(trace().find("window shown"), std::string::npos) << "the main window stays closed\n" << trace();

    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0) << trace();
}

}  // namespace
}  // namespace tallowmere
