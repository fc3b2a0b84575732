#pragma once

#include <filesystem>
#include <string>

#include "platform/base/result.h"

namespace tallowmere::platform {

// Removes an item the program made (a hidden copy, whole or cut short)
// and everything in it, never through a link: the folders on the way to it
// are opened one at a time without following links, and inside it every
// entry is removed through its folder's descriptor, a link as a link.
//
// A copy keeps its source's modes, read-only folders among them: each of
// its folders is made writable before its entries go. Only folders inside
// the item and the item itself are changed, never the folder holding it,
// which is the person's.
namespace MadeItemRemoval {

// How a removal ended.
struct Outcome {
    enum class Kind {
        removed,      // it is gone
        absent,       // there was nothing at the path, or a folder on the way is gone
        throughLink,  // a folder on the way is a link now: nothing was followed or removed
        stopped,      // the queue was asked to stop; the rest is left
        failed,       // the system refused
    };
    Kind kind = Kind::removed;
    // throughLink: the link's path; failed: the system's reason.
    std::string detail;

    bool leftSomething() const { return kind == Kind::throughLink || kind == Kind::stopped || kind == Kind::failed; }
    // Why something was left, for the log.
    std::string reason() const { return kind == Kind::throughLink ? detail + " is a link" : detail; }
};

// Removes the item at `path`, an absolute path.
Outcome remove(const std::filesystem::path& path);

}  // namespace MadeItemRemoval

}  // namespace tallowmere::platform
