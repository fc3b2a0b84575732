/*
 * Tests QuickLaunchStore::createBlankDesktopFile, which makes an empty document of a chosen type
 * on the simulated Desktop or in a given folder. Cases check how names and extensions are cleaned
 * and how a taken name gets the first free number before its extension. Others check which types
 * and names are refused with a message while nothing is created, and what happens when a chosen
 * folder is missing. The interface language is set to Simplified Chinese so the error messages can
 * be compared as that text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/interface_language.h"
#include "platform/system/files.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/app_error.h"
#include "support/fixture.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

class BlankDesktopFileTest : public testing::TallowmereTest {
protected:
    BlankDesktopFileTest() { InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese); }

    fs::path desktop() const { return home() / "Desktop"; }
    // Lists the Desktop's file names in sorted order, or returns nothing when the Desktop folder
    // does not exist yet.
    std::vector<std::string> desktopFiles() const {
        std::vector<std::string> names;
        if (!fs::exists(desktop())) return names;
        for (const auto& item : fs::directory_iterator(desktop())) names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BlankDesktopFileTest, NamesAreCleanedAndATakenNameGetsTheNextNumber) {
    struct Case {
        const char* name;
        const char* extension;
        const char* first;
        const char* second;
        // Size of the created file: 0 for the empty txt and md documents, 1369 for the blank Word
        // package.
        std::size_t size;
    } cases[] = {
        {"a/b:c", ".md.", "a／b：c.md", "a／b：c (1).md", 0},
        {"Report.DOCX", "txt", "Report.DOCX", "Report (1).DOCX", 1369},
        {"", "", "new.txt", "new (1).txt", 0},
        {"  notes\n", " docx ", "notes.docx", "notes (1).docx", 1369},
        {"..", "md", "...md", ".. (1).md", 0},
    };
    // Each case is created twice, so the second call finds the first name taken. The cases show
    // the cleaning rules: / and : become full-width forms, spaces and a trailing dot are trimmed,
    // and an empty name becomes new.txt. An extension inside the name wins, so Report.DOCX with
    // txt stays a 1369-byte DOCX numbered Report (1).DOCX.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* expected : {c.first, c.second}) {
            auto created = QuickLaunchStore::createBlankDesktopFile(c.name, c.extension);
            ASSERT_TRUE(created.ok()) << created.error().message;
            EXPECT_EQ(*created, desktop() / expected);
            EXPECT_EQ(fs::file_size(*created), c.size);
        }
    }
}

TEST_F(BlankDesktopFileTest, TheNumberGoesOnPastGapsAndStopsAtTheFirstFreeName) {
    fs::create_directories(desktop());
    // Numbers 0 to 2 and 4 are taken, so the search stops at the first gap, 3, instead of going
    // past the highest number.
    for (const char* taken : {"new.txt", "new (1).txt", "new (2).txt", "new (4).txt"}) {
        ASSERT_TRUE(platform::Files::writeAtomically(desktop() / taken, std::string("keep")).ok());
    }
    auto created = QuickLaunchStore::createBlankDesktopFile("new", "txt");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created->filename(), "new (3).txt");
    EXPECT_EQ(platform::Files::readText(desktop() / "new.txt").valueOr(std::string()), "keep")
        << "an existing file is never written over";
}

TEST_F(BlankDesktopFileTest, TypesWithoutABlankDocumentAndUnusableNamesCreateNothing) {
    // The message has a %@ placeholder for the extension; templateFor fills it the same way to
    // build the expected texts.
    const std::string noTemplate = "无法新建 .%@：缺少有效文档模板，请选择 .txt、.md 或 .docx。";
    auto templateFor = [&](const std::string& extension) {
        std::string text = noTemplate;
        // Replaces the two characters of %@ with the extension.
        return text.replace(text.find("%@"), 2, extension);
    };
    // The NUL case passes a length because a string built from the literal alone would stop at the
    // NUL.
    struct Case {
        const char* what;
        std::string name;
        // A newline inside the name is refused, unlike the trailing one trimmed in the test above;
        // escape, the C1 control U+0085 and a cut-off UTF-8 sequence are refused too.
        std::string extension;
        // Expected messages show the checks: an extension inside the name is used as written, so
        // table.XLSX is refused as XLSX, and ../../escape.txt is reported as /../escape.txt with
        // its leading dots gone.
        std::string message;
    } cases[] = {
        {"xls", "new", "xls", "无法新建 .xls：缺少有效文档模板，请选择 .txt、.md 或 .docx。"},
        {"the name's own extension", "table.XLSX", "txt", templateFor("XLSX")},
        {"an extension that is a path", "x", "../../escape.txt", templateFor("/../escape.txt")},
        {"NUL in the name", std::string("a\0b", 3), "txt", errorDescription(AppError::invalidQuickFileName)},
        {"line break inside", "a\nb", "txt", errorDescription(AppError::invalidQuickFileName)},
        {"escape character", "a\x1b[31mb", "txt", errorDescription(AppError::invalidQuickFileName)},
        {"C1 control", "a\u0085b", "txt", errorDescription(AppError::invalidQuickFileName)},
        {"broken UTF-8", "a\xC3", "txt", errorDescription(AppError::invalidQuickFileName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto created = QuickLaunchStore::createBlankDesktopFile(c.name, c.extension);
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().message, c.message);
        // Every refusal carries system code 1, whatever its message.
        EXPECT_EQ(created.error().systemCode, 1);
        EXPECT_EQ(desktopFiles(), std::vector<std::string>{});
    }
    // The path-like extension wrote nothing outside the Desktop either.
    EXPECT_FALSE(fs::exists(home() / "escape.txt"));
}

TEST_F(BlankDesktopFileTest, AChosenFolderIsUsedAsItIsAndAMissingOneIsAnError) {
    fs::create_directories(home() / "Documents");
    // A chosen folder is used directly, with no Desktop subfolder added.
    auto created = QuickLaunchStore::createBlankDesktopFile("new", "md", home() / "Documents");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(*created, home() / "Documents/new.md");

    auto missing = QuickLaunchStore::createBlankDesktopFile("new", "md", home() / "Nowhere");
    ASSERT_FALSE(missing.ok());
    // A missing folder is reported as notFound, and the next line checks that it was not created.
    EXPECT_EQ(missing.error().code, platform::ErrorCode::notFound);
    EXPECT_FALSE(fs::exists(home() / "Nowhere"));
}

}  // namespace
}  // namespace tallowmere
