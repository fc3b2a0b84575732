/*
 * Checks the bundled poetry collection in two ways. First, the default entries: exactly 365 of
 * them, each with a non-empty title, author and excerpt, no repeated triple, and one or two lines
 * with no line break at either end. Second, the simplified and traditional tables: each must equal
 * the shipped poems.json, entry by entry and in the same order, passed through the matching
 * platform::Text conversion.
 */
#include "toys/poetry_collection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/base/text.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

TEST(PoetryCollectionTest, ShipsExactly365WholeDistinctExcerpts) {
    const auto& entries = PoetryCollection::entries();
    ASSERT_EQ(entries.size(), 365u);
    // insert() reports false for a triple already seen, which marks a repeat.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        SCOPED_TRACE("entry " + std::to_string(i) + " " + entry.title);
        EXPECT_FALSE(entry.title.empty());
        EXPECT_FALSE(entry.author.empty());
        EXPECT_FALSE(entry.excerpt.empty());
        EXPECT_TRUE(seen.insert({entry.title, entry.author, entry.excerpt}).second) << "repeated";
        // At most one line break means the excerpt has one or two lines.
        const auto breaks = std::count(entry.excerpt.begin(), entry.excerpt.end(), '\n');
        EXPECT_LE(breaks, 1) << "one or two lines";
        EXPECT_NE(entry.excerpt.front(), '\n');
        EXPECT_NE(entry.excerpt.back(), '\n');
    }
    EXPECT_EQ(entries.front().title, "静夜思");
}

// The build writes both scripts; what it wrote must be what ICU's conversion
// of the shipped poems gives now.
TEST(PoetryCollectionTest, EachScriptIsTheShippedPoemsThroughTheConversionToIt) {
    // Reads the source copy of the poems, so the tables made by the build are compared against a
    // fresh conversion of it.
    std::ifstream file(sourceDirectory() / "resources/toys/poems.json");
    const auto shipped = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_EQ(shipped.size(), 365u);
    const auto& simplified = PoetryCollection::entries(ChineseScript::simplified);
    const auto& traditional = PoetryCollection::entries(ChineseScript::traditional);
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        // get<std::string> throws if a key holds anything but a string.
        const auto text = [&](const char* key) { return shipped[i][key].get<std::string>(); };
        SCOPED_TRACE(text("title"));
        // Entry i of each script must come from shipped entry i, so the order is kept too.
        EXPECT_EQ(simplified[i], (PoetryEntry{platform::Text::traditionalToSimplified(text("title")),
                                              platform::Text::traditionalToSimplified(text("author")),
                                              platform::Text::traditionalToSimplified(text("excerpt"))}));
        EXPECT_EQ(traditional[i], (PoetryEntry{platform::Text::simplifiedToTraditional(text("title")),
                                               platform::Text::simplifiedToTraditional(text("author")),
                                               platform::Text::simplifiedToTraditional(text("excerpt"))}));
    }
    EXPECT_EQ(traditional.front().title, "靜夜思");
}

}  // namespace
}  // namespace tallowmere::testing
