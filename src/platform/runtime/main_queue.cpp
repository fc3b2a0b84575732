/*
 * Keeps pending work items in a min-heap ordered by due uptime, then by posting sequence, under
 * one mutex, with a condition variable woken on each post and on stop. Posts from any thread go
 * through schedule. runUntil and runUntilIdle pop due items and perform them with the lock
 * released, so items can post more work. A cancelled item stays in the heap until it reaches the
 * top, where dropCancelledLocked discards it. The same heap drives a virtual clock through
 * nextDueUptime and runDue.
 */
#include "platform/runtime/main_queue.h"

#include <chrono>

namespace tallowmere::platform {

MainQueue::MainQueue(Clock& clock) : clock_(clock), thread_(std::this_thread::get_id()) {}

MainQueue::~MainQueue() { discardAll(); }

void MainQueue::async(std::function<void()> block) { async(WorkItem::make(std::move(block))); }

void MainQueue::async(std::shared_ptr<WorkItem> item) { schedule(clock_.uptime(), std::move(item)); }

std::shared_ptr<WorkItem> MainQueue::asyncAfter(double seconds, std::function<void()> block) {
    auto item = WorkItem::make(std::move(block));
    asyncAfter(seconds, item);
    return item;
}

void MainQueue::asyncAfter(double seconds, std::shared_ptr<WorkItem> item) {
    // A delay of zero or less becomes the current uptime, so asyncAfter(-2, …) runs like async:
    // after the items already due, in posting order.
    schedule(clock_.uptime() + (seconds > 0 ? seconds : 0), std::move(item));
}

void MainQueue::schedule(double due, std::shared_ptr<WorkItem> item) {
    if (!item) return;
    {
        std::lock_guard lock(mutex_);
        // The sequence breaks ties: two posts at uptime 1000 with sequences 5 and 6 run 5 first.
        heap_.push(Entry{due, nextSequence_++, std::move(item)});
    }
    wake_.notify_all();
}

bool MainQueue::waitForDueItem(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate is checked again after each wake; on timeout, wait_for returns its last
    // answer, so false means nothing fell due in time.
    return wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        dropCancelledLocked();
        return !heap_.empty() && heap_.top().due <= clock_.uptime();
    });
}

bool MainQueue::isCurrentThread() const { return std::this_thread::get_id() == thread_; }

void MainQueue::dropCancelledLocked() const {
    while (!heap_.empty() && heap_.top().item->isCancelled()) heap_.pop();
}

std::shared_ptr<WorkItem> MainQueue::popDue(double now) {
    std::lock_guard lock(mutex_);
    dropCancelledLocked();
    if (heap_.empty() || heap_.top().due > now) return nullptr;
    auto item = heap_.top().item;
    heap_.pop();
    return item;
}

void MainQueue::runUntilIdle() {
    // Uptime is read again on each pass, so work an item posts for now also runs here, while later
    // work ends the loop.
    while (auto item = popDue(clock_.uptime())) {
        item->perform();
        if (onItemPerformed) onItemPerformed();
    }
}

void MainQueue::run() {
    runUntil([] { return false; });
}

bool MainQueue::runUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        lock.unlock();
        // done() is asked without the lock, since it may post to this queue.
        const bool finished = done();
        lock.lock();
        if (finished) return true;
        dropCancelledLocked();
        const double now = clock_.uptime();
        if (!heap_.empty() && heap_.top().due <= now) {
            auto item = heap_.top().item;
            heap_.pop();
            lock.unlock();
            item->perform();
            // The item is released before onItemPerformed, so whatever it captured is gone before
            // the redraw.
            item.reset();
            if (onItemPerformed) onItemPerformed();
            lock.lock();
            continue;
        }
        // With nothing pending, only a post or stop wakes it; otherwise it sleeps until the top is
        // due, and a new post can wake it early.
        if (heap_.empty()) {
            wake_.wait(lock);
        } else {
            wake_.wait_for(lock, std::chrono::duration<double>(heap_.top().due - now));
        }
    }
    return false;
}

void MainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

std::size_t MainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    // A priority_queue cannot be iterated, so a copy is drained.
    Heap copy = heap_;
    while (!copy.empty()) {
        if (!copy.top().item->isCancelled()) ++count;
        copy.pop();
    }
    return count;
}

void MainQueue::discardAll() {
    Heap dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(heap_);
    }
    // Released outside the lock: captured objects may post while dying.
}

bool MainQueue::nextDueUptime(double& uptime) const {
    std::lock_guard lock(mutex_);
    dropCancelledLocked();
    // Cancelled tops are dropped first, so the time reported belongs to work that will run.
    if (heap_.empty()) return false;
    uptime = heap_.top().due;
    return true;
}

}  // namespace tallowmere::platform
