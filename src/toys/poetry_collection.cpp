#include "toys/poetry_collection.h"

#include "toys/poem_scripts.h"

namespace tallowmere {

namespace {

std::vector<PoetryEntry> entriesOf(std::span<const resources::PoemTexts> poems) {
    const std::string_view pool = resources::poemScripts.pool;
    std::vector<PoetryEntry> entries;
    entries.reserve(poems.size());
    for (const auto& poem : poems)
        entries.push_back({std::string(poem.title.in(pool)), std::string(poem.author.in(pool)),
                           std::string(poem.excerpt.in(pool))});
    return entries;
}

}  // namespace

const std::vector<PoetryEntry>& PoetryCollection::entries(ChineseScript script) {
    // The build refuses a table of any other size than `count`: the header's indices stay in it.
    if (script == ChineseScript::traditional) {
        static const std::vector<PoetryEntry> traditional = entriesOf(resources::poemScripts.traditional);
        return traditional;
    }
    static const std::vector<PoetryEntry> simplified = entriesOf(resources::poemScripts.simplified);
    return simplified;
}

}  // namespace tallowmere
