#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace tallowmere::platform {

// One folder's ".hidden" as it stands: the names it marks, one a line, kept
// byte for byte (a name need not be UTF-8, and the file managers' lines are
// not the program's to change). The folder may be anyone's, so what stands
// there is never trusted: a link is not followed, and anything that is not a
// regular file of at most HiddenFlag::listSizeLimit bytes is unreadable.
class HiddenList {
public:
    enum class State {
        absent,      // no list yet
        readable,    // a list, its lines read
        link,        // a symbolic link: neither read nor ever written through
        unreadable,  // a folder, a pipe, a device, or a list over the limit
    };

    // What stands at `path` (a folder's ".hidden").
    static HiddenList read(const std::filesystem::path& path);

    State state() const { return state_; }
    const std::vector<std::string>& lines() const { return lines_; }

    // Sets each name's mark, in order, the last for a name counting: an
    // unmarked name loses every line of it, a marked one gets a line at the
    // end unless it has one. Whether any line changed. Linear in the lines
    // and the marks.
    bool apply(const std::vector<std::pair<std::string, bool>>& marks);

    // Why a link or what could not be read was not read.
    const Error& reason() const { return reason_; }

    // Stores the lines back at `path` (the path it was read from) in one
    // step: none left removes the list, a link is refused, and what could
    // not be read is first kept aside ("<name>.unreadable-<time>") and the
    // system log says so, as the stores do; where it went is returned. A
    // list over the limit is refused.
    Result<std::optional<std::filesystem::path>> save(const std::filesystem::path& path) const;

private:
    HiddenList(State state, std::vector<std::string> lines, Error reason)
        : state_(state), lines_(std::move(lines)), reason_(std::move(reason)) {}

    State state_;
    std::vector<std::string> lines_;
    Error reason_;  // why a link or what could not be read was not read
};

}  // namespace tallowmere::platform
