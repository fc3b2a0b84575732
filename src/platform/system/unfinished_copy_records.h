#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/system/unfinished_copy_record.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

// The folder of the program's own where copies and moves under way keep
// their records ("Unfinished Copies" in the program's support folder).
// The folder is only ever opened without following a link, and only names
// of the records' two shapes are written or removed there: "<16 hex
// digits>.copy", a record written whole, and ".<16 hex digits>", one being
// written.
namespace UnfinishedCopyRecords {

std::filesystem::path folder();

enum class NameShape { written, beingWritten, other };
NameShape shapeOf(std::string_view name);

// The folder, opened without following a link (made first when `make`).
// A link or a file in its place fails (ELOOP, ENOTDIR).
Result<UniqueFd> openFolder(bool make);
// Removes the folder when it holds nothing any more: the next start then
// has nothing to look at.
void removeFolderIfEmpty();

// One record, written whole and locked for as long as it is held: a sweep
// takes only the records of writers that died.
class Held {
public:
    Held() = default;
    Held(Held&&) noexcept = default;
    Held& operator=(Held&&) noexcept = default;
    // Lets go of the lock: the record stays for the next start's sweep.
    ~Held() = default;

    // Removes the record (the one written, not whatever took its name),
    // and the folder with its last record.
    void forget();

private:
    friend Result<Held> hold(const UnfinishedCopyRecord& record);
    Held(std::string name, UniqueFd lock) : name_(std::move(name)), lock_(std::move(lock)) {}

    std::string name_;
    UniqueFd lock_;
};

// Writes `record` under a fresh name and holds it.
Result<Held> hold(const UnfinishedCopyRecord& record);

// The record `name` of the open folder, opened and locked; invalid when
// it is no regular file or a living writer holds it.
UniqueFd openUnheld(int folder, std::string_view name);
// Removes the record `name`, unless a living writer holds it.
void removeUnheld(std::string_view name);

}  // namespace UnfinishedCopyRecords

}  // namespace tallowmere::platform
