#include "platform/runtime/shared_work.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace tallowmere::platform {

namespace {

constexpr unsigned mostHelpers = 7;

// One call's parts: taken by counting, finished parts counted back.
struct Job {
    const std::function<void(int)>* work = nullptr;  // read only by whoever took a part
    int parts = 0;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    int finished = 0;

    // Runs parts until none is left.
    void takeParts() {
        int ran = 0;
        for (int part = next++; part < parts; part = next++) {
            (*work)(part);
            ++ran;
        }
        if (ran == 0) return;
        std::lock_guard lock(mutex);
        finished += ran;
        if (finished == parts) allDone.notify_all();
    }
};

// Threads that sleep until a job is offered, take parts of it, and sleep
// again. Made on first use; stopped and joined when the process ends. The
// caller never blocks on the helpers' lock: a helper the scheduler left
// holding it (behind a long system call on its core, say) would hold the
// caller's frame for as long. It wakes them through the kernel alone, and
// goes on without them when the lock is taken.
class Helpers {
public:
    explicit Helpers(unsigned count) {
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this](std::stop_token stop) { serve(stop); });
    }
    ~Helpers() {
        for (auto& thread : threads_) thread.request_stop();
        ++generation_;
        generation_.notify_all();
        threads_.clear();
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    unsigned count() const { return static_cast<unsigned>(threads_.size()); }

    // Wakes `wanted` helpers (the rest sleep on): each wake is a thread
    // switch, and a job of few parts needs no more hands than it has parts.
    // False when a helper holds the lock: nobody helps with `job`.
    bool offer(std::shared_ptr<Job> job, unsigned wanted) {
        {
            std::unique_lock lock(mutex_, std::try_to_lock);
            if (!lock) return false;
            offered_ = std::move(job);
            ++generation_;
        }
        for (unsigned i = 0; i < wanted; ++i) generation_.notify_one();
        return true;
    }
    // A helper that wakes after this finds nothing to do; one that took
    // the job meanwhile finds no part left.
    void withdraw() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (lock) offered_.reset();
    }

private:
    void serve(const std::stop_token& stop) {
        std::uint32_t seen = 0;  // a job offered before this thread ran is taken too
        while (true) {
            generation_.wait(seen);
            if (stop.stop_requested()) return;
            seen = generation_.load();
            std::shared_ptr<Job> job;
            {
                std::lock_guard lock(mutex_);
                job = offered_;
            }
            if (job) job->takeParts();
        }
    }

    std::mutex mutex_;
    std::shared_ptr<Job> offered_;
    // Waited on and woken through the kernel's futex, with no lock.
    std::atomic<std::uint32_t> generation_{0};
    std::vector<std::jthread> threads_;  // last: stopped and joined before the rest goes
};

Helpers* helpers() {
    static const unsigned count = std::min(mostHelpers, usableProcessors() - 1);
    if (count == 0) return nullptr;
    static Helpers shared(count);
    return &shared;
}

}  // namespace

// A process held to a few processors (by taskset, a container's quota of
// cores) gains nothing from more threads than those, only their switches.
unsigned usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1U, std::thread::hardware_concurrency());
}

void shareWork(int parts, const std::function<void(int part)>& work) {
    if (parts <= 0) return;
    Helpers* helping = parts > 1 ? helpers() : nullptr;
    if (!helping) {
        for (int part = 0; part < parts; ++part) work(part);
        return;
    }
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->parts = parts;
    // The caller takes parts too.
    const bool offered = helping->offer(job, std::min(helping->count(), static_cast<unsigned>(parts - 1)));
    job->takeParts();
    if (offered) helping->withdraw();
    std::unique_lock lock(job->mutex);
    job->allDone.wait(lock, [&] { return job->finished == job->parts; });
}

}  // namespace tallowmere::platform
