#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/serial_queue.h"

namespace tallowmere::platform {

// A move cut short while its source was being removed: its copy was whole
// and on the disk at `copy` when the removal began, and `source` is still
// there, in part.
struct UnfinishedMove {
    std::filesystem::path source;
    std::filesystem::path copy;
    std::string record;  // the record's name, which goes once the person is told
};

// Clears, once after the start, what copies and moves cut short by the
// last run left, as their records (UnfinishedCopyRecords) name it, on a
// queue of its own: the start does not wait for it, and a stop ends it at
// its next item, leaving the rest for the start after.
//
// A hidden copy is removed whole (MadeItemRemoval); a move's source left
// in part and its whole copy are both left as they are, and the person is
// told. Whatever it leaves, it says in the log, and why: an entry of the
// records' folder that is no record, a folder on the way to a copy that is
// a link now, a copy the system would not let go.
class PartialCopySweeper {
public:
    static PartialCopySweeper& shared();

    PartialCopySweeper() : queue_("com.quenlow.tallowmere.partial-copies") {}
    ~PartialCopySweeper() { queue_.stop(); }
    PartialCopySweeper(const PartialCopySweeper&) = delete;
    PartialCopySweeper& operator=(const PartialCopySweeper&) = delete;

    // What one sweep did: the hidden copies no longer left (removed, or
    // gone already), and the moves the person is to be told of.
    struct Sweep {
        std::size_t copiesCleared = 0;
        std::vector<UnfinishedMove> unfinishedMoves;
    };
    // Sweeps now, on the calling queue; ends early when it is asked to stop.
    static Sweep sweepLeftovers();
    // Whether there may be anything to sweep: one look at the records'
    // folder, cheap enough for every start.
    static bool mayHaveLeftovers();

    // Starts the sweep when there may be anything to sweep. Each move cut
    // short is handed to `tell` on the main queue, and its record goes once
    // `tell` returns; with no `tell`, the records stay.
    static void sweepIfNeeded(std::function<void(const UnfinishedMove&)> tell = {});

private:
    SerialQueue queue_;
};

}  // namespace tallowmere::platform
