/*
 * Tests how preferredApplicationName picks a bundle's shown name and how ApplicationBundle::open
 * finds bundles, using a fake Editor.app under the simulated home folder. The fixture writes
 * Info.plist and per-localization InfoPlist.strings files as raw bytes, and the simulated
 * desktop's setup registers installed or running applications. The table test runs its cases in
 * order and clears ~/Applications before each one, but applications added to the desktop stay for
 * the later cases. The expected order is: Chinese strings lists, then the running application,
 * then lists of the preferred languages, then Info.plist, then the folder name without .app.
 */
#include "quicklaunch/application_bundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/system/locale.h"
#include "platform/system/system_log.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

// Wraps the given key and string entries in a minimal plist document with one dict, all on one
// line.
std::string infoPlist(const std::string& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + entries + "</dict></plist>";
}

// Encodes UTF-16 text as bytes led by the FF FE byte-order mark, writing the low byte of each code
// unit first; u"A" gives FF FE 41 00. Characters outside the basic plane are already two code
// units in the u16string and are written as two.
std::string utf16LittleEndianWithMark(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

class ApplicationBundleTest : public testing::SimulatedDesktopTest {
protected:
    // Every path the tests write lies under this bundle, inside the simulated home folder.
    const fs::path bundle = home() / "Applications/Editor.app";

    // Creates any missing folders first, and writes in binary mode so bytes such as a UTF-16 mark
    // reach the file unchanged.
    void write(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((bundle / relative).parent_path());
        std::ofstream(bundle / relative, std::ios::binary) << bytes;
    }
    // Writes the strings list for one localization; "fr" goes to
    // Contents/Resources/fr.lproj/InfoPlist.strings.
    void strings(const std::string& localization, const std::string& bytes) {
        write("Contents/Resources/" + localization + ".lproj/InfoPlist.strings", bytes);
    }
};

TEST_F(ApplicationBundleTest, PreferredNameTakesChineseThenRunningThenListsThenTheFolderName) {
    // Chinese is not among the preferred languages, yet the Chinese cases below still win, so the
    // Chinese lists are read whatever the user prefers.
    platform::Locale::shared().setPreferredLanguages({"fr-FR", "en-US"});
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string expected;
    } cases[] = {  // in order: from the running case on, the editor runs
        {"nothing on disk or installed", [] {}, "Editor"},
        {"a folder without lists", [&] { fs::create_directories(bundle); }, "Editor"},
        {"the information list's name",
         [&] { write("Contents/Info.plist", infoPlist("<key>CFBundleName</key><string>Ed</string>")); }, "Ed"},
        {"its display name first",
         [&] {
             write("Contents/Info.plist", infoPlist("<key>CFBundleName</key><string>Ed</string>"
                                                    "<key>CFBundleDisplayName</key><string>Editor App</string>"));
         },
         "Editor App"},
        {"an empty display name is no name",
         [&] {
             write("Contents/Info.plist", infoPlist("<key>CFBundleName</key><string>Ed</string>"
                                                    "<key>CFBundleDisplayName</key><string></string>"));
         },
         "Ed"},
        {"the localized list of the user's language",
         [&] {
             write("Contents/Info.plist", infoPlist("<key>CFBundleDisplayName</key><string>Editor App</string>"));
             // Both preferred languages have a list; French comes first in the preferences, so its
             // name beats the English one and the Info.plist display name.
             strings("fr", "\"CFBundleName\" = \"Éditeur\";");
             strings("en", "\"CFBundleName\" = \"Editor (English)\";");
         },
         "Éditeur"},
        {"the running application's name",
         [&] {
             write("Contents/Info.plist", infoPlist("<key>CFBundleDisplayName</key><string>Editor App</string>"));
             // The bundle path ends in Contents/.., so it matches the bundle only once paths are
             // normalized. This application stays added for every later case.
             setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor Running",
                                   .bundlePath = (bundle / "Contents/..").string()});
         },
         "Editor Running"},
        {"a Chinese display name in UTF-16",
         [&] {
             // The zh_CN list holds only CFBundleName behind a block comment; the zh-Hans list is
             // UTF-16 with a line comment after its entry, and its display name wins.
             strings("zh_CN", "/* names */\n\"CFBundleName\" = \"旧名\";");
             strings("zh-Hans", utf16LittleEndianWithMark(u"\"CFBundleDisplayName\" = \"编辑器\"; // shown"));
         },
         "编辑器"},
        {"the next Chinese spelling when the first has no name",
         [&] {
             // An empty display name in zh-Hans counts as none, so zh_CN is tried next; its key
             // has no quotes and is still read.
             strings("zh-Hans", "\"CFBundleDisplayName\" = \"\";");
             strings("zh_CN", "CFBundleName = \"旧名\";");
         },
         "旧名"},
        {"a damaged Chinese list is passed over", [&] { strings("zh-Hans", "\"CFBundleDisplayName\" = \"编辑器\""); },
         "Editor Running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sees only the files its own arrange writes; the running application from
        // earlier cases is not removed here.
        fs::remove_all(home() / "Applications");
        c.arrange();
        EXPECT_EQ(preferredApplicationName(bundle), c.expected);
    }
}

TEST_F(ApplicationBundleTest, ANameThatIsNotUtf8IsShownRepairedAndTheFileNamedInTheLog) {
    // The literal is split after \xC9 because a hex escape would otherwise also swallow the
    // following d; the lone byte C9 is not valid UTF-8.
    write("Contents/Info.plist", infoPlist("<key>CFBundleName</key><string>\xC9" "diteur</string>"));
    // The bad byte becomes U+FFFD and the rest of the name is kept.
    EXPECT_EQ(preferredApplicationName(bundle), "\uFFFDditeur");
    const auto lines = platform::SystemLog::shared().lines();
    ASSERT_EQ(lines.size(), 1u);
    // Exactly one log line is written, and it names the Info.plist that held the bad byte.
    EXPECT_NE(lines[0].find((bundle / "Contents/Info.plist").string()), std::string::npos) << lines[0];
}

TEST_F(ApplicationBundleTest, AnApplicationInstalledOnlyOnTheSimulatedDesktopStandsInForItsBundle) {
    // The application exists only in the simulated desktop's records: there is no folder on disk
    // and it is not running.
    setup.addApplication({.bundleIdentifier = "com.example.mail", .name = "Mail", .bundlePath = "/Applications/Mail.app",
                          .running = false});
    // The trailing slash still matches the recorded path.
    auto mail = ApplicationBundle::open("/Applications/Mail.app/");
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->bundleIdentifier(), "com.example.mail");
    EXPECT_EQ(preferredApplicationName("/Applications/Mail.app"), "Mail");
    EXPECT_FALSE(ApplicationBundle::open("/Applications/Nothing.app").has_value());
}

}  // namespace
}  // namespace tallowmere
