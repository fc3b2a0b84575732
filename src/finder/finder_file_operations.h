#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/serial_queue.h"

namespace tallowmere {

// Carries out the Finder actions that need more than the pasteboard:
// hidden flags, AirDrop, hashes, dissolving folders, copying and moving.
// File work runs one job at a time on `worker`; dialogs and alerts on the
// main thread. One per process (`shared()`).
//
// When it goes (the program quits), the job under way stops at its next read
// or item instead of running to its end: a copy is removed, a hash is not
// shown, and the jobs waiting never start.
class FinderFileOperations {
public:
    static FinderFileOperations& shared();
    FinderFileOperations() = default;
    ~FinderFileOperations();
    FinderFileOperations(const FinderFileOperations&) = delete;
    FinderFileOperations& operator=(const FinderFileOperations&) = delete;

    // Starts the action on checked items; returns at once. Only
    // "unhide-all" uses the directory. Unknown actions do nothing.
    void handle(std::string_view action, const std::filesystem::path& directory,
                const std::vector<std::filesystem::path>& paths);

    // Tells the person, in the operations' alert, that a move the last run
    // was quit in left its source in part beside its whole copy; neither is
    // touched, the person decides. On the main thread.
    static void tellUnfinishedMove(const std::filesystem::path& source, const std::filesystem::path& copy);

private:
    using Paths = std::vector<std::filesystem::path>;

    void setHidden(bool hidden, const Paths& paths);
    void unhideAll(const std::filesystem::path& folder);
    void shareByAirDrop(const Paths& paths);
    void calculateHashes(const Paths& paths, std::string_view algorithm);
    void chooseDestination(std::string_view title, const Paths& paths, bool move);
    void transfer(const Paths& paths, const std::filesystem::path& destination, bool move);
    void dissolveFolders(const Paths& paths);
    // On the main queue, later.
    void reportLater(std::string message);

    platform::SerialQueue worker_{"com.quenlow.tallowmere.finder-operations"};
};

}  // namespace tallowmere
