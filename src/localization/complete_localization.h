#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localization/catalog_tables.h"
#include "localization/text_map.h"
#include "localization/text_store.h"

namespace tallowmere {

// The complete translation catalogue: every listed source text in each of the
// sixteen languages other than Simplified Chinese, as tables the build wrote
// from the catalogue document. The fourth layer of the UI string lookup;
// silent on every failure.
class CompleteLocalization {
public:
    // The texts of one language, by key position: a parsed document's own,
    // or a view of the build's tables, which then copies none of them (the
    // sixteen columns of the shipped catalogue would be 64 KB of views).
    class TextColumn {
    public:
        explicit TextColumn(std::vector<std::string_view> texts) : texts_(std::move(texts)) {}
        TextColumn(std::string_view pool, std::span<const resources::PooledText> places)
            : pool_(pool), places_(places) {}

        std::size_t size() const { return places_.empty() ? texts_.size() : places_.size(); }
        std::string_view operator[](std::size_t position) const {
            return places_.empty() ? texts_[position] : places_[position].in(pool_);
        }
        // Text for text, whichever holds them.
        friend bool operator==(const TextColumn& left, const TextColumn& right);

    private:
        std::vector<std::string_view> texts_;
        std::string_view pool_;
        std::span<const resources::PooledText> places_;
    };

    // One catalogue: parsed from a document, or viewing the build's tables.
    class Catalog {
    public:
        // Reads a catalogue document: {"keys": [...], "translations":
        // {"english": [...], ...}}. A document that is not of that shape
        // gives the empty catalogue; a language member that is not an array
        // of strings is skipped alone.
        static Catalog parse(std::string_view json);
        // The catalogue the build read from the same kind of document.
        static Catalog fromTables(const resources::CatalogTables& tables);

        // The text of `key` in the language named by its case name
        // ("english"); none when the key or the language is unknown or the
        // language's array ends before the key's position.
        std::optional<std::string_view> text(std::string_view key, std::string_view languageCaseName) const;

        // Views of the catalogue's own texts, or of the program's data for
        // the shipped catalogue, which it then copies nothing of.
        const std::vector<std::string_view>& keys() const { return keys_; }
        const TextMap<TextColumn>& translations() const { return translations_; }
        bool isEmpty() const { return keys_.empty() && translations_.empty(); }

    private:
        void indexKeys();

        TextStore store_;
        std::vector<std::string_view> keys_;
        TextMap<TextColumn> translations_;
        TextViewMap<std::size_t> keyIndex_;
    };

    // The lookup in the program's own catalogue, indexed at its first use.
    static std::optional<std::string_view> text(std::string_view key, std::string_view languageCaseName);
    // The program's own catalogue, as the build read it from catalogJSON.
    static const Catalog& catalog();
};

}  // namespace tallowmere
