/*
 * Parses and builds the text of a record of an unfinished copy. The text is either the absolute
 * path of the hidden copy alone, or "move", a null byte, the source path, a null byte and the copy
 * path. parse accepts only absolute paths without "." or ".." parts. For the copy-only form, the
 * name must also be hidden and end in the marker plus 16 lowercase hex digits.
 */
#include "platform/system/unfinished_copy_record.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view copyMarker = ".copying-";
constexpr std::size_t suffixLength = 16;
constexpr std::string_view moveTag = "move";

bool isHexSuffix(std::string_view text) {
    if (text.size() != suffixLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// An absolute path without "." or ".." parts that names an item.
std::optional<fs::path> itemPath(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path path{std::string(text)};
    if (!path.is_absolute() || !path.has_filename()) return std::nullopt;
    for (const auto& part : path) {
        if (part == "." || part == "..") return std::nullopt;
    }
    return path;
}

}  // namespace

bool UnfinishedCopyRecord::isHiddenCopyName(std::string_view name) {
    const std::size_t marker = name.rfind(copyMarker);
    // The marker must start past index 1, so the name needs its leading dot and at least one more
    // character before ".copying-". ".copying-" followed by 16 hex digits alone fails, with the
    // marker at 0.
    return name.size() > 1 && name.front() == '.' && marker != std::string_view::npos && marker > 1 &&
           isHexSuffix(name.substr(marker + copyMarker.size()));
}

std::optional<UnfinishedCopyRecord> UnfinishedCopyRecord::parse(std::string_view text) {
    // Text longer than longest is refused before any search.
    if (text.size() > longest) return std::nullopt;
    const std::size_t first = text.find('\0');
    if (first == std::string_view::npos) {
        auto copy = itemPath(text);
        if (!copy || !isHiddenCopyName(copy->filename().native())) return std::nullopt;
        return copyUnderWay(std::move(*copy));
    }
    // Once a null byte is present, only the move form is accepted, and its first part must be
    // exactly "move".
    if (text.substr(0, first) != moveTag) return std::nullopt;
    const std::string_view paths = text.substr(first + 1);
    const std::size_t between = paths.find('\0');
    if (between == std::string_view::npos) return std::nullopt;
    auto source = itemPath(paths.substr(0, between));
    auto copy = itemPath(paths.substr(between + 1));
    // A move whose source and copy name the same path is refused.
    if (!source || !copy || *source == *copy) return std::nullopt;
    return sourceBeingRemoved(std::move(*source), std::move(*copy));
}

std::string UnfinishedCopyRecord::text() const {
    if (kind == Kind::copy) return copy.native();
    std::string bytes(moveTag);
    bytes += '\0';
    bytes += source.native();
    bytes += '\0';
    bytes += copy.native();
    return bytes;
}

}  // namespace tallowmere::platform
