#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "localization/pooled_text.h"

namespace tallowmere::resources {

// The translation catalogue as the build read it from its JSON document
// (cmake/catalog_tables.py), by the rules of `CompleteLocalization::Catalog::parse`.
// Every text lies in `pool`.
struct CatalogTables {
    struct Language {
        PooledText caseName;
        // The language's run of `texts`.
        std::uint32_t firstText;
        std::uint32_t textCount;
    };
    std::string_view pool;
    std::span<const PooledText> keys;
    std::span<const PooledText> texts;
    std::span<const Language> languages;

    std::string_view text(PooledText text) const { return text.in(pool); }
    std::span<const PooledText> textsOf(const Language& language) const {
        return texts.subspan(language.firstText, language.textCount);
    }
};

extern const CatalogTables catalogTables;

}  // namespace tallowmere::resources
