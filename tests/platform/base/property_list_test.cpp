/*
 * Tests PropertyList's writing and reading of property lists in XML and binary form: round trips,
 * lists exchanged with python3's plistlib, reads through piecewise or failing sources, and refusal
 * of damaged or hostile input with particular error codes and messages. The PropertyListTest
 * fixture's home() directory is shared with plistlib. python() writes a script there and runs it
 * through run(), and writeFile and readFile move bytes between the test and that directory.
 * binaryList and binaryListByHand lay out binary lists byte by byte. binaryList keeps the offset
 * table and trailer consistent, while binaryListByHand lets widths and counts be wrong on purpose.
 * reference and withLongCount supply the four-byte references and long counts those objects hold.
 */
#include "platform/base/property_list.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/binary_property_list_reader.h"
#include "support/fixture.h"
#include "support/scoped_locale.h"
#include "support/source_in_pieces.h"

namespace tallowmere::platform {
namespace {

using Dictionary = PropertyValue::Dictionary;
using Array = PropertyValue::Array;

// python3's plistlib is the independent reader and writer: it describes every
// value with its type so a bool that became 1 (or a real that became an
// integer) shows up as a difference.
constexpr const char* describeScript = R"PY(
import plistlib, sys, datetime
def describe(v):
    if isinstance(v, bool): return "bool:" + str(v)
    if isinstance(v, int): return "int:" + str(v)
    if isinstance(v, float): return "real:" + repr(v)
    if isinstance(v, datetime.datetime): return "date:" + v.isoformat()
    if isinstance(v, bytes): return "data:" + v.hex()
    if isinstance(v, str): return "str:" + v
    if isinstance(v, list): return "[" + ",".join(describe(x) for x in v) + "]"
    if isinstance(v, dict): return "{" + ",".join(k + "=" + describe(v[k]) for k in sorted(v)) + "}"
    return "unknown"
with open(sys.argv[1], "rb") as f:
    print(describe(plistlib.load(f)), end="")
)PY";

// Writes the same values as sample(), except that its blob holds the bytes 0 to 79. The second
// argument "binary" selects FMT_BINARY, and any other word selects XML.
constexpr const char* writeScript = R"PY(
import plistlib, sys, datetime
value = {
    "flag": True, "off": False, "count": 1, "negative": -42, "ratio": 2.5, "whole": 3.0,
    "name": "塔洛梅 & <friends>", "empty": "",
    "when": datetime.datetime(2026, 12, 10, 8, 30, 0),
    "blob": bytes(range(0, 80)),
    "list": [1, "two", {"three": 3.25}],
    "nested": {"inner": {"deep": [True]}},
}
fmt = plistlib.FMT_BINARY if sys.argv[2] == "binary" else plistlib.FMT_XML
with open(sys.argv[1], "wb") as f:
    plistlib.dump(value, f, fmt=fmt)
)PY";

// Collects only the command's standard output. If popen fails the result is empty, and pclose's
// exit status is dropped, so a failing script shows up in the tests only as wrong or missing
// output.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    pclose(pipe);
    return output;
}

class PropertyListTest : public testing::TallowmereTest {
protected:
    // Every call overwrites home()/script.py. The script path is single-quoted for the shell, but
    // the arguments go in as given, so the shell splits them at spaces; writeScript's
    // path-then-format call relies on this.
    std::string python(const char* script, const std::string& arguments) {
        const auto scriptPath = home() / "script.py";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before python3 opens it.
        std::ofstream(scriptPath) << script;
        return run("python3 '" + scriptPath.string() + "' " + arguments);
    }
    void writeFile(const std::filesystem::path& path, const Data& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // A missing or unreadable file yields empty Data, which callers catch with
    // ASSERT_FALSE(bytes.empty()).
    Data readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Data(std::istreambuf_iterator<char>(in), {});
    }

    // Covers every value kind the tests compare: both booleans, positive and negative integers, a
    // real with a fraction and one that is whole, non-ASCII and markup characters, an empty
    // string, a date, data, an array and nested dictionaries. The date is whole seconds, so it
    // also survives the XML format, which keeps no fraction.
    static PropertyValue sample() {
        return Dictionary{
            {"flag", true},
            {"off", false},
            {"count", 1},
            {"negative", -42},
            {"ratio", 2.5},
            {"whole", 3.0},
            {"name", "塔洛梅 & <friends>"},
            {"empty", ""},
            {"when", Date::fromTimeIntervalSince1970(1796891400)},  // 2026-12-10T08:30:00Z
            {"blob", Data{0, 1, 2, 0xFF}},
            {"list", Array{1, "two", Dictionary{{"three", 3.25}}}},
            {"nested", Dictionary{{"inner", Dictionary{{"deep", Array{true}}}}}},
        };
    }
};

TEST_F(PropertyListTest, WrittenListsReadBackInPlistlibWithTheirTypes) {
    // describeScript sorts dictionary keys, so this is in key order, not sample()'s order. "whole"
    // must print as real:3.0, and the blob as hex of its four bytes.
    const std::string expected =
        "{blob=data:000102ff,count=int:1,empty=str:,flag=bool:True,list=[int:1,str:two,{three=real:3.25}],"
        "name=str:塔洛梅 & <friends>,negative=int:-42,nested={inner={deep=[bool:True]}},off=bool:False,"
        "ratio=real:2.5,when=date:2026-12-10T08:30:00,whole=real:3.0}";
    // Each format is checked twice: by plistlib reading the written file, and by this reader
    // reading the same bytes back.
    for (auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        SCOPED_TRACE(format == PropertyListFormat::xml ? "xml" : "binary");
        auto bytes = PropertyList::write(sample(), format);
        ASSERT_TRUE(bytes.ok()) << bytes.error().message;
        const auto path = home() / "written.plist";
        writeFile(path, *bytes);
        EXPECT_EQ(python(describeScript, path.string()), expected);
        // And it reads back here unchanged.
        auto again = PropertyList::read(*bytes);
        ASSERT_TRUE(again.ok()) << again.error().message;
        // A fresh sample() is compared, so any change made to the value during writing would show.
        EXPECT_EQ(*again, sample());
    }
}

TEST_F(PropertyListTest, ListsReadBackUnchangedUnderADecimalCommaLocale) {
    // de_DE uses a comma as its decimal separator. A writer or reader that formatted or parsed
    // reals through the C locale would then lose 2.5 and 3.25, which the equality check below
    // catches.
    testing::ScopedLocale german("de_DE.UTF-8");
    // The test stops here if the locale cannot be applied; otherwise it would pass without testing
    // anything.
    ASSERT_TRUE(german.apply()) << "the build makes de_DE.UTF-8 for the tests";
    for (auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        SCOPED_TRACE(format == PropertyListFormat::xml ? "xml" : "binary");
        auto bytes = PropertyList::write(sample(), format);
        ASSERT_TRUE(bytes.ok()) << bytes.error().message;
        auto again = PropertyList::read(*bytes);
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ(*again, sample()) << "2.5 and 3.25 read back whole";
    }
}

// A file read in pieces may have grown since its size was taken, or its
// size may not be known (0): either way the whole list is read.
TEST_F(PropertyListTest, ListsReadFromASourceAreReadWholeWhateverSizeWasExpected) {
    // Each format is read through a source made by sourceInPieces with 7, while the expected size
    // passed to read is the true size, a third of it, or 0.
    for (auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        auto bytes = PropertyList::write(sample(), format);
        ASSERT_TRUE(bytes.ok());
        // Over 200 bytes keeps a third of the size well above 0 and well below the whole. For a
        // 600-byte list the expected sizes are 600, 200 and 0.
        ASSERT_GT(bytes->size(), 200U);
        for (const std::size_t expected : {bytes->size(), bytes->size() / 3, std::size_t{0}}) {
            SCOPED_TRACE(::testing::Message() << (format == PropertyListFormat::xml ? "xml" : "binary")
                                            << ", expecting " << expected << " bytes");
            auto read = PropertyList::read(testing::sourceInPieces({bytes->begin(), bytes->end()}, 7), expected);
            ASSERT_TRUE(read.ok()) << read.error().message;
            EXPECT_EQ(*read, sample());
        }
    }
    // White space before a list, longer than the first look at it, is the XML reader's to take.
    auto xml = PropertyList::write(sample(), PropertyListFormat::xml);
    ASSERT_TRUE(xml.ok());
    // Puts 100 spaces before the XML. The reader must still detect XML and return sample(), rather
    // than fail at the end of its first, shorter look.
    const std::string spaced = std::string(100, ' ') + std::string(xml->begin(), xml->end());
    auto read = PropertyList::read(testing::sourceInPieces(spaced, 7), spaced.size());
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, sample());
}

// Whatever the point of failure, the source's own message must come through, not a parse error
// made up by the reader.
TEST_F(PropertyListTest, ASourceThatFailsFailsTheReadWithItsOwnError) {
    for (auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        auto bytes = PropertyList::write(sample(), format);
        ASSERT_TRUE(bytes.ok());
        // In the first look at the list, at its end, and further on.
        for (const std::size_t failingAfter : {std::size_t{0}, std::size_t{30}, std::size_t{150}}) {
            SCOPED_TRACE(::testing::Message() << (format == PropertyListFormat::xml ? "xml" : "binary")
                                            << ", failing after " << failingAfter << " bytes");
            auto read = PropertyList::read(
                testing::sourceFailingAfter(std::string(bytes->begin(), bytes->end()), failingAfter), bytes->size());
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().message, "The disk went away.");
        }
    }
}

// The XML and binary files come from plistlib itself, so this checks the reader against a writer
// other than PropertyList::write.
TEST_F(PropertyListTest, ListsWrittenByPlistlibReadBackWithTheirTypes) {
    for (std::string format : {"xml", "binary"}) {
        SCOPED_TRACE(format);
        const auto path = home() / ("python." + format);
        // The script's output is ignored; success is judged by the file it leaves, checked
        // non-empty below.
        python(writeScript, path.string() + " " + format);
        const Data bytes = readFile(path);
        ASSERT_FALSE(bytes.empty());
        // Format detection must recognise plistlib's own headers before the read.
        EXPECT_EQ(PropertyList::detectFormat(bytes),
                  format == "xml" ? PropertyListFormat::xml : PropertyListFormat::binary);
        auto value = PropertyList::read(bytes);
        ASSERT_TRUE(value.ok()) << value.error().message;
        Data blob;
        // Rebuilds writeScript's bytes(range(0, 80)).
        for (int index = 0; index < 80; ++index) blob.push_back(static_cast<std::uint8_t>(index));
        const PropertyValue expected = Dictionary{
            {"flag", true}, {"off", false}, {"count", 1}, {"negative", -42}, {"ratio", 2.5}, {"whole", 3.0},
            {"name", "塔洛梅 & <friends>"}, {"empty", ""},
            {"when", Date::fromTimeIntervalSince1970(1796891400)}, {"blob", blob},
            {"list", Array{1, "two", Dictionary{{"three", 3.25}}}},
            {"nested", Dictionary{{"inner", Dictionary{{"deep", Array{true}}}}}},
        };
        EXPECT_EQ(*value, expected);
        // The equality check is backed by the typed accessors. A true stored as integer 1, or 3.0
        // stored as integer 3, fails here even if PropertyValue equality were loose across kinds.
        EXPECT_TRUE(value->find("flag")->asBoolean().has_value()) << "a bool must not read as an integer";
        EXPECT_TRUE(value->find("whole")->asReal().has_value()) << "3.0 must stay a real";
    }
}

TEST_F(PropertyListTest, DatesKeepWholeSecondsInXmlAndMicrosecondsInBinary) {
    // The quarter second shows which format drops fractions: XML gives 1796891400, while binary
    // keeps 1796891400.25 within EXPECT_DOUBLE_EQ's tolerance.
    const Date precise = Date::fromTimeIntervalSince1970(1796891400.25);
    const PropertyValue value = Dictionary{{"at", precise}};
    auto xml = PropertyList::read(*PropertyList::write(value, PropertyListFormat::xml));
    auto binary = PropertyList::read(*PropertyList::write(value, PropertyListFormat::binary));
    ASSERT_TRUE(xml.ok() && binary.ok());
    EXPECT_EQ(xml->find("at")->asDate(), Date::fromTimeIntervalSince1970(1796891400));
    EXPECT_DOUBLE_EQ(binary->find("at")->asDate()->timeIntervalSince1970(), 1796891400.25);
    // write with no format argument is used here; a date of 5e9 seconds since 1970 must be refused
    // with invalidArgument rather than written.
    EXPECT_EQ(PropertyList::write(Dictionary{{"far", Date::fromTimeIntervalSince1970(5e9)}}).error().code,
              ErrorCode::invalidArgument);
}

// The expected text pins the exact XML layout: header and DOCTYPE lines, tab indentation, keys in
// order a to d, data as base64 on its own line, an empty array as <array/>, and escapes inside
// strings.
TEST_F(PropertyListTest, XmlIsWrittenTheWayTheMacWritesIt) {
    const PropertyValue value =
        Dictionary{{"b", Data{'h', 'i'}}, {"a", true}, {"c", Array{}}, {"d", "x\x01y\r\n<&>"}};
    auto bytes = PropertyList::write(value);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<true/>\n"
              "\t<key>b</key>\n"
              "\t<data>\n"
              "\taGk=\n"
              "\t</data>\n"
              "\t<key>c</key>\n"
              "\t<array/>\n"
              "\t<key>d</key>\n"
              "\t<string>x<?tallowmere-bytes 01?>y&#13;\n&lt;&amp;&gt;</string>\n"
              "</dict>\n"
              "</plist>\n");
}

// A binary list shorter than its header and trailer is refused as such,
// before anything is looked for past its end.
TEST_F(PropertyListTest, ABinaryListShorterThanItsHeaderAndTrailerIsTruncated) {
    // Sizes are totals including the 8-byte magic. Header plus trailer is 8 + 32 = 40 bytes, so 39
    // is the longest size that must be refused as truncated.
    for (const std::size_t size : {8, 39}) {
        SCOPED_TRACE(size);
        auto read = PropertyList::read("bplist00" + std::string(size - 8, '\0'));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, "The binary property list is truncated.");
    }
    // One as long as the two is read as far as its trailer, which holds no object.
    auto bare = PropertyList::read("bplist00" + std::string(32, '\0'));
    ASSERT_FALSE(bare.ok());
    EXPECT_EQ(bare.error().message, "The binary property list has a damaged trailer.");
}

// Every one of these inputs must come back as an error value with parseFailed; none may crash or
// be accepted.
TEST_F(PropertyListTest, DamagedInputIsAnErrorValue) {
    const Data xmlBytes = *PropertyList::write(sample());
    const std::string xml(xmlBytes.begin(), xmlBytes.end());
    const Data binary = *PropertyList::write(sample(), PropertyListFormat::binary);

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"noise", "\x13\x37 not a plist at all"},
        {"truncated xml", xml.substr(0, xml.size() / 2)},
        {"binary magic only", "bplist00"},
        {"truncated binary", std::string(binary.begin(), binary.begin() + static_cast<long>(binary.size() - 5))},
        {"deep xml", "<plist>" + [] {
             std::string open, close;
             for (int i = 0; i < 100000; ++i) open += "<array>", close += "</array>";
             return open + close;
         }() + "</plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PropertyList::read(c.bytes);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, ErrorCode::parseFailed);
    }
}

// A binary list whose objects reference each other: a deep chain, a cycle
// and a lattice whose shared references expand exponentially.
std::string binaryList(const std::vector<std::string>& objects, std::uint64_t top = 0) {
    std::string bytes = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (const auto& object : objects) {
        // The 32-bit cast matches the 4-byte table entries; every list built here stays well under
        // 4 GB.
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += object;
    }
    const std::uint64_t table = bytes.size();
    for (std::uint32_t offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((offset >> shift) & 0xFF);
    }
    std::string trailer(6, '\0');
    trailer += static_cast<char>(4);  // offset size
    trailer += static_cast<char>(4);  // reference size
    for (std::uint64_t field : {static_cast<std::uint64_t>(objects.size()), top, table}) {
        for (int shift = 56; shift >= 0; shift -= 8) trailer += static_cast<char>((field >> shift) & 0xFF);
    }
    return bytes + trailer;
}

// A four-byte big-endian object index, matching the reference size binaryList writes.
// reference(258) is 00 00 01 02.
std::string reference(std::uint32_t index) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((index >> shift) & 0xFF);
    return bytes;
}

// Three graphs the reader must refuse. chain nests 5000 one-element arrays. In lattice, each of 64
// arrays names the next twice, so a full expansion would reach 2^63 leaves. cycle is an array
// holding itself.
TEST_F(PropertyListTest, HostileBinaryGraphsAreRefused) {
    std::vector<std::string> chain, lattice;
    for (std::uint32_t index = 0; index + 1 < 5000; ++index) chain.push_back("\xA1" + reference(index + 1));
    chain.push_back("\xA0");
    for (std::uint32_t index = 0; index + 1 < 64; ++index) {
        lattice.push_back("\xA2" + reference(index + 1) + reference(index + 1));
    }
    lattice.push_back("\xA0");
    const std::vector<std::string> cycle = {"\xA1" + reference(0)};

    for (const auto& objects : {chain, lattice, cycle}) {
        auto result = PropertyList::read(binaryList(objects));
        EXPECT_FALSE(result.ok());
    }
    // Dictionaries of two entries whose values are the next one, all under one
    // key: their values alone stay just within the bound; with the keys read
    // for each entry they pass it.
    std::vector<std::string> dictionaries;
    // Object 20 is "\x51k": objects 0 to 18 are the dictionaries, 19 is the empty one, and 20 the
    // key.
    const auto key = reference(20);
    // Levels 0 to 19 hold 2^k dictionaries each, so values total 2^20 − 1. Counting keys adds 2
    // for each of the 2^19 − 1 non-empty dictionaries, about 2^21 in all. That is why the existing
    // comment says values alone stay within the bound and values with keys pass it.
    for (std::uint32_t index = 0; index < 19; ++index) {
        dictionaries.push_back("\xD2" + key + key + reference(index + 1) + reference(index + 1));
    }
    dictionaries.push_back("\xD0");
    dictionaries.push_back("\x51k");
    auto expanded = PropertyList::read(binaryList(dictionaries));
    ASSERT_FALSE(expanded.ok());
    EXPECT_EQ(expanded.error().message, "The property list expands to too many values.");
    // Nested as deep as lists are allowed to be, a list is fine.
    std::vector<std::string> deep;
    // 499 one-element arrays around an empty one. Depth 500 must be accepted while the 5000-deep
    // chain above is refused.
    for (std::uint32_t index = 0; index + 1 < 500; ++index) deep.push_back("\xA1" + reference(index + 1));
    deep.push_back("\xA0");
    EXPECT_TRUE(PropertyList::read(binaryList(deep)).ok());
    // The same builder makes a list that is fine.
    auto small = PropertyList::read(binaryList({"\xA1" + reference(1), "\x11\x01\x02"}));
    ASSERT_TRUE(small.ok()) << small.error().message;
    EXPECT_EQ(*small, PropertyValue(Array{258}));
}

// An object's marker with its count written after it, as a four-byte integer.
std::string withLongCount(unsigned char marker, std::uint32_t count) {
    std::string bytes{static_cast<char>(marker | 0x0F), '\x12'};
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((count >> shift) & 0xFF);
    return bytes;
}

// A small file may name one long text many times over: what the values
// would hold in all is bounded too, whatever kind of object repeats, and
// wherever it is named, keys included. (Under a bound of a megabyte here;
// the stores' own is checked once, with data.)
TEST_F(PropertyListTest, SharedReferencesExpandNoFurtherThanTheByteBound) {
    // times is 1 MiB / 64 KiB = 16 references to one 64 KiB object. The file stays small, since
    // only 4-byte references repeat.
    constexpr std::uint32_t piece = 64 * 1024;
    constexpr std::size_t bound = std::size_t{1} << 20;
    constexpr auto times = static_cast<std::uint32_t>(bound / piece);
    // 32768 UTF-16 units of U+00E9, each two bytes in UTF-8, make 65536 bytes: the same total as
    // the other cases, though the object's length is counted in units.
    std::string wide = withLongCount(0x60, piece / 2);  // "é" in UTF-8 is two bytes
    for (std::uint32_t unit = 0; unit < piece / 2; ++unit) wide += std::string("\x00\xE9", 2);
    struct Case {
        const char* name;
        std::string object;  // of `piece` bytes once read
        bool asKey;
    } cases[] = {
        {"data", withLongCount(0x40, piece) + std::string(piece, 'd'), false},
        {"ASCII text", withLongCount(0x50, piece) + std::string(piece, 'a'), false},
        {"UTF-16 text, counted as UTF-8", wide, false},
        {"a key", withLongCount(0x50, piece) + std::string(piece, 'k'), true},
    };
    // Builds an array, or for asKey a dictionary, with `count` entries all naming object 1. A
    // dictionary's values name object 2, the "\x09" that reads as true, so only the keys carry the
    // piece.
    const auto named = [](const std::string& object, bool asKey, std::uint32_t count) {
        std::string container = withLongCount(asKey ? 0xD0 : 0xA0, count);
        for (std::uint32_t index = 0; index < count; ++index) container += reference(1);
        if (asKey) {
            for (std::uint32_t index = 0; index < count; ++index) container += reference(2);
        }
        return binaryList({container, object, "\x09"});
    };
    // Calls the binary reader directly so the byte bound can be set to 1 MiB instead of the
    // stores' own.
    const auto read = [](const std::string& list, std::size_t most) {
        return readBinaryPropertyList(
            std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()), most);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 16 × 64 KiB is exactly 1 MiB and must pass, so the bound is inclusive; one more
        // reference, 17 × 64 KiB, must fail.
        auto within = read(named(c.object, c.asKey, times), bound);
        ASSERT_TRUE(within.ok()) << within.error().message;
        auto past = read(named(c.object, c.asKey, times + 1), bound);
        ASSERT_FALSE(past.ok());
        // parseFailed, as the message says, lets a store keep the file aside instead of treating
        // it as another kind of error.
        EXPECT_EQ(past.error().code, ErrorCode::parseFailed) << "so a store keeps the file aside";
        EXPECT_EQ(past.error().message, "The property list expands to more than 1 MB of texts and data.");
    }
    // The stores' own bound, reached through PropertyList::read: 64 references to 1 MiB of data
    // pass, and 65 fail with the 64 MB message.
    const std::string megabyte = withLongCount(0x40, 1 << 20) + std::string(1 << 20, 'd');
    EXPECT_TRUE(PropertyList::read(named(megabyte, false, 64)).ok());
    auto past = PropertyList::read(named(megabyte, false, 65));
    ASSERT_FALSE(past.ok());
    EXPECT_EQ(past.error().message, "The property list expands to more than 64 MB of texts and data.");
}

TEST_F(PropertyListTest, KeysMustBeStringsWithoutNul) {
    // Each "\x53" object is a three-byte text, with NUL in the middle for nulKey and nulValue.
    // integerKey is a one-byte integer.
    const std::string nulKey("\x53" "a\0b", 4), nulValue("\x53" "c\0d", 4), integerKey("\x10\x07", 2);
    struct Case {
        const char* name;
        std::string bytes;
        ErrorCode code;
    } cases[] = {
        {"binary key with NUL", binaryList({"\xD1" + reference(1) + reference(2), nulKey, "\x51x"}),
         ErrorCode::wrongShape},
        {"binary integer key", binaryList({"\xD1" + reference(1) + reference(2), integerKey, "\x51x"}),
         ErrorCode::wrongShape},
        {"UTF-16 key with NUL", binaryList({"\xD1" + reference(1) + reference(2), std::string("\x62\x00a\x00\x00", 5), "\x51x"}),
         ErrorCode::wrongShape},
        {"binary key longer than the file", binaryList({"\xD1" + reference(1) + reference(2), "\x5F\x10\x7Fk", "\x51x"}),
         ErrorCode::parseFailed},
        {"binary key naming no object", binaryList({"\xD1" + reference(7) + reference(1), "\x51x"}),
         ErrorCode::parseFailed},
        {"xml key with NUL", "<plist><dict><key>a&#0;b</key><string>x</string></dict></plist>",
         ErrorCode::parseFailed},
        {"xml hex NUL", "<plist><string>&#x00;</string></plist>", ErrorCode::parseFailed},
        {"xml raw NUL", std::string("<plist><string>\0</string></plist>", 32), ErrorCode::parseFailed},
        {"xml key with NUL in its bytes",
         "<plist><dict><key>a<?tallowmere-bytes 00?></key><string>x</string></dict></plist>", ErrorCode::wrongShape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PropertyList::read(c.bytes);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, c.code);
    }
    // A NUL inside a string value is kept, as the rest of the text is.
    auto value = PropertyList::read(binaryList({"\xD1" + reference(1) + reference(2), "\x51k", nulValue}));
    ASSERT_TRUE(value.ok()) << value.error().message;
    EXPECT_EQ(*value->find("k")->asString(), std::string("c\0d", 3));
    // Writing refuses a NUL key with invalidArgument, matching what reading refuses.
    EXPECT_EQ(PropertyList::write(Dictionary{{std::string("a\0b", 3), 1}}).error().code, ErrorCode::invalidArgument);
}

TEST_F(PropertyListTest, TextThatIsNotUtf8KeepsItsBytesWhereverItsFormatCanHoldThem) {
    // Latin-1 bytes, not UTF-8, in both a key and a value. The XML reader keeps them as they are.
    const std::string latin1 = "caf\xE9 cr\xE8me", key = "men\xFC";
    auto value = PropertyList::read("<plist><dict><key>" + key + "</key><string>" + latin1 + "</string></dict></plist>");
    ASSERT_TRUE(value.ok()) << value.error().message;
    ASSERT_TRUE(value->find(key));
    EXPECT_EQ(*value->find(key)->asString(), latin1);

    // XML writes the bad bytes in its byte instruction, so reading back gives the identical value.
    auto xml = PropertyList::write(*value, PropertyListFormat::xml);
    ASSERT_TRUE(xml.ok());
    auto again = PropertyList::read(std::span<const std::uint8_t>(*xml));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *value) << "a value passed through lost its bytes";

    // Binary holds only ASCII or UTF-16: the bad bytes become U+FFFD, the
    // rest of the text stays.
    auto binary = PropertyList::write(*value, PropertyListFormat::binary);
    ASSERT_TRUE(binary.ok());
    auto repaired = PropertyList::read(std::span<const std::uint8_t>(*binary));
    ASSERT_TRUE(repaired.ok());
    // Each bad byte becomes one U+FFFD: \xFC in the key, and \xE9 and \xE8 in the value.
    ASSERT_TRUE(repaired->find("men\uFFFD"));
    EXPECT_EQ(*repaired->find("men\uFFFD")->asString(), "caf\uFFFD cr\uFFFDme");
}

// XML carries every text: what XML 1.0 cannot (control characters, U+0000,
// U+FFFE, bytes that are not UTF-8) goes in an instruction this reader
// reads back and plistlib leaves out, so it reads the list and the rest of
// the text. A binary list keeps such text with U+FFFD in place, and says so.
TEST_F(PropertyListTest, EveryTextComesBackFromXmlThatPlistlibReads) {
    struct Case {
        const char* name;
        std::string text;
        std::string plistlibReads;
        std::string binaryReads;
    } cases[] = {
        {"control characters", "bell\x07 escape\x1b[0m", "bell escape[0m", "bell\x07 escape\x1b[0m"},
        {"U+0000", std::string("a\0b", 3), "ab", "a\uFFFDb"},
        {"bytes that are not UTF-8", "caf\xE9 cr\xE8me", "caf crme", "caf\uFFFD cr\uFFFDme"},
        {"noncharacters", "\uFFFE\uFFFF!", "!", "\uFFFE\uFFFF!"},
        {"every line end", "a\r\nb\rc\n", "a\r\nb\rc\n", "a\r\nb\rc\n"},
        {"markup", "<b>&amp;</b>]]>", "<b>&amp;</b>]]>", "<b>&amp;</b>]]>"},
        {"all at once, twice", "\x01\xFF\x02x\x01\xFF\x02", "x", "\x01\uFFFD\x02x\x01\uFFFD\x02"},
    };
    // Keys k0 to k6 sort in index order for describeScript, since there are fewer than ten cases.
    // The first entry gets no leading comma.
    Dictionary texts;
    std::string plistlibExpects = "{";
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        texts.emplace("k" + std::to_string(index), cases[index].text);
        plistlibExpects += (index ? ",k" : "k") + std::to_string(index) + "=str:" + cases[index].plistlibReads;
    }
    // A key of the same kind.
    texts.emplace("\x01key\xE9", true);
    plistlibExpects += ",key=bool:True}";

    auto xml = PropertyList::write(texts, PropertyListFormat::xml);
    ASSERT_TRUE(xml.ok()) << xml.error().message;
    auto again = PropertyList::read(*xml);
    ASSERT_TRUE(again.ok()) << again.error().message;
    // This reader must get every text and the odd key back exactly from XML, while plistlib gets
    // the visible remainder.
    EXPECT_EQ(*again, PropertyValue(texts));
    const auto path = home() / "texts.plist";
    writeFile(path, *xml);
    EXPECT_EQ(python(describeScript, path.string()), plistlibExpects);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto binary = PropertyList::write(Dictionary{{"k", c.text}}, PropertyListFormat::binary);
        ASSERT_TRUE(binary.ok()) << binary.error().message;
        auto read = PropertyList::read(*binary);
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(*read->find("k")->asString(), c.binaryReads);
        // binaryKeepsTexts must be true exactly when the binary round trip returns the text
        // unchanged. The text is wrapped in an array and dictionary to show nested values are
        // searched.
        EXPECT_EQ(PropertyList::binaryKeepsTexts(Array{Dictionary{{"k", c.text}}}), c.binaryReads == c.text);
    }
    EXPECT_FALSE(PropertyList::binaryKeepsTexts(Dictionary{{"\xE9", 1}})) << "keys count too";
}

// binarySizeBound plus binaryListOverhead must never be below the real binary size. The cases push
// each way the written size can grow: ASCII widened to UTF-16 by one letter or a NUL, invalid
// bytes, large integers and data past 64 KB, many objects needing wider references, repeated text,
// and deep nesting.
TEST_F(PropertyListTest, ASizeBoundIsNeverBelowTheBinaryListsSize) {
    const auto manyOf = [](std::size_t count, auto make) {
        Array array;
        for (std::size_t i = 0; i < count; ++i) array.push_back(make(i));
        return array;
    };
    Dictionary flags;
    for (int i = 0; i < 1000; ++i) flags.emplace("f" + std::to_string(i), i % 2 == 0);
    PropertyValue nested = Array{};
    // Each level is an array of the previous level and a number, 50 levels deep.
    for (int depth = 0; depth < 50; ++depth) nested = Array{nested, depth};
    struct Case {
        const char* name;
        PropertyValue value;
    } cases[] = {
        {"ASCII with one other letter, all UTF-16", std::string(1000, 'a') + "\u00e9"},
        {"ASCII with U+0000, all UTF-16 with U+FFFD", std::string(1000, 'a') + std::string(1, '\0')},
        {"Chinese", "塔洛梅百宝箱的菜单栏网页"},
        {"bytes that are not UTF-8", std::string(100, '\xff')},
        {"a stray byte first, then ASCII", "\x80" + std::string(1000, 'a')},
        {"the widest integer", std::numeric_limits<std::int64_t>::min()},
        {"a real", 2.5},
        {"a date", Date::fromTimeIntervalSince1970(1796891400)},
        {"data past 64 KB", Data(70000, 7)},
        {"many small objects", flags},
        {"one text many times", manyOf(1000, [](std::size_t) { return PropertyValue("same"); })},
        {"many numbers", manyOf(300, [](std::size_t i) { return PropertyValue(static_cast<std::int64_t>(i)); })},
        {"deep nesting", nested},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto written = PropertyList::write(c.value, PropertyListFormat::binary);
        // Only that write succeeded is checked here; the size comparison follows.
        ASSERT_TRUE(written);
        EXPECT_GE(PropertyList::binarySizeBound(c.value) + PropertyList::binaryListOverhead, written->size());
    }
}

// Every width the format gives integers, counts and references, as an
// independent writer chooses them, and texts past ASCII and the BMP.
TEST_F(PropertyListTest, BinaryListsOfEveryWidthReadAsPlistlibWroteThem) {
    constexpr const char* script = R"PY(
import plistlib, sys
value = {
    "integers": [0, 15, 255, 256, 65535, 65536, 2**31, 2**32 + 5, 2**63 - 1, -1, -2**63],
    "long text": "x" * 300, "emoji": "\u5854\U0001F600!", "blob": bytes(range(256)) * 4,
    "many": list(range(20)), "big dictionary": {"k%d" % i: i for i in range(40)},
}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
)PY";
    const auto path = home() / "widths.plist";
    python(script, path.string());
    // readFile's result goes straight in, so a missing file fails as a read error.
    auto value = PropertyList::read(readFile(path));
    ASSERT_TRUE(value.ok()) << value.error().message;

    Array integers;
    for (std::int64_t number : {std::int64_t{0}, std::int64_t{15}, std::int64_t{255}, std::int64_t{256},
                                std::int64_t{65535}, std::int64_t{65536}, std::int64_t{1} << 31,
                                (std::int64_t{1} << 32) + 5, std::numeric_limits<std::int64_t>::max(),
                                std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        integers.push_back(number);
    }
    Data blob;
    for (int round = 0; round < 4; ++round) {
        for (int index = 0; index < 256; ++index) blob.push_back(static_cast<std::uint8_t>(index));
    }
    Array many;
    for (int index = 0; index < 20; ++index) many.push_back(index);
    Dictionary big;
    for (int index = 0; index < 40; ++index) big.emplace("k" + std::to_string(index), index);
    const PropertyValue expected = Dictionary{
        {"integers", integers}, {"long text", std::string(300, 'x')}, {"emoji", "塔😀!"},
        {"blob", blob},         {"many", many},                       {"big dictionary", big},
    };
    EXPECT_EQ(*value, expected);
}

// What no writer here makes but a list may hold: the narrower real, the
// widest integer, a set, lone surrogates and U+0000 inside texts.
TEST_F(PropertyListTest, BinaryListsReadTheRarerObjects) {
    const std::string float32("\x22\x40\x20\x00\x00", 5);  // 2.5
    // Sixteen bytes whose last eight hold 42, expected below as the integer 42.
    const std::string wideInteger = std::string("\x14", 1) + std::string(8, '\xFF') + std::string(7, '\0') + "\x2A";
    // "a", U+D800, "b", U+10FFFF (the last pair)
    const std::string loneSurrogate("\x65\x00\x61\xD8\x00\x00\x62\xDB\xFF\xDF\xFF", 11);
    // Three UTF-16 units a, U+0000, b; narrowNul is the same text as ASCII. Both keep the NUL.
    const std::string wideNul("\x63\x00\x61\x00\x00\x00\x62", 7);
    const std::string narrowNul("\x53" "a\0b", 4);
    // Last, an empty text whose count is written long, ending at the table.
    auto value = PropertyList::read(binaryList({"\xA7" + reference(1) + reference(2) + reference(3) + reference(4) +
                                                    reference(5) + reference(6) + reference(8),
                                                float32, wideInteger, loneSurrogate, wideNul, narrowNul,
                                                "\xC2" + reference(7) + reference(7), "\x09", std::string("\x5F\x10\x00", 3)}));
    ASSERT_TRUE(value.ok()) << value.error().message;
    EXPECT_EQ(*value, PropertyValue(Array{2.5, 42, "a\uFFFDb\U0010FFFF", std::string("a\0b", 3),
                                          std::string("a\0b", 3), Array{true, true}, ""}));
    // A high surrogate that ends its text stays alone, whatever the file holds after it.
    auto ending = PropertyList::read(binaryList({std::string("\x62\x00\x61\xD8\x00", 5), std::string("\xDC\x00", 2)}));
    ASSERT_TRUE(ending.ok()) << ending.error().message;
    EXPECT_EQ(*ending, PropertyValue("a\uFFFD"));
}

// top is an array naming object 1; each case puts something broken at object 1 or in the top array
// itself, and every read must fail.
TEST_F(PropertyListTest, BinaryObjectsThatLeaveTheFileOrHoldNoValueAreErrors) {
    const std::string top = "\xA1" + reference(1);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"an integer cut by the table", binaryList({top, "\x13\x01\x02"})},
        {"a real of two bytes", binaryList({top, "\x21\x01\x02"})},
        {"a text longer than the file", binaryList({top, "\x5F\x10\x7Fshort"})},
        {"a count that is not an integer", binaryList({top, "\x5F\x50\x01x"})},
        {"a count cut by the table", binaryList({top, "\x5F"})},
        {"data longer than the file", binaryList({top, "\x45" "abc"})},
        {"a UTF-16 text cut short", binaryList({top, "\x62\x00\x61\x00"})},
        {"an array longer than the file", binaryList({"\xA3" + reference(0)})},
        {"a dictionary longer than the file", binaryList({"\xD3" + reference(0)})},
        {"a reference past the objects", binaryList({"\xA1" + reference(9)})},
        {"a dictionary value past the objects", binaryList({"\xD1" + reference(1) + reference(9), "\x51k"})},
        {"a null", binaryList({top, std::string(1, '\0')})},
        {"a marker of no type", binaryList({top, "\x70"})},
        {"a date that is not a number", binaryList({top, "\x33\x7F\xF8" + std::string(6, '\0')})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PropertyList::read(c.bytes);
        EXPECT_FALSE(result.ok());
    }
    // A long object's count marker past the objects is not looked for in the offset table.
    auto cut = PropertyList::read(binaryList({top, "\x5F"}));
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().message, "A binary object is truncated.");
}

// A list laid out by hand: the objects from byte 8, then the offset table,
// then the trailer, each width and count as given (the builder above keeps
// them right; these do not have to).
std::string binaryListByHand(const std::string& objects, const std::string& table, int offsetSize,
                             int referenceSize, std::uint64_t count, std::uint64_t top = 0) {
    std::string trailer(6, '\0');
    trailer += static_cast<char>(offsetSize);
    trailer += static_cast<char>(referenceSize);
    for (std::uint64_t field : {count, top, std::uint64_t{8} + objects.size()}) {
        for (int shift = 56; shift >= 0; shift -= 8) trailer += static_cast<char>((field >> shift) & 0xFF);
    }
    return "bplist00" + objects + table + trailer;
}

// The trailer and offset table are checked before anything is followed:
// each of these would read as a value if it were not.
TEST_F(PropertyListTest, BinaryTrailersAndOffsetsAreCheckedAtTheirBounds) {
    // Nine-byte offsets and references are wider than the format's eight-byte maximum, and must be
    // refused even though the bytes would decode.
    const std::string nineByteOffset = std::string(8, '\0') + "\x08";
    const std::string nineByteReference = std::string(8, '\0') + "\x01";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"offsets of nine bytes", binaryListByHand("\x09", nineByteOffset, 9, 1, 1)},
        {"references of nine bytes", binaryListByHand("\xA1" + nineByteReference + "\x09", "\x08\x12", 1, 9, 2)},
        {"an object at the offset table", binaryListByHand("\x08", "\x09", 1, 1, 1)},
        {"an object inside the magic", binaryListByHand("\x08", std::string(1, '\0'), 1, 1, 1)},
        {"a reference one past the last object", [] {
             // The table's entry past its end is the trailer's first, unused
             // byte: made to point at the `true` no entry names.
             std::string bytes = binaryListByHand("\xA1\x01\x09", "\x08", 1, 1, 1);
             // The objects take bytes 8 to 10 and the table byte 11, so index 12 is the trailer's
             // first byte. Set to 0x0A, it points at the true at offset 10, which reference 1
             // would reach if the count of 1 were not enforced.
             bytes[8 + 3 + 1] = '\x0A';
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PropertyList::read(c.bytes).ok());
    }
    // A list of one object, and one whose top object is not the first.
    auto single = PropertyList::read(binaryList({"\x09"}));
    ASSERT_TRUE(single.ok()) << single.error().message;
    EXPECT_EQ(*single, PropertyValue(true));
    // Top index 1: the array at index 1 names the true at index 0.
    auto later = PropertyList::read(binaryList({"\x09", "\xA1" + reference(0)}, 1));
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(*later, PropertyValue(Array{true}));
    // Offsets and references of eight bytes, the widest there are.
    const std::string eightBytes = std::string(7, '\0');
    // The array sits at 8 and holds an 8-byte reference to 1. The true follows at 8 + 1 + 8 = 17,
    // hex 0x11, so the table holds 8 and 0x11.
    auto widest = PropertyList::read(
        binaryListByHand("\xA1" + eightBytes + "\x01" + "\x09", eightBytes + "\x08" + eightBytes + "\x11", 8, 8, 2));
    ASSERT_TRUE(widest.ok()) << widest.error().message;
    EXPECT_EQ(*widest, PropertyValue(Array{true}));
}

TEST_F(PropertyListTest, KeyedArchiveReferencesHaveTheWrongShape) {
    // Object 1 has the object kind keyed archives use for references. The read must be refused as
    // wrongShape, not parseFailed.
    auto result = PropertyList::read(binaryList({"\xA1" + reference(1), std::string("\x80\x05", 2)}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ErrorCode::wrongShape);
}

}  // namespace
}  // namespace tallowmere::platform
