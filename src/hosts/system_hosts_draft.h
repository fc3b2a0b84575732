#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace tallowmere {

// The system file's text as the person left it unsaved when the program
// ended with nobody there to ask (a signal), kept beside the hosts library
// for the editor to offer back. It is the person's own text: written
// atomically, readable by them alone, and removed only as the file it is.
class SystemHostsDraft {
public:
    static constexpr std::string_view fileName = "system-hosts-draft.txt";

    // The draft in `folder` (the hosts library's).
    explicit SystemHostsDraft(const std::filesystem::path& folder) : file_(folder / fileName) {}

    const std::filesystem::path& file() const { return file_; }
    // The kept text; nothing when none is kept or what is there is not
    // UTF-8 text the editor could hold.
    std::optional<std::string> read() const;
    platform::Result<void> write(std::string_view text) const;
    void remove() const;

private:
    std::filesystem::path file_;
};

}  // namespace tallowmere
