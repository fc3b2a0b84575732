// A record of a copy under way names what the next start removes: whatever
// bytes stand in one, it names nothing, or an absolute path without "." or
// ".." parts whose last part is a partial copy's hidden name, so a sweep
// never removes anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/partial_copy.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const auto copy = PartialCopy::recordedCopy(record);
    if (!copy) return 0;
    if (copy->native() != record || !copy->is_absolute()) __builtin_trap();
    for (const auto& part : *copy) {
        if (part == "." || part == "..") __builtin_trap();
    }
    const std::string name = copy->filename().string();
    const auto marker = name.rfind(".copying-");
    if (name.empty() || name.front() != '.' || marker == std::string::npos || marker < 2 ||
        name.size() != marker + 9 + 16)
        __builtin_trap();
    return 0;
}
