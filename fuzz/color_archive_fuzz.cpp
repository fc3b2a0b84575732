// A stored colour ("outlineColor") is bytes in the preferences, which any
// program may write: unarchiving must give one colour or an error, and a
// colour it gives archives back to the same colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/color_archive.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto color = ColorArchive::unarchive(platform::Data(data, data + size));
    if (!color) return 0;
    auto archived = ColorArchive::archive(*color);
    if (!archived) std::abort();
    auto again = ColorArchive::unarchive(*archived);
    if (!again || !(*again == *color)) std::abort();
    return 0;
}
