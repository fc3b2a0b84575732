/*
 * Checks the user-facing text of every AppError case in each interface language. The accessibility
 * message must keep the product name in Chinese in every language, and every message must be
 * filled in with no "%@" left unfilled. makeError must carry the same text that errorDescription
 * returns. The current language is global state, so each read comes after setCurrent.
 */
#include "shell/app_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/interface_language.h"
#include "support/fixture.h"

namespace tallowmere {
namespace {

class AppErrorTest : public testing::TallowmereTest {};

TEST_F(AppErrorTest, AccessibilityMessageNamesTheProductInChineseInEveryLanguage) {
    struct Case {
        InterfaceLanguage language;
        const char* expected;
    } cases[] = {
        {InterfaceLanguage::simplifiedChinese, "请先在系统设置中允许 塔洛梅百宝箱 使用辅助功能。"},
        {InterfaceLanguage::english, "Please allow 塔洛梅百宝箱 to use Accessibility in System Settings first."},
        {InterfaceLanguage::japanese, "先にシステム設定で 塔洛梅百宝箱 にアクセシビリティの使用を許可してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language.rawValue()));
        // The language is switched before each lookup, because errorDescription answers in
        // whatever language is current; SCOPED_TRACE names that language in any failure.
        InterfaceLanguage::setCurrent(c.language);
        EXPECT_EQ(errorDescription(AppError::accessibilityRequired), c.expected);
    }
}

TEST_F(AppErrorTest, EveryMessageIsFilledInEveryLanguageAndTranslatedForEnglish) {
    for (InterfaceLanguage language : InterfaceLanguage::allCases()) {
        InterfaceLanguage::setCurrent(language);
        for (AppError error : allAppErrors) {
            SCOPED_TRACE(std::string(language.rawValue()) + ", case " + std::to_string(static_cast<int>(error)));
            const std::string text = errorDescription(error);
            EXPECT_FALSE(text.empty());
            // A "%@" still in the text is a format argument that was never substituted.
            EXPECT_EQ(text.find("%@"), std::string::npos);
            EXPECT_EQ(makeError(error).message, text);
        }
    }
    // An English reader never sees a Chinese sentence.
    InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
    // The Chinese texts are gathered by index first so the English pass can compare case by case;
    // an English text identical to its Chinese sentence fails here.
    std::vector<std::string> chinese;
    for (AppError error : allAppErrors) chinese.push_back(errorDescription(error));
    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    for (std::size_t i = 0; i < allAppErrors.size(); ++i) {
        EXPECT_NE(errorDescription(allAppErrors[i]), chinese[i]) << chinese[i];
    }
}

}  // namespace
}  // namespace tallowmere
