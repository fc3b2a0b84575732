/*
 * Checks the Font value type and the font library: system-font requests that read back their size,
 * weight and traits, unusable sizes that fall back to a standard size, weight names and CSS
 * weights mapped both ways, named lookups that succeed only for typefaces the library holds, and a
 * replacement hook that answers system and menu font requests. Most tests use the shared library
 * under the TallowmereTest fixture. The last test builds its own library from a source callback to
 * see that the first load of typefaces happens while the fonts lock is held.
 */
#include "platform/gfx/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/font_library.h"
#include "platform/gfx/pango_text.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

using FontTest = testing::TallowmereTest;

TEST_F(FontTest, SystemFontsReadBackWhatWasAskedFor) {
    const Font font = Font::systemFont(15, FontWeight::medium);
    EXPECT_TRUE(font.isSystemFont());
    EXPECT_EQ(font.pointSize(), 15);
    EXPECT_EQ(font.weight(), FontWeight::medium);
    EXPECT_FALSE(font.isBold());
    EXPECT_TRUE(Font::boldSystemFont(10).isBold());
    EXPECT_TRUE(Font::monospacedDigitSystemFont(13, FontWeight::semibold).isMonospacedDigit());
    // Monospaced digits alone do not make a font fixed pitch; only the monospaced system font
    // reports that.
    EXPECT_FALSE(Font::monospacedDigitSystemFont(13).isFixedPitch());
    EXPECT_TRUE(Font::monospacedSystemFont(13).isFixedPitch());
    EXPECT_TRUE(font.italic().isItalic());
    EXPECT_EQ(font.withSize(20).pointSize(), 20);
    // The description joins the dot-prefixed system family name, the point size and the weight's
    // raw name.
    EXPECT_EQ(font.description(), ".SystemUIFont 15 medium");
}

TEST_F(FontTest, UnusableSizesMeanTheStandardSize) {
    // Zero, negative, NaN and infinite sizes each count as unusable: the system font takes
    // systemFontSize, the menu font 14, and withSize keeps the size the font already had.
    for (double size : {0.0, -3.0, double(NAN), double(INFINITY)}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Font::systemFont(size).pointSize(), Font::systemFontSize);
        EXPECT_EQ(Font::menuFont(size).pointSize(), 14);
        EXPECT_EQ(Font::systemFont(12).withSize(size).pointSize(), 12);
    }
}

TEST_F(FontTest, WeightNamesAndCssWeights) {
    struct Case {
        FontWeight weight;
        const char* name;
        int css;
        double trait;
    } cases[] = {
        {FontWeight::ultraLight, "ultraLight", 100, -0.8}, {FontWeight::regular, "regular", 400, 0},
        {FontWeight::semibold, "semibold", 600, 0.3},      {FontWeight::black, "black", 900, 0.62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each weight must round-trip through its raw name and through its CSS number, and must
        // have exactly the listed trait.
        EXPECT_EQ(rawValue(c.weight), c.name);
        EXPECT_EQ(fontWeightFromRawValue(c.name), c.weight);
        EXPECT_EQ(cssWeight(c.weight), c.css);
        EXPECT_EQ(fontWeightFromCss(c.css), c.weight);
        EXPECT_EQ(weightTrait(c.weight), c.trait);
    }
    // Traits rise with the weight, so thresholds on them keep the order.
    for (std::size_t i = 1; i < allFontWeights.size(); ++i)
        EXPECT_LT(weightTrait(allFontWeights[i - 1]), weightTrait(allFontWeights[i]));
    // Raw names match exactly, so a capitalised name gives no weight.
    EXPECT_EQ(fontWeightFromRawValue("Bold"), std::nullopt);
    // CSS weights between the table's entries are rounded: 450 already gives medium while 449
    // stays regular, NaN falls to the lightest weight and anything past 900 to the heaviest.
    EXPECT_EQ(fontWeightFromCss(450), FontWeight::medium);
    EXPECT_EQ(fontWeightFromCss(449), FontWeight::regular);
    EXPECT_EQ(fontWeightFromCss(NAN), FontWeight::ultraLight);
    EXPECT_EQ(fontWeightFromCss(5000), FontWeight::black);
}

TEST_F(FontTest, NamedFontsExistOnlyWhenTheSystemHasThem) {
    const auto kaiti = Font::named("Kaiti SC", 16);
    ASSERT_TRUE(kaiti);
    EXPECT_EQ(kaiti->name(), "STKaiti") << "a family name gives its regular face";
    EXPECT_EQ(kaiti->bold().name(), "STKaitiSC-Bold");
    // A name that is neither a family nor a face gives no font unless a fallback is passed, which
    // is then returned as is.
    EXPECT_FALSE(Font::named("Kaiti TC Bold", 16));
    EXPECT_EQ(Font::named("Kaiti TC Bold", 16, Font::systemFont(16)), Font::systemFont(16));

    auto& library = FontLibrary::shared();
    // Once a bold face is added under a family that has no regular face, the family name resolves
    // to it; removing the face makes the name unknown again.
    library.addTypeface({"KaitiTC-Bold", "Kaiti TC", FontWeight::bold});
    EXPECT_EQ(Font::named("Kaiti TC", 16)->name(), "KaitiTC-Bold");
    library.removeTypeface("KaitiTC-Bold");
    EXPECT_FALSE(Font::named("Kaiti TC", 16));

    // Family names come back sorted, each listed once.
    const auto families = library.familyNames();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::count(families.begin(), families.end(), "Kaiti SC"), 1);
}

TEST_F(FontTest, TheFamiliesToPickFromAreRealAndTheMacsKaitiStandsForUKaiOnThisSystem) {
    // Counts the names that begin with a dot, the mark of a hidden family.
    const auto hidden = [](const std::vector<std::string>& families) {
        return std::count_if(families.begin(), families.end(), [](const auto& name) { return name.starts_with('.'); });
    };
    EXPECT_EQ(hidden(FontLibrary::shared().familyNames()), 0) << "the system font is listed by its hidden name";
    EXPECT_TRUE(FontLibrary::shared().typeface(".SystemUIFont")) << "though it is still there";

    // Builds a library from the machine's fontconfig fonts instead of the shared test library, so
    // these checks depend on what is installed.
    const auto machine = FontLibrary::makeFromFontconfig();
    const auto families = machine->familyNames();
    ASSERT_EQ(std::count(families.begin(), families.end(), "AR PL UKai CN"), 1)
        << "the tests' machine has fonts-arphic-ukai";
    EXPECT_EQ(std::count(families.begin(), families.end(), "Kaiti SC"), 1) << "Kaiti SC is not found by its name";
    EXPECT_TRUE(machine->typeface("STKaiti"));
    EXPECT_EQ(hidden(families), 0);
}

TEST_F(FontTest, AReplacementAnswersSystemAndMenuFontsButNotNamedOnes) {
    std::vector<std::optional<FontWeight>> weights;
    // The replacement receives the requested size, the weight (nullopt for the menu font) and the
    // system font it stands in for. It returns a named font one point larger, so a changed size
    // shows that it answered.
    FontLibrary::shared().setSystemFontReplacement(
        [&](double size, std::optional<FontWeight> weight, const Font& fallback) {
            weights.push_back(weight);
            EXPECT_TRUE(fallback.isSystemFont());
            return Font::named("Kaiti SC", size > 0 ? size + 1 : fallback.pointSize() + 1).value();
        });
    EXPECT_EQ(Font::systemFont(12, FontWeight::bold).name(), "STKaiti");
    EXPECT_EQ(Font::systemFont(12).pointSize(), 13);
    EXPECT_EQ(Font::menuFont().pointSize(), 15) << "size 0 asks for the fallback menu font size, 14";
    // A plain systemFont request passes regular, while menuFont passes no weight at all.
    EXPECT_EQ(weights, (std::vector<std::optional<FontWeight>>{FontWeight::bold, FontWeight::regular, std::nullopt}));
    EXPECT_EQ(Font::named("Helvetica", 12)->name(), "Helvetica");
    EXPECT_TRUE(Font::boldSystemFont(12).isSystemFont()) << "only the system and menu font requests are replaced";

    // An empty function removes the replacement.
    FontLibrary::shared().setSystemFontReplacement({});
    EXPECT_TRUE(Font::systemFont(12).isSystemFont());
}

TEST(FontLibraryTest, FacesAreFirstLoadedUnderTheFontsLock) {
    // Text is laid out under the fonts lock and may ask for a face (a system
    // font replaced by a named one): a first load that took the lock only
    // inside would wait for a layout that waits for the load.
    std::recursive_mutex* const fonts = pango_text::lockFonts().mutex();
    // Set from a second thread, because the mutex is recursive: a try_lock made on the loading
    // thread would succeed even while that thread holds the lock.
    bool heldWhileLoading = false;
    FontLibrary library(FontLibrary::TypefaceSource([&] {
        std::thread([&] {
            const bool free = fonts->try_lock();
            if (free) fonts->unlock();
            heldWhileLoading = !free;
        }).join();
        return std::vector<Typeface>{{"Menlo-Regular", "Menlo"}};
    }));
    // The first typeface lookup triggers the source callback, and so the check of the lock.
    EXPECT_TRUE(library.typeface("Menlo"));
    EXPECT_TRUE(heldWhileLoading);
}

}  // namespace
}  // namespace tallowmere::platform
