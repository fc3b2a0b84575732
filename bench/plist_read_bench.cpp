// Reading the configuration mirror: every start reads it on the main thread
// before the program is ready, so the read must cost what the file's size
// does, whatever its texts hold. The fixture is the mirror of a person who
// pasted a web page into the blackboard: fifty preferences, a quick-launch
// list of thirty tiles and 100 KB of HTML, full of what XML escapes. It is
// read at 1 x, 10 x and 100 x that text, and with a text of "&" alone;
// libplist's reader, which read the mirror before, beside it at 1 x and
// 10 x (it takes minutes at 100 x); and read in pieces, as a start reads
// the file. The same values in the binary format
// the preferences are stored in, which every start reads too, beside
// libplist's binary reader. The writer at each size (every change rewrites
// the file), beside libplist's, which wrote the mirror before, and with a
// text of control characters, each written as bytes XML cannot carry. Bytes
// per second are the file's.
#include <benchmark/benchmark.h>

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "platform/base/property_list.h"

namespace {

using tallowmere::platform::Data;
using tallowmere::platform::Date;
using tallowmere::platform::PropertyListFormat;
using tallowmere::platform::PropertyValue;
namespace PropertyList = tallowmere::platform::PropertyList;

constexpr std::size_t pastedTextBytes = 100 * 1024;

std::string pastedHtml(std::size_t bytes) {
    const std::string paragraph =
        "<p class=\"note\">Tom &amp; Jerry&#39;s <a href=\"https://example.com/?a=1&b=2\">page</a> &gt; "
        "&lt;b&gt;塔洛梅&lt;/b&gt; &nbsp;</p>\n";
    std::string html;
    while (html.size() < bytes) html += paragraph;
    html.resize(bytes);
    return html;
}

PropertyValue mirrorValueWith(const std::string& blackboardText) {
    PropertyValue::Dictionary preferences;
    for (int index = 0; index < 50; ++index) {
        const std::string key = "preferenceKey" + std::to_string(index);
        switch (index % 5) {
        case 0: preferences[key] = index % 2 == 0; break;
        case 1: preferences[key] = index * 37; break;
        case 2: preferences[key] = "塔洛梅 setting " + std::to_string(index); break;
        case 3: preferences[key] = PropertyValue::Array{"https://example.com/a", "https://example.com/b"}; break;
        default: preferences[key] = PropertyValue::Dictionary{{"x", 10.5}, {"y", 20.0}, {"enabled", true}}; break;
        }
    }
    preferences["blackboard.text"] = blackboardText;
    std::string tiles = "[";
    for (int index = 0; index < 30; ++index) {
        tiles += std::string(index ? "," : "") + R"({"id":"0A9F1C52-6E3B-4C1D-9A77-2B8E5F4D3C21","kind":"website",)" +
                 R"("name":"Site )" + std::to_string(index) + R"(","target":"https:\/\/example.com\/)" +
                 std::to_string(index) + R"("})";
    }
    tiles += "]";
    return PropertyValue::Dictionary{
        {"schemaVersion", 1},
        {"bundleIdentifier", "com.quenlow.tallowmere"},
        {"updatedAt", Date::fromTimeIntervalSince1970(1796891400)},
        {"preferences", std::move(preferences)},
        {"quickLaunchData", Data(tiles.begin(), tiles.end())},
    };
}

std::string mirrorWith(const std::string& blackboardText, PropertyListFormat format = PropertyListFormat::xml) {
    const Data bytes = PropertyList::write(mirrorValueWith(blackboardText), format).value();
    return std::string(bytes.begin(), bytes.end());
}

void readMirror(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        auto value = PropertyList::read(file);
        if (!value) state.SkipWithError("the mirror did not read");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_ReadMirrorWithPastedHtml(benchmark::State& state) {
    readMirror(state, mirrorWith(pastedHtml(pastedTextBytes * static_cast<std::size_t>(state.range(0)))));
}
BENCHMARK(BM_ReadMirrorWithPastedHtml)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadMirrorWithAmpersands(benchmark::State& state) {
    readMirror(state, mirrorWith(std::string(pastedTextBytes * static_cast<std::size_t>(state.range(0)), '&')));
}
BENCHMARK(BM_ReadMirrorWithAmpersands)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// As a start reads it: from the file, in the pieces a read gives, so the
// file is never held whole.
void BM_ReadMirrorWithAmpersandsInPieces(benchmark::State& state) {
    const std::string file =
        mirrorWith(std::string(pastedTextBytes * static_cast<std::size_t>(state.range(0)), '&'));
    for (auto _ : state) {
        std::size_t given = 0;
        const tallowmere::platform::ByteSource source =
            [&](std::span<char> into) -> tallowmere::platform::Result<std::size_t> {
            const std::size_t count = std::min(into.size(), file.size() - given);
            std::memcpy(into.data(), file.data() + given, count);
            given += count;
            return count;
        };
        auto value = PropertyList::read(source, file.size());
        if (!value) state.SkipWithError("the mirror did not read");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadMirrorWithAmpersandsInPieces)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same values in the binary format the preferences are stored in, with
// the text once as ASCII (markup) and once as UTF-16 (any letter past
// ASCII makes the whole text UTF-16), and libplist's reader beside them.
void BM_ReadBinaryPreferencesWithMarkup(benchmark::State& state) {
    readMirror(state, mirrorWith(std::string(pastedTextBytes * static_cast<std::size_t>(state.range(0)), '&'),
                                 PropertyListFormat::binary));
}
BENCHMARK(BM_ReadBinaryPreferencesWithMarkup)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadBinaryPreferencesWithPastedHtml(benchmark::State& state) {
    readMirror(state, mirrorWith(pastedHtml(pastedTextBytes * static_cast<std::size_t>(state.range(0))),
                                 PropertyListFormat::binary));
}
BENCHMARK(BM_ReadBinaryPreferencesWithPastedHtml)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadBinaryPreferencesWithMarkupByLibplist(benchmark::State& state) {
    const std::string file = mirrorWith(std::string(pastedTextBytes * static_cast<std::size_t>(state.range(0)), '&'),
                                        PropertyListFormat::binary);
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(file.data(), static_cast<std::uint32_t>(file.size()), &root);
        if (!root) state.SkipWithError("libplist did not read the list");
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadBinaryPreferencesWithMarkupByLibplist)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_WriteMirrorWithPastedHtml(benchmark::State& state) {
    const std::string file = mirrorWith(pastedHtml(pastedTextBytes * static_cast<std::size_t>(state.range(0))));
    const PropertyValue root = PropertyList::read(file).value();
    for (auto _ : state) {
        auto bytes = PropertyList::write(root);
        if (!bytes) state.SkipWithError("the mirror did not write");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_WriteMirrorWithPastedHtml)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_WriteMirrorWithPastedHtmlByLibplist(benchmark::State& state) {
    const std::string file = mirrorWith(pastedHtml(pastedTextBytes * static_cast<std::size_t>(state.range(0))));
    plist_t root = nullptr;
    plist_from_xml(file.data(), static_cast<std::uint32_t>(file.size()), &root);
    if (!root) state.SkipWithError("libplist did not read the mirror");
    for (auto _ : state) {
        char* xml = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        benchmark::DoNotOptimize(xml);
        plist_to_xml_free(xml);
    }
    plist_free(root);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_WriteMirrorWithPastedHtmlByLibplist)->Arg(1)->Unit(benchmark::kMillisecond);

// Every other character one XML cannot carry: a processing instruction each.
void BM_WriteMirrorWithControlCharacters(benchmark::State& state) {
    std::string text;
    while (text.size() < pastedTextBytes * static_cast<std::size_t>(state.range(0))) text += "a\x01";
    const PropertyValue root = mirrorValueWith(text);
    std::size_t written = 0;
    for (auto _ : state) {
        auto bytes = PropertyList::write(root);
        if (!bytes) state.SkipWithError("the mirror did not write");
        written = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(BM_WriteMirrorWithControlCharacters)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadMirrorWithPastedHtmlByLibplist(benchmark::State& state) {
    const std::string file = mirrorWith(pastedHtml(pastedTextBytes * static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(file.data(), static_cast<std::uint32_t>(file.size()), &root);
        if (!root) state.SkipWithError("libplist did not read the mirror");
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadMirrorWithPastedHtmlByLibplist)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
