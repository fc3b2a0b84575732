/*
 * Reads, edits and stores one folder's list. read sorts what stands at the path into absent,
 * readable, link or unreadable, and keeps the error for the last two. apply edits the lines in
 * memory. save writes them back to the same path: it refuses a link, moves an unreadable file
 * aside before writing, and removes the file when only empty lines remain.
 */
#include "platform/system/hidden_list.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/runtime/app_context.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/hidden_flag.h"
#include "platform/system/stored_file.h"
#include "platform/system/system_error.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;

// Splits at line feeds without adding a trailing empty line: "a\nb\n" gives a and b, "a\n\nb"
// keeps its empty middle line, and empty text gives no lines.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

HiddenList HiddenList::read(const fs::path& path) {
    auto text = Files::readText(path, HiddenFlag::listSizeLimit, Links::refuse);
    if (text) return HiddenList(State::readable, linesOf(*text), {});
    if (text.error().code == ErrorCode::notFound) return HiddenList(State::absent, {}, {});
    // Refusing the link fails with ELOOP, which sets a link apart from every other read failure.
    const State state = text.error().systemCode == ELOOP ? State::link : State::unreadable;
    return HiddenList(state, {}, text.error());
}

bool HiddenList::apply(const std::vector<std::pair<std::string, bool>>& marks) {
    // Views into `marks`, which outlive this call's work.
    std::unordered_map<std::string_view, bool> wanted;
    std::vector<std::string_view> marked;
    wanted.reserve(marks.size());
    for (const auto& [name, hidden] : marks) {
        // A name given twice takes its last mark: "a" marked and then unmarked ends unmarked,
        // though it still stands in marked.
        wanted.insert_or_assign(std::string_view(name), hidden);
        if (hidden) marked.push_back(name);
    }
    bool changed = false;
    std::unordered_set<std::string_view> present;
    std::vector<std::string> kept;
    kept.reserve(lines_.size() + marked.size());
    for (auto& line : lines_) {
        // Every line of an unmarked name is dropped; all lines of a marked name stay, and the name
        // is noted as present.
        if (const auto found = wanted.find(line); found != wanted.end()) {
            if (!found->second) {
                changed = true;
                continue;
            }
            present.insert(found->first);
        }
        kept.push_back(std::move(line));
    }
    for (const std::string_view name : marked) {
        // wanted.at skips a name whose last mark is an unmark, and present lets each name that had
        // no line be appended only once.
        if (wanted.at(name) && present.insert(name).second) {
            kept.emplace_back(name);
            changed = true;
        }
    }
    lines_ = std::move(kept);
    return changed;
}

Result<std::optional<fs::path>> HiddenList::save(const fs::path& path) const {
    if (state_ == State::link) return reason_;
    std::optional<fs::path> keptAs;
    if (state_ == State::unreadable) {
        // Somebody's marks, or something else altogether: moved aside
        // whole, never replaced.
        keptAs = StoredFile(path).keepAside(AppContext::current().clock().now()).keptAs;
        if (!keptAs) return reason_;
    }
    if (std::all_of(lines_.begin(), lines_.end(), [](const auto& line) { return line.empty(); })) {
        // A list that is already gone is not an error.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return systemError(errno, path.string());
        return keptAs;
    }
    std::string text;
    for (const auto& line : lines_) text.append(line).push_back('\n');
    // The next read stops at the limit: a longer list would lose every mark.
    if (text.size() > HiddenFlag::listSizeLimit) return systemError(EFBIG, path.string());
    AtomicFileWriter::removeLeftovers(path);
    AtomicFileWriter writer(path, Files::defaultFileMode);
    writer.links = Links::refuse;
    if (auto written = writer.write(text); !written) return written.error();
    return keptAs;
}

}  // namespace tallowmere::platform
