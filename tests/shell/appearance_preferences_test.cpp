/*
 * Tests the appearance preferences kept in the standard user defaults. The theme mode and the
 * status bar icon style accept only exact lower-case raw names and fall back to system and color
 * otherwise. applyTheme copies the stored theme onto the application's appearance. The outline
 * colour round-trips through ColorArchive in device RGB, and icon style titles follow the
 * interface language. setStyle stores the new style before it posts its change notification. The
 * fixture's store helper writes or removes one key, so each case starts from a known stored value.
 */
#include "shell/appearance_preferences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "localization/interface_language.h"
#include "platform/base/property_list.h"
#include "platform/system/user_defaults.h"
#include "shell/color_archive.h"
#include "shell/status_bar_icon_preference.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere {
namespace {

using platform::Color;
using platform::PropertyValue;
namespace Appearance = AppearancePreferences;
namespace Icon = StatusBarIconPreference;

class AppearancePreferencesTest : public testing::DesktopTest {
protected:
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    // Writes the value under the key, or removes the key for nullopt, so an absent key is a
    // different state from a stored empty string.
    void store(std::string_view key, std::optional<PropertyValue> value) {
        if (value) defaults().set(key, *value);
        else defaults().removeObject(key);
    }
};

TEST_F(AppearancePreferencesTest, StoredChoicesReadExactlyOrFallBack) {
    // Each row gives one stored value and what both readers must answer; anything but an exact raw
    // name, including wrong case, an empty string or a number, reads as system theme and color
    // style.
    struct Case {
        const char* name;
        std::optional<PropertyValue> stored;
        Appearance::ThemeMode theme;
        Icon::Style style;
    } cases[] = {
        {"absent", std::nullopt, Appearance::ThemeMode::system, Icon::Style::color},
        {"empty", "", Appearance::ThemeMode::system, Icon::Style::color},
        {"wrong case", "Dark", Appearance::ThemeMode::system, Icon::Style::color},
        {"a number", 2, Appearance::ThemeMode::system, Icon::Style::color},
        {"dark", "dark", Appearance::ThemeMode::dark, Icon::Style::color},
        {"light", "light", Appearance::ThemeMode::light, Icon::Style::color},
        {"cartoon", "cartoon", Appearance::ThemeMode::system, Icon::Style::color},
        {"pixel", "pixel", Appearance::ThemeMode::system, Icon::Style::pixel},
        {"gentleInkpaw", "gentleInkpaw", Appearance::ThemeMode::system, Icon::Style::gentleInkpaw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same value goes under both keys so one table covers both readers; "cartoon" is
        // neither a theme nor an icon style name, so it reads as system and color.
        store(Appearance::themeModeKey, c.stored);
        store(Icon::styleKey, c.stored);
        EXPECT_EQ(Appearance::themeMode(), c.theme);
        EXPECT_EQ(Icon::style(), c.style);
    }
    // Every enum value must survive rawValue followed by fromRawValue unchanged, which keeps the
    // raw names and the parsers in step.
    for (auto mode : Appearance::allThemeModes) EXPECT_EQ(Appearance::themeModeFromRawValue(rawValue(mode)), mode);
    for (auto style : Icon::allStyles) EXPECT_EQ(Icon::styleFromRawValue(rawValue(style)), style);
}

TEST_F(AppearancePreferencesTest, ApplyingTheThemeForcesOrClearsTheAppearance) {
    store(Appearance::themeModeKey, "dark");
    Appearance::applyTheme();
    EXPECT_EQ(application.appearance(), platform::Appearance::dark);

    store(Appearance::themeModeKey, "light");
    // Storing a new theme changes nothing on screen by itself; the look changes only when
    // applyTheme reads the key again.
    EXPECT_EQ(application.appearance(), platform::Appearance::dark) << "only applyTheme changes the look";
    Appearance::applyTheme();
    EXPECT_EQ(application.appearance(), platform::Appearance::light);

    store(Appearance::themeModeKey, std::nullopt);
    Appearance::applyTheme();
    // With no theme stored, applyTheme clears the forced appearance to nullopt, leaving the choice
    // to the system setting.
    EXPECT_EQ(application.appearance(), std::nullopt);
}

TEST_F(AppearancePreferencesTest, OutlineColourIsStoredInDeviceRGBAndAnythingElseReadsAsSystemBlue) {
    const Color systemBlue = Color::system(platform::SystemColor::blue);
    // With nothing stored yet, the outline colour reads as system blue.
    EXPECT_EQ(Appearance::outlineColor(), systemBlue);

    Appearance::setOutlineColor(Color::deviceRGB(0.2, 0.4, 0.6, 0.8));
    EXPECT_EQ(Appearance::outlineColor(), Color::deviceRGB(0.2, 0.4, 0.6, 0.8));

    // A colour from another space is converted when it is written: reading back a calibrated white
    // 0.5 gives that white converted to device RGB.
    Appearance::setOutlineColor(Color::calibratedWhite(0.5));
    EXPECT_EQ(Appearance::outlineColor().colorSpace(), platform::ColorSpace::deviceRGB);
    EXPECT_EQ(Appearance::outlineColor(), Color::calibratedWhite(0.5).usingColorSpace(platform::ColorSpace::deviceRGB));

    // A binary property list with the fields of a colour archive but a different $class, so the
    // reader has to check the class and not only the fields.
    auto otherClass = platform::PropertyList::write(
        PropertyValue(PropertyValue::Dictionary{{"$class", "Font"},
                                                {"colorSpace", "deviceRGB"},
                                                {"components", PropertyValue::Array{0.1, 0.2, 0.3, 1.0}}}),
        platform::PropertyListFormat::binary);
    ASSERT_TRUE(otherClass.ok());
    struct Case {
        const char* name;
        PropertyValue stored;
    } cases[] = {
        {"a string", "#FF0000"},
        {"an archive of another class", *otherClass},
        {"bytes that are no archive", platform::Data{0x62, 0x70, 0x6c, 0x69, 0x73, 0x74}},
        {"an array", PropertyValue::Array{0.1, 0.2, 0.3, 1.0}},
    };
    // Each stored value is of the wrong type or is not a colour archive, and each must read back
    // as system blue rather than fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(Appearance::outlineColorKey, c.stored);
        EXPECT_EQ(Appearance::outlineColor(), systemBlue);
    }
}

TEST_F(AppearancePreferencesTest, ColorArchiveRefusesWhatIsNotExactlyOneColour) {
    // Writes a property list from the given root dictionary and hands its bytes to
    // ColorArchive::unarchive; the dereference relies on the write succeeding.
    auto archived = [](PropertyValue::Dictionary root) {
        return ColorArchive::unarchive(*platform::PropertyList::write(PropertyValue(std::move(root))));
    };
    // Two components, white and alpha, in deviceWhite make a valid archive; the failing rows below
    // each change one part of this baseline.
    EXPECT_TRUE(archived({{"$class", "Color"}, {"colorSpace", "deviceWhite"}, {"components", PropertyValue::Array{0.5, 1.0}}}).ok());
    // The rows are an unknown colour space, two components where deviceRGB needs more, a component
    // stored as text, and a dictionary with no $class.
    struct Case {
        const char* name;
        PropertyValue::Dictionary root;
    } cases[] = {
        {"unknown space", {{"$class", "Color"}, {"colorSpace", "pattern"}, {"components", PropertyValue::Array{0.5, 1.0}}}},
        {"too few components", {{"$class", "Color"}, {"colorSpace", "deviceRGB"}, {"components", PropertyValue::Array{0.5, 1.0}}}},
        {"a component that is text", {{"$class", "Color"}, {"colorSpace", "deviceWhite"}, {"components", PropertyValue::Array{"0.5", 1.0}}}},
        {"no class", {{"colorSpace", "deviceWhite"}, {"components", PropertyValue::Array{0.5, 1.0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(archived(c.root).ok());
    }
    // The archiving side refuses too: a system colour cannot be archived.
    EXPECT_FALSE(ColorArchive::archive(Color::system(platform::SystemColor::red)).ok());
}

TEST_F(AppearancePreferencesTest, IconStyleTitlesFollowTheLanguage) {
    // Cantonese shares the simplified Chinese color title, and the Taiwan outline title is the
    // translated word followed by the unchanged name. Japanese translates "pixel" but leaves the
    // Inkpaw names in English.
    struct Case {
        InterfaceLanguage language;
        Icon::Style style;
        std::string expected;
    } cases[] = {
        {InterfaceLanguage::simplifiedChinese, Icon::Style::color, "水彩塔洛梅"},
        {InterfaceLanguage::simplifiedChinese, Icon::Style::pixel, "像素塔洛梅"},
        {InterfaceLanguage::simplifiedChinese, Icon::Style::cartoonInkpaw, "虎头虎脑墨爪"},
        {InterfaceLanguage::cantonese, Icon::Style::color, "水彩塔洛梅"},
        {InterfaceLanguage::traditionalChineseTaiwan, Icon::Style::outline,
         InterfaceLanguage::text("线框", InterfaceLanguage::traditionalChineseTaiwan) + "塔洛梅"},
        {InterfaceLanguage::english, Icon::Style::color, "Color Tallowmere"},
        {InterfaceLanguage::english, Icon::Style::outline, "Outline Tallowmere"},
        {InterfaceLanguage::english, Icon::Style::gentleInkpaw, "Gentle Inkpaw"},
        {InterfaceLanguage::japanese, Icon::Style::pixel, "ピクセル Tallowmere"},
        {InterfaceLanguage::japanese, Icon::Style::cartoonInkpaw, "Cartoon Inkpaw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language.rawValue()) + " " + std::string(rawValue(c.style)));
        InterfaceLanguage::setCurrent(c.language);
        EXPECT_EQ(Icon::title(c.style), c.expected);
    }
}

TEST_F(AppearancePreferencesTest, ChangingTheIconStyleStoresItBeforeTellingObservers) {
    std::vector<Icon::Style> seen;
    // The observer is added with a nullptr object, so it hears posts from any sender. It reads
    // Icon::style() while handling the notification, so it sees the new style only if setStyle
    // stored it before posting.
    context().notificationCenter().addObserver(std::string(Icon::didChangeNotification), nullptr,
                                               [&](const platform::Notification& notification) {
                                                   EXPECT_EQ(notification.object, nullptr);
                                                   seen.push_back(Icon::style());
                                               });
    Icon::setStyle(Icon::Style::outline);
    Icon::setStyle(Icon::Style::gentleInkpaw);
    // Two changes give two notifications in order, and each one sees its own new style.
    EXPECT_EQ(seen, (std::vector<Icon::Style>{Icon::Style::outline, Icon::Style::gentleInkpaw}));
    // The defaults hold the raw name of the last style set.
    EXPECT_EQ(defaults().string(Icon::styleKey), "gentleInkpaw");
}

}  // namespace
}  // namespace tallowmere
