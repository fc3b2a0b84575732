#include "finder/finder_transfer_plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/base/text.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/files.h"
#include "platform/system/hidden_flag.h"

namespace tallowmere {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Whether a name is taken in its folder. A Mac's file system takes a name
// composed or decomposed as the same name: an item whose name differs from
// one there only in its Unicode form would replace it.
class TakenNames {
public:
    bool contains(const fs::path& target) {
        if (Files::kindOf(target)) return true;
        auto [folder, added] = composedNamesIn_.try_emplace(target.parent_path());
        if (added) {
            // Each folder is listed once, however many items go into it.
            if (auto entries = Files::contentsOfDirectory(folder->first)) {
                for (const auto& entry : *entries) folder->second.insert(Text::nfc(entry.filename().string()));
            }
        }
        return folder->second.contains(Text::nfc(target.filename().string()));
    }

private:
    std::map<fs::path, std::set<std::string>> composedNamesIn_;
};

// Targets whose composed names occur more than once, and those already
// taken on disk.
std::vector<std::string> clashesOf(const std::vector<FinderTransferPlan::Move>& moves, bool byNameOnly) {
    std::map<std::string, int> seen;
    std::vector<std::string> clashes;
    for (const auto& move : moves) {
        const auto key = byNameOnly ? Text::nfc(move.target.filename().string()) : Text::nfc(move.target.string());
        if (++seen[key] == 2) clashes.push_back(move.target.filename().string());
    }
    TakenNames taken;
    for (const auto& move : moves) {
        if (taken.contains(move.target)) clashes.push_back(move.target.filename().string());
    }
    return FinderTransferPlan::sortedNames(clashes);
}

}  // namespace

std::vector<std::string> FinderTransferPlan::sortedNames(const std::vector<std::string>& names) {
    std::vector<std::string> composed;
    for (const auto& name : names) composed.push_back(Text::nfc(name));
    // UTF-8 bytes sort as their Unicode scalar values do.
    std::sort(composed.begin(), composed.end());
    composed.erase(std::unique(composed.begin(), composed.end()), composed.end());
    return composed;
}

FinderTransferPlan FinderTransferPlan::transfer(const std::vector<fs::path>& items, const fs::path& destination) {
    FinderTransferPlan plan;
    std::vector<std::string> nested;
    for (const auto& item : items) {
        plan.moves.push_back({item, destination / item.filename()});
        if (Files::kindOf(item) == Files::FileKind::directory && Files::isSameOrInside(destination, item))
            nested.push_back(item.filename().string());
    }
    plan.clashes = clashesOf(plan.moves, true);
    plan.nested = sortedNames(nested);
    return plan;
}

Result<FinderTransferPlan> FinderTransferPlan::dissolve(const std::vector<fs::path>& folders) {
    FinderTransferPlan plan;
    std::vector<std::string> nested;
    for (const auto& folder : folders) {
        for (const auto& other : folders) {
            if (&other != &folder && Files::isSameOrInside(folder, other)) {
                nested.push_back(folder.filename().string());
                break;
            }
        }
    }
    for (const auto& folder : folders) {
        auto entries = Files::contentsOfDirectory(folder);
        if (!entries) return entries.error();
        for (const auto& entry : *entries) plan.moves.push_back({entry, folder.parent_path() / entry.filename()});
    }
    plan.clashes = clashesOf(plan.moves, false);
    plan.nested = sortedNames(nested);
    return plan;
}

Result<void> FinderTransferPlan::perform(bool copy) const {
    // The hidden marks travel with the items: each folder's list is read and
    // written once for the whole plan, not once for each item.
    platform::HiddenFlag::Batch marks;
    for (const auto& move : moves) {
        if (SerialQueue::isStopRequested()) return Error{ErrorCode::cancelled, "The job was stopped.", 0};
        auto result = copy ? Files::copyItem(move.source, move.target) : Files::moveItem(move.source, move.target);
        if (!result) return result;
    }
    return {};
}

}  // namespace tallowmere
