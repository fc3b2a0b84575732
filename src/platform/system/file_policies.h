#pragma once

namespace tallowmere::platform {

// What a read or a write of a file does with a symbolic link at its path.
enum class Links {
    follow,  // a file its person may keep elsewhere, behind a link
    refuse,  // a file in a folder others may write: a link there is refused (ELOOP)
};

// Whether a write waits until its bytes are on the disk.
enum class Durability {
    flushed,    // what the person made or changed
    unflushed,  // only what the program would make again (default values)
};

}  // namespace tallowmere::platform
