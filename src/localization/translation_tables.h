#pragma once

#include <cstdint>

#include "localization/pooled_text.h"

namespace tallowmere::resources {

// A text of a built-in translation, with the row of `keys` it translates.
struct TranslationText {
    std::uint32_t row;
    PooledText text;
};

// The built-in translations as the build read them from their merged JSON
// array (cmake/translation_tables.py), by the rules of
// `TranslationTable::parse`: the rows' keys in order, and for each name a row
// gives a text under, the texts by row.
using TranslationTables = PooledLanguageTables<TranslationText>;

extern const TranslationTables translationTables;

}  // namespace tallowmere::resources
