/*
 * Reads a Finder request URL into a FinderRequest, then checks and normalizes its paths. read
 * takes the action from the host, the first directory and type query items, and every valued path
 * item. checkedPaths refuses non-absolute paths, resolves dot segments and drops duplicates.
 * withSelection and withDirectory rebuild the URL with new query items and keep it only if it
 * parses back to the same items.
 */
#include "finder/finder_request.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace tallowmere {

using platform::Url;
using platform::UrlQueryItem;

namespace {

// Linear search over a fixed std::array, used for the action and new-file-type lists.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool isAcceptablePath(const std::string& path) {
    // The path must be absolute and hold no NUL, which C file calls would treat as the end of the
    // path.
    return path.starts_with('/') && path.find('\0') == std::string::npos;
}

bool hasDotSegment(std::string_view path) {
    // start <= size lets an empty last segment after a trailing slash be visited. Example:
    // "/a/../b" splits into "", "a", "..", "b" and returns true at "..".
    for (std::size_t start = 0; start <= path.size();) {
        // find gives npos when no slash is left, and min clamps that to the path's size.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

// "." and ".." resolved as file URLs resolve them; ".." stops at the root.
// A path with neither comes back from the file URL as it went in, less its
// trailing slashes: most paths of a large request take that short way.
std::filesystem::path standardized(const std::string& path, bool isDirectory) {
    if (!hasDotSegment(path)) {
        std::string_view trimmed(path);
        while (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.remove_suffix(1);
        return std::string(trimmed);
    }
    // If the standardized URL has no file-system path, the input is kept as it is.
    return Url::fileUrl(path, isDirectory).standardized().fileSystemPath().value_or(path);
}

std::optional<Url> rebuilt(const Url& request, std::vector<UrlQueryItem> items) {
    Url url = request;
    // The copy keeps the request's scheme and host, so its action is unchanged.
    url.setQueryItems(items);
    // What was built must read back as the same request, or it is none.
    auto again = Url::parse(url.string());
    // Comparing the items rejects any that encoding and parsing back would change.
    if (!again || again->queryItems() != items) return std::nullopt;
    return again;
}

}  // namespace

std::optional<FinderRequest> FinderRequest::read(const Url& url) {
    // A wrong scheme or unknown host returns nothing; this is the silent ignore that handle relies
    // on.
    if (url.scheme() != scheme) return std::nullopt;
    auto action = url.host();
    if (!action || !contains(actions, *action)) return std::nullopt;
    FinderRequest request;
    request.action = *action;
    bool haveDirectory = false;
    bool haveType = false;
    for (const auto& item : url.queryItems()) {
        if (item.name == "path") {
            // Path items without a value are skipped. Every valued one is kept, duplicates
            // included.
            if (item.value) request.paths.push_back(*item.value);
        } else if (item.name == "directory" && !haveDirectory) {
            haveDirectory = true;
            request.directory = item.value.value_or("");
        } else if (item.name == "type" && !haveType) {
            haveType = true;
            // The first type is kept even without a value, as an empty optional.
            request.type = item.value;
        }
    }
    return request;
}

bool FinderRequest::actsOnSelection(std::string_view action) {
    // Only these four need no selection. Every other known action asks Finder for one when no path
    // is given.
    return action != "create" && action != "terminal" && action != "copy" && action != "unhide-all";
}

bool FinderRequest::needsConfirmation(std::string_view action) {
    return action == "hide" || action == "unhide" || action == "unhide-all";
}

bool FinderRequest::isNewFileType(std::string_view type) {
    return contains(newFileTypes, type);
}

std::optional<FinderRequest::Paths> FinderRequest::checkedPaths() const {
    // The whole request is refused if the directory or any single path fails the check.
    if (!isAcceptablePath(directory)) return std::nullopt;
    if (!std::all_of(paths.begin(), paths.end(), isAcceptablePath)) return std::nullopt;
    Paths checked;
    checked.directory = standardized(directory, true);
    // A request may name tens of thousands of items: each is looked up once,
    // by its text with doubled slashes made one (paths compare by their parts).
    std::unordered_set<std::string> seen;
    seen.reserve(paths.size());
    for (const auto& path : paths) {
        auto item = standardized(path, false);
        // Paths without "//" are keyed as they are, skipping lexically_normal. Example: "/a//b" is
        // keyed as "/a/b", so it matches a plain "/a/b".
        const bool plain = item.native().find("//") == std::string::npos;
        // The first of any duplicates is kept, and the order of the items is kept.
        if (seen.insert(plain ? item.native() : item.lexically_normal().native()).second)
            checked.items.push_back(std::move(item));
    }
    return checked;
}

std::optional<Url> FinderRequest::withSelection(const Url& request,
                                                const std::vector<std::filesystem::path>& selection) {
    if (selection.empty()) return std::nullopt;
    std::vector<UrlQueryItem> items;
    for (const auto& item : request.queryItems()) {
        if (item.name != "path" && item.name != "directory") items.push_back(item);
    }
    // Old path and directory items are replaced, and the directory becomes the first selected
    // item's parent.
    items.push_back({"directory", selection.front().parent_path().string()});
    for (const auto& path : selection) items.push_back({"path", path.string()});
    return rebuilt(request, std::move(items));
}

std::optional<Url> FinderRequest::withDirectory(const Url& request, const std::filesystem::path& folder) {
    std::vector<UrlQueryItem> items;
    for (const auto& item : request.queryItems()) {
        if (item.name != "directory") items.push_back(item);
    }
    items.push_back({"directory", folder.string()});
    return rebuilt(request, std::move(items));
}

std::string FinderRequest::newFileName(std::string_view type, int number) {
    std::string name = "新建文件";
    // Number 0 gives the bare name. Example: number 2 adds " (2)" before the dot and the type.
    if (number > 0) name += " (" + std::to_string(number) + ")";
    return name + "." + std::string(type);
}

}  // namespace tallowmere
