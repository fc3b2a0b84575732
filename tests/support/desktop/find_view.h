#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view.h"

namespace tallowmere::testing {

// The first view of type `Wanted` in the tree under `root` (itself first,
// then depth first in drawing order) that `matches` accepts; any such view
// when `matches` is empty.
template <class Wanted>
std::shared_ptr<Wanted> findView(const std::shared_ptr<platform::View>& root,
                                 const std::function<bool(const Wanted&)>& matches = {}) {
    if (!root) return nullptr;
    if (auto candidate = std::dynamic_pointer_cast<Wanted>(root); candidate && (!matches || matches(*candidate))) {
        return candidate;
    }
    for (const auto& subview : root->subviews()) {
        if (auto found = findView(subview, matches)) return found;
    }
    return nullptr;
}

}  // namespace tallowmere::testing
