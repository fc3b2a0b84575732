/*
 * Reads the window server's on-screen list into entries that carry the owner, title, bounds and
 * front-to-back index. It also scores how far an entry lies from a given title and frame, where a
 * lower score is closer.
 */
#include "windows/window_ordering.h"

#include <cmath>

#include "platform/desktop/desktop.h"
#include "platform/desktop/window_server.h"
#include "platform/ui/desktop_link.h"

namespace tallowmere {

double WindowOrdering::matchScore(const WindowOrderEntry& entry, const std::string& title,
                                  const platform::AXRect& frame) {
    // An empty title never counts as a match. With equal titles and frames that differ by 3 in x
    // and 2 in width, the score is 5; a differing title adds the penalty.
    const double titlePart = !title.empty() && entry.title == title ? 0 : titleMismatchPenalty;
    return titlePart + std::abs(entry.frame.minX() - frame.minX()) + std::abs(entry.frame.minY() - frame.minY()) +
           std::abs(entry.frame.width() - frame.width()) + std::abs(entry.frame.height() - frame.height());
}

std::vector<WindowOrderEntry> WindowOrdering::onScreenOrder() {
    using namespace platform::WindowListOption;
    const auto list = platform::DesktopLink::desktop().windowServer().windowList(onScreenOnly | excludeDesktopElements);
    std::vector<WindowOrderEntry> order;
    int counter = 0;
    for (const auto& info : list) {
        // The index is taken before any entry is skipped, so it keeps each window's position in
        // the full list, with gaps where entries were dropped.
        const int zIndex = counter++;
        const auto& b = info.bounds;
        const bool isRect = std::isfinite(b.minX()) && std::isfinite(b.minY()) && std::isfinite(b.width()) &&
                            std::isfinite(b.height()) && b.width() >= 0 && b.height() >= 0;
        // Entries without a positive owner, or with non-finite or negative bounds, are dropped.
        if (info.ownerPID <= 0 || !isRect) continue;
        order.push_back({info.ownerPID, info.name.value_or(""), b, zIndex});
    }
    return order;
}

}  // namespace tallowmere
