#pragma once

#include <functional>

namespace tallowmere::platform {

// Runs `work(0)` .. `work(parts - 1)`, each once, on the calling thread and
// on a few helper threads kept for it, and returns when all have run. Parts
// are taken in turn by whoever is free: on a busy machine, where a helper
// may wait long to be scheduled, the caller goes on alone and never waits
// for a helper that has not started a part. For pixel work that a single
// core takes milliseconds over.
void shareWork(int parts, const std::function<void(int part)>& work);

// The processors this process may run on (its CPU affinity), at least one.
unsigned usableProcessors();

}  // namespace tallowmere::platform
