/*
 * Checks the about window that AboutPresenter::show() opens, reading it back through the
 * AboutWindowController held by the test's context, which exists only once a showing has made it.
 * Shown text is gathered by walking the content view's subview tree depth first and keeping each
 * Label's string, so shows() needs one whole label to match. The tests cover the language fixed at
 * the first showing and the window's reuse, closing with Return and returning to the front
 * re-centred, the frames of every row in a 560 by 630 content view, the version text's fallbacks,
 * and PNG renderings made with real fonts.
 */
#include <functional>

#include "app/about_presenter.h"
#include "app/about_window_controller.h"
#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "platform/base/property_value.h"
#include "platform/desktop/window_level.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/system/bundle.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include <filesystem>
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/keyboard_driver.h"

namespace tallowmere::testing {
namespace {

using platform::PropertyValue;

// Every text the window shows, in tree order.
void collectTexts(const platform::View& view, std::vector<std::string>& texts) {
    // A label's own text is added before its subviews are walked, so texts come out in pre-order;
    // views of any other type add nothing but are still descended into.
    if (auto label = dynamic_cast<const platform::Label*>(&view)) texts.push_back(label->stringValue());
    for (const auto& subview : view.subviews()) collectTexts(*subview, texts);
}

class AboutWindowTest : public DesktopTest {
protected:
    std::shared_ptr<platform::Window> aboutWindow() {
        // sharedIfMade does not create the controller, so before the first show this yields null
        // instead of building a window as a side effect of looking.
        auto* controller = context().sharedIfMade<AboutWindowController>();
        return controller ? controller->window() : nullptr;
    }
    std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        // aboutWindow() is dereferenced unguarded, so callers must have shown the window first;
        // every test asserts that before reading texts.
        collectTexts(*aboutWindow()->contentView(), texts);
        return texts;
    }
    bool shows(const std::string& text) {
        auto texts = shownTexts();
        // Whole-string equality: a label that merely contains the text does not count.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(AboutWindowTest, ShowsTheProductInTheLanguageOfItsFirstShowing) {
    // English is set before the first showing because that showing decides the window's language
    // for the rest of the run.
    InterfaceLanguage::setCurrent(InterfaceLanguage::english);
    AboutPresenter::show();
    auto window = aboutWindow();
    ASSERT_TRUE(window);

    EXPECT_EQ(window->title(), L("关于") + " Tallowmere Sparkwell");
    EXPECT_TRUE(shows("Tallowmere Sparkwell"));
    EXPECT_TRUE(shows("About me:"));
    EXPECT_TRUE(shows("Hello."));
    EXPECT_TRUE(shows(L("版本：")));
    const auto& info = platform::Bundle::main().infoDictionary();
    // The expected version line is built from the running bundle's own short version and build
    // number, so the check holds for whatever values the bundle carries.
    EXPECT_TRUE(shows(*info.at("CFBundleShortVersionString").asString() + "（第" +
                      *info.at("CFBundleVersion").asString() + "版构建）"))
        << "the version and build of the program's own bundle";
    EXPECT_TRUE(shows("白你一眼")) << "the cats' captions are never translated";
    EXPECT_EQ(window->level(), platform::WindowLevel::modalPanel);

    // The language changes before the second showing; closing first makes the second show() bring
    // back a hidden window.
    InterfaceLanguage::setCurrent(InterfaceLanguage::traditionalChineseHongKong);
    window->close();
    AboutPresenter::show();
    EXPECT_EQ(aboutWindow(), window) << "built once, then reused";
    // The title keeps its English form, and "About me:" is still shown, because the reused window
    // keeps the texts of its first building.
    EXPECT_EQ(window->title(), InterfaceLanguage::text("关于", InterfaceLanguage::english) + " Tallowmere Sparkwell");
    EXPECT_TRUE(shows("About me:"));
}

TEST_F(AboutWindowTest, ReturnClosesAndTheMenuBringsItBackInFront) {
    
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(editor);
    AboutPresenter::show();
    ASSERT_TRUE(aboutWindow()->isKeyWindow());

    // Return closes the window; it is hidden, not destroyed, since aboutWindow() still finds it
    // afterwards.
    keyboard.press(36, "\r");
    EXPECT_FALSE(aboutWindow()->isVisible());

    // Another application is made active and the window moved off centre, so the next show() has
    // to reactivate the program, make the window key and centre it again.
    desktop.activate(*editor);
    aboutWindow()->setFrameOrigin({10, 10});
    AboutPresenter::show();

    auto window = aboutWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(application.isActive());
    EXPECT_NEAR(window->frame().midX(), desktop.screens().primaryScreen()->visibleFrame().midX(), 1)
        << "re-centred";
}

TEST_F(AboutWindowTest, LaysOutItsRowsInOrderAtTheirSizes) {
    InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
    AboutPresenter::show();
    auto content = aboutWindow()->contentView();
    content->layoutSubtreeIfNeeded();
    ASSERT_EQ(content->frame().size.width, 560);
    ASSERT_EQ(content->frame().size.height, 630);

    // Every label, picture and button with its frame in the content view,
    // measured from the top-left as a person reads the window.
    struct Shown {
        std::string what;
        platform::Rect frame;
    };
    std::vector<Shown> shown;
    // Stops at the first button, label or picture on each branch, so a button's inner label is not
    // listed on its own and the button appears as "button " plus its title.
    std::function<void(const platform::View&)> walk = [&](const platform::View& view) {
        std::string what;
        if (auto button = dynamic_cast<const platform::Button*>(&view)) what = "button " + button->title();
        else if (auto label = dynamic_cast<const platform::Label*>(&view)) what = label->stringValue();
        else if (dynamic_cast<const platform::ImageView*>(&view)) what = "picture";
        if (!what.empty()) {
            const platform::Rect r = view.convert(view.bounds(), content.get());
            // Puts every frame in top-down terms whatever the content view's flipping: in an
            // unflipped view a picture whose maxY is 572 gets top 630 − 572 = 58, the header's
            // expected place.
            const double top = content->isFlipped() ? r.minY() : 630 - r.maxY();
            shown.push_back({what, platform::Rect{r.minX(), top, r.width(), r.height()}});
            return;
        }
        for (const auto& subview : view.subviews()) walk(*subview);
    };
    walk(*content);

    std::vector<std::string> order;
    for (const auto& item : shown) order.push_back(item.what);
    ASSERT_EQ(order.size(), 15u);
    // order[3] is the version line, whose numbers come from the bundle, so it is compared with
    // itself here and checked by its ending below.
    EXPECT_EQ(order, (std::vector<std::string>{"picture", "塔洛梅百宝箱", "版本：", order[3], "关于我：", "你好。",
                                               "picture", "塔洛梅", "白你一眼", "picture", "售后微信", "picture",
                                               "墨爪", "含情脉脉看着你", "button 好"}));
    EXPECT_TRUE(order[3].ends_with("版构建）")) << order[3];
    auto at = [&](std::size_t index) { return shown[index].frame; };

    EXPECT_EQ(at(0).size, (platform::Size{108, 70})) << "header picture";
    EXPECT_EQ(at(0).minX(), 42);
    EXPECT_EQ(at(0).minY(), 58) << "below the transparent title bar";
    // 42 + 108 + 16 = 166: the left margin, the header picture's width and a 16-point gap.
    EXPECT_EQ(at(1).minX(), 42 + 108 + 16) << "the name beside the header picture";

    EXPECT_EQ(at(2).minX(), 42 + 132) << "detail rows are indented";
    EXPECT_EQ(at(2).width(), 92);
    // 42 + 132 + 92 + 14 = 280: the indent, the version caption's 92-point width and a 14-point
    // gap before the value.
    EXPECT_EQ(at(3).minX(), 42 + 132 + 92 + 14);
    EXPECT_EQ(at(4).minX(), 42 + 132);
    EXPECT_GE(at(4).minY(), at(2).maxY() + 12);

    EXPECT_EQ(at(6).size, (platform::Size{96, 96})) << "cat";
    EXPECT_EQ(at(9).size, (platform::Size{168, 160})) << "support code";
    EXPECT_EQ(at(11).size, (platform::Size{96, 96})) << "cat";
    EXPECT_EQ(at(9).minX() - at(6).maxX(), 22) << "pictures row spacing (the cat is its column's widest item)";
    EXPECT_NEAR(at(9).midX(), 280, 0.5) << "the pictures row is centred";
    // at(5) is the last detail row's text and at(9) the support-code picture, so this is the gap
    // between the detail rows and the pictures row.
    EXPECT_EQ(at(9).minY() - at(5).maxY(), 44) << "the wider gap after the detail rows";

    EXPECT_EQ(at(14).width(), 180);
    EXPECT_NEAR(at(14).midX(), 280, 0.5);
    // 630 − maxY is the space left under the button.
    EXPECT_GE(630 - at(14).maxY(), 30) << "the OK button stays clear of the bottom";
}

// Per the cases, a missing or non-text short version becomes "1.0.0" and a missing or non-text
// build becomes "-"; the two fall back separately, as the second case shows.
TEST(AboutVersionText, FallsBackForWhatTheBundleLacks) {
    struct Case {
        std::optional<PropertyValue> shortVersion;
        std::optional<PropertyValue> build;
        const char* expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "1.0.0（第-版构建）"},
        {PropertyValue("2.3"), std::nullopt, "2.3（第-版构建）"},
        {PropertyValue("2.3"), PropertyValue("45"), "2.3（第45版构建）"},
        {PropertyValue(2), PropertyValue(45), "1.0.0（第-版构建）"},  // not text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Absent values are passed as null pointers, present ones as pointers into the case's own
        // optional.
        EXPECT_EQ(aboutVersionText(c.shortVersion ? &*c.shortVersion : nullptr, c.build ? &*c.build : nullptr),
                  c.expected);
    }
}

// With the program's own fonts the name fits its frame whole, and every
// picture comes from the bundle; the window is written as a picture for a
// person to look at.
TEST_F(AboutWindowTest, ShowsItsPicturesAndTheWholeNameWithTheProgramsFonts) {
    // Real Pango measurement replaces the test measurer, so the width checks below hold for the
    // program's actual fonts.
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    for (auto language : {InterfaceLanguage::english, InterfaceLanguage::simplifiedChinese}) {
        SCOPED_TRACE(InterfaceLanguage(language).caseName());
        // Drops the controller so each language builds a fresh window; a reused one would keep the
        // first language's texts.
        context().setShared<AboutWindowController>(nullptr);
        InterfaceLanguage::setCurrent(language);
        AboutPresenter::show();
        auto window = aboutWindow();
        ASSERT_TRUE(window);
        window->contentView()->layoutSubtreeIfNeeded();

        std::vector<const platform::ImageView*> pictures;
        std::vector<const platform::Label*> labels;
        std::function<void(const platform::View&)> walk = [&](const platform::View& view) {
            if (auto picture = dynamic_cast<const platform::ImageView*>(&view)) pictures.push_back(picture);
            if (auto label = dynamic_cast<const platform::Label*>(&view)) labels.push_back(label);
            for (const auto& subview : view.subviews()) walk(*subview);
        };
        walk(*window->contentView());
        // Four pictures per window, and each ImageView must hold an image, so a picture absent
        // from the bundle shows up here as an empty frame.
        ASSERT_EQ(pictures.size(), 4u);
        for (const auto* picture : pictures) EXPECT_TRUE(picture->image()) << "every picture frame shows its picture";

        const std::string name(ProductIdentity::localizedName());
        auto title = std::find_if(labels.begin(), labels.end(), [&](auto* label) { return label->stringValue() == name; });
        ASSERT_NE(title, labels.end());
        const double needed = platform::TextMeasurer::shared().measure(name, (*title)->font()).width;
        // With half a point allowed for rounding, the label's frame must be at least as wide as
        // the name measures in the label's own font.
        EXPECT_GE((*title)->frame().width() + 0.5, needed) << "the name is not cut off";
        const auto inWindow = (*title)->convert((*title)->bounds(), nullptr);
        // The name's right edge, taken out of the view tree, must stay inside a 42-point right
        // margin matching the left one.
        EXPECT_LE(inWindow.maxX(), window->contentView()->bounds().maxX() - 42 + 0.5);

        const auto folder = tallowmere::testing::binaryDirectory() / "renderings";
        std::filesystem::create_directories(folder);
        // One PNG per language, named by the language's case name, under the build's binary
        // directory; the window is closed after so the next pass starts clean.
        ASSERT_TRUE(platform::ScreenSnapshot::writePng(folder / ("about_window_" + std::string(InterfaceLanguage(language).caseName()) + ".png")).ok());
        window->close();
    }
}

}  // namespace
}  // namespace tallowmere::testing
