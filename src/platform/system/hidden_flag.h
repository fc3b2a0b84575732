#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/base/result.h"

namespace tallowmere::platform {

// The Mac's hidden flag, kept as Linux file managers keep it: the item's
// name on a line of the ".hidden" file in its folder (HiddenList). The file
// is written atomically and removed when no name is left in it; names of
// other programs' lines are kept as they are.
namespace HiddenFlag {

constexpr std::string_view listName = ".hidden";
// The longest list written, and so the longest read: a million names of
// sixty bytes, far past any folder a person keeps, and still read at once.
constexpr std::size_t listSizeLimit = 64 * 1024 * 1024;

// The names a folder's list marks, read once: for a listing, which asks
// about every entry. None when the folder has no list it can read.
class MarkedNames {
public:
    static MarkedNames in(const std::filesystem::path& folder);
    bool contains(const std::string& name) const { return names_.contains(name); }

private:
    std::unordered_set<std::string> names_;
};

// Reads the folder's list (or, inside a batch, what the batch has for it).
bool isHidden(const std::filesystem::path& item);
// Marks or unmarks the item; the item must exist. A name that cannot stand
// on a line (one holding a line feed) cannot be marked, nor can anything be
// marked while the folder's list is a link, nor unmarked while it cannot be
// read (the mark is not known, and the list is not changed for it).
Result<void> setHidden(const std::filesystem::path& item, bool hidden);
// Moves the mark of `from` to `to` (both names of the same item), as the
// flag travels with the file.
void carry(const std::filesystem::path& from, const std::filesystem::path& to);
// Gives `to` the mark `from` has, leaving `from` as it is (a copy).
void copy(const std::filesystem::path& from, const std::filesystem::path& to);
// Forgets the mark of an item that left its folder for good.
void forget(const std::filesystem::path& item);

// While a batch is open, the marks this thread changes are kept in memory
// (and seen by its own `isHidden`), and each folder's list is read and
// written once, when the batch finishes: marking a thousand items of one
// folder costs one read and one flushed write. A batch opened inside
// another joins it. Other threads see the changes once they are written.
class Batch {
public:
    struct Failure {
        enum class Cause {
            listIsLink,        // the folder's list is a link, never written through
            listUnreadable,    // an unmark, where the folder's list could not be read
            writeFailed,       // the list could not be written (or kept aside)
        };
        std::filesystem::path item;
        Error error;
        Cause cause = Cause::writeFailed;
    };
    // A folder's list that could not be read, moved aside so that a mark
    // could be written: every name it marked shows again.
    struct SetAside {
        std::filesystem::path folder;
        std::filesystem::path keptAs;
    };

    Batch();
    // Finishes the batch when that was not done.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Writes the changed lists. The items whose marks could not be written
    // or were refused, folder by folder (none for a batch that joined
    // another).
    std::vector<Failure> finish();
    // The lists `finish` set aside.
    const std::vector<SetAside>& setAside() const { return setAside_; }

    struct Changes;

private:
    std::unique_ptr<Changes> changes_;  // none when joined to an outer batch
    std::vector<SetAside> setAside_;
};

}  // namespace HiddenFlag

}  // namespace tallowmere::platform
