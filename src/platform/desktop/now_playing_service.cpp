/*
 * Simulates the system's now-playing framework for one desktop: the playing application's pid, its
 * info, whether it is playing, its client, and the commands sent to it. Whether the framework
 * opens, and which of functionNames it provides, depend on installed_ and on the set of functions
 * marked missing. Each getter replies later on the context's main queue with a copy of the state
 * taken when it was called. Of the commands, only toggle play/pause changes anything: it flips the
 * playing flag and the player's audio output.
 */
#include "platform/desktop/now_playing_service.h"

#include "platform/desktop/audio_hardware.h"
#include "platform/desktop/desktop.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"

namespace tallowmere::platform {

NowPlayingService::NowPlayingService(Desktop& desktop) : desktop_(desktop) {}

// Only frameworkPath opens, and only while the framework is installed.
bool NowPlayingService::opens(std::string_view path) const { return installed_ && path == frameworkPath; }

bool NowPlayingService::provides(std::string_view functionName) const {
    // A function marked missing is refused even when its name is in functionNames.
    if (!installed_ || missing_.contains(functionName)) return false;
    for (const auto name : functionNames) {
        if (name == functionName) return true;
    }
    return false;
}

void NowPlayingService::setProvided(std::string_view functionName, bool provided) {
    if (provided) {
        // Marking a function provided only takes it out of missing; it does not add a name that is
        // not in functionNames.
        if (auto found = missing_.find(functionName); found != missing_.end()) missing_.erase(found);
    } else {
        missing_.emplace(functionName);
    }
}

void NowPlayingService::setNowPlayingApplication(std::optional<pid_t> pid) {
    pid_ = pid;
    // Setting a pid keeps the client, the playing flag and the info as they were; clearing it
    // resets all three.
    if (pid) return;
    client_.reset();
    playing_ = false;
    info_.reset();
}

void NowPlayingService::getNowPlayingApplicationPID(std::function<void(int pid)> reply) const {
    // When no application is playing, the reply is 0.
    desktop_.context().mainQueue().async([reply = std::move(reply), pid = pid_.value_or(0)] { reply(pid); });
}

void NowPlayingService::getNowPlayingInfo(std::function<void(std::optional<PropertyValue> info)> reply) const {
    desktop_.context().mainQueue().async([reply = std::move(reply), info = info_] { reply(info); });
}

void NowPlayingService::getNowPlayingApplicationIsPlaying(std::function<void(bool playing)> reply) const {
    desktop_.context().mainQueue().async([reply = std::move(reply), playing = playing_] { reply(playing); });
}

void NowPlayingService::getNowPlayingClient(std::function<void(std::optional<NowPlayingClient> client)> reply) const {
    desktop_.context().mainQueue().async([reply = std::move(reply), client = client_] { reply(client); });
}

void NowPlayingService::sendCommand(int command) {
    // Every command is recorded, including commands that have no effect.
    commands_.push_back(command);
    // Without a now-playing pid, a toggle is recorded but changes nothing.
    if (command != togglePlayPauseCommand || !pid_) return;
    playing_ = !playing_;
    // The player's sound stops and starts with it.
    if (const auto object = desktop_.audio().objectOfProcess(*pid_)) desktop_.audio().setRunningOutput(*object, playing_);
}

}  // namespace tallowmere::platform
