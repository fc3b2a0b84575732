#pragma once

#include <functional>
#include <memory>

namespace tallowmere {

namespace platform {
class WorkItem;
}  // namespace platform

// Builds, once, something nobody sees yet: on a later turn of the main queue
// once scheduled, so what the current turn shows is drawn first, or at once
// when it is needed before that turn. Destroying it cancels a turn still to come.
class DeferredBuild {
public:
    explicit DeferredBuild(std::function<void()> build);
    ~DeferredBuild();
    DeferredBuild(const DeferredBuild&) = delete;
    DeferredBuild& operator=(const DeferredBuild&) = delete;

    // Builds on a later turn of the main queue, unless built by then.
    void schedule();
    // Builds now, unless already built.
    void runIfPending();
    bool hasRun() const { return !build_; }

private:
    std::function<void()> build_;  // empty once run
    std::shared_ptr<platform::WorkItem> scheduled_;
};

}  // namespace tallowmere
