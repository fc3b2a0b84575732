#pragma once

namespace tallowmere::platform {

// What a read or a write of a file does with a symbolic link at its path.
enum class Links {
    follow,  // a file its person may keep elsewhere, behind a link
    refuse,  // a file in a folder others may write: a link there is refused (ELOOP)
};

}  // namespace tallowmere::platform
