#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/result.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

// A copy of an item made under a hidden name beside its target
// (".<name>.copying-<16 hex digits>") and given the target's name only once
// it is whole, so that a copy cut short is never left as if whole.
//
// While it is under way the copy is recorded in the program's own folder
// (a small file naming it, locked for as long as the copy lives). A copy
// that fails is removed at once; one whose queue is asked to stop (the
// program is quitting) is left where it is, with its record, for the next
// start's sweep: a stop never waits for a large tree to be removed. A copy
// the process died in the middle of is swept the same way.
class PartialCopy {
public:
    // Records a copy to `target` and names the place beside it to copy
    // into, which does not exist yet.
    static Result<PartialCopy> begin(const std::filesystem::path& target);

    PartialCopy(PartialCopy&& other) noexcept
        : target_(std::move(other.target_)), path_(std::move(other.path_)), record_(std::move(other.record_)),
          lock_(std::move(other.lock_)), live_(std::exchange(other.live_, false)) {}
    PartialCopy& operator=(PartialCopy&&) = delete;
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;
    // A copy not published is removed, and its record with it; on a queue
    // asked to stop, both stay for the next start's sweep.
    ~PartialCopy();

    // Where the copy is made.
    const std::filesystem::path& path() const { return path_; }
    // Gives the whole copy the target's name, unless something has taken
    // that name meanwhile (alreadyExists).
    Result<void> publish();

    // Removes what copies cut short left, as their records name them, and
    // the records; a record a living copy holds is left alone. Ends early
    // when the queue it runs on is asked to stop, leaving the rest for
    // later. How many copies were removed.
    static std::size_t sweepLeftovers();
    // Whether there may be anything for `sweepLeftovers` to do: one look at
    // the records' folder, cheap enough for every start.
    static bool mayHaveLeftovers();

    // The copy a record names, if it names one: an absolute path, without
    // "." or ".." parts, whose last part has the copies' own pattern.
    static std::optional<std::filesystem::path> recordedCopy(std::string_view record);
    // Where the records are kept.
    static std::filesystem::path recordFolder();

private:
    PartialCopy(std::filesystem::path target, std::filesystem::path path, std::filesystem::path record, UniqueFd lock)
        : target_(std::move(target)), path_(std::move(path)), record_(std::move(record)), lock_(std::move(lock)) {}
    // Drops the record; the folder of records goes with its last one.
    void forgetRecord();

    std::filesystem::path target_;
    std::filesystem::path path_;
    std::filesystem::path record_;  // none when the program's folder could not take one
    UniqueFd lock_;                 // the record, open and locked while the copy lives
    bool live_ = true;              // neither published nor moved from
};

}  // namespace tallowmere::platform
