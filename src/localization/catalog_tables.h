#pragma once

#include "localization/pooled_text.h"

namespace tallowmere::resources {

// The translation catalogue as the build read it from its JSON document
// (cmake/catalog_tables.py), by the rules of `CompleteLocalization::Catalog::parse`:
// a language's texts are in the order of the keys.
using CatalogTables = PooledLanguageTables<PooledText>;

extern const CatalogTables catalogTables;

}  // namespace tallowmere::resources
