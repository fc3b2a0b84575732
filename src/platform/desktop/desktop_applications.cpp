/*
 * Keeps the simulated applications in `applications_` and looks them up by bundle identifier,
 * process identifier, bundle path, URL scheme or document extension. It also tracks which one is
 * frontmost through the weak `frontmost_`. `addApplication` checks a spec and registers it, giving
 * a running one a process identifier from `allocateProcessIdentifier`. `activate` makes an
 * application frontmost, raises its windows and posts deactivate and activate notifications on the
 * workspace's notification center. The `applicationDid…` methods post launch, terminate and hide
 * notifications, and `launchOrder_` records each launch. When the frontmost application terminates
 * or hides, `activateNextApplication` passes activation to the owner of the front normal window,
 * or else to `current_`.
 */
#include "platform/desktop/desktop.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/base/text.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/status_area.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/notification_center.h"

namespace tallowmere::platform {

namespace {

// Lowercases only ASCII letters on both sides, so "HTTP" matches "http"; an empty list gives
// false.
bool containsIgnoringCase(const std::vector<std::string>& list, const std::string& wanted) {
    const std::string key = Text::lowercasedAscii(wanted);
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return Text::lowercasedAscii(item) == key; });
}

// Strips every trailing slash but keeps a lone "/", so "/Apps/X.app//" compares equal to
// "/Apps/X.app" and "/" stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

Result<std::shared_ptr<SimulatedApplication>> Desktop::addApplication(ApplicationSpec spec) {
    if (spec.bundleIdentifier.empty() || spec.name.empty()) {
        return Error{ErrorCode::invalidArgument,
                     "An application needs a bundle identifier and a name"};
    }
    if (application(spec.bundleIdentifier)) {
        return Error{ErrorCode::alreadyExists, spec.bundleIdentifier + " is installed already"};
    }
    // `spec` is moved into the constructor on the next line, so the flag must be copied first.
    const bool running = spec.running;
    auto app = std::make_shared<SimulatedApplication>(weak_from_this(), std::move(spec), false);
    // The path clash can only be checked once the application exists to report its bundle path; on
    // a clash the new object is dropped and nothing is added.
    if (applicationAtPath(app->bundlePath())) {
        return Error{ErrorCode::alreadyExists,
                     "An application is installed at " + app->bundlePath()};
    }
    applications_.push_back(app);
    if (running) app->startRunning(allocateProcessIdentifier());
    return app;
}

void Desktop::removeApplication(const std::string& bundleIdentifier) {
    auto app = application(bundleIdentifier);
    // Unknown identifiers and the program's own application are ignored, so this method never
    // removes `current_`.
    if (!app || app == current_) return;
    if (app->isRunning()) app->terminate();
    std::erase(applications_, app);
}

std::shared_ptr<SimulatedApplication> Desktop::application(pid_t pid) const {
    // Non-positive identifiers never match, and only running applications are searched, so a
    // terminated application's old identifier finds nothing.
    if (pid <= 0) return nullptr;
    for (const auto& app : applications_) {
        if (app->isRunning() && app->processIdentifier() == pid) return app;
    }
    return nullptr;
}

std::shared_ptr<SimulatedApplication> Desktop::application(
    const std::string& bundleIdentifier) const {
    for (const auto& app : applications_) {
        if (app->bundleIdentifier() == bundleIdentifier) return app;
    }
    return nullptr;
}

std::shared_ptr<SimulatedApplication> Desktop::applicationAtPath(
    const std::string& bundlePath) const {
    const std::string wanted = withoutTrailingSlash(bundlePath);
    for (const auto& app : applications_) {
        if (withoutTrailingSlash(app->bundlePath()) == wanted) return app;
    }
    return nullptr;
}

pid_t Desktop::currentProcessIdentifier() const {
    // Dereferences `current_` unchecked, so it must be set before this is called.
    return current_->processIdentifier();
}

std::shared_ptr<SimulatedApplication> Desktop::frontmostApplication() const {
    auto front = frontmost_.lock();
    // A frontmost application that has stopped running, or been freed, yields null rather than a
    // stale entry.
    return front && front->isRunning() ? front : nullptr;
}

std::vector<std::shared_ptr<RunningApplication>> Desktop::runningApplications() const {
    std::vector<std::shared_ptr<RunningApplication>> result;
    for (const auto& weak : launchOrder_) {
        // Expired or terminated entries are skipped but left in `launchOrder_`; the result keeps
        // launch order.
        if (auto running = weak.lock(); running && !running->isTerminated())
            result.push_back(running);
    }
    return result;
}

std::shared_ptr<SimulatedApplication> Desktop::applicationForScheme(
    const std::string& scheme) const {
    for (const auto& app : applications_) {
        if (containsIgnoringCase(app->applicationSpec().urlSchemes, scheme)) return app;
    }
    return nullptr;
}

std::shared_ptr<SimulatedApplication> Desktop::applicationForExtension(
    const std::string& extension) const {
    if (extension.empty()) return nullptr;
    for (const auto& app : applications_) {
        if (containsIgnoringCase(app->applicationSpec().documentExtensions, extension)) return app;
    }
    return nullptr;
}

bool Desktop::activate(SimulatedApplication& app, ActivationOptions options) {
    // These refusals return false before anything changes; past them the application is unhidden
    // and becomes frontmost.
    if (!app.isRunning() || app.activationPolicy() == ActivationPolicy::prohibited) return false;
    if (app.applicationSpec().refusesActivation) return false;
    if (app.isHidden()) app.setHidden(false);
    auto target = std::static_pointer_cast<SimulatedApplication>(app.shared_from_this());
    auto previous = frontmostApplication();
    frontmost_ = target;
    // The application's windows come forward: all of them, its main one,
    // or none.
    auto windows = app.windows();
    if (options.allWindows) {
        // Bringing each on-screen window forward from the last to the first leaves the first
        // listed window in front, with the rest behind it in their listed order.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if ((*it)->isOnScreen()) windowServer_->bringToFront(**it);
        }
    } else if (auto main = app.mainWindow(); main && !options.raisesNoWindow) {
        windowServer_->bringToFront(*main);
    }
    // Already frontmost: its windows were still raised, but no notification is posted.
    if (previous == target) return true;
    if (previous) {
        workspace_->notificationCenter().post(
            Workspace::didDeactivateApplicationNotification, workspace_.get(),
            {{Workspace::applicationKey, previous->runningApplication()}});
    }
    workspace_->notificationCenter().post(
        Workspace::didActivateApplicationNotification, workspace_.get(),
        {{Workspace::applicationKey, target->runningApplication()}});
    return true;
}

pid_t Desktop::allocateProcessIdentifier() {
    const pid_t own = getpid();
    while (nextPID_ == own || application(nextPID_)) ++nextPID_;
    return nextPID_++;
}

void Desktop::applicationDidLaunch(SimulatedApplication& app) {
    launchOrder_.push_back(app.runningApplication());
    workspace_->notificationCenter().post(Workspace::didLaunchApplicationNotification, workspace_.get(),
                                         {{Workspace::applicationKey, app.runningApplication()}});
}

void Desktop::applicationDidTerminate(SimulatedApplication& app,
                                      const std::shared_ptr<RunningApplication>& ended) {
    // Reads `frontmost_` directly because `frontmostApplication()` returns null for an application
    // that is no longer running.
    const bool wasFrontmost = frontmost_.lock().get() == &app;
    // A title-bar drag whose window is gone is dropped.
    if (titleBarDrag_ && !titleBarDrag_->window.lock()) titleBarDrag_.reset();
    statusArea_->removeItems(app.bundleIdentifier());
    workspace_->notificationCenter().post(Workspace::didTerminateApplicationNotification,
                                         workspace_.get(), {{Workspace::applicationKey, ended}});
    // Activation moves on only after the terminate notification, so observers see the termination
    // before the next activation.
    if (wasFrontmost) activateNextApplication(app);
}

void Desktop::applicationDidChangeHidden(SimulatedApplication& app) {
    workspace_->notificationCenter().post(
        app.isHidden() ? Workspace::didHideApplicationNotification
                       : Workspace::didUnhideApplicationNotification,
        workspace_.get(), {{Workspace::applicationKey, app.runningApplication()}});
    // Only hiding the frontmost application moves activation; unhiding never reactivates it.
    if (app.isHidden() && frontmost_.lock().get() == &app) activateNextApplication(app);
}

void Desktop::activateNextApplication(const SimulatedApplication& leaving) {
    // The owner of the front-most normal window takes over; else the program.
    for (const auto& window : windowServer_->orderedWindows()) {
        auto owner = window->application();
        // The leaving application is passed over even if it still owns windows; a candidate whose
        // `activate` fails lets the search continue, and `current_` takes over if none succeeds.
        if (window->level() != WindowLevel::normal || !owner || owner.get() == &leaving) continue;
        if (owner->activationPolicy() == ActivationPolicy::regular && activate(*owner)) return;
    }
    activate(*current_);
}

}  // namespace tallowmere::platform
