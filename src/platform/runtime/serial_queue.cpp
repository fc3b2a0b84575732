#include "platform/runtime/serial_queue.h"

#include <cstdio>
#include <cstdlib>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"

namespace tallowmere::platform {

namespace {

// The queues running an item on this thread, innermost first, chained
// through the marks on the stack. A thread_local with a destructor would be
// registered under the dynamic loader's lock at its first use, so the main
// thread's first sync would wait for a library another thread is loading.
struct RunningMark {
    explicit RunningMark(const SerialQueue* q) : queue(q), outer(innermost) { innermost = this; }
    ~RunningMark() { innermost = outer; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

    const SerialQueue* queue;
    const RunningMark* outer;
    static thread_local const RunningMark* innermost;
};
thread_local const RunningMark* RunningMark::innermost = nullptr;

}  // namespace

// State the deterministic mode's main-queue items need after the queue is gone.
struct SerialQueue::Shared {
    std::mutex mutex;
    bool alive = true;
};

SerialQueue::SerialQueue(std::string label)
    : label_(std::move(label)), shared_(std::make_shared<Shared>()) {
    auto& context = AppContext::current();
    if (context.isDeterministic()) deterministicTarget_ = &context.mainQueue();
}

SerialQueue::~SerialQueue() {
    if (deterministicTarget_) {
        std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool SerialQueue::isCurrent() const {
    for (const RunningMark* mark = RunningMark::innermost; mark; mark = mark->outer) {
        if (mark->queue == this) return true;
    }
    return false;
}

bool SerialQueue::isStopRequested() {
    for (const RunningMark* mark = RunningMark::innermost; mark; mark = mark->outer) {
        if (mark->queue->stopRequested_.load(std::memory_order_relaxed)) return true;
    }
    return false;
}

void SerialQueue::stop() {
    if (isCurrent()) {
        std::fprintf(stderr, "SerialQueue '%s': stop called from its own queue\n", label_.c_str());
        std::abort();
    }
    if (deterministicTarget_) {
        stopRequested_ = true;
        std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
        return;
    }
    std::deque<std::function<void()>> dropped;
    {
        // Asked and emptied at once: the running item, ending, finds no next one.
        std::unique_lock lock(mutex_);
        stopRequested_ = true;
        dropped.swap(items_);
        idle_.wait(lock, [this] { return !running_; });
    }
    // `dropped` dies here, outside the lock: its captures may post.
}

void SerialQueue::runItem(const std::function<void()>& block) {
    RunningMark mark(this);
    block();
}

void SerialQueue::async(std::function<void()> block) {
    if (deterministicTarget_) {
        deterministicTarget_->async([this, shared = shared_, block = std::move(block)] {
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->alive) return;
            }
            runItem(block);
        });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) return;
        items_.push_back(std::move(block));
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_all();
}

void SerialQueue::sync(const std::function<void()>& block) {
    if (isCurrent()) {
        std::fprintf(stderr, "SerialQueue '%s': sync called from its own queue\n", label_.c_str());
        std::abort();
    }
    if (deterministicTarget_) {
        runItem(block);
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return items_.empty() && !running_; });
    running_ = true;
    lock.unlock();
    runItem(block);
    lock.lock();
    running_ = false;
    lock.unlock();
    idle_.notify_all();
    wake_.notify_all();
}

void SerialQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !running_ && (stopping_ || !items_.empty()); });
        if (items_.empty()) return;  // stopping, and everything posted has run
        auto block = std::move(items_.front());
        items_.pop_front();
        running_ = true;
        lock.unlock();
        runItem(block);
        block = nullptr;
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace tallowmere::platform
