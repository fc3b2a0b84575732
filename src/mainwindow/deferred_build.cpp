#include "mainwindow/deferred_build.h"

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/work_item.h"

namespace tallowmere {

DeferredBuild::DeferredBuild(std::function<void()> build) : build_(std::move(build)) {}

DeferredBuild::~DeferredBuild() {
    if (scheduled_) scheduled_->cancel();
}

void DeferredBuild::schedule() {
    if (hasRun() || scheduled_) return;
    // The item dies with this object's cancel, so it may refer to it.
    scheduled_ = platform::WorkItem::make([this] { runIfPending(); });
    platform::AppContext::current().mainQueue().async(scheduled_);
}

void DeferredBuild::runIfPending() {
    if (hasRun()) return;
    if (scheduled_) scheduled_->cancel();
    scheduled_.reset();
    // Emptied before it runs, so a build that asks for itself again does not recurse.
    const auto build = std::move(build_);
    build_ = nullptr;
    build();
}

}  // namespace tallowmere
