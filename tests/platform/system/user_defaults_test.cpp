/*
 * Exercises the standard user defaults of the program's own domain: typed reads and their
 * conversions, containers read only by their own shape, registered values that fill gaps without
 * being stored, change notifications, and the file written behind the changes. Changes reach
 * memory at once but reach the preferences file only after the current turn, in one owner-only
 * write, or when a context ends. Each check of what a later run sees goes through a fresh
 * AppContext after pending work has run, so it reads the file and not this context's memory.
 * Unreadable files, text that is not UTF-8, oversized values and failed writes are each shown to
 * keep every other stored value.
 */
#include "platform/system/user_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/property_list.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public testing::TallowmereTest {
protected:
    // Not cached: inFreshContext relies on standard() being looked up again while the new context
    // is alive.
    UserDefaults& defaults() { return UserDefaults::standard(); }
    fs::path preferencesFile() const {
        return home() / "Library/Preferences/com.quenlow.tallowmere.plist";
    }

    // The domain as a new run of the program would find it, once this turn's
    // changes have been written.
    template <typename Check>
    void inFreshContext(Check check) {
        // Runs this context's queued work first, so the turn's changes are on disk before the new
        // context reads the file; without it the fresh context could miss them.
        runUntilIdle();
        // While `fresh` lives, standard() answers for it; it is destroyed when `check` returns,
        // and any change `check` made is written then, as the run-ending test shows.
        AppContext fresh({.deterministic = true});
        check(UserDefaults::standard());
    }
};

// Each row stores one value under the same key, or none, and reads it back every typed way.
// Numbers truncate toward zero for integer (3.9 gives 3, -2.7 gives -2) and clamp (1e30 gives the
// int64 maximum). Text is parsed from its start, so " 12 items" gives 12 and "1e3" gives integer 1
// but real 1000, while "inf" gives 0. Data, arrays and dates read as false, 0 and no text.
TEST_F(UserDefaultsTest, TypedReadsFollowTheMacRules) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        // Optional so the absent row removes the key instead of storing anything.
        std::optional<PropertyValue> stored;
        bool boolean;
        std::int64_t integer;
        double real;
        std::optional<std::string> string;
    } cases[] = {
        {"absent", std::nullopt, false, 0, 0, std::nullopt},
        {"true", true, true, 1, 1, "1"},
        {"false", false, false, 0, 0, "0"},
        {"1", 1, true, 1, 1, "1"},
        {"0", 0, false, 0, 0, "0"},
        {"42", 42, true, 42, 42, "42"},
        {"3.9", 3.9, true, 3, 3.9, "3.9"},
        {"-2.7", -2.7, true, -2, -2.7, "-2.7"},
        {"0.5", 0.5, true, 0, 0.5, "0.5"},
        {"0.0", 0.0, false, 0, 0, "0"},
        {"1e30", 1e30, true, max, 1e30, "1e+30"},
        {"\"YES\"", "YES", true, 0, 0, "YES"},
        {"\"yes\"", "yes", true, 0, 0, "yes"},
        {"\"true\"", "true", true, 0, 0, "true"},
        {"\"1\"", "1", true, 1, 1, "1"},
        {"\"NO\"", "NO", false, 0, 0, "NO"},
        {"\"false\"", "false", false, 0, 0, "false"},
        {"\"0\"", "0", false, 0, 0, "0"},
        {"\"\"", "", false, 0, 0, ""},
        {"\" 12 items\"", " 12 items", true, 12, 12, " 12 items"},
        {"\"3.75\"", "3.75", true, 3, 3.75, "3.75"},
        {"\"-0005\"", "-0005", true, -5, -5, "-0005"},
        {"\"1e3\"", "1e3", true, 1, 1000, "1e3"},
        {"\"inf\"", "inf", false, 0, 0, "inf"},
        {"\"99999999999999999999\"", "99999999999999999999", true, max, 1e20,
         "99999999999999999999"},
        {"data", PropertyValue(Data{1}), false, 0, 0, std::nullopt},
        {"array", PropertyValue(PropertyValue::Array{1}), false, 0, 0, std::nullopt},
        {"date", PropertyValue(clock().now()), false, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row reuses "value", so the previous row's value is replaced or removed before
        // reading.
        if (c.stored)
            defaults().set("value", *c.stored);
        else
            defaults().removeObject("value");
        EXPECT_EQ(defaults().boolean("value"), c.boolean);
        EXPECT_EQ(defaults().integer("value"), c.integer);
        EXPECT_DOUBLE_EQ(defaults().real("value"), c.real);
        EXPECT_EQ(defaults().string("value"), c.string);
        // object() must hand back exactly what was stored, whatever the typed readers made of it.
        EXPECT_EQ(defaults().object("value"), c.stored);
    }
}

// stringArray is all or nothing, and no reader converts across shapes: a dictionary is neither
// array nor text, and an array is neither dictionary nor data.
TEST_F(UserDefaultsTest, ContainersReadOnlyAsTheirOwnShape) {
    const PropertyValue::Dictionary window{{"x", 10}, {"width", 800.5}};
    defaults().set("names", PropertyValue::Array{"Chrome", "Google"});
    defaults().set("mixed", PropertyValue::Array{"Chrome", 1});
    defaults().set("window", window);
    defaults().set("blob", Data{0, 255});

    EXPECT_EQ(defaults().stringArray("names"), (std::vector<std::string>{"Chrome", "Google"}));
    EXPECT_EQ(defaults().stringArray("mixed"), std::nullopt)
        << "one non-text element spoils the list";
    // The mixed list is refused only as strings; as a plain array both elements are still there.
    EXPECT_EQ(defaults().array("mixed")->size(), 2u);
    EXPECT_EQ(defaults().dictionary("window"), window);
    EXPECT_EQ(defaults().data("blob"), (Data{0, 255}));

    EXPECT_EQ(defaults().array("window"), std::nullopt);
    EXPECT_EQ(defaults().dictionary("names"), std::nullopt);
    EXPECT_EQ(defaults().data("names"), std::nullopt);
    EXPECT_EQ(defaults().string("window"), std::nullopt);
}

// Registered values answer reads only while nothing is stored: after storing false, the registered
// true no longer shows.
TEST_F(UserDefaultsTest, RegisteredDefaultsFillGapsButAreNeverStored) {
    defaults().registerDefaults({{"calendarEnabled", true}, {"themeMode", "system"}});
    EXPECT_TRUE(defaults().boolean("calendarEnabled"));
    defaults().set("calendarEnabled", false);
    EXPECT_FALSE(defaults().boolean("calendarEnabled"));

    const PropertyValue::Dictionary everything{{"calendarEnabled", false}, {"themeMode", "system"}};
    // Merges both sources, the stored false over the registered true, while persistentDomain holds
    // only what was set.
    EXPECT_EQ(defaults().dictionaryRepresentation(), everything);
    const PropertyValue::Dictionary stored{{"calendarEnabled", false}};
    EXPECT_EQ(defaults().persistentDomain("com.quenlow.tallowmere"), stored);
    // A domain the program never wrote has no dictionary at all, not an empty one.
    EXPECT_EQ(defaults().persistentDomain("com.apple.screensaver"), std::nullopt);

    // Registration lives only in this run's memory: a new run sees the stored value and no
    // themeMode.
    inFreshContext([&](UserDefaults& fresh) {
        EXPECT_EQ(fresh.object("themeMode"), std::nullopt);
        EXPECT_EQ(fresh.persistentDomain("com.quenlow.tallowmere"), stored);
    });
}

// Only changes to the stored domain notify. The repeat set, the repeat removal, the registration
// and the refused date change nothing there, so the seven calls give three notifications.
// Observers read the value when notified, which shows each notification comes after its change is
// applied.
TEST_F(UserDefaultsTest, DidChangeIsPostedAfterEachChangeOfTheStoredDomain) {
    std::vector<std::optional<std::string>> seen;  // the value observers read
    context().notificationCenter().addObserver(
        UserDefaults::didChangeNotification, &defaults(),
        [&](const Notification&) { seen.push_back(defaults().string("theme")); });

    defaults().set("theme", "dark");
    defaults().set("theme", "dark");  // no change: no notification
    defaults().removeObject("theme");
    defaults().removeObject("theme");
    // "light" never reaches `seen`: registration posts nothing, and by the next notification a
    // stored value hides it.
    defaults().registerDefaults({{"theme", "light"}});
    // Replacing the whole domain is one change and reads back "system".
    defaults().setPersistentDomain({{"theme", "system"}}, "com.quenlow.tallowmere");
    defaults().set("bad", Date::fromTimeIntervalSince1970(5e9));  // no list holds it: refused

    const std::vector<std::optional<std::string>> expected{"dark", std::nullopt, "system"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(defaults().object("bad"), std::nullopt);
}

// Values of every stored kind are set in one turn and must come back equal from the file and from
// a new run. Because of that equality, the date's quarter second must survive the round trip.
TEST_F(UserDefaultsTest, ValuesSurviveIntoAFreshContextInAPrivateFile) {
    const Date when = clock().now().addingTimeInterval(0.25);
    const PropertyValue::Dictionary values{
        {"interfaceLanguage", "zh-Hant-TW"},
        {"displayAwakeSelectedMinutes", 30},
        {"opacity", 0.75},
        {"networkTrafficEnabled", true},
        {"displayAwakeUntil", when},
        {"quickLaunchData", Data{'[', ']'}},
        {"menuBarWebSites", PropertyValue::Array{"https://example.com/"}},
        {"window", PropertyValue::Dictionary{{"x", 1}}},
    };
    int writes = 0;
    // Each write goes through a temporary file, so counting them counts writes.
    defaults().onTemporaryFileCreated = [&](const fs::path&) { ++writes; };
    for (const auto& [key, value] : values) defaults().set(key, value);
    EXPECT_EQ(defaults().persistentDomain("com.quenlow.tallowmere"), values);

    // Written off the changing thread once the turn is over: all the changes in one write, owner-only.
    EXPECT_EQ(writes, 0);
    runUntilIdle();
    EXPECT_EQ(writes, 1);
    struct stat info {};
    ASSERT_EQ(::stat(preferencesFile().c_str(), &info), 0);
    // Masked with 07777 so set-id and sticky bits must be clear too, not only group and other
    // access.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The file is parsed here directly, checking its contents rather than what the store reports.
    auto onDisk = PropertyList::read(Files::read(preferencesFile()).valueOr(Data{}));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, PropertyValue(values));

    inFreshContext([&](UserDefaults& fresh) {
        EXPECT_EQ(fresh.persistentDomain("com.quenlow.tallowmere"), values);
        EXPECT_EQ(fresh.string("interfaceLanguage"), "zh-Hant-TW");
    });
}

// The first context is destroyed before any turn runs its queued write, so the change reaches the
// file only if ending a context writes what is pending.
TEST_F(UserDefaultsTest, ARunEndingBeforeItsNextTurnStillWritesItsLastChanges) {
    {
        AppContext run({.deterministic = true});
        UserDefaults::standard().set("themeMode", "dark");
    }
    AppContext next({.deterministic = true});
    EXPECT_EQ(UserDefaults::standard().string("themeMode"), "dark");
}

// A binary list of a dictionary whose `count` keys all name one ASCII text
// of `length` letters.
std::string textNamedOften(std::uint32_t length, std::uint32_t count) {
    // Writes `value` as `width` bytes, most significant first: value 258 with width 4 gives the
    // bytes 0, 0, 1, 2.
    const auto bigEndian = [](std::uint64_t value, int width) {
        std::string bytes;
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
        return bytes;
    };
    std::string bytes = "bplist00";
    // Every object's start is recorded in `offsets` just before it is written, so the table
    // appended at the end matches the bytes laid out above it.
    std::string offsets = bigEndian(bytes.size(), 4);
    bytes += "\xDF\x12" + bigEndian(count, 4);
    // The loops write `count` identical references for the keys, then `count` for the values, so
    // the text, written once, is named by every key.
    for (std::uint32_t index = 0; index < count; ++index) bytes += bigEndian(1, 4);
    for (std::uint32_t index = 0; index < count; ++index) bytes += bigEndian(2, 4);
    offsets += bigEndian(bytes.size(), 4);
    // With the test's 102,400 letters and 1,000 keys the file stays near 110 KB, yet spelling the
    // text out for every key would take 102,400,000 letters.
    bytes += "\x5F\x12" + bigEndian(length, 4) + std::string(length, 'x');
    offsets += bigEndian(bytes.size(), 4);
    bytes += "\x51y";
    // The table starts right after the last object, and its position closes the trailer.
    const std::uint64_t table = bytes.size();
    return bytes + offsets + std::string(6, '\0') + "\x04\x04" + bigEndian(3, 8) + bigEndian(0, 8) + bigEndian(table, 8);
}

// Each case plants a file the store cannot use. A new run must then see no domain, keep the bad
// file under a side name, and still save its own change to the regular file.
TEST_F(UserDefaultsTest, UnreadablePreferencesAreKeptAsideNeverOverwritten) {
    const Data list = PropertyList::write(PropertyValue::Array{1}).value();
    struct Case {
        const char* name;
        std::string contents;
    } cases[] = {
        {"not a property list", "settings, but not as we know them"},
        {"a list, not a dictionary", std::string(list.begin(), list.end())},
        {"a small list that names one long text a thousand times", textNamedOften(100 * 1024, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each time because the side name is the same in every case, so an earlier case's
        // file would otherwise pass for this one's.
        fs::remove_all(preferencesFile().parent_path());
        ASSERT_TRUE(Files::createDirectories(preferencesFile().parent_path()));
        ASSERT_TRUE(Files::writeAtomically(preferencesFile(), c.contents));

        inFreshContext([&](UserDefaults& fresh) {
            EXPECT_EQ(fresh.persistentDomain("com.quenlow.tallowmere"), std::nullopt);
            // Written when `fresh` is destroyed at the end of this lambda, by which point the bad
            // file must already be out of the way.
            fresh.set("themeMode", "dark");
        });
        const fs::path aside = preferencesFile().string() + ".unreadable-20261210T083000Z";
        // valueOr turns a missing side file into text no case holds, so the failure shows as a
        // plain mismatch.
        EXPECT_EQ(Files::readText(aside).valueOr(std::string("<gone>")), c.contents);
        // A second run reads the new file, showing the change was neither written into the side
        // file nor lost.
        inFreshContext([&](UserDefaults& fresh) { EXPECT_EQ(fresh.string("themeMode"), "dark"); });
    }
}

// Text the file, a binary list, cannot keep (bytes that are not UTF-8,
// U+0000) is kept whole in memory, for the configuration mirror; readers get
// it repaired. Each is said once in the log.
TEST_F(UserDefaultsTest, StoredTextThatIsNotUtf8IsRepairedForItsReadersAndSaidOnceInTheLog) {
    ASSERT_TRUE(Files::createDirectories(preferencesFile().parent_path()));
    // The XML holds bytes above 0x7F that do not form UTF-8 sequences, inside one plain string and
    // one array element.
    ASSERT_TRUE(Files::writeAtomically(
        preferencesFile(),
        std::string_view("<plist><dict><key>title</key><string>caf\xE9</string>"
                         "<key>names</key><array><string>cr\xE8me</string></array></dict></plist>")));
    inFreshContext([&](UserDefaults& fresh) {
        // Read twice, but the log below expects the title's read message once.
        EXPECT_EQ(fresh.string("title"), "caf\uFFFD");
        EXPECT_EQ(fresh.string("title"), "caf\uFFFD");
        EXPECT_EQ(fresh.stringArray("names"), (std::vector<std::string>{"cr\uFFFDme"}));
        // Passed on as stored, for the mirror to keep.
        EXPECT_EQ(*fresh.object("title")->asString(), "caf\xE9");
        // Both notes hold U+0000; the log below names `note` once though it was set twice.
        fresh.set("note", std::string("a\0b", 3));
        fresh.set("note", std::string("a\0bc", 4));
        EXPECT_EQ(*fresh.object("note")->asString(), std::string("a\0bc", 4));
        const auto inTheFile = [](const char* key) {
            return "The preference \u201C" + std::string(key) +
                   "\u201D holds text with U+0000 or bytes that are not UTF-8; the program keeps it as it is, its "
                   "file \u201Ccom.quenlow.tallowmere.plist\u201D with U+FFFD in their place";
        };
        // Expected order: the file warnings for names and title made at load, then one read
        // warning each in the order title and names were first read, then the note's file warning.
        const auto lines = SystemLog::shared().lines();
        EXPECT_EQ(lines, (std::vector<std::string>{
                             inTheFile("names"), inTheFile("title"),
                             "The preference \u201Ctitle\u201D holds text that is not UTF-8; it is read with U+FFFD "
                             "in place of the bad bytes",
                             "The preference \u201Cnames\u201D holds text that is not UTF-8; it is read with U+FFFD "
                             "in place of the bad bytes",
                             inTheFile("note")}));
        // synchronize must succeed though the note cannot be stored as is: the file gets the
        // repaired text.
        EXPECT_TRUE(fresh.synchronize());
    });
    auto onDisk = PropertyList::read(Files::read(preferencesFile()).valueOr(Data{}));
    ASSERT_TRUE(onDisk);
    // The U+0000 of "a\0bc" is replaced on disk while memory still holds the original byte.
    EXPECT_EQ(*onDisk->find("note")->asString(), "a\uFFFDbc");
}

// Refusals must leave every earlier value, in memory and in a new run, and the store must go on
// writing.
TEST_F(UserDefaultsTest, AValueTheFileCouldNotHoldIsRefusedAndEveryOtherIsKept) {
    constexpr std::size_t limit = UserDefaults::storedSizeLimit;
    defaults().set("themeMode", "dark");
    // Close to the limit among many small neighbours, whose sizes are only
    // estimated: the real list decides, and it fits.
    for (int i = 0; i < 300; ++i) defaults().set("k" + std::to_string(i), i);
    const Data nearly(limit - 16 * 1024, 'x');
    ASSERT_TRUE(defaults().trySet("archive", nearly));

    // Each case must fail with EFBIG and leave its key as it was: unset for cookies and second,
    // `nearly` for archive. Half the limit would fit alone but not beside `nearly`, and a
    // limit-sized archive fails even though it replaces the old one.
    struct Case {
        const char* name;
        const char* key;
        std::size_t size;
    } cases[] = {
        {"larger than the file may be", "cookies", 9 * 1024 * 1024},
        {"the same again", "cookies", 9 * 1024 * 1024},
        {"small enough alone, not beside the others", "second", limit / 2},
        {"larger in place of a value kept", "archive", limit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty for the new keys, so the check also shows a refusal stores nothing.
        const auto before = defaults().data(c.key);
        const auto set = defaults().trySet(c.key, Data(c.size, 'y'));
        ASSERT_FALSE(set);
        EXPECT_EQ(set.error().systemCode, EFBIG);
        EXPECT_EQ(defaults().data(c.key), before);
    }
    const auto lines = SystemLog::shared().lines();
    // The same cookies refusal happens twice, but the log names it only once in the run.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.find("\u201Ccookies\u201D (9 MB)") != std::string::npos; }),
              1)
        << "a refusal is said once a run";

    // The refused values do not block writing the rest.
    EXPECT_TRUE(defaults().synchronize());
    inFreshContext([&](UserDefaults& fresh) {
        EXPECT_EQ(fresh.string("themeMode"), "dark");
        EXPECT_EQ(fresh.integer("k299"), 299);
        EXPECT_EQ(fresh.data("archive"), nearly);
        EXPECT_FALSE(fresh.data("cookies"));
    });
}

// A regular file at Library/Preferences makes creating the folder, and so every write, fail.
TEST_F(UserDefaultsTest, FailedWriteKeepsTheChangeAndSynchronizeRetries) {
    // A file where the folder should be: every write fails.
    ASSERT_TRUE(Files::createDirectories(home() / "Library"));
    ASSERT_TRUE(Files::writeAtomically(home() / "Library/Preferences", std::string_view("")));
    // The set still succeeds in memory; only the write fails.
    defaults().set("themeMode", "dark");
    EXPECT_EQ(defaults().string("themeMode"), "dark");
    // synchronize reports the failed write instead of dropping the change.
    EXPECT_FALSE(defaults().synchronize());

    fs::remove(home() / "Library/Preferences");
    // With the obstacle gone, the retry writes the change kept since the failed attempt, and a new
    // run reads it.
    EXPECT_TRUE(defaults().synchronize());
    inFreshContext([&](UserDefaults& fresh) { EXPECT_EQ(fresh.string("themeMode"), "dark"); });
}

}  // namespace
}  // namespace tallowmere::platform
