#pragma once

#include <filesystem>
#include <utility>

#include "platform/base/result.h"
#include "platform/system/unfinished_copy_records.h"

namespace tallowmere::platform {

// A copy of an item made under a hidden name beside its target
// (".<name>.copying-<16 hex digits>") and given the target's name only once
// it is whole, so that a copy cut short is never left as if whole.
//
// While it is under way the copy is recorded in the program's own folder
// (UnfinishedCopyRecords). A copy that fails is removed at once, however
// its folders' modes stand; one whose queue is asked to stop (the program
// is quitting) is left where it is, with its record, for the next start's
// sweep (PartialCopySweeper): a stop never waits for a large tree to be
// removed. A copy the process died in the middle of is swept the same way.
class PartialCopy {
public:
    // Records a copy to `target` and names the place beside it to copy
    // into, which does not exist yet.
    static Result<PartialCopy> begin(const std::filesystem::path& target);

    PartialCopy(PartialCopy&& other) noexcept
        : target_(std::move(other.target_)), path_(std::move(other.path_)), record_(std::move(other.record_)),
          live_(std::exchange(other.live_, false)) {}
    PartialCopy& operator=(PartialCopy&&) = delete;
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;
    // A copy not published is removed, and its record with it; on a queue
    // asked to stop, both stay for the next start's sweep.
    ~PartialCopy();

    // Where the copy is made.
    const std::filesystem::path& path() const { return path_; }
    // The target, as the record names its folder: whole, without links.
    const std::filesystem::path& target() const { return target_; }
    // Gives the whole copy the target's name, unless something has taken
    // that name meanwhile (alreadyExists).
    Result<void> publish();

private:
    PartialCopy(std::filesystem::path target, std::filesystem::path path, UnfinishedCopyRecords::Held record)
        : target_(std::move(target)), path_(std::move(path)), record_(std::move(record)) {}

    std::filesystem::path target_;
    std::filesystem::path path_;
    UnfinishedCopyRecords::Held record_;  // none when the program's folder could not take one
    bool live_ = true;                    // neither published nor moved from
};

// The removal of a moved item's source once its copy is whole and on the
// disk, recorded while it lasts: a quit in its middle leaves the source in
// part beside the whole copy, and the next start tells the person so
// instead of saying nothing.
class SourceRemoval {
public:
    static SourceRemoval begin(const std::filesystem::path& source, const std::filesystem::path& copy);

    SourceRemoval(SourceRemoval&&) noexcept = default;
    SourceRemoval& operator=(SourceRemoval&&) = delete;
    // The record goes: the removal is done, or failed and the move says so
    // now. On a queue asked to stop it stays for the next start.
    ~SourceRemoval();

private:
    explicit SourceRemoval(UnfinishedCopyRecords::Held record) : record_(std::move(record)) {}

    UnfinishedCopyRecords::Held record_;
};

}  // namespace tallowmere::platform
