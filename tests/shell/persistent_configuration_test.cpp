/*
 * Checks the mirror that copies the program's user-defaults domain, plus quick-launch data, into
 * an XML property list under Application Support, and restores it from that file on the next
 * start. Each test drives the shared PersistentConfiguration and the standard UserDefaults through
 * activate, changes, persistNow and finalize, then reads the file back through the fixture's
 * helpers. A later start is simulated by a fresh AppContext inside inNextRun, and the tests fetch
 * shared() again within it. Writes are counted through the onTemporaryFileCreated hook, so a write
 * that is skipped shows up as no call.
 */
#include "shell/persistent_configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/property_list.h"
#include "platform/runtime/app_context.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "support/command_run.h"
#include "support/file_mode.h"
#include "support/fixture.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using platform::Data;
using platform::PropertyValue;

// Fixture shared by every test here. Its umask member is set when the fixture is built, so each
// test begins with 022 whatever the process had before.
class PersistentConfigurationTest : public testing::TallowmereTest {
protected:
    // Puts back the umask that was in force before the fixture was built, because several tests
    // widen it to 0 and would otherwise leak that into later tests.
    ~PersistentConfigurationTest() override { ::umask(savedUmask_); }

    // Both accessors return process-wide singletons, so state set by one test step is seen by the
    // next one without being passed along.
    PersistentConfiguration& mirror() { return PersistentConfiguration::shared(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    fs::path fileURL() const {
        // The path every assertion about the mirror reads, relative to the fixture's home folder.
        return home() / "Library/Application Support/com.quenlow.tallowmere/configuration.plist";
    }

    // Puts a configuration file in place, as an earlier run would have left it.
    void storeFile(PropertyValue::Dictionary root) {
        auto bytes = platform::PropertyList::write(PropertyValue(std::move(root)));
        // ASSERT_TRUE inside a void helper only returns from the helper; the calling test keeps
        // running, but the failure is still recorded.
        ASSERT_TRUE(bytes.ok());
        storeBytes(std::string(bytes->begin(), bytes->end()));
    }
    void storeBytes(const std::string& bytes) {
        fs::create_directories(fileURL().parent_path());
        // Writes with mode 0600 through the same atomic writer the program uses, so a stored file
        // looks like one the mirror itself would have left.
        ASSERT_TRUE(platform::Files::writeAtomically(fileURL(), bytes, 0600).ok());
    }

    // The file's root dictionary as written.
    PropertyValue::Dictionary stored() const {
        auto bytes = platform::Files::read(fileURL());
        // A missing file, bytes that do not parse and a root that is not a dictionary all come
        // back as an empty dictionary, so callers cannot tell these cases apart from an empty
        // file.
        if (!bytes) return {};
        auto root = platform::PropertyList::read(std::span<const std::uint8_t>(*bytes));
        if (!root || !root->asDictionary()) return {};
        return *root->asDictionary();
    }
    PropertyValue::Dictionary storedPreferences() const {
        auto root = stored();
        auto found = root.find("preferences");
        // An absent or wrongly shaped "preferences" entry also reads as empty, which lets tests
        // compare against an expected dictionary without checking the shape first.
        if (found == root.end() || !found->second.asDictionary()) return {};
        return *found->second.asDictionary();
    }

    // Counts the mirror's writes from here on.
    int& countWrites() {
        // Replaces any hook set earlier, including one a test installed to make writes fail. The
        // returned reference keeps counting every write that follows.
        mirror().onTemporaryFileCreated = [this](const fs::path&) { ++writes_; };
        return writes_;
    }

    // The next run of the program in the same home folder.
    template <typename Run>
    void inNextRun(Run run) {
        // The new context lives only while run() executes, and it is destroyed when this helper
        // returns.
        platform::AppContext next({.deterministic = true});
        run();
    }

private:
    int writes_ = 0;
    // umask returns the previous mask while it sets 022, so this one initializer both saves the
    // old value and sets the starting mask.
    mode_t savedUmask_ = ::umask(022);
};

TEST_F(PersistentConfigurationTest, FirstStartWritesTheDomainWithExactlyTheFourKeys) {
    ::umask(0);  // a wide-open umask must not expose the user's settings
    defaults().set("themeMode", "light");
    mirror().activate();

    ASSERT_TRUE(fs::exists(fileURL()));
    EXPECT_EQ(modeOf(fileURL()), 0600u);
    const std::string text = platform::Files::readText(fileURL()).valueOr(std::string());
    EXPECT_TRUE(text.starts_with("<?xml") && text.find("<plist version=\"1.0\">") != std::string::npos)
        << "an XML property list, readable by people and by older tools";
    auto root = stored();
    std::set<std::string> keys;
    for (const auto& [key, value] : root) keys.insert(key);
    // Exactly these four keys: a stray or missing top-level key fails here, whatever the other
    // assertions find.
    EXPECT_EQ(keys, (std::set<std::string>{"schemaVersion", "bundleIdentifier", "updatedAt", "preferences"}));
    EXPECT_EQ(root["schemaVersion"], PropertyValue(1));
    EXPECT_EQ(root["bundleIdentifier"], PropertyValue("com.quenlow.tallowmere"));
    // Equal to the fixture clock's current time, which only holds because the clock does not move
    // on its own during the test.
    EXPECT_EQ(root["updatedAt"].asDate()->timeIntervalSince1970(),
              clock().now().timeIntervalSince1970());
    EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "light"}}));
}

TEST_F(PersistentConfigurationTest, TheFileIsNeverMoreOpenThanTheOwnerEvenWhileBeingWritten) {
    ::umask(0);
    std::vector<mode_t> modesAtCreation;
    mirror().onTemporaryFileCreated = [&](const fs::path& temporary) {
        modesAtCreation.push_back(modeOf(temporary));
    };
    mirror().activate();
    defaults().set("calendarEnabled", false);

    // One temporary file for activate's first write and one for the change to calendarEnabled; the
    // mode is checked as soon as each file is created, before it is renamed into place.
    ASSERT_EQ(modesAtCreation.size(), 2u);
    for (mode_t mode : modesAtCreation) EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(modeOf(fileURL()), 0600u);
}

// A stored file holds three long-press keys and a dark theme. Any live long-press key means the
// live long-press choice wins as a whole, while every other stored setting still replaces the live
// one.
TEST_F(PersistentConfigurationTest, StoredSettingsReplaceLiveOnesExceptALiveLongPressChoice) {
    const PropertyValue::Dictionary storedLongPress{
        {"longPressDestination", "quickLaunch"},
        {"quickLaunchLongPressEnabled", true},
        {"selvaneLongPressEnabled", false},
    };
    struct Case {
        const char* name;
        PropertyValue::Dictionary live;
        PropertyValue::Dictionary expected;
    } cases[] = {
        {"nothing live: the file's settings come back",
         {},
         {{"themeMode", "dark"}, {"longPressDestination", "quickLaunch"},
          {"quickLaunchLongPressEnabled", true}, {"selvaneLongPressEnabled", false}}},
        {"a live theme is replaced by the stored one",
         {{"themeMode", "light"}},
         {{"themeMode", "dark"}, {"longPressDestination", "quickLaunch"},
          {"quickLaunchLongPressEnabled", true}, {"selvaneLongPressEnabled", false}}},
        {"one live long-press key keeps all three from the file",
         {{"longPressDestination", "selvane"}},
         {{"themeMode", "dark"}, {"longPressDestination", "selvane"}}},
        {"an older key alone is live too",
         {{"selvaneLongPressEnabled", true}},
         {{"themeMode", "dark"}, {"selvaneLongPressEnabled", true}}},
    };
    // Each case gets a fresh AppContext and an emptied preferences file, so the live domain holds
    // exactly c.live before the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AppContext run({.deterministic = true});
        fs::remove(home() / "Library/Preferences/com.quenlow.tallowmere.plist");
        defaults().setPersistentDomain(c.live, "com.quenlow.tallowmere");
        PropertyValue::Dictionary preferences = storedLongPress;
        preferences.emplace("themeMode", "dark");
        storeFile({{"schemaVersion", 1}, {"preferences", preferences}});

        mirror().activate();

        EXPECT_EQ(defaults().persistentDomain("com.quenlow.tallowmere").value_or(PropertyValue::Dictionary{}),
                  c.expected);
        EXPECT_EQ(storedPreferences(), c.expected);
    }
}

TEST_F(PersistentConfigurationTest, QuickLaunchDataComesBackWithoutPreferencesAndIsWrittenOnHandOver) {
    // The bytes are opaque here; the test only checks that they come back unchanged.
    const Data blob{0x5b, 0x7b, 0x7d, 0x5d};
    storeFile({{"quickLaunchData", blob}});
    defaults().set("themeMode", "light");
    int changes = 0;
    context().notificationCenter().addObserver(platform::UserDefaults::didChangeNotification, nullptr,
                                               [&](const platform::Notification&) { ++changes; });

    mirror().activate();

    EXPECT_EQ(mirror().quickLaunchData(), blob);
    // Restoring quick-launch data must not post a defaults change notification, so no observer
    // reacts to it as if a setting had changed.
    EXPECT_EQ(changes, 0);
    // The start's own write keeps the blob even though the file had no preferences entry.
    EXPECT_EQ(stored()["quickLaunchData"], PropertyValue(blob));

    const Data replaced{0x5b, 0x5d};
    // Setting new data writes the file at once, without waiting for a defaults change.
    mirror().setQuickLaunchData(replaced);
    EXPECT_EQ(stored()["quickLaunchData"], PropertyValue(replaced));
}

TEST_F(PersistentConfigurationTest, WronglyShapedEntriesAreSkipped) {
    // Both entries hold strings where a dictionary and bytes are expected; each is ignored on its
    // own.
    storeFile({{"preferences", "not a dictionary"}, {"quickLaunchData", "not bytes"}});
    defaults().set("themeMode", "light");

    mirror().activate();

    EXPECT_EQ(mirror().quickLaunchData(), std::nullopt);
    EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "light"}}));
    // The skipped entry is not carried over: the rewritten file drops quickLaunchData entirely.
    EXPECT_FALSE(stored().contains("quickLaunchData"));
}

TEST_F(PersistentConfigurationTest, AnUnreadableFileIsKeptAsideBeforeAFreshOneIsWritten) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a property list", "{\"themeMode\": \"dark\"}"},
        {"an array at the root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array/></plist>\n"},
        {"cut off", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>pre"},
    };
    // The folder is removed for each case so that copies kept aside by earlier cases do not add to
    // the count below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AppContext run({.deterministic = true});
        fs::remove_all(fileURL().parent_path());
        storeBytes(c.bytes);
        defaults().set("themeMode", "light");

        mirror().activate();

        // An unreadable file does not affect the live settings: the live light theme stays.
        EXPECT_EQ(defaults().string("themeMode"), "light");
        EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "light"}}));
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(fileURL().parent_path())) {
            if (entry.path().filename().string().starts_with("configuration.plist.unreadable-"))
                kept.push_back(platform::Files::readText(entry.path()).valueOr(std::string()));
        }
        // Exactly one copy is kept aside, and it holds the original bytes unchanged.
        EXPECT_EQ(kept, std::vector<std::string>{c.bytes});
    }
}

// A quit before the main queue's next turn leaves the text where it is, in
// the mirror too, for the next start to move out.
TEST_F(PersistentConfigurationTest, ATextLongerThanItsFeatureTakesStaysWhenTheProgramQuitsFirst) {
    // 10001 characters, one more than the 10000 the feature takes according to the log message
    // checked in a later test.
    const std::string tooLong(10001, 'x');
    storeFile({{"preferences", PropertyValue::Dictionary{{"blackboard.text", tooLong}}}});
    mirror().activate();
    // finalize runs before runUntilIdle, so the move that would have been queued never runs.
    mirror().finalize();
    runUntilIdle();
    EXPECT_EQ(defaults().string("blackboard.text"), tooLong);
    EXPECT_EQ(storedPreferences()["blackboard.text"], PropertyValue(tooLong));
    // Only configuration.plist is in the folder: no moved-out text file and no copy kept aside.
    EXPECT_EQ(std::distance(fs::directory_iterator(fileURL().parent_path()), fs::directory_iterator()), 1);
}

// Whatever a person's texts hold, the mirror is XML other readers take, and
// the next start restores the texts as they were, though the preferences'
// own file holds U+FFFD in place of what it cannot keep.
TEST_F(PersistentConfigurationTest, EveryTextComesBackAsItWasFromAMirrorOtherReadersTake) {
    // Each value holds something an XML property list cannot carry as is. The key names say which
    // kind.
    const PropertyValue::Dictionary texts{
        {"bytes that are not UTF-8", "caf\xE9"},
        {"control characters", "bell\x07 tab\t escape\x1b[0m"},
        {"U+0000", std::string("a\0b", 3)},
        {"line ends", "a\r\nb\r"},
    };
    // A hand-written file with a byte that is not valid UTF-8, which the start must read without
    // treating the file as unreadable.
    storeBytes("<plist><dict><key>preferences</key><dict><key>bytes that are not UTF-8</key><string>caf\xE9</string>"
               "</dict></dict></plist>");
    mirror().activate();
    for (const auto& [key, text] : texts) defaults().set(key, text);
    // Pushes the values through the defaults' own storage before the mirror is read back.
    ASSERT_TRUE(defaults().synchronize());

    // A separate reader, Python's plistlib, must accept the file. Its exit status and printed
    // output are both checked.
    const auto read = testing::runPython(R"(
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    print(sorted(plistlib.load(f)["preferences"].items()))
)", "'" + fileURL().string() + "'");
    EXPECT_EQ(read.status, 0) << read.output;
    // In what plistlib reads, the invalid byte and the control characters other than tab, CR and
    // LF are gone, and U+0000 is dropped too. Line ends stay as written.
    EXPECT_EQ(read.output, "[('U+0000', 'ab'), ('bytes that are not UTF-8', 'caf'), ('control characters', "
                           "'bell tab\\t escape[0m'), ('line ends', 'a\\r\\nb\\r')]\n");

    mirror().finalize();
    inNextRun([&] {
        PersistentConfiguration::shared().activate();
        // The next start must bring back the original values byte for byte, not the cleaned ones
        // plistlib saw.
        EXPECT_EQ(platform::UserDefaults::standard().persistentDomain("com.quenlow.tallowmere"), texts);
    });
}

// A blackboard text longer than the blackboard takes, from an earlier
// version: moved out of the preferences into a file of its own, once, and
// the log says where; a text the blackboard takes stays.
TEST_F(PersistentConfigurationTest, ATextLongerThanItsFeatureTakesIsMovedOutOfThePreferences) {
    std::string longest;
    // Ten thousand repetitions of one character built from several code points: the limit counts
    // characters, so this fits although it is far longer in bytes.
    for (int i = 0; i < 10000; ++i) longest += "👨‍👩‍👧";
    const std::string tooLong = std::string(10001, 'x');
    struct Case {
        const char* name;
        std::string text;
        bool moved;
    } cases[] = {
        {"as many characters as it takes, in many more bytes", longest, false},
        {"one character more", tooLong, true},
        {"a page of markup", std::string(1 << 20, '<'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AppContext run({.deterministic = true});
        // Removing the whole Library folder clears the defaults file, the mirror and any moved-out
        // text left by the previous case.
        fs::remove_all(home() / "Library");
        storeFile({{"preferences", PropertyValue::Dictionary{{"blackboard.text", c.text}, {"themeMode", "dark"}}}});

        mirror().activate();
        // Right after activate the text is still live: the move runs later, on the main queue, and
        // not during the start.
        EXPECT_EQ(defaults().object("blackboard.text"), PropertyValue(c.text)) << "moved during the start";
        // Running the queue to idle performs the deferred move, after which the live value and the
        // mirror reflect it.
        run.mainQueue().runUntilIdle();

        const auto kept = c.moved ? std::optional<PropertyValue>() : std::optional<PropertyValue>(c.text);
        EXPECT_EQ(defaults().object("blackboard.text"), kept);
        EXPECT_EQ(storedPreferences().contains("blackboard.text"), !c.moved);
        // The other setting in the file is restored either way.
        EXPECT_EQ(defaults().string("themeMode"), "dark");
        // A fixed file name, which depends on the run being deterministic.
        const fs::path file = fileURL().parent_path() / "blackboard.text-20261210T083000Z.txt";
        // The read limit of 2 << 20 bytes is larger than the 1 << 20-byte markup case, so the
        // whole moved text can be compared.
        EXPECT_EQ(platform::Files::readText(file, 2 << 20).valueOr(std::string("<none>")),
                  c.moved ? c.text : "<none>");
        const auto lines = platform::SystemLog::shared().lines();
        if (c.moved) {
            // Exactly one log line per moved text, and none when the text stays.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(lines[0].starts_with("The stored text \u201Cblackboard.text\u201D (")) << lines[0];
            EXPECT_TRUE(lines[0].ends_with("is longer than the 10000 characters its feature takes, so it was moved out "
                                           "of the preferences to \u201C" + file.string() + "\u201D"))
                << lines[0];
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(PersistentConfigurationTest, EveryChangeOfTheDomainRewritesTheFileAndASecondActivateDoesNothing) {
    mirror().activate();
    int& writes = countWrites();
    // Taken after the first activate, so any observers that call added are already in the count.
    const std::size_t observers = context().notificationCenter().observerCount();

    mirror().activate();
    EXPECT_EQ(writes, 0);
    // A second activate adds no observer: otherwise each change would be handled, and written,
    // twice.
    EXPECT_EQ(context().notificationCenter().observerCount(), observers);

    defaults().set("networkTrafficEnabled", true);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedPreferences()["networkTrafficEnabled"], PropertyValue(true));
    defaults().removeObject("networkTrafficEnabled");
    // A removal is a change too and rewrites the file without the key.
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(storedPreferences().contains("networkTrafficEnabled"));
    defaults().removeObject("networkTrafficEnabled");  // no change, no notification
    EXPECT_EQ(writes, 2);
}

TEST_F(PersistentConfigurationTest, AWriteOfWhatTheFileAlreadyHoldsIsSkippedUntilTheFileChanges) {
    defaults().set("themeMode", "dark");
    mirror().activate();
    int& writes = countWrites();

    // Straight after activate, the file already matches, so an explicit persist writes nothing.
    mirror().persistNow();
    EXPECT_EQ(writes, 0) << "the file holds these settings already";
    mirror().setQuickLaunchData({0x5b, 0x5d});
    EXPECT_EQ(writes, 1);
    mirror().setQuickLaunchData({0x5b, 0x5d});
    // The same data set twice writes only once.
    EXPECT_EQ(writes, 1);

    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"removed", [&] { fs::remove(fileURL()); }},
        {"replaced by another program", [&] { storeFile({{"preferences", PropertyValue::Dictionary{}}}); }},
        {"edited in place", [&] { std::ofstream(fileURL(), std::ios::app) << "\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = writes;
        c.change();
        mirror().persistNow();
        // Each outside change costs exactly one write, and the file is back to the program's
        // settings afterwards.
        EXPECT_EQ(writes, before + 1);
        EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "dark"}}));
    }
}

TEST_F(PersistentConfigurationTest, ALaterStartRewritesTheFileOnlyWhenItsSettingsDiffer) {
    defaults().set("themeMode", "dark");
    mirror().activate();
    mirror().setQuickLaunchData({0x5b, 0x5d});

    inNextRun([&] {
        auto& next = PersistentConfiguration::shared();
        int writes = 0;
        next.onTemporaryFileCreated = [&](const fs::path&) { ++writes; };
        next.activate();
        // The file from the first run already matches what this start would write, so the start
        // writes nothing.
        EXPECT_EQ(writes, 0) << "the file holds what the start would write";
        next.persistNow();
        EXPECT_EQ(writes, 0);
        platform::UserDefaults::standard().set("themeMode", "light");
        // A real change in the later run writes at once.
        EXPECT_EQ(writes, 1);
    });
    inNextRun([&] {
        // Settings the file lacks: the start's write brings them in.
        platform::UserDefaults::standard().set("calendarEnabled", false);
        auto& next = PersistentConfiguration::shared();
        int writes = 0;
        next.onTemporaryFileCreated = [&](const fs::path&) { ++writes; };
        next.activate();
        EXPECT_EQ(writes, 1);
        // The theme from the previous run's change and the new setting are both in the file.
        EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "light"}, {"calendarEnabled", false}}));
    });
    // A file not of the program's shape, whatever else matches, is written
    // again whole by the next start: one holding more than the program
    // writes, or a damaged one whose settings are not a dictionary.
    const std::pair<std::string, PropertyValue> changes[] = {{"leftOver", "by another version"},
                                                             {"preferences", "themeMode=light"}};
    // Each case starts from the file the previous run left and alters one key in it.
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key);
        auto root = stored();
        root.insert_or_assign(key, value);
        storeFile(std::move(root));
        inNextRun([&] {
            auto& next = PersistentConfiguration::shared();
            int writes = 0;
            next.onTemporaryFileCreated = [&](const fs::path&) { ++writes; };
            next.activate();
            EXPECT_EQ(writes, 1);
            const auto written = stored();
            // The start's write drops the extra key and puts preferences back as a dictionary.
            EXPECT_FALSE(written.contains("leftOver"));
            ASSERT_TRUE(written.contains("preferences"));
            EXPECT_TRUE(written.at("preferences").asDictionary());
        });
    }
}

// What stands at the file's path, the person's or not, is replaced only by
// a write that waits for the disk: a crash just after must not leave an
// empty file in its place. Only a first start may leave that to the system.
TEST_F(PersistentConfigurationTest, AStartWritesOverWhatStandsThereOnlyOnceItIsOnTheDisk) {
    struct Case {
        const char* name;
        std::function<void()> leave;  // what an earlier run left
        bool flushed;
    } cases[] = {
        {"nothing", [] {}, false},
        {"only defaults, but not as this program writes them",
         [&] {
             storeFile({{"schemaVersion", 1},
                        {"bundleIdentifier", "com.quenlow.tallowmere"},
                        {"preferences", PropertyValue::Dictionary{}}});
         },
         true},
        {"something that is not a property list", [&] { storeBytes("not a property list"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fileURL().parent_path());
        c.leave();
        inNextRun([&] {
            const auto flushedBefore = platform::AtomicFileWriter::flushedWriteCount();
            PersistentConfiguration::shared().activate();
            // The start must flush exactly once when something already stands at the path; with no
            // file, the write does not wait for the disk.
            EXPECT_EQ(platform::AtomicFileWriter::flushedWriteCount() - flushedBefore, c.flushed ? 1u : 0u);
            EXPECT_EQ(stored()["preferences"], PropertyValue(PropertyValue::Dictionary{}));
        });
    }
}

TEST_F(PersistentConfigurationTest, AFileOpenedToOthersIsClosedAgainByTheNextStart) {
    defaults().set("themeMode", "dark");
    mirror().activate();
    // Opened to group and others, as another program or a person might do.
    fs::permissions(fileURL(), fs::perms(0644));
    inNextRun([&] {
        PersistentConfiguration::shared().activate();
        // The mode is 0600 again even though the start skipped writing the same settings, so the
        // start restores the mode on its own.
        EXPECT_EQ(modeOf(fileURL()), 0600u) << "the start skipped the write of the same settings";
        EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "dark"}}));
    });
}

TEST_F(PersistentConfigurationTest, ABurstOfChangesIsMirroredOneByOneAndTheDomainWrittenOnce) {
    mirror().activate();
    int domainWrites = 0;
    // The defaults' own hook counts writes of the domain file, which is separate from the mirror's
    // writes.
    defaults().onTemporaryFileCreated = [&](const fs::path&) { ++domainWrites; };
    runUntilIdle();
    // Reset after the queue has run, so writes caused by activate are not counted.
    domainWrites = 0;

    for (int value = 0; value < 1000; ++value) {
        defaults().set("displayAwakeSelectedMinutes", value);
        // Checked after every single change: the mirror is written synchronously for each one,
        // 1000 writes in all.
        ASSERT_EQ(storedPreferences()["displayAwakeSelectedMinutes"], PropertyValue(value))
            << "the mirror must hold a change as soon as it is made";
    }
    EXPECT_EQ(domainWrites, 0) << "the domain is written off the changing thread";
    runUntilIdle();
    // The 1000 changes produce a single write of the domain once the queue runs.
    EXPECT_EQ(domainWrites, 1);

    auto domainFile = platform::PropertyList::read(platform::Files::read(defaults().filePath()).valueOr(Data{}));
    ASSERT_TRUE(domainFile && domainFile->asDictionary());
    // The domain file ends with the last value, 999, the same as the mirror.
    EXPECT_EQ(*domainFile->find("displayAwakeSelectedMinutes"), PropertyValue(999));
    EXPECT_EQ(storedPreferences()["displayAwakeSelectedMinutes"], PropertyValue(999));
}

TEST_F(PersistentConfigurationTest, StartClearsWhatCrashedWritesLeftInBothFolders) {
    // Names in the form of a temporary left by an interrupted atomic write, one in the mirror's
    // folder and one beside the defaults file.
    const std::vector<fs::path> leftovers{
        fileURL().parent_path() / ".configuration.plist.tmp-00112233445566aa",
        defaults().filePath().parent_path() / ".com.quenlow.tallowmere.plist.tmp-00112233445566bb",
    };
    for (const fs::path& leftover : leftovers) {
        fs::create_directories(leftover.parent_path());
        ASSERT_TRUE(platform::Files::writeAtomically(leftover, std::string_view("<?xml half"), 0600));
    }
    inNextRun([&] {
        PersistentConfiguration::shared().activate();
        // Both folders are cleared by the next start, not only the mirror's own.
        for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    });
}

TEST_F(PersistentConfigurationTest, AChangeOnAnotherThreadIsWrittenFromTheMainQueue) {
    mirror().activate();
    int& writes = countWrites();

    // The change is made and finished on another thread before the assertion below runs.
    std::thread([this] { defaults().set("calendarEnabled", false); }).join();
    // Nothing is written on the changing thread: the write waits for the main queue.
    EXPECT_EQ(writes, 0);
    runUntilIdle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedPreferences()["calendarEnabled"], PropertyValue(false));
}

TEST_F(PersistentConfigurationTest, KeepDisplayAwakeSurvivesTheStopSequenceAndComesBackNextRun) {
    mirror().activate();
    // Clock-based values, fixed because the clock does not move while the test runs.
    const PropertyValue until = clock().now().addingTimeInterval(3600);
    defaults().set("displayAwakeUntil", until);
    defaults().set("displayAwakeSelectedMinutes", 60);
    defaults().set("scheduledShutdownDate", clock().now().addingTimeInterval(600));

    // The stop sequence: the final write, then keep-display-awake and the
    // scheduled shutdown clear their keys from the live domain.
    mirror().finalize();
    int& writes = countWrites();
    defaults().removeObject("displayAwakeUntil");
    defaults().removeObject("displayAwakeSelectedMinutes");
    defaults().removeObject("scheduledShutdownDate");
    mirror().persistNow();
    mirror().setQuickLaunchData({0x01});
    // Removals, persistNow and new quick-launch data after finalize all write nothing, so the file
    // keeps the values from before the keys were cleared.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(mirror().state(), PersistentConfiguration::State::finished);

    inNextRun([&] {
        PersistentConfiguration::shared().activate();
        EXPECT_EQ(platform::UserDefaults::standard().object("displayAwakeUntil"), until);
        // The next start brings the cleared values back into the live domain from the file
        // finalize left.
        EXPECT_EQ(platform::UserDefaults::standard().integer("displayAwakeSelectedMinutes"), 60);
    });
}

TEST_F(PersistentConfigurationTest, FinalizeBeforeActivateLeavesTheStoredFileAlone) {
    storeFile({{"preferences", PropertyValue::Dictionary{{"themeMode", "dark"}}}});
    // Once finalized, the mirror ignores a later activate.
    mirror().finalize();
    mirror().activate();

    EXPECT_EQ(storedPreferences(), (PropertyValue::Dictionary{{"themeMode", "dark"}}));
    // The stored theme is not loaded into the live domain either.
    EXPECT_EQ(defaults().string("themeMode"), std::nullopt);
}

TEST_F(PersistentConfigurationTest, AFailedWriteIsLoggedOnceAndTriedAgainWithTheNextChange) {
    mirror().activate();
    // Something has taken the file's name: the atomic rename cannot replace it.
    fs::remove(fileURL());
    // A directory at the file's own path makes the rename fail for each write until it is removed.
    fs::create_directories(fileURL() / "in-the-way");

    defaults().set("themeMode", "dark");

    auto lines = platform::SystemLog::shared().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Unable to persist configuration: ")) << lines[0];
    // The message carries a reason after the prefix, not just the prefix.
    EXPECT_GT(lines[0].size(), std::string("Unable to persist configuration: ").size());

    fs::remove_all(fileURL());
    defaults().set("themeMode", "light");
    // The failed write is tried again with the next change, and this time it succeeds.
    EXPECT_EQ(storedPreferences()["themeMode"], PropertyValue("light"));
    // The successful retry adds no log line, so the count stays at the single failure.
    EXPECT_EQ(platform::SystemLog::shared().lines().size(), 1u);
}

// The write fails after the old file is read and left in place (the disk
// fills up, say): the old file is not what the settings are, so the next
// write of the same settings still goes out.
TEST_F(PersistentConfigurationTest, AfterAFailedWriteTheSameSettingsAreWrittenAgain) {
    defaults().set("themeMode", "dark");
    mirror().activate();
    ASSERT_EQ(storedPreferences()["themeMode"], PropertyValue("dark"));

    // Deleting the temporary file as soon as it is created makes the write fail after the old file
    // has been read and left as it was.
    mirror().onTemporaryFileCreated = [](const fs::path& temporary) { fs::remove(temporary); };
    defaults().set("themeMode", "light");
    ASSERT_EQ(platform::SystemLog::shared().lines().size(), 1u) << "the write did not fail";
    EXPECT_EQ(storedPreferences()["themeMode"], PropertyValue("dark")) << "the old file stays whole";

    // Replacing the hook removes the one that made writes fail, so the next write can succeed.
    int& writes = countWrites();
    mirror().persistNow();
    // Although the settings did not change since the failed attempt, the write goes out because
    // the file on disk does not hold them.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedPreferences()["themeMode"], PropertyValue("light")) << "the old settings stayed on disk";
}

}  // namespace
}  // namespace tallowmere
