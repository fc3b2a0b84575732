#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tallowmere::resources {

// A text of a generated table, by its place in the table's pool of text.
// The tables hold places rather than pointers so that they stay read-only
// data: a pointer in a position-independent program is one more relocation
// for the loader at every start, and every page of such pointers one more
// page copied before main.
struct PooledText {
    std::uint32_t offset;
    std::uint32_t length;

    std::string_view in(std::string_view pool) const { return pool.substr(offset, length); }
};

// Generated tables of texts in several languages, all in one `pool`: the
// keys, then each language's run of `texts`, of whichever `Entry` the table
// keeps for a text.
template <typename Entry>
struct PooledLanguageTables {
    struct Language {
        PooledText caseName;
        std::uint32_t firstText;
        std::uint32_t textCount;
    };
    std::string_view pool;
    std::span<const PooledText> keys;
    std::span<const Entry> texts;
    std::span<const Language> languages;

    std::string_view text(PooledText text) const { return text.in(pool); }
    std::span<const Entry> textsOf(const Language& language) const {
        return texts.subspan(language.firstText, language.textCount);
    }
};

}  // namespace tallowmere::resources
