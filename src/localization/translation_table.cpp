/*
 * Reads the three kinds of translation table from JSON and builds the shipped tables once each, on
 * first use. When a problems list is given, each malformed part is described in it; every
 * malformed part is left out. Translation and plural rows share one reader that skips keyless and
 * repeated rows and indexes each kept row by its position. Translation texts are views into the
 * table's store or the build's pool, while fallback and plural tables own their strings. A lookup
 * goes from key to row position to language slot, and a flag records whether any shipped table has
 * been built.
 */
#include "localization/translation_table.h"
#include "localization/embedded_tables.h"
#include "localization/translation_tables.h"

#include <algorithm>
#include <atomic>
#include <set>

#include <nlohmann/json.hpp>

namespace tallowmere {

namespace {

using OrderedJson = nlohmann::ordered_json;

// A null list means no descriptions are wanted, and every report then does nothing.
void report(std::vector<std::string>* problems, std::string problem) {
    if (problems) problems->push_back(std::move(problem));
}

// Parses without exceptions. A JSON object that names a member twice keeps
// only one of them, which would hide a repeated key or language, so repeats
// are reported while parsing.
OrderedJson parseReportingRepeats(std::string_view json, std::vector<std::string>* problems) {
    // One set of member names per object now open, innermost last, so a name is compared only with
    // the names of its own object.
    std::vector<std::set<std::string>> openObjects;
    auto watch = [&](int, OrderedJson::parse_event_t event, OrderedJson& parsed) {
        if (!problems) return true;
        switch (event) {
        case OrderedJson::parse_event_t::object_start: openObjects.emplace_back(); break;
        case OrderedJson::parse_event_t::object_end: openObjects.pop_back(); break;
        case OrderedJson::parse_event_t::key:
            // insert gives false in .second when the name is already in the set; for example,
            // {"a":1,"a":2} reports "a" once, at its second appearance.
            if (!openObjects.empty() && !openObjects.back().insert(parsed.get<std::string>()).second) {
                report(problems, "repeated member \"" + parsed.get<std::string>() + "\"");
            }
            break;
        default: break;
        }
        return true;
    };
    OrderedJson document = OrderedJson::parse(json.begin(), json.end(), watch, /*allow_exceptions=*/false);
    // A malformed document is also rejected by each caller's is_array or is_object check, so it
    // yields two reports: this one and the caller's.
    if (document.is_discarded()) report(problems, "not valid JSON");
    return document;
}

// Rows are objects with a non-empty "key"; a row without one, or with a key
// already read, is reported and skipped. `keepKey` makes the row's key of the
// key's text, `fill` reads the row's languages.
template <typename Row, typename Index, typename KeepKey, typename Fill>
void readKeyedRows(const OrderedJson& document, Index& index, std::vector<Row>& rows,
                   std::vector<std::string>* problems, KeepKey keepKey, Fill fill) {
    for (const OrderedJson& entry : document) {
        auto key = entry.is_object() ? entry.find("key") : entry.end();
        if (!entry.is_object() || key == entry.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
            report(problems, "a row without a key: " + entry.dump());
            continue;
        }
        const std::string& keyText = key->get_ref<const std::string&>();
        // The index is checked before the row is made, so of two rows with one key, the first is
        // kept and the second is reported.
        if (index.contains(std::string_view(keyText))) {
            report(problems, "repeated key \"" + keyText + "\"");
            continue;
        }
        // keepKey decides where the key text lives: a view into the translation table's store, or
        // a string owned by the plural row.
        Row row{keepKey(keyText), {}};
        fill(entry, row);
        // The index entry is made from row.key before the row is moved. A view key still points
        // into the store, and a string key is copied into the map, so the move leaves the index
        // valid.
        index.emplace(row.key, rows.size());
        rows.push_back(std::move(row));
    }
}

}  // namespace

TranslationTable TranslationTable::parse(std::string_view json, std::vector<std::string>* problems) {
    TranslationTable table;
    const OrderedJson document = parseReportingRepeats(json, problems);
    if (!document.is_array()) {
        report(problems, "the translations are not an array of rows");
        return table;
    }
    // Each kept text gets a fixed place in the table's store, so the rows' views stay valid for
    // the table's life, including when the table is moved out.
    const auto keep = [&table](const std::string& text) { return table.store_.keep(text); };
    readKeyedRows(document, table.index_, table.rows_, problems, keep, [&](const OrderedJson& entry, Row& row) {
        for (const auto& [name, text] : entry.items()) {
            if (name == "key") continue;
            const auto language = InterfaceLanguage::fromCaseName(name);
            const auto quotedKey = [&row] { return "\"" + std::string(row.key) + "\""; };
            if (!language || *language == InterfaceLanguage::simplifiedChinese) {
                report(problems, quotedKey() + ": \"" + name + "\" is not a language to translate into");
            } else if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
                // An empty string counts as no text, so the language's slot stays empty and
                // lookups of the key in it answer none.
                report(problems, quotedKey() + ": no " + name + " text");
            } else {
                row.texts[language->index()] = keep(text.get_ref<const std::string&>());
            }
        }
    });
    return table;
}

TranslationTable TranslationTable::fromTables(const resources::TranslationTables& tables) {
    TranslationTable table;
    table.rows_.reserve(tables.keys.size());
    table.index_.reserve(tables.keys.size());
    // Rows are made for every key first, in the tables' order, so each text's row number below is
    // a position in rows_.
    for (const resources::PooledText place : tables.keys) {
        const std::string_view key = tables.text(place);
        // Keys are not checked for repeats here; a repeated key keeps its first row's position,
        // since emplace leaves an existing entry in place.
        table.index_.emplace(key, table.rows_.size());
        table.rows_.push_back(Row{key, {}});
    }
    for (const auto& column : tables.languages) {
        const auto language = InterfaceLanguage::fromCaseName(tables.text(column.caseName));
        if (!language || *language == InterfaceLanguage::simplifiedChinese) continue;
        for (const auto& [row, text] : tables.textsOf(column)) {
            // A row number past the last key is skipped.
            if (row < table.rows_.size()) table.rows_[row].texts[language->index()] = tables.text(text);
        }
    }
    return table;
}

const TranslationTable::Row* TranslationTable::row(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &rows_[found->second];
}

std::optional<std::string_view> TranslationTable::text(std::string_view key, InterfaceLanguage language) const {
    const Row* found = row(key);
    if (!found || !found->texts[language.index()]) return std::nullopt;
    return *found->texts[language.index()];
}

FallbackTable FallbackTable::parse(std::string_view json, std::vector<std::string>* problems) {
    FallbackTable table;
    const OrderedJson document = parseReportingRepeats(json, problems);
    if (!document.is_object()) {
        report(problems, "the fallback table is not an object of pairs");
        return table;
    }
    for (const auto& [key, text] : document.items()) {
        // An empty key, or a text that is empty or not a string, is reported and left out, so
        // every kept pair holds two non-empty strings.
        if (key.empty() || !text.is_string() || text.get_ref<const std::string&>().empty()) {
            report(problems, "\"" + key + "\": no text");
            continue;
        }
        table.index_.emplace(key, table.pairs_.size());
        // The index holds the pair's position rather than a view of it, so the vector may
        // reallocate as pairs are added.
        table.pairs_.emplace_back(key, text.get<std::string>());
    }
    return table;
}

std::optional<std::string_view> FallbackTable::text(std::string_view key) const {
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    return pairs_[found->second].second;
}

PluralTable PluralTable::parse(std::string_view json, std::vector<std::string>* problems) {
    PluralTable table;
    const OrderedJson document = parseReportingRepeats(json, problems);
    if (!document.is_array()) {
        report(problems, "the plural forms are not an array of rows");
        return table;
    }
    const auto copy = [](const std::string& text) { return text; };
    readKeyedRows(document, table.index_, table.rows_, problems, copy, [&](const OrderedJson& entry, Row& row) {
        for (const auto& [name, forms] : entry.items()) {
            if (name == "key") continue;
            const auto language = InterfaceLanguage::fromCaseName(name);
            const std::string where = "\"" + row.key + "\" in " + name;
            // An unknown name, Simplified Chinese, or forms that are not an object each drop that
            // language from the row with a single report.
            if (!language || *language == InterfaceLanguage::simplifiedChinese || !forms.is_object()) {
                report(problems, where + ": not a language's forms");
                continue;
            }
            Forms parsed;
            for (const auto& [category, text] : forms.items()) {
                // A form under any name outside the six categories, or with a text that is empty
                // or not a string, is dropped on its own; the language's other forms are still
                // read.
                const bool known = std::find(categories.begin(), categories.end(), category) != categories.end();
                if (!known || !text.is_string() || text.get_ref<const std::string&>().empty()) {
                    report(problems, where + ": no text for the category \"" + category + "\"");
                } else {
                    parsed.emplace_back(category, text.get<std::string>());
                }
            }
            const bool hasOther = std::any_of(parsed.begin(), parsed.end(), [](const auto& form) { return form.first == "other"; });
            // Without "other", all the language's forms are dropped and its slot stays empty; for
            // example, {"one": "%d window"} alone is reported and discarded.
            if (!hasOther) {
                report(problems, where + ": no \"other\" form");
                continue;
            }
            row.forms[language->index()] = std::move(parsed);
        }
    });
    return table;
}

std::optional<std::string_view> PluralTable::text(std::string_view key, InterfaceLanguage language,
                                                  std::string_view category) const {
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    const Forms& forms = rows_[found->second].forms[language.index()];
    std::optional<std::string_view> other;
    for (const auto& [formCategory, text] : forms) {
        // An exact category match answers at once; otherwise the "other" form seen in the scan
        // answers, so "few" against {"one", "other"} gives the "other" text.
        if (formCategory == category) return text;
        if (formCategory == "other") other = text;
    }
    return other;
}

// The shipped tables are immutable once built and only read afterwards, so
// they are function-local statics (built once, thread-safe) rather than
// per-context instances; each is built only when a lookup first needs it.
namespace BuiltInTranslations {
namespace {
std::atomic<bool> built{false};

void noteBuilt() { built.store(true, std::memory_order_relaxed); }

template <typename Table>
Table buildNoting(std::string_view json) {
    // No problems list is passed, so faults in the shipped JSON are left out without a report.
    Table table = Table::parse(json);
    // The flag is set only after parsing has finished, so it never shows a table whose build has
    // not completed.
    noteBuilt();
    return table;
}
}  // namespace

const TranslationTable& translations() {
    // Read at build time: parsing the JSON cost every start about a millisecond.
    static const TranslationTable table = [] {
        TranslationTable built = TranslationTable::fromTables(resources::translationTables);
        noteBuilt();
        return built;
    }();
    return table;
}

// Each language's table is its own static, parsed on the first call for that language only.
const FallbackTable* fallback(InterfaceLanguage language) {
    switch (language) {
    case InterfaceLanguage::ukrainian: {
        static const FallbackTable table = buildNoting<FallbackTable>(resources::ukrainianFallbackJSON);
        return &table;
    }
    case InterfaceLanguage::shandongChicken: {
        static const FallbackTable table = buildNoting<FallbackTable>(resources::shandongFallbackJSON);
        return &table;
    }
    case InterfaceLanguage::shandongFish: {
        static const FallbackTable table = buildNoting<FallbackTable>(resources::jiaodongFallbackJSON);
        return &table;
    }
    case InterfaceLanguage::cantonese: {
        static const FallbackTable table = buildNoting<FallbackTable>(resources::cantoneseFallbackJSON);
        return &table;
    }
    default: return nullptr;
    }
}

const PluralTable& plurals() {
    static const PluralTable table = buildNoting<PluralTable>(resources::pluralsJSON);
    return table;
}

// True once any one of the shipped tables has been built, whichever came first.
bool anyBuilt() { return built.load(std::memory_order_relaxed); }

}  // namespace BuiltInTranslations
}  // namespace tallowmere
