#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "localization/pooled_text.h"

namespace tallowmere::resources {

// The built-in translations as the build read them from their merged JSON
// array (cmake/translation_tables.py), by the rules of
// `TranslationTable::parse`: the rows' keys in order, and for each name a row
// gives a text under, the texts by row. Every text lies in `pool`.
struct TranslationTables {
    struct Text {
        std::uint32_t row;
        PooledText text;
    };
    struct Language {
        PooledText caseName;
        // The language's run of `texts`.
        std::uint32_t firstText;
        std::uint32_t textCount;
    };
    std::string_view pool;
    std::span<const PooledText> keys;
    std::span<const Text> texts;
    std::span<const Language> languages;

    std::string_view text(PooledText text) const { return text.in(pool); }
    std::span<const Text> textsOf(const Language& language) const {
        return texts.subspan(language.firstText, language.textCount);
    }
};

extern const TranslationTables translationTables;

}  // namespace tallowmere::resources
