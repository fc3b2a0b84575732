/*
 * Drives the quick launch store's edits and checks both what they keep and what they refuse. The
 * fixture's store starts with the entries Chrome, Google and 我是塔洛梅. It exposes the list file, the
 * persistent configuration mirror and the entry names. A refused edit must answer with its error's
 * sentence and leave the entries, the file and the mirror as they were. Writes are batched per
 * turn of the main queue: the first edit of a turn is written at once and the rest on the next
 * turn. For that reason, checks of the written file first run the queue until it is idle.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/runtime/app_context.h"
#include "quicklaunch/website_address.h"
#include "quicklaunch/quick_launch_store_fixture.h"
#include "shell/app_error.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::Uuid;
using Names = std::vector<std::string>;

// Copies a whole string, not one byte, so multi-byte characters such as "字" or an emoji with a
// skin-tone modifier repeat intact.
std::string repeated(const std::string& character, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += character;
    return text;
}

class QuickLaunchStoreEditsTest : public testing::QuickLaunchStoreTest {
protected:
    // A refused edit answers with the error's sentence and leaves the list,
    // the file and the mirror as they were.
    template <typename Edit>
    void expectRefused(AppError error, Edit edit) {
        // These are taken before the edit runs, so the comparisons afterwards show the refusal
        // changed nothing.
        const auto entries = store().entries();
        const auto file = fileText();
        const auto mirror = mirrorText();
        platform::Result<void> result = edit();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, errorDescription(error));
        EXPECT_EQ(store().entries(), entries);
        EXPECT_EQ(fileText(), file);
        EXPECT_EQ(mirrorText(), mirror);
    }

    const QuickLaunchEntry& last() { return store().entries().back(); }
    Uuid idOf(const std::string& name) {
        for (const auto& entry : store().entries()) {
            if (entry.name == name) return entry.id;
        }
        ADD_FAILURE() << "no entry named " << name;
        // After reporting the failure it returns a default Uuid, which matches no entry, so the
        // test carries on.
        return {};
    }
    // The list as the next start of the program reads it back, once the
    // edits of this turn are written.
    Names storedNames() {
        runUntilIdle();
        // A missing or undecodable file gives an empty list rather than stopping the test.
        auto decoded = QuickLaunchEntryCoding::decode(fileText().value_or(""));
        Names result;
        if (decoded) {
            for (const auto& entry : *decoded) result.push_back(entry.name);
        }
        return result;
    }
};

TEST_F(QuickLaunchStoreEditsTest, WebsiteAddressesNeedHttpOrHttpsAndAHostAndAreStoredAsTyped) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* target;
        const char* name;  // the default name: the host
    } cases[] = {
        {"example.com", true, "https://example.com", "example.com"},
        {"  HTTP://A.B  ", true, "HTTP://A.B", "A.B"},
        {"https://例子.中国/路径", true, "https://例子.中国/路径", "例子.中国"},
        {"http://localhost:8080/a?b=c", true, "http://localhost:8080/a?b=c", "localhost"},
        {"ftp://x", false, "", ""},
        {"https://", false, "", ""},
        {"", false, "", ""},
        {"exa mple.com", false, "", ""},
        {"https://a.com/b c", false, "", ""},
        {"https://a.com/\u3000b", false, "", ""},
        {"javascript:alert(1)", false, "", ""},
        {"file:///etc/hosts", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (!c.accepted) {
            expectRefused(AppError::invalidWebsite,
                          [&] { return store().addWebsite(c.typed, "", WebsiteIconStyle::globe, std::nullopt); });
            continue;
        }
        // The icon style is stored as its lowercase name, "chrome" here.
        ASSERT_TRUE(store().addWebsite(c.typed, "", WebsiteIconStyle::chrome, std::nullopt).ok());
        EXPECT_EQ(last().kind, QuickLaunchKind::website);
        EXPECT_EQ(last().target, c.target);
        EXPECT_EQ(last().name, c.name);
        EXPECT_EQ(last().websiteIconStyle, "chrome");
        EXPECT_EQ(storedNames().back(), c.name);
    }
}

TEST_F(QuickLaunchStoreEditsTest, InformationIsTrimmedAndAtMostOneHundredCharactersAsPeopleCountThem) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"100 characters", repeated("字", 100), true},
        {"101 characters", repeated("字", 101), false},
        {"100 emoji of two scalars each", repeated("👍🏽", 100), true},
        {"100 after trimming", "  \n" + repeated("a", 100) + " \t", true},
        {"spaces only", "   \n ", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.accepted) {
            expectRefused(AppError::invalidQuickInformation,
                          [&] { return store().addInformation(c.text, "", std::nullopt); });
            continue;
        }
        // A blank name falls back to the localized default name, not to the text.
        ASSERT_TRUE(store().addInformation(c.text, "  ", std::nullopt).ok());
        EXPECT_EQ(last().target, platform::Text::trimmingWhitespaceAndNewlines(c.text));
        EXPECT_EQ(last().name, "信息");
    }
}

TEST_F(QuickLaunchStoreEditsTest, EmojiKeepsOnlyTheFirstCharacterOfTheTrimmedText) {
    struct Case {
        std::optional<std::string_view> typed;
        std::optional<std::string> stored;
    } cases[] = {
        {"  👍🏽a", "👍🏽"},
        {"🇨🇳🇯🇵", "🇨🇳"},
        {"   ", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.value_or("(none)")));
        ASSERT_TRUE(store().addInformation("text", "n", c.typed).ok());
        EXPECT_EQ(last().websiteEmoji, c.stored);
        ASSERT_TRUE(store().addWebsite("a.b", "n", WebsiteIconStyle::globe, c.typed).ok());
        EXPECT_EQ(last().websiteEmoji, c.stored);
    }
}

TEST_F(QuickLaunchStoreEditsTest, UpdatesRewriteOnlyTheirOwnKindAndKeepTheIdentity) {
    ASSERT_TRUE(store().addWebsite("a.example", "Site", WebsiteIconStyle::edge, "🙂").ok());
    const QuickLaunchEntry site = last();
    ASSERT_TRUE(store().addInformation("note", "Note", std::nullopt).ok());
    const QuickLaunchEntry note = last();

    // An update must name an existing entry of its own kind. The wrong kind and an unknown id both
    // get that kind's validation error.
    expectRefused(AppError::invalidWebsite,
                  [&] { return store().updateWebsite(note.id, "b.example", "", WebsiteIconStyle::globe, {}); });
    expectRefused(AppError::invalidWebsite,
                  [&] { return store().updateWebsite(Uuid::random(), "b.example", "", WebsiteIconStyle::globe, {}); });
    expectRefused(AppError::invalidWebsite,
                  [&] { return store().updateWebsite(site.id, "ftp://b", "", WebsiteIconStyle::globe, {}); });
    expectRefused(AppError::invalidQuickInformation,
                  [&] { return store().updateInformation(site.id, "text", "", {}); });
    expectRefused(AppError::invalidQuickInformation,
                  [&] { return store().updateInformation(note.id, " ", "", {}); });

    ASSERT_TRUE(store().updateWebsite(site.id, "b.example/x", "", WebsiteIconStyle::firefox, std::nullopt).ok());
    // The site was added after the three starting entries, so index 3 shows the update kept its
    // place in the list.
    const QuickLaunchEntry& updated = store().entries().at(3);
    EXPECT_EQ(updated.id, site.id);
    EXPECT_EQ(updated.kind, QuickLaunchKind::website);
    EXPECT_EQ(updated.target, "https://b.example/x");
    EXPECT_EQ(updated.name, "b.example");
    EXPECT_EQ(updated.websiteIconStyle, "firefox");
    // Passing nullopt removes the emoji the site had.
    EXPECT_EQ(updated.websiteEmoji, std::nullopt);

    // Text and name are trimmed, and the emoji keeps only its first character, "✅".
    ASSERT_TRUE(store().updateInformation(note.id, " new text ", " Renamed ", "✅x").ok());
    EXPECT_EQ(last().id, note.id);
    EXPECT_EQ(last().target, "new text");
    EXPECT_EQ(last().name, "Renamed");
    EXPECT_EQ(last().websiteEmoji, "✅");
    EXPECT_EQ(storedNames(), (Names{"Chrome", "Google", "我是塔洛梅", "b.example", "Renamed"}));
}

TEST_F(QuickLaunchStoreEditsTest, FilesAreExistingItemsNamedByAbsolutePaths) {
    std::ofstream(home() / "notes.txt") << "x";
    fs::create_directories(home() / "Projects");
    struct Case {
        std::string typed;
        bool accepted;
        std::string target;
        std::string name;
    } cases[] = {
        {"  ~/notes.txt ", true, (home() / "notes.txt").string(), "notes.txt"},
        {(home() / "Projects/").string(), true, (home() / "Projects/").string(), "Projects"},
        {"~", true, home().string(), home().filename().string()},
        {"notes.txt", false, "", ""},
        {".", false, "", ""},  // exists, but relative to whatever folder is current
        {"~/missing.txt", false, "", ""},
        {"   ", false, "", ""},
        {(home() / "notes.txt").string() + std::string("\0.png", 5), false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (!c.accepted) {
            expectRefused(AppError::invalidQuickFilePath, [&] { return store().addFile(c.typed, ""); });
            continue;
        }
        ASSERT_TRUE(store().addFile(c.typed, "").ok());
        EXPECT_EQ(last().kind, QuickLaunchKind::file);
        EXPECT_EQ(last().target, c.target);
        EXPECT_EQ(last().name, c.name);
    }
    // A given name is trimmed and used instead of the file name.
    ASSERT_TRUE(store().addFile("~/notes.txt", " My notes ").ok());
    EXPECT_EQ(last().name, "My notes");
}

TEST_F(QuickLaunchStoreEditsTest, ApplicationsAreAppBundlesWithTheirIdentifierWhenTheyHaveOne) {
    const fs::path bundle = home() / "Applications/Editor.app";
    fs::create_directories(bundle / "Contents");
    std::ofstream(bundle / "Contents/Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.editor</string>
<key>CFBundleName</key><string>Editor Pro</string></dict></plist>)";

    // The trailing slash is dropped from the target. The name and identifier come from
    // CFBundleName and CFBundleIdentifier in the bundle's Info.plist.
    ASSERT_TRUE(store().addApplication(bundle.string() + "/", "").ok());
    EXPECT_EQ(last().kind, QuickLaunchKind::application);
    EXPECT_EQ(last().target, bundle.string());
    EXPECT_EQ(last().name, "Editor Pro");
    EXPECT_EQ(last().bundleIdentifier, "com.example.editor");

    // The path doesn't exist, yet it is accepted, and the .APP extension matches regardless of
    // letter case. With no Info.plist to read, there is no identifier.
    ASSERT_TRUE(store().addApplication("/Applications/Gone.APP", " Mine ").ok());
    EXPECT_EQ(last().name, "Mine");
    EXPECT_EQ(last().bundleIdentifier, std::nullopt);

    // Refused are a wrong extension, no extension and a relative path.
    for (const char* path : {"/Applications/Notes.txt", "/Applications/app", "Relative.app"}) {
        SCOPED_TRACE(path);
        expectRefused(AppError::invalidApplication, [&] { return store().addApplication(path, ""); });
    }
}

TEST_F(QuickLaunchStoreEditsTest, MoveClampsTheDestinationIntoTheListWithoutTheEntry) {
    struct Case {
        int destination;
        Names expected;
    } cases[] = {
        {3, {"B", "C", "D", "A"}},
        {1, {"B", "A", "C", "D"}},
        {0, {"A", "B", "C", "D"}},
        {-5, {"A", "B", "C", "D"}},
        {99, {"B", "C", "D", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        // The entries are copied first because deleting changes the store's list while the loop
        // walks it.
        for (const auto& entry : std::vector(store().entries())) ASSERT_TRUE(store().deleteEntry(entry.id).ok());
        for (const char* name : {"A", "B", "C", "D"}) ASSERT_TRUE(store().addInformation(name, name, {}).ok());
        ASSERT_TRUE(store().move(idOf("A"), c.destination).ok());
        EXPECT_EQ(names(), c.expected);
        EXPECT_EQ(storedNames(), c.expected);
    }
    const auto file = fileText();
    // Moving an unknown id succeeds but writes nothing.
    ASSERT_TRUE(store().move(Uuid::random(), 0).ok());
    EXPECT_EQ(fileText(), file);
}

TEST_F(QuickLaunchStoreEditsTest, RenameIgnoresBlankNamesAndUnknownIdsWithoutWriting) {
    const Uuid chrome = store().entries().at(0).id;
    // The file is removed so that any write would show up as a new file.
    fs::remove(file());
    for (auto [id, name] : {std::pair{chrome, "  \n"}, std::pair{Uuid::random(), "Name"}}) {
        EXPECT_TRUE(store().rename(id, name).ok());
        EXPECT_EQ(names(), (Names{"Chrome", "Google", "我是塔洛梅"}));
        EXPECT_FALSE(fs::exists(file())) << "nothing was written";
    }
    // The new name is trimmed before it is stored.
    ASSERT_TRUE(store().rename(chrome, " Browser ").ok());
    EXPECT_EQ(storedNames(), (Names{"Browser", "Google", "我是塔洛梅"}));
}

TEST_F(QuickLaunchStoreEditsTest, DeleteRemovesEveryEntryWithTheIdAndWritesEvenWhenNoneMatched) {
    // The two twins' ids differ only in letter case and parse to the same Uuid, so one delete
    // removes both.
    storeMirror(R"([
      {"id":"0A9F1C52-6E3B-4C1D-9A77-2B8E5F4D3C21","kind":"newFile","name":"twin 1","target":""},
      {"id":"0a9f1c52-6e3b-4c1d-9a77-2b8e5f4d3c21","kind":"newFile","name":"twin 2","target":""},
      {"id":"1B2C3D4E-5F60-4718-8293-A4B5C6D7E8F9","kind":"newFile","name":"other","target":""}])");
    ASSERT_EQ(names().size(), 3u);
    // Deleting an id that matches nothing still rewrites the list, as the file reappearing shows.
    fs::remove(file());
    ASSERT_TRUE(store().deleteEntry(Uuid::random()).ok());
    EXPECT_EQ(storedNames(), (Names{"twin 1", "twin 2", "other"})) << "the file is written again";

    ASSERT_TRUE(store().deleteEntry(*Uuid::fromString("0A9F1C52-6E3B-4C1D-9A77-2B8E5F4D3C21")).ok());
    EXPECT_EQ(storedNames(), (Names{"other"}));
    EXPECT_EQ(mirrorText(), fileText());
}

// The edits of one turn of the main queue are written together: the first
// at once (its error answers it), the others on the next turn, and what
// still waits when the program stops by the stop. A later write that fails
// is told, and its edits stay.
TEST_F(QuickLaunchStoreEditsTest, ABurstOfEditsIsWrittenOnceAfterItsFirst) {
    // Building the store first and running the queue until idle settles its own first writes, so
    // the counts below cover only this burst.
    store();
    runUntilIdle();
    int mirrorWrites = 0;
    PersistentConfiguration::shared().onTemporaryFileCreated = [&](const fs::path&) { ++mirrorWrites; };
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store().addInformation("text", "note " + std::to_string(i), {}).ok());
    // Only the first of the 50 adds wrote the mirror so far, and the file holds the three starting
    // entries plus that one. The other 49 wait for the next turn.
    EXPECT_EQ(mirrorWrites, 1);
    EXPECT_EQ(QuickLaunchEntryCoding::decode(*fileText())->size(), 4u) << "the first edit at once";
    runUntilIdle();
    EXPECT_EQ(mirrorWrites, 2);
    EXPECT_EQ(storedNames().size(), 53u);
    EXPECT_EQ(mirrorText(), fileText());

    ASSERT_TRUE(store().rename(idOf("note 0"), "first").ok());
    ASSERT_TRUE(store().rename(idOf("first"), "second").ok());
    EXPECT_EQ(QuickLaunchEntryCoding::decode(*fileText())->at(3).name, "first");
    // writePendingEdits writes what waits at once, without running the queue.
    store().writePendingEdits();
    EXPECT_EQ(QuickLaunchEntryCoding::decode(*fileText())->at(3).name, "second");
    EXPECT_EQ(mirrorText(), fileText());

    runUntilIdle();
    std::vector<std::string> told;
    store().onWriteFailure = [&](const platform::Error& error) { told.push_back(error.message); };
    // After the idle run this add is the first of its turn, so it is written at once and succeeds.
    ASSERT_TRUE(store().addInformation("text", "written", {}).ok());
    fs::remove(file());
    fs::create_directory(file());  // nothing can be written in its place now
    // This second add of the turn only waits, so it succeeds even though its write will fail. The
    // failure reaches onWriteFailure once, on the next turn, and the entry stays in memory.
    ASSERT_TRUE(store().addInformation("text", "waiting", {}).ok());
    EXPECT_TRUE(told.empty());
    runUntilIdle();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(names().back(), "waiting");
}

// An edit the list's file has no room for is refused and leaves nothing
// behind, so the next edit is kept: in memory, in the file and in the
// mirror the next start reads.
TEST_F(QuickLaunchStoreEditsTest, AnEditTooLargeToStoreIsRefusedAndTheNextIsKept) {
    const std::string fiveMegabytes(5 * 1024 * 1024, 'a');
    // The address alone is longer than a website accepts, so it fails validation before any size
    // check.
    expectRefused(AppError::invalidWebsite, [&] {
        return store().addWebsite("https://example.com/" + fiveMegabytes, "", WebsiteIconStyle::globe, std::nullopt);
    });
    const auto file = fileText();
    // The name has no length rule, so this rename is refused only because the list would no longer
    // fit in its file.
    auto renamed = store().rename(store().entries().at(0).id, fiveMegabytes);
    ASSERT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.error().message, L("快捷启动列表太大，存不下，这次的修改没有保存。"));
    EXPECT_EQ(names(), (Names{"Chrome", "Google", "我是塔洛梅"}));
    EXPECT_EQ(fileText(), file);
    ASSERT_TRUE(store().addInformation("12345", "five", {}).ok());

    runUntilIdle();
    // A fresh context and a newly activated configuration play the next start of the program. The
    // rebuilt store reads the three starting entries plus "12345".
    platform::AppContext nextStart({.deterministic = true});
    PersistentConfiguration::shared().activate();
    QuickLaunchStore restarted;
    ASSERT_EQ(restarted.entries().size(), 4u);
    EXPECT_EQ(restarted.entries().back().target, "12345");
}

// A list filled to its file's limit refuses the entry too many, and takes
// one again once an entry went; what it keeps always fits its file.
TEST_F(QuickLaunchStoreEditsTest, AFullListTakesEntriesAgainWhenOneGoes) {
    std::vector<std::string> told;
    store().onWriteFailure = [&](const platform::Error& error) { told.push_back(error.message); };
    // Each address is 64 characters under the website maximum, so every entry is large and the
    // list reaches the file's size limit after a bounded number of adds.
    const std::string path(WebsiteAddress::maximumLength - 64, 'p');
    const auto add = [&](int index) {
        return store().addWebsite("https://example.com/" + std::to_string(index) + path, "", WebsiteIconStyle::globe,
                                  std::nullopt);
    };
    int added = 0;
    while (add(added)) ++added;
    EXPECT_GT(added, 100);
    EXPECT_EQ(store().entries().size(), 3u + static_cast<std::size_t>(added));
    EXPECT_FALSE(add(added).ok()) << "still full";
    // Deleting one entry frees room for exactly one more add.
    ASSERT_TRUE(store().deleteEntry(store().entries().at(5).id).ok());
    EXPECT_TRUE(add(added).ok());
    runUntilIdle();
    EXPECT_TRUE(told.empty()) << told.front();
    ASSERT_TRUE(fileText());
    // The written file stays within sizeLimit and decodes to exactly the entries held in memory.
    EXPECT_LE(fileText()->size(), QuickLaunchStore::sizeLimit);
    EXPECT_EQ(QuickLaunchEntryCoding::decode(*fileText()).valueOr(std::vector<QuickLaunchEntry>()), store().entries());
}

}  // namespace
}  // namespace tallowmere
