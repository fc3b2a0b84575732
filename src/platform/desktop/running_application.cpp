/*
 * Stands for one process of a simulated application, holding its pid and a weak reference to the
 * model so that the object can outlive the model. Name, bundle and policy queries read the model
 * for as long as it exists. State queries and actions go through liveModel, which also requires
 * that the process is not terminated and is still the model's current running application, so a
 * handle to an earlier launch answers false. terminate is posted to the main queue, and the pid is
 * checked again when it runs.
 */
#include "platform/desktop/running_application.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"

namespace tallowmere::platform {

RunningApplication::RunningApplication(pid_t pid, std::weak_ptr<SimulatedApplication> model)
    : pid_(pid), model_(std::move(model)) {}

namespace {
// The model, while this very process of it runs.
std::shared_ptr<SimulatedApplication> liveModel(const RunningApplication& app) {
    // Three checks: the model still exists, this object is not marked terminated, and the model's
    // current RunningApplication is this very object; after a relaunch, the old object fails the
    // last check.
    auto model = app.model();
    if (!model || app.isTerminated() || model->runningApplication().get() != &app) return nullptr;
    return model;
}
}  // namespace

std::optional<std::string> RunningApplication::bundleIdentifier() const {
    auto model = this->model();
    // An empty identifier is reported as none.
    if (!model || model->bundleIdentifier().empty()) return std::nullopt;
    return model->bundleIdentifier();
}

std::optional<std::string> RunningApplication::localizedName() const {
    auto model = this->model();
    if (!model || model->name().empty()) return std::nullopt;
    return model->name();
}

std::optional<std::string> RunningApplication::bundlePath() const {
    auto model = this->model();
    if (!model) return std::nullopt;
    return model->bundlePath();
}

ActivationPolicy RunningApplication::activationPolicy() const {
    auto model = this->model();
    // With no model, the policy reads as prohibited.
    return model ? model->activationPolicy() : ActivationPolicy::prohibited;
}

std::optional<Image> RunningApplication::icon() const {
    auto model = this->model();
    if (!model) return std::nullopt;
    // The spec's own icon comes first; otherwise the workspace's icon for the bundle path is used,
    // as long as the model still has a desktop.
    if (model->applicationSpec().icon) return model->applicationSpec().icon;
    auto desktop = model->owningDesktop();
    if (!desktop) return std::nullopt;
    return desktop->workspace().iconForFile(model->bundlePath());
}

bool RunningApplication::isFinishedLaunching() const {
    // True exactly while this process is live.
    return liveModel(*this) != nullptr;
}

bool RunningApplication::isHidden() const {
    auto model = liveModel(*this);
    return model && model->isHidden();
}

bool RunningApplication::isActive() const {
    auto model = liveModel(*this);
    auto desktop = model ? model->owningDesktop() : nullptr;
    // Active means that the desktop's frontmost application is this model.
    return desktop && desktop->frontmostApplication() == model;
}

bool RunningApplication::activate(ActivationOptions options) {
    auto model = liveModel(*this);
    auto desktop = model ? model->owningDesktop() : nullptr;
    return desktop && desktop->activate(*model, options);
}

bool RunningApplication::hide() {
    auto model = liveModel(*this);
    if (!model) return false;
    model->setHidden(true);
    return true;
}

bool RunningApplication::unhide() {
    auto model = liveModel(*this);
    if (!model) return false;
    model->setHidden(false);
    return true;
}

bool RunningApplication::terminate() {
    auto model = liveModel(*this);
    // The program quits through its own application object, not this way.
    if (!model || model->isCurrentProcess()) return false;
    auto desktop = model->owningDesktop();
    if (!desktop) return false;
    // The capture is weak so that the queued task does not keep the model alive; the pid check
    // skips the task when the model was relaunched under another pid before it ran.
    std::weak_ptr<SimulatedApplication> weak = model;
    const pid_t pid = pid_;
    desktop->context().mainQueue().async([weak, pid] {
        if (auto app = weak.lock(); app && app->processIdentifier() == pid) app->terminate();
    });
    // True means the request was queued, not that the application has quit.
    return true;
}

bool RunningApplication::setActivationPolicy(ActivationPolicy policy) {
    auto model = liveModel(*this);
    // Only the current process may change its own policy.
    if (!model || !model->isCurrentProcess()) return false;
    model->setActivationPolicy(policy);
    return true;
}

}  // namespace tallowmere::platform
