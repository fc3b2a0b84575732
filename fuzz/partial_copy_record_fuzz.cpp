// A record of a copy or move under way names what the next start removes
// or tells of: whatever bytes stand in one, it names nothing, or absolute
// paths without "." or ".." parts that name items, a copy's path ending in
// a hidden copy's name, so a sweep never removes anything else; and what is
// read writes back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/unfinished_copy_record.h"

using namespace tallowmere::platform;

namespace {

bool isItemPath(const std::filesystem::path& path) {
    if (!path.is_absolute() || !path.has_filename()) return false;
    for (const auto& part : path) {
        if (part == "." || part == "..") return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = UnfinishedCopyRecord::parse(text);
    if (!record) return 0;
    if (record->text() != text || !isItemPath(record->copy)) __builtin_trap();
    if (record->kind == UnfinishedCopyRecord::Kind::copy) {
        const std::string name = record->copy.filename().string();
        const auto marker = name.rfind(".copying-");
        if (!record->source.empty() || name.front() != '.' || marker == std::string::npos || marker < 2 ||
            name.size() != marker + 9 + 16)
            __builtin_trap();
    } else if (!isItemPath(record->source) || record->source == record->copy) {
        __builtin_trap();
    }
    return 0;
}
