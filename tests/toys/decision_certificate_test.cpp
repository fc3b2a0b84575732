// Also writes a picture a person can look at, under the build folder:
//   renderings/toys/decision_certificate.png   a fixed decision
#include "toys/decision_certificate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/iso8601.h"
#include "platform/gfx/png.h"
#include "platform/system/files.h"
#include "support/build_paths.h"
#include "support/fixture.h"
#include "support/scoped_time_zone.h"

namespace tallowmere::testing {
namespace {

// Fixture for the certificate tests. It pins the local zone to Asia/Shanghai for each test, so
// 2026-10-01T12:34:56+08:00 reads locally as 12:34:56 and the saved name gets the stem
// 20261001-123456 on any machine.
class DecisionCertificateTest : public TallowmereTest {
protected:
    // Used only with well-formed literals, since value() is taken without checking the parse.
    static platform::Date at(const char* text) { return platform::Iso8601::parse(text).value(); }

    // Only the matter can vary, so a test can pass an overlong one. The other fields follow
    // ScientificDecisionRecord's field order.
    ScientificDecisionRecord record(std::string matter = "周末去爬山还是看电影") {
        return {"小王、小李、小张", std::move(matter), "D", "看电影", at("2026-10-01T12:34:56+08:00")};
    }

    // Kept as a member so the zone holds for the whole test body.
    ScopedTimeZone zone_{"Asia/Shanghai"};
};

// Years are read digit by digit with 〇 for zero, so 2000 gives 二〇〇〇. Months and days use tens: 10
// gives 十, 12 gives 十二 and 31 gives 三十一.
TEST(ChineseDateTest, MonthsAndDaysUseTensAndYearsGoDigitByDigit) {
    struct Case {
        int number;
        const char* text;
    } cases[] = {{2026, "二〇二六"}, {2000, "二〇〇〇"}, {1, "一"}, {9, "九"}, {10, "十"},
                 {12, "十二"},       {20, "二十"},       {31, "三十一"}};
    for (const auto& c : cases) {
        // Names the failing number, because every case goes through the same EXPECT.
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DecisionCertificate::chineseDate(c.number), c.text);
    }
}

// One second before midnight, local time. If the name were built from UTC it would read 155958
// rather than 235958.
TEST_F(DecisionCertificateTest, DateLineAndFileNameFollowTheLocalClock) {
    const auto date = at("2026-12-31T23:59:58+08:00");
    EXPECT_EQ(DecisionCertificate::chineseDateLine(date), "二〇二六年十二月三十一日");
    EXPECT_EQ(DecisionCertificate::certificateFileName(date), "塔洛梅科学决策证书-20261231-235958.png");
}

// The record's time is fixed, so all three saves fall in the same second. The second and third get
// -2 and -3 before the extension instead of replacing the first.
TEST_F(DecisionCertificateTest, TwoSavesInOneSecondNeverOverwriteEachOther) {
    // The folder exists beforehand, so only name clashes are tested here.
    std::filesystem::create_directories(home() / "Desktop");
    const auto image = DecisionCertificate::certificateImage(record());
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const auto saved = DecisionCertificate::saveToDesktop(record(), image);
        // saveToDesktop returns either the written path or a CertificateError.
        ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(saved));
        names.push_back(std::get<std::filesystem::path>(saved).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"塔洛梅科学决策证书-20261001-123456.png",
                                               "塔洛梅科学决策证书-20261001-123456-2.png",
                                               "塔洛梅科学决策证书-20261001-123456-3.png"}));
    // Reading back the suffixed copy shows it is a whole PNG as wide as the source image.
    const auto decoded = platform::readPng(home() / "Desktop" / names[1]);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->pixelsWide(), image.pixelsWide());
}

TEST_F(DecisionCertificateTest, AFreshHomeGetsItsDesktopFolderWhereTheUserDirsFileSays) {
    const auto image = DecisionCertificate::certificateImage(record());
    struct Case {
        const char* what;
        std::optional<std::string> userDirs;
        std::filesystem::path folder;
    } cases[] = {
        {"no user-dirs file", std::nullopt, home() / "Desktop"},
        {"the user-dirs file's desktop", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", home() / "桌面"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves home/Desktop behind. So in the second case a Desktop folder
        // already exists, and the XDG_DESKTOP_DIR entry must still win over it.
        if (c.userDirs) {
            std::filesystem::create_directories(home() / ".config");
            ASSERT_TRUE(platform::Files::writeAtomically(home() / ".config" / "user-dirs.dirs", *c.userDirs));
        }
        // The folder must not exist yet, so the save itself has to create it.
        ASSERT_FALSE(std::filesystem::exists(c.folder));
        const auto saved = DecisionCertificate::saveToDesktop(record(), image);
        ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(saved));
        // The file name is the same in both cases; only the folder differs.
        EXPECT_EQ(std::get<std::filesystem::path>(saved), c.folder / "塔洛梅科学决策证书-20261001-123456.png");
        EXPECT_TRUE(platform::readPng(std::get<std::filesystem::path>(saved)).ok());
    }
}

// A plain file sitting at the Desktop path blocks the folder from being made. The error carries
// domain "ScientificDecision", code 1 and the message that no desktop folder was found.
TEST_F(DecisionCertificateTest, ADesktopThatCannotBeMadeIsReportedInTheOwnDomain) {
    ASSERT_TRUE(platform::Files::writeAtomically(home() / "Desktop", "a file where the folder should be"));
    const auto saved = DecisionCertificate::saveToDesktop(record(), DecisionCertificate::certificateImage(record()));
    ASSERT_TRUE(std::holds_alternative<CertificateError>(saved));
    EXPECT_EQ(std::get<CertificateError>(saved), (CertificateError{"ScientificDecision", 1, "未找到桌面文件夹。"}));
}

TEST_F(DecisionCertificateTest, AnEmptyImageIsNotWrittenAsAPng) {
    std::filesystem::create_directories(home() / "Desktop");
    // A default Bitmap has no pixels.
    const auto saved = DecisionCertificate::saveToDesktop(record(), platform::Bitmap());
    ASSERT_TRUE(std::holds_alternative<CertificateError>(saved));
    EXPECT_EQ(std::get<CertificateError>(saved).localizedDescription, "无法生成 PNG 图片。");
    // A failed encode must leave no partial file behind.
    EXPECT_TRUE(std::filesystem::is_empty(home() / "Desktop"));
}

TEST_F(DecisionCertificateTest, RendersAFixedDecisionAndKeepsLongTextsInsideTheBorder) {
    const auto image = DecisionCertificate::certificateImage(record());
    // Save returns a falsy value on success; this copy is the one a person looks at.
    ASSERT_FALSE(DecisionCertificate::save(image, tallowmere::testing::renderingsFolder("toys") / "decision_certificate.png"));
    ASSERT_TRUE(platform::readPng(tallowmere::testing::renderingsFolder("toys") / "decision_certificate.png").ok());

    // Between the border and the page's edge nothing but paper, however long the matter.
    std::string longMatter;
    // The clause is repeated 60 times, far more text than the page can hold.
    for (int i = 0; i < 60; ++i) longMatter += "这件事情非常复杂而且说来话长，";
    const auto crowded = DecisionCertificate::certificateImage(record(longMatter));
    ASSERT_FALSE(DecisionCertificate::save(crowded, tallowmere::testing::renderingsFolder("toys") / "decision_certificate_long.png"));
    // (30, 30) is assumed to lie in the plain margin outside the border.
    const auto paper = crowded.pixel(30, 30);
    // Every 7th row, from 10 to height − 10, is sampled at x = 10, 20, width − 20 and width − 10.
    // Every sample must match the paper colour.
    for (int y = 10; y < crowded.pixelsHigh() - 10; y += 7) {
        for (const int x : {10, 20, crowded.pixelsWide() - 20, crowded.pixelsWide() - 10}) {
            ASSERT_EQ(crowded.pixel(x, y), paper) << "ink at " << x << ", " << y;
        }
    }
    // The strip at height − 12 is where overflowing text would first spill below the border.
    for (int x = 10; x < crowded.pixelsWide() - 10; x += 7) {
        ASSERT_EQ(crowded.pixel(x, crowded.pixelsHigh() - 12), paper) << "ink at the bottom, x " << x;
    }
}

}  // namespace
}  // namespace tallowmere::testing
