#include "platform/base/url.h"

#include <gtest/gtest.h>

#include "platform/base/percent_codec.h"

namespace tallowmere::platform {
namespace {

TEST(PercentCodecTest, QueryValuesRoundTripWithPlusSignsAndChinese) {
    const char* values[] = {"a+b%2B c", "/Users/a/我的文件夹/报告 (1).md", "x=y&z", "#?/", "", "100%"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        const std::string encoded = PercentCodec::encode(value, UrlComponent::queryItem);
        EXPECT_EQ(encoded.find_first_of(" &=+#"), std::string::npos) << encoded;
        EXPECT_EQ(PercentCodec::decode(encoded), value);
    }
    EXPECT_EQ(PercentCodec::encode("a+b%2B c", UrlComponent::queryItem), "a%2Bb%252B%20c");
    EXPECT_EQ(PercentCodec::encode("中", UrlComponent::path), "%E4%B8%AD");
}

TEST(PercentCodecTest, DecodingNeverTurnsPlusIntoSpaceAndRejectsBrokenEscapes) {
    EXPECT_EQ(PercentCodec::decode("a+b"), "a+b");
    EXPECT_EQ(PercentCodec::decode("%e4%b8%ad"), "中");
    for (const char* broken : {"%", "%4", "%zz", "%FF", "%C3"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(PercentCodec::decode(broken).has_value());
    }
    EXPECT_EQ(PercentCodec::decodeBytes("%FF%zz"), "\xFF%zz");
}

TEST(UrlTest, ParsesEveryPart) {
    auto url = Url::parse("https://ann:secret@example.com:8443/a/b%2Fc?q=1&q=2&flag&empty=#top");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "ann");
    EXPECT_EQ(url->password(), "secret");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b/c");
    EXPECT_EQ(url->percentEncodedPath(), "/a/b%2Fc");
    const std::vector<UrlQueryItem> items = {
        {"q", "1"}, {"q", "2"}, {"flag", std::nullopt}, {"empty", ""}};
    EXPECT_EQ(url->queryItems(), items);
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->string(), "https://ann:secret@example.com:8443/a/b%2Fc?q=1&q=2&flag&empty=#top");

    auto literal = Url::parse("http://[::1]:80/");
    ASSERT_TRUE(literal.has_value());
    EXPECT_EQ(literal->host(), "[::1]");
    EXPECT_EQ(literal->port(), 80);
}

TEST(UrlTest, HandTypedTextIsEscapedRatherThanRefused) {
    struct Case {
        const char* text;
        const char* string;
        const char* directory;
    } cases[] = {
        {"tallowmere-finder://copy?directory=/Users/a/My Folder", "tallowmere-finder://copy?directory=/Users/a/My%20Folder",
         "/Users/a/My Folder"},
        {"tallowmere-finder://copy?directory=/Users/a/文档", "tallowmere-finder://copy?directory=/Users/a/%E6%96%87%E6%A1%A3",
         "/Users/a/文档"},
        {"tallowmere-finder://copy?directory=/tmp/100%", "tallowmere-finder://copy?directory=/tmp/100%25", "/tmp/100%"},
        {"tallowmere-finder://copy?directory=/a+b", "tallowmere-finder://copy?directory=/a+b", "/a+b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->string(), c.string);
        EXPECT_EQ(url->host(), "copy");
        ASSERT_EQ(url->queryItems().size(), 1u);
        EXPECT_EQ(url->queryItems()[0].value, c.directory);
    }
}

TEST(UrlTest, RefusesUnsafeOrMalformedText) {
    const char* refused[] = {
        "http://example.com/a\nb", "http://example.com/\x01", "1http://x", "ht tp://x",
        "http://x:99999/", "http://x:8o/", "http://[::1/", "http://x/\xFF",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text).has_value());
    }
}

TEST(UrlTest, AuthorityIsOnlyWhatFollowsTwoSlashes) {
    auto opaque = Url::parse("tallowmere-finder:copy?x=1");
    ASSERT_TRUE(opaque.has_value());
    EXPECT_FALSE(opaque->host().has_value());
    EXPECT_EQ(opaque->path(), "copy");

    auto file = Url::parse("file:///Users/a");
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->hasAuthority());
    EXPECT_FALSE(file->host().has_value());
    EXPECT_EQ(file->string(), "file:///Users/a");

    auto bare = Url::parse("https://");
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->host().has_value());
}

TEST(UrlTest, BuildsFinderRequestsThatReadBackUnchanged) {
    const std::vector<UrlQueryItem> items = {
        {"directory", "/Users/a/My Folder"},
        {"path", "/Users/a/My Folder/a+b%2B c.txt"},
        {"path", "/Users/a/My Folder/报告 & 总结=1#2.md"},
    };
    Url url;
    ASSERT_TRUE(url.setScheme("tallowmere-finder"));
    url.setHost("hash-md5");
    url.setQueryItems(items);
    auto parsed = Url::parse(url.string());
    ASSERT_TRUE(parsed.has_value()) << url.string();
    EXPECT_EQ(parsed->scheme(), "tallowmere-finder");
    EXPECT_EQ(parsed->host(), "hash-md5");
    EXPECT_EQ(parsed->queryItems(), items);
    EXPECT_FALSE(parsed->fragment().has_value());

    EXPECT_FALSE(url.setScheme("not a scheme"));
    EXPECT_EQ(url.scheme(), "tallowmere-finder");
    EXPECT_FALSE(url.setPort(70000));
}

TEST(UrlTest, FileUrlsCarryPathsBothWays) {
    const Url file = Url::fileUrl("/Users/a/My Folder/中文 #1.txt");
    EXPECT_EQ(file.string(), "file:///Users/a/My%20Folder/%E4%B8%AD%E6%96%87%20%231.txt");
    EXPECT_EQ(file.fileSystemPath(), "/Users/a/My Folder/中文 #1.txt");
    EXPECT_EQ(Url::parse(file.string())->fileSystemPath(), "/Users/a/My Folder/中文 #1.txt");
    EXPECT_EQ(file.lastPathComponent(), "中文 #1.txt");
    EXPECT_EQ(file.pathExtension(), "txt");

    const Url folder = Url::fileUrl("/Users/a", true);
    EXPECT_EQ(folder.string(), "file:///Users/a/");
    EXPECT_EQ(folder.fileSystemPath(), "/Users/a");
    EXPECT_EQ(folder.appendingPathComponent("b c.md").fileSystemPath(), "/Users/a/b c.md");
    EXPECT_EQ(Url::fileUrl("/Users/a/b.app").deletingLastPathComponent().string(), "file:///Users/a/");
    EXPECT_EQ(Url::fileUrl("/").fileSystemPath(), "/");
    EXPECT_FALSE(Url::parse("https://example.com/a")->fileSystemPath().has_value());
}

TEST(UrlTest, StandardizingResolvesDotSegments) {
    struct Case {
        const char* path;
        const char* standardized;
    } cases[] = {
        {"/Users/a/./b.txt", "/Users/a/b.txt"},
        {"/Users/a/x/../b.txt", "/Users/a/b.txt"},
        {"/Users/a/..", "/Users/"},
        {"/../../etc", "/etc"},
        {"/a/b/.", "/a/b/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Url::fileUrl(c.path).standardized().percentEncodedPath(), c.standardized);
    }
}

TEST(UrlTest, PathExtensionNeedsTextOnBothSidesOfTheDot) {
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {{"/a/Report.DOCX", "DOCX"}, {"/a/.hidden", ""}, {"/a/archive.tar.gz", "gz"},
                 {"/a/trailing.", ""}, {"/a/Safari.app/", "app"}, {"/a/plain", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Url::fileUrl(c.path).pathExtension(), c.extension);
    }
}

}  // namespace
}  // namespace tallowmere::platform
