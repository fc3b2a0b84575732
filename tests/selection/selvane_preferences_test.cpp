/*
 * Checks how SelvanePreferences reads the standard user defaults. Stored action and tool lists are
 * filtered to known raw values and returned in enumeration order. The legacy enabled key counts
 * only while the current key is absent. Titles follow the interface language, and raw values
 * round-trip. Each test writes defaults directly and then calls the static readers, so every case
 * overwrites or removes what the previous case stored.
 */
#include "selection/selvane_preferences.h"

#include <gtest/gtest.h>

#include "localization/interface_language.h"
#include "platform/system/user_defaults.h"
#include "support/desktop/desktop_fixture.h"
#include "support/property_values.h"

namespace tallowmere {
namespace {

using platform::PropertyValue;
using Actions = std::vector<SelvaneAction>;
using Tools = std::vector<SelvaneTool>;

class SelvanePreferencesTest : public testing::SimulatedDesktopTest {
protected:
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
};

TEST_F(SelvanePreferencesTest, StoredListsAreFilteredInCaseOrder) {
    // Copies the declared action order; the nothing-stored case expects exactly this list.
    const Actions allActions(allSelvaneActions.begin(), allSelvaneActions.end());
    // The same stored value is written to both keys, so a string that means a tool is dropped from
    // the actions, and vice versa. For example, {translate, cut, cut, fontInfo, colorPicker}
    // yields the actions {cut, translate}, in case order with the duplicate dropped, and the tools
    // {colorPicker, fontInfo}. An empty action list, or one with no exact match, falls back to
    // {copy}, while tools become empty. A non-list value reads as if nothing were stored.
    struct Case {
        const char* name;
        std::optional<PropertyValue> stored;
        Actions actions;
        Tools tools;
    } cases[] = {
        {"nothing stored", std::nullopt, allActions, {SelvaneTool::colorPicker, SelvaneTool::screenRuler}},
        {"order and duplicates do not matter", testing::stringList({"translate", "cut", "cut", "fontInfo", "colorPicker"}),
         {SelvaneAction::cut, SelvaneAction::translate}, {SelvaneTool::colorPicker, SelvaneTool::fontInfo}},
        {"empty list", testing::stringList({}), {SelvaneAction::copy}, {}},
        {"only unknown texts, compared exactly", testing::stringList({"Copy", "ruler"}), {SelvaneAction::copy}, {}},
        {"another type counts as absent", PropertyValue("cut"), allActions,
         {SelvaneTool::colorPicker, SelvaneTool::screenRuler}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            defaults().set(SelvanePreferences::enabledActionsKey, *c.stored);
            defaults().set(SelvanePreferences::enabledToolsKey, *c.stored);
        } else {
            // Both keys are removed so that the defaults, and not the previous case's values, are
            // read.
            defaults().removeObject(SelvanePreferences::enabledActionsKey);
            defaults().removeObject(SelvanePreferences::enabledToolsKey);
        }
        EXPECT_EQ(SelvanePreferences::enabledActions(), c.actions);
        EXPECT_EQ(SelvanePreferences::enabledTools(), c.tools);
        // Even when filtering drops entries, the stored value must still equal what was written.
        if (c.stored) {
            EXPECT_EQ(defaults().object(SelvanePreferences::enabledActionsKey), *c.stored) << "a read rewrites nothing";
        }
    }
}

TEST_F(SelvanePreferencesTest, TheLegacySwitchCountsOnlyWhileTheCurrentKeyIsAbsent) {
    // Neither key is set on a fresh installation.
    EXPECT_FALSE(SelvanePreferences::isEnabled()) << "off on a fresh installation";
    defaults().set(SelvanePreferences::legacyEnabledKey, true);
    EXPECT_TRUE(SelvanePreferences::isEnabled());
    // An explicit false under the current key overrides the legacy true.
    defaults().set(SelvanePreferences::enabledKey, false);
    EXPECT_FALSE(SelvanePreferences::isEnabled());
}

TEST_F(SelvanePreferencesTest, TitlesFollowTheInterfaceLanguage) {
    struct Case {
        InterfaceLanguage language;
        std::string copy;
        std::string_view ruler;
    } cases[] = {
        {InterfaceLanguage::simplifiedChinese, "复制", "测量标尺"},
        {InterfaceLanguage::english, "Copy", "Screen Ruler"},
        {InterfaceLanguage::traditionalChineseTaiwan, "複製", "测量标尺"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language.rawValue()));
        InterfaceLanguage::setCurrent(c.language);
        EXPECT_EQ(title(SelvaneAction::copy), c.copy);
        // No language may return the longer, prefixed form of the copy title.
        EXPECT_NE(title(SelvaneAction::copy), "Selvane 操作：复制") << "every language shows a short label";
        EXPECT_EQ(title(SelvaneTool::screenRuler), c.ruler);
    }
    // Every action and tool must survive the trip to its raw value and back.
    for (auto action : allSelvaneActions) EXPECT_EQ(selvaneActionFromRawValue(rawValue(action)), action);
    for (auto tool : allSelvaneTools) EXPECT_EQ(selvaneToolFromRawValue(rawValue(tool)), tool);
    // Parsing compares exactly, so a difference in letter case gives no tool.
    EXPECT_EQ(selvaneToolFromRawValue("FontInfo"), std::nullopt);
}

}  // namespace
}  // namespace tallowmere
