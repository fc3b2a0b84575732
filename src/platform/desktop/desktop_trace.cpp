/*
 * Turns desktop, workspace and system notifications into one-line trace records. Each record goes
 * to standard error when the "desktop" trace switch is on, and to onLine when it is set. start
 * subscribes observers on three notification centers, and each observer holds only a weak pointer,
 * so a notification that arrives after the trace is gone does nothing. The destructor removes
 * those observers and cancels pending reports. Window frame changes are debounced per window
 * number in moving_, and pasteboard changes are merged into one main-queue report, so a burst of
 * either gives one line. Each incoming notification is ignored while isWatched() is false.
 */
#include "platform/desktop/desktop_trace.h"

#include <cmath>
#include <cstdio>

#include "platform/base/format.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/power_management.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/notification_center.h"
#include "platform/system/system_shutdown.h"
#include "platform/system/trace_switches.h"

namespace tallowmere::platform {

namespace {

// "(760, 120, 600, 420)": the frame in screen coordinates, whole points.
std::string frameText(const ScreenRect& frame) {
    // std::lround rounds halves away from zero, so a minX of 760.5 prints as 761 and -0.5 prints
    // as -1.
    return formatTemplate("(%ld, %ld, %ld, %ld)", std::lround(frame.minX()), std::lround(frame.minY()),
                          std::lround(frame.width()), std::lround(frame.height()));
}

// "Notes.txt" of "TextEdit"
std::string windowText(const SimulatedWindow& window) {
    auto app = window.application();
    // A window with no application still gets a line, with an empty quoted name.
    return quotedForTrace(window.title()) + " of " + quotedForTrace(app ? app->name() : std::string());
}

// What a person pasting would get: the text, else the kinds of data.
std::string pasteboardText(const Pasteboard& pasteboard) {
    // Text on the pasteboard hides every other kind of data; only when there is no text are the
    // declared types, then "file URLs", then "an image" joined with ", ", so types A and B plus an
    // image give "A, B, an image".
    if (auto text = pasteboard.string()) return quotedForTrace(*text);
    std::string kinds;
    for (const auto& type : pasteboard.types()) kinds += (kinds.empty() ? "" : ", ") + type;
    if (!pasteboard.fileURLs().empty()) kinds += (kinds.empty() ? "" : ", ") + std::string("file URLs");
    if (pasteboard.image()) kinds += (kinds.empty() ? "" : ", ") + std::string("an image");
    return kinds.empty() ? "empty" : kinds;
}

}  // namespace

DesktopTrace& DesktopTrace::shared() { return AppContext::current().shared<DesktopTrace>(); }

// start must run after the object is owned by a shared_ptr, because it calls weak_from_this; on an
// object not owned that way, every observer would capture an empty weak pointer and never fire.
std::shared_ptr<DesktopTrace> DesktopTrace::makeShared() {
    auto trace = std::make_shared<DesktopTrace>(Desktop::shared());
    trace->start();
    return trace;
}

// The stderr choice is read once, here; changing the switch later does not affect this instance.
DesktopTrace::DesktopTrace(Desktop& desktop)
    : desktop_(desktop), printsToStandardError_(TraceSwitches::isOn("desktop")) {}

DesktopTrace::~DesktopTrace() {
    // Each token is removed from the center that issued it, so each of the three lists must stay
    // paired with its own center.
    for (const auto& token : workspaceObservers_) desktop_.workspace().notificationCenter().removeObserver(token);
    for (const auto& token : desktopObservers_) desktop_.notificationCenter().removeObserver(token);
    for (const auto& token : contextObservers_) desktop_.context().notificationCenter().removeObserver(token);
    // Pending reports are cancelled so no queued block runs after teardown; their lambdas also
    // hold only weak pointers.
    for (auto& [number, moving] : moving_) moving.report->cancel();
    if (pasteboardReport_) pasteboardReport_->cancel();
}

void DesktopTrace::start() {
    std::weak_ptr<DesktopTrace> weak = weak_from_this();
    auto& workspace = desktop_.workspace().notificationCenter();
    const std::pair<const char*, const char*> applicationChanges[] = {
        {Workspace::didLaunchApplicationNotification, "launched"},
        {Workspace::didActivateApplicationNotification, "activated"},
        {Workspace::didHideApplicationNotification, "hidden"},
        {Workspace::didUnhideApplicationNotification, "shown"},
        {Workspace::didTerminateApplicationNotification, "quit"},
    };
    for (const auto& change : applicationChanges) {
        const char* what = change.second;
        // what points to a string literal, so capturing the raw pointer stays valid for as long as
        // the observer lives.
        workspaceObservers_.push_back(workspace.addObserver(change.first, nullptr, [weak, what](const Notification& n) {
            if (auto trace = weak.lock()) trace->applicationChanged(what, n);
        }));
    }
    auto& desktop = desktop_.notificationCenter();
    // A null description marks the frame change, which windowChanged sends to the debounced
    // frameChanged instead of recording at once.
    const std::pair<const char*, const char*> windowChanges[] = {
        {Desktop::windowDidOpenNotification, "opened"},
        {Desktop::windowDidCloseNotification, "closed"},
        {Desktop::windowDidMinimizeNotification, "minimised"},
        {Desktop::windowDidDeminimizeNotification, "restored"},
        {Desktop::windowDidRaiseNotification, "raised"},
        {Desktop::windowDidChangeFrameNotification, nullptr},
    };
    for (const auto& change : windowChanges) {
        const char* what = change.second;
        desktopObservers_.push_back(desktop.addObserver(change.first, nullptr, [weak, what](const Notification& n) {
            if (auto trace = weak.lock()) trace->windowChanged(what, n);
        }));
    }
    // Pasteboard and power observers sit on the desktop's center beside the window observers, so
    // the destructor removes them from that center too.
    desktopObservers_.push_back(desktop.addObserver(Pasteboard::didChangeNotification, nullptr,
                                                    [weak](const Notification&) {
                                                        if (auto trace = weak.lock()) trace->pasteboardChanged();
                                                    }));
    desktopObservers_.push_back(desktop.addObserver(PowerManagement::didChangeNotification, nullptr,
                                                    [weak](const Notification&) {
                                                        if (auto trace = weak.lock()) trace->powerChanged();
                                                    }));
    // Lock, unlock and shutdown arrive on the context's own center, and each records its fixed
    // line unchanged.
    const std::pair<const char*, const char*> lockChanges[] = {
        {ScreenLockService::didLockNotification, "screen locked"},
        {ScreenLockService::didUnlockNotification, "screen unlocked"},
        // In place of powering off: nothing here shuts this computer down.
        {SystemShutdown::didShutDownNotification, "the Mac shuts down (shutdown -h now)"},
    };
    for (const auto& change : lockChanges) {
        const char* line = change.second;
        contextObservers_.push_back(desktop_.context().notificationCenter().addObserver(
            change.first, nullptr, [weak, line](const Notification&) {
                auto trace = weak.lock();
                if (trace && trace->isWatched()) trace->record(line);
            }));
    }
}

void DesktopTrace::powerChanged() {
    if (!isWatched()) return;
    // Only the new state is reported, not what changed, so two notifications with no change in
    // between give two identical lines.
    record(desktop_.power().preventsIdleDisplaySleep() ? "display kept awake" : "display may sleep");
}

void DesktopTrace::record(const std::string& line) {
    // The two outputs are independent: a line can go to stderr, to onLine, to both or to neither.
    if (printsToStandardError_) std::fprintf(stderr, "desktop: %s\n", line.c_str());
    if (onLine) onLine(line);
}

void DesktopTrace::applicationChanged(const char* what, const Notification& notification) {
    if (!isWatched()) return;
    const auto* running = notification.info<std::shared_ptr<RunningApplication>>(Workspace::applicationKey);
    // A notification without an application, or with a null one, is dropped silently.
    if (!running || !*running) return;
    std::string line = std::string("application ") + what + " " + quotedForTrace((*running)->localizedName().value_or(""));
    // Only launches carry the bundle identifier in parentheses; a missing name or identifier
    // prints as empty.
    if (std::string_view(what) == "launched") line += " (" + (*running)->bundleIdentifier().value_or("") + ")";
    record(line);
}

void DesktopTrace::windowChanged(const char* what, const Notification& notification) {
    if (!isWatched()) return;
    const auto* window = notification.info<std::shared_ptr<SimulatedWindow>>(Desktop::windowKey);
    if (!window || !*window) return;
    if (!what) {
        frameChanged(*window);
        return;
    }
    const int number = (*window)->windowNumber();
    // A frame still settling is reported before the window goes.
    if (moving_.contains(number)) reportFrame(number);
    std::string line = std::string("window ") + what + " " + windowText(**window);
    if (std::string_view(what) == "opened") {
        line += ' ';
        line += frameText((*window)->screenFrame());
        // The opened line carries the frame, plus " in the Dock" when the window opens minimised.
        if ((*window)->isMinimized()) line += " in the Dock";
    }
    record(line);
}

void DesktopTrace::frameChanged(const std::shared_ptr<SimulatedWindow>& window) {
    const int number = window->windowNumber();
    // operator[] creates the entry on the first change for a window.
    auto& moving = moving_[number];
    // Each change restarts the timer, so moves that come closer together than settleSeconds give
    // one report, after the last of them.
    if (moving.report) moving.report->cancel();
    // The window is held weakly, so a pending report never keeps it alive.
    moving.window = window;
    std::weak_ptr<DesktopTrace> weak = weak_from_this();
    moving.report = desktop_.context().mainQueue().asyncAfter(settleSeconds, [weak, number] {
        if (auto trace = weak.lock()) trace->reportFrame(number);
    });
}

void DesktopTrace::reportFrame(int windowNumber) {
    auto it = moving_.find(windowNumber);
    // A second call for the same window finds no entry and does nothing; this happens when the
    // timer fires after a flush, or the other way round.
    if (it == moving_.end()) return;
    auto window = it->second.window.lock();
    // Cancelling is harmless when this is the timer's own run, and it stops the timer when a
    // window change flushed the report first.
    it->second.report->cancel();
    moving_.erase(it);
    // A window that is already destroyed gives no line, but its entry is still cleared.
    if (window) record("window frame " + windowText(*window) + " " + frameText(window->screenFrame()));
}

void DesktopTrace::pasteboardChanged() {
    // The new contents are written after the pasteboard is cleared: report
    // them once the change is done.
    if (!isWatched() || pasteboardReport_) return;
    // While a report is pending, later changes are folded into it; the check above sends them back
    // before this point.
    std::weak_ptr<DesktopTrace> weak = weak_from_this();
    pasteboardReport_ = WorkItem::make([weak] {
        if (auto trace = weak.lock()) trace->reportPasteboard();
    });
    desktop_.context().mainQueue().async(pasteboardReport_);
}

void DesktopTrace::reportPasteboard() {
    // Cleared before the read, so a change raised during the report schedules a new one.
    pasteboardReport_.reset();
    record("pasteboard changed: " + pasteboardText(desktop_.pasteboard()));
}

}  // namespace tallowmere::platform
