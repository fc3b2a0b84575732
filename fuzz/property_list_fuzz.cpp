// Property lists arrive from disk (the configuration mirror, preferences):
// any bytes must give a value or an error, read whole or from a file in
// pieces alike, and what was read must write back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/base/property_list.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = PropertyList::read(std::span<const std::uint8_t>(data, size));
    std::size_t given = 0;
    const ByteSource file = [&](std::span<char> into) -> Result<std::size_t> {
        const std::size_t count = std::min({std::size_t{1} + size % 100, into.size(), size - given});
        std::memcpy(into.data(), data + given, count);
        given += count;
        return count;
    };
    auto streamed = PropertyList::read(file, size);
    if (streamed.ok() != value.ok()) std::abort();
    if (!value.ok()) return 0;
    // Compared as written, where a NaN equals itself.
    auto written = PropertyList::write(*value, PropertyListFormat::xml);
    auto writtenFromStream = PropertyList::write(*streamed, PropertyListFormat::xml);
    if (written.ok() != writtenFromStream.ok() || (written && *written != *writtenFromStream)) std::abort();
    return 0;
}
