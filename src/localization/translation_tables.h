#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tallowmere::resources {

// The built-in translations as the build read them from their merged JSON
// array (cmake/translation_tables.py), by the rules of
// `TranslationTable::parse`: the rows' keys in order, and for each name a row
// gives a text under, the texts by row.
struct TranslationTables {
    struct Text {
        std::size_t row;
        std::string_view text;
    };
    struct Language {
        std::string_view caseName;
        std::span<const Text> texts;
    };
    std::span<const std::string_view> keys;
    std::span<const Language> languages;
};

extern const TranslationTables translationTables;

}  // namespace tallowmere::resources
