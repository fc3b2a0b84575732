#pragma once

#include <cstddef>

namespace tallowmere::platform {

// Asks that the whole 2 MB pages inside [start, start + size), memory of
// this process not yet touched, come as huge pages where the system offers
// them: a large buffer filled at start-up then takes a few page faults
// instead of one for every 4 KB, which on a busy machine cost more than the
// filling. A hint only; smaller spans, and systems without, are left as
// they are.
void adviseHugePages(void* start, std::size_t size);

}  // namespace tallowmere::platform
