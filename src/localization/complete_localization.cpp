/*
 * Builds translation catalogues in one of two ways: by parsing a JSON document into texts the
 * catalogue keeps in its own store, or by viewing the build's pooled tables. Either way, each key
 * is then indexed to its position. A lookup finds the key's position and reads that position in
 * the language's column. The program's own catalogue is built from the tables once, on first use,
 * and every later lookup reads it.
 */
#include "localization/complete_localization.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace tallowmere {

namespace {

using Json = nlohmann::json;

bool isArrayOfStrings(const Json& value) {
    if (!value.is_array()) return false;
    for (const Json& element : value) {
        if (!element.is_string()) return false;
    }
    return true;
}

// Each string is moved out of the JSON value into the store, so the returned views point into the
// store, not the document, and stay valid while the store lives.
std::vector<std::string_view> takeStrings(Json& array, TextStore& store) {
    std::vector<std::string_view> result;
    result.reserve(array.size());
    for (Json& element : array) result.push_back(store.keep(std::move(element.get_ref<std::string&>())));
    return result;
}

}  // namespace

// Compares size, then text by text through operator[], so a column of owned views equals a pooled
// column that holds the same texts.
bool operator==(const CompleteLocalization::TextColumn& left, const CompleteLocalization::TextColumn& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t position = 0; position < left.size(); ++position) {
        if (left[position] != right[position]) return false;
    }
    return true;
}

CompleteLocalization::Catalog CompleteLocalization::Catalog::parse(std::string_view json) {
    Catalog catalog;
    // No exceptions: a malformed document is simply an empty catalogue.
    Json document = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return catalog;

    auto keys = document.find("keys");
    if (keys == document.end() || !isArrayOfStrings(*keys)) return catalog;
    auto translations = document.find("translations");
    if (translations == document.end() || !translations->is_object()) return catalog;

    // Keys are taken only after both members pass their checks, so a document that fails either
    // check keeps nothing in the store.
    catalog.keys_ = takeStrings(*keys, catalog.store_);
    for (auto& [language, texts] : translations->items()) {
        if (isArrayOfStrings(texts)) {
            catalog.translations_.emplace(language, TextColumn(takeStrings(texts, catalog.store_)));
        }
    }
    catalog.indexKeys();
    return catalog;
}

CompleteLocalization::Catalog CompleteLocalization::Catalog::fromTables(const resources::CatalogTables& tables) {
    Catalog catalog;
    catalog.keys_.reserve(tables.keys.size());
    for (const resources::PooledText key : tables.keys) catalog.keys_.push_back(tables.text(key));
    for (const auto& language : tables.languages) {
        // Language names are copied as the map's string keys, while the texts stay views into the
        // pool.
        catalog.translations_.emplace(std::string(tables.text(language.caseName)),
                                      TextColumn(tables.pool, tables.textsOf(language)));
    }
    catalog.indexKeys();
    return catalog;
}

void CompleteLocalization::Catalog::indexKeys() {
    keyIndex_.reserve(keys_.size());
    for (std::size_t position = 0; position < keys_.size(); ++position) {
        // The delivered catalogue has distinct keys; were one repeated, its first position answers.
        keyIndex_.emplace(keys_[position], position);
    }
}

std::optional<std::string_view> CompleteLocalization::Catalog::text(std::string_view key,
                                                                    std::string_view languageCaseName) const {
    auto position = keyIndex_.find(key);
    if (position == keyIndex_.end()) return std::nullopt;
    auto texts = translations_.find(languageCaseName);
    // A column shorter than the key list answers none past its end; for example, a key at position
    // 5 in a column of 5 texts gives nothing.
    if (texts == translations_.end() || position->second >= texts->second.size()) return std::nullopt;
    return texts->second[position->second];
}

const CompleteLocalization::Catalog& CompleteLocalization::catalog() {
    // Immutable once built, and only ever read afterwards, so a function-local
    // static (built once, thread-safe) serves every context of the process.
    static const Catalog parsed = Catalog::fromTables(resources::catalogTables);
    return parsed;
}

std::optional<std::string_view> CompleteLocalization::text(std::string_view key, std::string_view languageCaseName) {
    return catalog().text(key, languageCaseName);
}

}  // namespace tallowmere
