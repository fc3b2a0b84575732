/*
 * Builds a desktop from a JSON scene and puts it on a Desktop. `load` reads a file and hands its
 * text to `parse`, putting the file's path in front of any error. `forProgram` picks the file
 * named by the environment variable, or the default text when none is named. `setUpForProgram`
 * starts the trace, gets that scene and applies it. `apply` replaces the screens and then sets
 * mirroring in one configuration. It then sets permissions, pointer, calendars, Finder, sharing,
 * proxies, media and input sources, adds the applications with their focus, status items and
 * playback, and activates the frontmost one last.
 */
#include "platform/desktop/desktop_scene.h"

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/audio_hardware.h"
#include "platform/desktop/calendar_database.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_trace.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/keyboard_input_sources.h"
#include "platform/desktop/network_proxy_settings.h"
#include "platform/desktop/now_playing_service.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/sharing_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/status_area.h"
#include "platform/desktop/window_server.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace tallowmere::resources {
extern const std::string_view defaultDesktopSceneJSON;
}

namespace tallowmere::platform {

std::string_view DesktopScene::defaultSceneText() { return resources::defaultDesktopSceneJSON; }

Result<DesktopScene> DesktopScene::load(const std::filesystem::path& file, const std::filesystem::path& home) {
    auto text = Files::readText(file);
    // A read failure keeps its system code. A parse failure below has none, so only the code and
    // message are carried over.
    if (!text) return Error{text.error().code, file.string() + ": " + text.error().message, text.error().systemCode};
    auto scene = parse(*text, home);
    if (!scene) return Error{scene.error().code, file.string() + ": " + scene.error().message};
    return scene;
}

Result<DesktopScene> DesktopScene::forProgram() {
    const char* file = std::getenv(fileVariable);
    // An empty variable counts as unset, so `TALLOWMERE_DESKTOP=` falls back to the default scene
    // rather than failing on an empty path.
    if (file && *file) return load(file, Paths::home());
    auto scene = parse(defaultSceneText(), Paths::home());
    // The default text has no path to name, so its errors are prefixed with "the default scene".
    if (!scene) return Error{scene.error().code, "the default scene: " + scene.error().message};
    return scene;
}

Result<void> DesktopScene::setUpForProgram(Desktop& desktop) {
    // Traced from the start, so the scene's applications and windows are
    // seen as they open.
    DesktopTrace::shared();
    auto scene = forProgram();
    if (!scene) return scene.error();
    return scene->apply(desktop);
}

Result<void> DesktopScene::apply(Desktop& desktop) const {
    auto& arrangement = desktop.screens();
    // `const auto` holds a copy of the online displays, so the loop below removes screens without
    // walking the list it changes.
    const auto attached = arrangement.onlineDisplays();
    for (const auto& screen : attached) arrangement.removeScreen(screen);
    for (const auto& screen : screens) {
        // Screens are added in the scene's order, primary first. The first refusal ends `apply`
        // with the earlier screens already added.
        if (auto added = arrangement.addScreen(screen.spec); !added) return added.error();
    }
    // Mirroring is configured only after every screen exists, because a mirror names another
    // screen's display ID. The configuration is skipped when no screen mirrors.
    if (std::any_of(screens.begin(), screens.end(), [](const auto& s) { return s.mirrorOf != 0; })) {
        auto configuration = arrangement.beginConfiguration();
        if (!configuration) return configuration.error();
        for (const auto& screen : screens) {
            if (screen.mirrorOf == 0) continue;
            if (auto set = configuration->configureMirror(screen.spec.displayID, screen.mirrorOf); !set) return set;
        }
        // The configuration is moved into `completeConfiguration`, so it is not used again after
        // this line.
        if (auto done = arrangement.completeConfiguration(std::move(*configuration)); !done) return done;
    }
    arrangement.setDock(dock);
    desktop.accessibility().setTrusted(accessibilityTrusted);
    desktop.windowServer().setScreenCaptureAllowed(screenRecordingAllowed);
    if (pointer) desktop.input().warpMouse(*pointer);
    desktop.calendars().setAuthorizationStatus(calendar.access);
    for (const auto& sceneCalendar : calendar.calendars) {
        // The calendar is asked for by its title before any event is added, and even when it has
        // no events.
        desktop.calendars().calendar(sceneCalendar.title);
        for (const auto& event : sceneCalendar.events) desktop.calendars().addEvent(event, sceneCalendar.title);
    }

    auto& finderModel = desktop.finder();
    finderModel.setSelection({finder.selection.begin(), finder.selection.end()});
    if (finder.desktopFolder) finderModel.setDesktopFolder(*finder.desktopFolder);
    finderModel.setAutomationAllowed(finder.automationAllowed);
    finderModel.setResponding(finder.responding);
    desktop.sharingServices().setAvailable(SharingService::sendViaAirDrop, airDropAvailable);
    // Proxies are set only when the scene gives them; otherwise the desktop keeps its own.
    if (proxies) desktop.proxySettings().setProxies(proxies);
    desktop.nowPlaying().setInstalled(media.frameworkInstalled);
    // The reader has already checked each name against the framework's function names.
    for (const auto& name : media.missingFunctions) desktop.nowPlaying().setProvided(name, false);
    if (media.systemVersion) desktop.audio().setSystemVersion(*media.systemVersion);
    if (inputSources) {
        auto& sources = desktop.inputSources();
        // A scene that lists input sources replaces the whole list, so the desktop's own sources
        // do not remain.
        sources.removeAll();
        for (const auto& source : inputSources->sources) sources.add(source);
        if (inputSources->selected) sources.setSelectedID(*inputSources->selected);
        if (inputSources->selectionFails) sources.setSelectionFailure(KeyboardInputSources::parameterError);
    }

    // The frontmost application is remembered and activated only after every application is added,
    // so the last activation is the one the scene marks.
    std::shared_ptr<SimulatedApplication> frontmost;
    for (const auto& scene : applications) {
        auto app = desktop.addApplication(scene.spec);
        if (!app) return app.error();
        // An application that is not running gets no focus, status items or playback. The reader
        // refuses frontmost, hidden and playing on such an application.
        if (!(*app)->isRunning()) continue;
        // Its windows opened back to front, so they list in the scene's order.
        const auto windows = (*app)->windows();
        // The index is bounded by both counts, so a scene window that the application did not open
        // is skipped rather than indexed.
        for (std::size_t i = 0; i < scene.windows.size() && i < windows.size(); ++i) {
            const auto& text = scene.windows[i].focusedText;
            if (!text) continue;
            auto element = windows[i]->addElement(*text);
            // The application's focus is in its front window.
            if (i == 0) element->focus();
        }
        for (const auto& item : scene.statusItems) {
            // Each item is copied so it can carry the identifier of the application that owns it.
            auto spec = item;
            spec.bundleIdentifier = scene.spec.bundleIdentifier;
            desktop.statusArea().addOtherItem(std::move(spec));
        }
        if (scene.playing) {
            const pid_t pid = (*app)->processIdentifier();
            // The process's audio object is added and marked as producing output, and the
            // now-playing service names the same pid.
            desktop.audio().setRunningOutput(desktop.audio().addProcess(pid), true);
            desktop.nowPlaying().setNowPlayingApplication(pid);
            desktop.nowPlaying().setClient(NowPlayingClient{scene.spec.bundleIdentifier, std::nullopt});
            desktop.nowPlaying().setPlaying(true);
        }
        if (scene.hidden) (*app)->setHidden(true);
        // The reader allows at most one frontmost application, so this is set at most once.
        if (scene.frontmost) frontmost = *app;
    }
    if (frontmost) desktop.activate(*frontmost);
    return {};
}

}  // namespace tallowmere::platform
