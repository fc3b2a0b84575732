/*
 * Tests the user-dirs parser on file text, then the desktop path built on it. XdgUserDirs::folder
 * takes the text, a key and the home path and yields a folder only for a quoted home-relative or
 * absolute path. Paths::desktop reads user-dirs.dirs from XDG_CONFIG_HOME when that is absolute,
 * else from the home's .config, and falls back to the home's Desktop. Nothing is created until
 * desktopCreatingIfNeeded is called.
 */
#include "platform/system/xdg_user_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

// Accepted forms are "$HOME" alone or followed by a slash, and absolute paths, each in double
// quotes with backslash escapes; a trailing slash is dropped. The last valid line for the key
// wins, and invalid lines, comments and other keys are skipped. A NUL inside also yields nothing,
// as does text with no valid line.
TEST(XdgUserDirsTest, ReadsTheTwoFormsTheFileAllowsAndNothingElse) {
    const fs::path home = "/home/mei";
    struct Case {
        const char* what;
        std::string text;
        std::optional<fs::path> folder;
    } cases[] = {
        {"in the home folder, as the first-login tool writes it",
         "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n",
         home / "桌面"},
        {"an absolute path, blanks around the sign", "  XDG_DESKTOP_DIR = \"/data/desk/\"", "/data/desk"},
        {"the home folder itself", "XDG_DESKTOP_DIR=\"$HOME\"", home},
        {"the last line wins", "XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"", home / "B"},
        {"a bad later line keeps the earlier", "XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=Desk", home / "A"},
        {"quoted characters", R"(XDG_DESKTOP_DIR="$HOME/My \"Desk\"")", home / "My \"Desk\""},
        {"another folder only", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", std::nullopt},
        {"a longer key", "XDG_DESKTOP_DIRS=\"$HOME/Desk\"", std::nullopt},
        {"a relative path", "XDG_DESKTOP_DIR=\"Desktop\"", std::nullopt},
        {"another variable", "XDG_DESKTOP_DIR=\"$HOMEWORK/Desk\"", std::nullopt},
        {"no quotes", "XDG_DESKTOP_DIR=$HOME/Desktop", std::nullopt},
        {"no closing quote", "XDG_DESKTOP_DIR=\"$HOME/Desktop", std::nullopt},
        {"a NUL inside", std::string("XDG_DESKTOP_DIR=\"/tmp/a\0b\"", 26), std::nullopt},
        {"a comment", "# XDG_DESKTOP_DIR=\"$HOME/Desk\"", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XdgUserDirs::folder(c.text, "XDG_DESKTOP_DIR", home), c.folder);
    }
}

class DesktopFolderTest : public testing::TallowmereTest {
protected:
    void writeUserDirs(const fs::path& configFolder, const std::string& text) {
        ASSERT_TRUE(Files::createDirectories(configFolder));
        ASSERT_TRUE(Files::writeAtomically(configFolder / "user-dirs.dirs", text));
    }
};

TEST_F(DesktopFolderTest, TheDesktopIsTheUserDirsFolderElseDesktopAndIsMadeWhenFirstNeeded) {
    EXPECT_EQ(Paths::desktop(), home() / "Desktop") << "no user-dirs file";
    writeUserDirs(home() / ".config", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    EXPECT_EQ(Paths::desktop(), home() / "桌面");
    // Paths::desktop only computes the path; checking existence here keeps it from creating
    // folders as a side effect.
    EXPECT_FALSE(fs::exists(home() / "桌面")) << "only named, not made, until it is needed";

    auto made = Paths::desktopCreatingIfNeeded();
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, home() / "桌面");
    struct stat info {};
    ASSERT_EQ(::stat(made->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0755);
    // A second call finds the folder already made and must still succeed.
    EXPECT_TRUE(Paths::desktopCreatingIfNeeded()) << "a folder already there is fine";

    // A configuration folder elsewhere counts only when absolute.
    writeUserDirs(home() / "elsewhere", "XDG_DESKTOP_DIR=\"$HOME/Elsewhere Desk\"\n");
    ::setenv("XDG_CONFIG_HOME", (home() / "elsewhere").c_str(), 1);
    EXPECT_EQ(Paths::desktop(), home() / "Elsewhere Desk");
    ::setenv("XDG_CONFIG_HOME", "elsewhere", 1);
    EXPECT_EQ(Paths::desktop(), home() / "桌面");
}

// A regular file at the home's Desktop blocks creation; the call must fail and leave that file
// untouched.
TEST_F(DesktopFolderTest, ADesktopThatCannotBeMadeIsAnError) {
    ASSERT_TRUE(Files::writeAtomically(home() / "Desktop", "a file in its place"));
    EXPECT_FALSE(Paths::desktopCreatingIfNeeded());
    EXPECT_TRUE(fs::is_regular_file(home() / "Desktop")) << "the file is left as it was";
}

}  // namespace
}  // namespace tallowmere::platform
