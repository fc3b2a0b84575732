#pragma once

#include <span>
#include <string_view>

#include "localization/pooled_text.h"

namespace tallowmere::resources {

// One poem's texts, in the table's pool.
struct PoemTexts {
    PooledText title;
    PooledText author;
    PooledText excerpt;
};

// The shipped poems as the build wrote them in each Chinese script
// (art/write_poem_scripts.cpp), in the order shipped.
struct PoemScripts {
    std::string_view pool;
    std::span<const PoemTexts> simplified;
    std::span<const PoemTexts> traditional;
};

extern const PoemScripts poemScripts;

}  // namespace tallowmere::resources
