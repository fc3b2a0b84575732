#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace tallowmere {

// The texts a table read from a document owns, each at a fixed place for the
// table's life, so the table views them as it views the program's own data.
// Moving the store keeps every text where it is; copying would leave the
// views behind, so a store is only moved.
class TextStore {
public:
    TextStore() = default;
    TextStore(TextStore&&) = default;
    TextStore& operator=(TextStore&&) = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    std::string_view keep(std::string text) { return texts_.emplace_back(std::move(text)); }

private:
    std::deque<std::string> texts_;
};

}  // namespace tallowmere
