#include "platform/base/xml_property_list_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/property_list.h"
#include "support/source_in_pieces.h"

namespace tallowmere::platform {
namespace {

using Dictionary = PropertyValue::Dictionary;
using Array = PropertyValue::Array;

std::string inPlist(const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           value + "\n</plist>\n";
}

// The list read from a source that gives at most `piece` bytes at a time, so
// the reader's window ends everywhere in turn.
Result<PropertyValue> readInPieces(std::string_view xml, std::size_t piece) {
    return readXmlPropertyList(testing::sourceInPieces(std::string(xml), piece), xml.size());
}

// Read whole, and in pieces of every size that matters: each gives the same
// value, or the same error at the same byte.
Result<PropertyValue> readEveryWay(std::string_view xml) {
    auto whole = readXmlPropertyList(xml);
    for (const std::size_t piece : {1, 2, 5, 4096}) {
        auto inPieces = readInPieces(xml, piece);
        EXPECT_EQ(inPieces.ok(), whole.ok()) << "in pieces of " << piece;
        if (whole && inPieces) {
            EXPECT_EQ(*inPieces, *whole) << "in pieces of " << piece;
        } else if (!whole && !inPieces) {
            EXPECT_EQ(inPieces.error().message, whole.error().message) << "in pieces of " << piece;
        }
    }
    return whole;
}

TEST(XmlPropertyListReaderTest, ReadsTextsAsWrittenWithTheirReferencesResolved) {
    struct Case {
        const char* name;
        std::string xml;
        PropertyValue expected;
    } cases[] = {
        {"the five entities", "<string>&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;</string>",
         "<a href=\"x\">Tom & Jerry's</a>"},
        {"numeric references", "<string>&#65;&#x4e2D;&#X1F600;&#0000065;&#9;</string>", "A中😀A\t"},
        {"references between plain runs", "<string>x&lt;yy&#x4e2D;zzz&#65536;w&gt;&quot;</string>",
         "x<yy中zzz\U00010000w>\""},
        {"a name's letters after a reference are letters", "<string>&amp;xamp;&lt;ylt;</string>", "&xamp;<ylt;"},
        {"CDATA as it is, comments left out", "<string>a<![CDATA[<&amp;>]]>b<!-- <c> -->c</string>",
         "a<&amp;>bc"},
        {"line ends and white space kept", "<string> a\r\nb\rc\t </string>", " a\r\nb\rc\t "},
        {"white space alone", "<string>  \n </string>", "  \n "},
        {"empty", "<string></string>", ""},
        {"bytes that are not UTF-8", "<string>caf\xE9</string>", "caf\xE9"},
        {"keys resolved too", "<dict><key>a&amp;b</key><string>v</string></dict>", Dictionary{{"a&b", "v"}}},
        {"the last of equal keys", "<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>",
         Dictionary{{"k", 2}}},
        {"a key without a value dropped", "<dict><key>k</key><true/><key>lost</key></dict>",
         Dictionary{{"k", true}}},
        {"a root alone", "<array><false/><dict/><array/></array>",
         Array{false, Dictionary{}, Array{}}},
        {"a comment that opens with \"<!-->\"", "<string>a<!-->b-->c</string>", "ac"},
        {"processing instructions left out", "<string>a<?note x?>b</string>", "ab"},
        {"the bytes an instruction stands for", "<string>a<?tallowmere-bytes 0001e9?>b<?tallowmere-bytes 1F?></string>",
         std::string("a\0\x01\xE9" "b\x1F", 6)},
        {"in keys too", "<dict><key>k<?tallowmere-bytes 07?></key><true/></dict>", Dictionary{{"k\x07", true}}},
        {"what is left out beside the value", "<array><?note x?> <!-- c --> <true><x a='1'/>y</true></array>",
         Array{true}},
        {"attributes, quoted either way, and a spaced end tag",
         "<dict a=\"1>2\" b='\"'><key >k</key ><string\tc = 'x' />\n</dict >", Dictionary{{"k", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& xml : {c.xml, inPlist(c.xml)}) {
            auto value = readEveryWay(xml);
            ASSERT_TRUE(value.ok()) << value.error().message;
            EXPECT_EQ(*value, c.expected);
        }
    }
}

// What may stand around the root: a byte-order mark, the XML declaration,
// comments, processing instructions, and a DOCTYPE whose internal subset is
// skipped, whatever its quotes and comments hold; after the root, <plist>'s
// other content is left out.
TEST(XmlPropertyListReaderTest, SkipsWhatStandsAroundTheValue) {
    const char* cases[] = {
        "\xEF\xBB\xBF<plist><true/></plist>",
        "<?xml version=\"1.0\"?>\n<!-- a -->\n<?note?>\n<plist><true/></plist>\n<!-- b -->\n<?note?>\n",
        "<!DOCTYPE plist PUBLIC \"-//x//y\" 'z>'><plist><true/></plist>",
        "<!DOCTYPE plist [<!ENTITY x \"a]>b\"> <!-- ] > --> <?pi ]>?> %pe; <!ATTLIST a b CDATA '>'>]  ><plist><true/></plist>",
        "<plist version=\"1.0\">text<![CDATA[x]]><true/><false/>more<x><y/></x></plist>",
        "<true/>",
        "<plist>\n<!-- a -->\n<?note?>\n<true/>\n</plist>",
        "<plist><true/><Zone a='1'/><zone/><_x/><:y/><\xC3\xA9t\xC3\xA9/></plist>",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        auto value = readEveryWay(xml);
        ASSERT_TRUE(value.ok()) << value.error().message;
        EXPECT_EQ(*value, PropertyValue(true));
    }
}

TEST(XmlPropertyListReaderTest, ReadsNumbersDatesAndDataAsTheyWereAlwaysRead) {
    struct Case {
        const char* xml;
        PropertyValue expected;
    } cases[] = {
        {"<integer> -42 </integer>", -42},
        {"<integer>+7</integer>", 7},
        {"<integer>0x1F</integer>", 31},
        {"<integer>9223372036854775807</integer>", std::int64_t{9223372036854775807}},
        {"<integer>18446744073709551615</integer>", -1},
        {"<integer>twelve</integer>", 0},
        {"<integer>&#52;2</integer>", 0},  // a reference in a number is not resolved
        {"<integer/>", 0},
        {"<real>2.5</real>", 2.5},
        {"<real> -1e-3 </real>", -0.001},
        {"<real>+infinity</real>", std::numeric_limits<double>::infinity()},
        {"<real>3</real>", 3.0},
        {"<date>2026-12-10T08:30:00Z</date>", Date::fromTimeIntervalSince1970(1796891400)},
        {"<date>\n\t2026-12-10T08:30:00Z\n</date>", Date::fromTimeIntervalSince1970(1796891400)},
        {"<data>\n\taGk=\n\t</data>", Data{'h', 'i'}},
        {"<data>aGk</data>", Data{'h', 'i'}},
        // Unpadded, the last letters still carry their byte, as the format
        // is read elsewhere when the length says where the data end.
        {"<data>7E</data>", Data{0xEC}},
        {"<data>7E==</data>", Data{0xEC}},
        {"<data>aG<?tallowmere-bytes 01?>k=</data>", Data{'h', 'i'}},
        {"<data>AAEC/w==</data>", Data{0, 1, 2, 0xFF}},
        {"<data></data>", Data{}},
        {"<true>ignored</true>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto value = readEveryWay(inPlist(c.xml));
        ASSERT_TRUE(value.ok()) << value.error().message;
        EXPECT_EQ(*value, c.expected);
        EXPECT_EQ(value->type(), c.expected.type());
    }
}

// Malformed lists are errors; a DOCTYPE's entities are never expanded, so a
// reference to one is an error like any unknown reference.
TEST(XmlPropertyListReaderTest, RefusesWhatIsNoPropertyList) {
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"an entity of the DOCTYPE",
         "<!DOCTYPE plist [<!ENTITY x \"expanded\">]><plist><string>&x;</string></plist>"},
        {"an external entity",
         "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><plist><string>&x;</string></plist>"},
        {"an unknown entity", "<plist><string>&nbsp;</string></plist>"},
        {"a stray ampersand", "<plist><string>a & b</string></plist>"},
        {"a name that runs into the next reference", "<plist><string>&am&amp;</string></plist>"},
        {"an ampersand far from its semicolon", "<plist><string>&amp" + std::string(20, 'x') + ";</string></plist>"},
        {"U+0000 referenced", "<plist><string>&#0;</string></plist>"},
        {"a surrogate", "<plist><string>&#xD800;</string></plist>"},
        {"past U+10FFFF", "<plist><string>&#x110000;</string></plist>"},
        {"a reference with no digits", "<plist><string>&#x;</string></plist>"},
        {"a reference with more than digits", "<plist><string>&#65z;</string></plist>"},
        {"an element in a string", "<plist><string>a<b/>c</string></plist>"},
        {"text between values", "<plist><array><true/>loose<false/></array></plist>"},
        {"a value without a key", "<plist><dict><string>v</string></dict></plist>"},
        {"a key after a key", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>"},
        {"an unknown element", "<plist><set/></plist>"},
        {"a date in another form", "<plist><date>2026-12-10T08:30:00+08:00</date></plist>"},
        {"a date that is none", "<plist><date>soon</date></plist>"},
        {"data that is not Base64", "<plist><data>a*b=</data></plist>"},
        {"data cut in a byte", "<plist><data>aGkhY</data></plist>"},
        {"letters after the padding", "<plist><data>aG=k</data></plist>"},
        {"an empty plist", "<plist></plist>"},
        {"no element", "<!-- nothing -->"},
        {"unclosed", "<plist><array><true/>"},
        {"a text unclosed after an unknown reference", "<plist><string>&lol;" + std::string(40, 'x')},
        {"mismatched", "<plist><array></dict></plist>"},
        {"raw U+0000", std::string("<plist><string>a\0b</string></plist>", 34)},
        {"text before the root", "x<plist><true/></plist>"},
        {"text after the root", "<plist><true/></plist>x"},
        {"a second root", "<plist><true/></plist><plist/>"},
        {"a DOCTYPE not closed", "<!DOCTYPE plist [<!ENTITY x \"y\">"},
        {"a DOCTYPE with markup outside its subset", "<!DOCTYPE plist <plist>><plist><true/></plist>"},
        {"text in the internal subset", "<!DOCTYPE plist [ x ]><plist><true/></plist>"},
        {"a DOCTYPE in an element", "<plist><!DOCTYPE plist><true/></plist>"},
        {"a comment not closed", "<plist><string>a<!-- b</string></plist>"},
        {"a CDATA section not closed", "<plist><string><![CDATA[a</string></plist>"},
        {"CDATA between values", "<plist><array><![CDATA[]]></array></plist>"},
        {"a processing instruction without a target", "<?  ?><plist><true/></plist>"},
        {"an instruction's bytes that are not hexadecimal", "<plist><string><?tallowmere-bytes 0G?></string></plist>"},
        {"an instruction's byte cut in half", "<plist><string><?tallowmere-bytes 123?></string></plist>"},
        {"an instruction without bytes", "<plist><string>a<?tallowmere-bytes?></string></plist>"},
        {"a tag without a name", "<plist>< true/></plist>"},
        {"an attribute without a value", "<plist version><true/></plist>"},
        {"an attribute not quoted", "<plist version=1><true/></plist>"},
        {"attributes run together", "<plist a='1'b='2'><true/></plist>"},
        {"an end tag not closed", "<plist><true></true</plist>"},
        {"what <true/> holds, unclosed", "<plist><true><x></true></plist>"},
        {"what follows the value, unclosed", "<plist><true/><x></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = readEveryWay(c.xml);
        ASSERT_FALSE(value.ok()) << "read as a value";
        EXPECT_EQ(value.error().code, ErrorCode::parseFailed);
    }
}

// A refusal says what is wrong, and where: the person is told why their
// file was set aside.
TEST(XmlPropertyListReaderTest, SaysWhyAndWhereAListIsRefused) {
    struct Case {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<!-- nothing -->", "The XML property list holds no value."},
        {"<plist><true", "The XML property list is damaged at byte 12: a start tag is not closed."},
        {"<plist><true/><x></plist>",
         "The XML property list is damaged at byte 24: <x> ends with another element's end tag."},
        // Markup in what is left out is read as markup.
        {"<plist><true><!DOCTYPE x></true></plist>",
         "The XML property list is damaged at byte 13: an element holds a declaration."},
        {"<plist><true/><!DOCTYPE x></plist>",
         "The XML property list is damaged at byte 14: an element holds a declaration."},
        // A date that does not read is quoted up to its fortieth character.
        {"<plist><date>2026-12-14T05:00:00Z and then forty more characters of it</date></plist>",
         "A <date> does not read: \"2026-12-14T05:00:00Z and then forty more\"."},
        // So is the name of an element no list holds.
        {"<plist><an-element-whose-name-runs-on-for-fifty-characters/></plist>",
         "A property list holds an unknown element, <an-element-whose-name-runs-on-for-fifty->."},
        // Said where the fault starts, not where reading it fails later.
        {"x<plist><true/></plist>", "The XML property list is damaged at byte 0: text stands before the root element."},
        {"<plist>< true/></plist>", "The XML property list is damaged at byte 8: a tag has no name."},
        {"<plist><true>< x/></true></plist>", "The XML property list is damaged at byte 14: a tag has no name."},
        {"<plist><dict><string>v</string></dict></plist>", "A dictionary holds a <string> without a <key>."},
        // A declaration cut after its first letter is a DOCTYPE not closed.
        {"<!DOCTYPE plist [<!E", "The XML property list is damaged at byte 20: the DOCTYPE is not closed."},
        // Cut after its target's first letter, at the list's end.
        {"<plist><true/></plist><?x",
         "The XML property list is damaged at byte 25: a processing instruction is not closed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto value = readEveryWay(c.xml);
        ASSERT_FALSE(value.ok());
        EXPECT_EQ(value.error().message, c.message);
    }
}

// A text longer than the reader's window is refused for its first fault,
// as it is when read whole, whatever faults come after it.
TEST(XmlPropertyListReaderTest, ALongTextIsRefusedForItsFirstFault) {
    const std::string xml = "<plist><string>&first;" + std::string(300 * 1024, 'a') + "&second;</string></plist>";
    const auto value = readEveryWay(xml);
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().message, "A text refers to \"&first;\", which names no character it may hold.");
}

// The reader looks at nothing past the bytes it is given: a list cut right
// after a "<?" is read as cut there, whatever follows in memory.
TEST(XmlPropertyListReaderTest, ReadsNothingPastItsBytes) {
    const std::string buffer = "<plist><true/></plist><?x?>";
    auto cut = readXmlPropertyList(std::string_view(buffer.data(), buffer.size() - 3));
    ASSERT_FALSE(cut.ok());
    EXPECT_NE(cut.error().message.find("has no target"), std::string::npos) << cut.error().message;
}

// Nesting is bounded as the binary reader bounds it: reading and freeing a
// value recurse once per level.
TEST(XmlPropertyListReaderTest, NestingIsBounded) {
    const auto nested = [](int depth) {
        std::string open, close;
        for (int level = 0; level < depth; ++level) open += "<array>", close += "</array>";
        return "<plist>" + open + close + "</plist>";
    };
    EXPECT_TRUE(readXmlPropertyList(nested(512)).ok());
    EXPECT_FALSE(readXmlPropertyList(nested(513)).ok());
    EXPECT_FALSE(readXmlPropertyList(nested(200000)).ok());
    // Content that is left out (in <true>, after the value) is bounded too,
    // at the levels under <plist> a value may take.
    const auto elements = [](int depth) {
        std::string open, close;
        for (int level = 0; level < depth; ++level) open += "<x>", close += "</x>";
        return open + close;
    };
    EXPECT_FALSE(readXmlPropertyList("<plist><true>" + elements(200000) + "</true></plist>").ok());
    EXPECT_TRUE(readXmlPropertyList("<plist><true>" + elements(511) + "</true></plist>").ok());
    EXPECT_FALSE(readXmlPropertyList("<plist><true>" + elements(512) + "</true></plist>").ok());
    EXPECT_TRUE(readXmlPropertyList("<plist><true/>" + elements(511) + "</plist>").ok());
    EXPECT_FALSE(readXmlPropertyList("<plist><true/>" + elements(512) + "</plist>").ok());
}

// What the writer writes reads back the same, texts full of what XML
// escapes included.
TEST(XmlPropertyListReaderTest, WhatIsWrittenReadsBack) {
    std::string html;
    for (int i = 0; i < 1000; ++i) html += "<p class=\"a&b\">&amp;</p>\r\n]]>";
    const PropertyValue value = Dictionary{
        {"text", html},
        {"<key & more>", Array{std::int64_t{-9223372036854775807 - 1}, 1e300, Data(1000, 0xAB)}},
        {"when", Date::fromTimeIntervalSince1970(0)},
    };
    auto written = PropertyList::write(value);
    ASSERT_TRUE(written.ok());
    auto read = readXmlPropertyList(std::string_view(reinterpret_cast<const char*>(written->data()), written->size()));
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, value);
}

// A list larger than the reader's window: a long text streams through it,
// its references cut anywhere, and markup longer than the window (a
// comment, a CDATA section, a name) widens it. Read whole, the same text is
// resolved in slices, cut between its references.
TEST(XmlPropertyListReaderTest, ReadsListsLargerThanItsWindow) {
    std::string escaped, text;
    for (int i = 0; i < 100000; ++i) escaped += "&amp;&lt;x&#x4e2D;&gt;", text += "&<x中>";
    const std::string comment = "<!--" + std::string(300000, '-') + " -->";
    const std::string cdata = "<![CDATA[" + std::string(300000, 'c') + "]]>";
    const std::string longName(300000, 'n');
    const std::string xml = inPlist("<dict><key>a</key><string>" + escaped + comment + cdata + "</string>" +
                                    "<key>b</key><array>" + comment + "<true/></array></dict>");
    for (const std::size_t piece : {std::size_t{4093}, std::size_t{1} << 20, xml.size()}) {
        SCOPED_TRACE(piece);
        auto value = piece == xml.size() ? readXmlPropertyList(xml) : readInPieces(xml, piece);
        ASSERT_TRUE(value.ok()) << value.error().message;
        EXPECT_EQ(*value, (Dictionary{{"a", text + std::string(300000, 'c')}, {"b", Array{true}}}));
        auto refused = readInPieces(inPlist("<string>a<" + longName + "/></string>"), piece);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, "<string> holds an element, <" + longName + ">.");
    }
}

// The source's failure is the read's, and U+0000 is refused wherever it
// comes, in the first piece or a later one.
TEST(XmlPropertyListReaderTest, ASourceThatFailsOrGivesU0000FailsTheRead) {
    const std::string xml = inPlist("<string>" + std::string(500000, 'a') + "</string>");
    auto failed = readXmlPropertyList(testing::sourceFailingAfter(xml, 300000), xml.size());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "The disk went away.");

    std::string withNul = xml;
    withNul[400000] = '\0';
    auto refused = readInPieces(withNul, 4096);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "The XML property list contains U+0000.");
}

}  // namespace
}  // namespace tallowmere::platform
