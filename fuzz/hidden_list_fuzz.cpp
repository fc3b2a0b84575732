// A folder's ".hidden" is shared with the file managers and may hold any
// bytes. Marking and unmarking an item must act on its own line alone and
// keep every other line as it was, whether one mark is set at a time or a
// batch of them, and a listing's single read of the list must agree with
// the item's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system/files.h"
#include "platform/system/hidden_flag.h"
#include "scratch_folder.h"

using namespace tallowmere::platform;

namespace {

const std::filesystem::path& folder() {
    static const ScratchFolder scratch("hidden_list_fuzz");
    return scratch.path();
}

std::string listText() {
    auto text = Files::readText(folder() / HiddenFlag::listName);
    return text ? *text : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!Files::writeAtomically(folder() / HiddenFlag::listName, bytes)) std::abort();
    const auto item = folder() / "item";
    const auto other = folder() / "other";
    if (!Files::writeAtomically(item, "") || !Files::writeAtomically(other, "")) std::abort();
    const std::string before = listText();
    const bool wasHidden = HiddenFlag::isHidden(item);
    if (HiddenFlag::MarkedNames::in(folder()).contains("item") != wasHidden) std::abort();

    if (!HiddenFlag::setHidden(item, true) || !HiddenFlag::isHidden(item)) std::abort();
    if (wasHidden && listText() != before) std::abort();  // nothing to change
    if (!HiddenFlag::setHidden(item, false) || HiddenFlag::isHidden(item)) std::abort();
    if (!HiddenFlag::setHidden(other, false)) std::abort();
    const std::string without = listText();
    if (!HiddenFlag::setHidden(item, true) || !HiddenFlag::setHidden(item, false)) std::abort();
    if (listText() != without) std::abort();  // the other lines are untouched

    // A batch's marks land as if set one by one, the last for a name counting.
    {
        HiddenFlag::Batch batch;
        if (!HiddenFlag::setHidden(item, true) || !HiddenFlag::setHidden(other, true)) std::abort();
        if (!HiddenFlag::setHidden(item, false) || HiddenFlag::isHidden(item)) std::abort();
        if (!batch.finish().empty()) std::abort();
    }
    const auto marked = HiddenFlag::MarkedNames::in(folder());
    if (marked.contains("item") || !marked.contains("other")) std::abort();
    if (!HiddenFlag::setHidden(other, false) || listText() != without) std::abort();
    return 0;
}
