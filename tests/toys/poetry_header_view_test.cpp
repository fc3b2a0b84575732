// Also writes pictures a person can look at, under the build folder:
//   renderings/toys/poetry_header.png            the header, pointer outside
//   renderings/toys/poetry_header_hovered.png    with the arrows and actions
//   renderings/toys/poetry_header_seal_0.png     a reviewed poem, seal style 0
//   renderings/toys/poetry_header_seal_1.png     the same, seal style 1
//   renderings/toys/poetry_history.png           "鉴赏录" with three poems
#include "toys/poetry_header_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/base/property_value.h"
#include "platform/base/text.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/gfx/png.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "toys/poetry_collection.h"
#include "toys/poetry_history_panel.h"
#include "toys/poetry_review_button.h"
#include "toys/poetry_review_record.h"
#include "toys/poetry_reviewed_seal_view.h"

namespace tallowmere::testing {
namespace {

using platform::PropertyValue;
using platform::UserDefaults;
namespace Record = PoetryReviewRecord;

// Every test here starts with the interface language set to simplified Chinese in the constructor,
// so headers show simplified texts unless a test sets another language.
class PoetryHeaderTest : public DesktopTest {
protected:
    PoetryHeaderTest() { UserDefaults::standard().set("interfaceLanguage", std::string("zh-Hans")); }

    // The header in a window of its own, as the main window will place it.
    std::shared_ptr<PoetryHeaderView> showHeader() {
        // The window is a borderless strip spanning screen x 300 to 1020 and y 500 to 640. The
        // header sits 20 points in from the left and 8 from the bottom of it.
        window = platform::Window::make(platform::ScreenRect{300, 500, 720, 140},
                                        platform::WindowStyleMask{platform::WindowStyleMask::borderless});
        window->setBackgroundColor(platform::Color::calibratedRGB(0.98, 0.96, 0.92));
        auto content = platform::View::make({0, 0, 720, 140});
        window->setContentView(content);
        auto header = PoetryHeaderView::make({20, 8, 680, 124});
        content->addSubview(header);
        window->orderFront();
        // Layout runs first, then the tracking areas, then the run loop drains, so a following
        // hover() meets a header that is placed and already watching the pointer.
        content->layoutSubtreeIfNeeded();
        header->updateTrackingAreas();
        runUntilIdle();
        return header;
    }
    // mouse.moveTo takes screen coordinates, so the centre of the view's bounds is converted from
    // the view's own space.
    platform::ScreenPoint centreOf(const platform::View& view) {
        const auto b = view.bounds();
        return view.convertToScreen(platform::Point{b.midX(), b.midY()});
    }
    void hover(const PoetryHeaderView& header) { mouse.moveTo(centreOf(header)); }
    // The point (50, 50) lies outside the window set up in showHeader, which starts at screen x
    // 300, so moving there counts as leaving the header.
    void leave() { mouse.moveTo({50, 50}); }
    // The alpha must be above 0.99, so a view still in the middle of a fade counts as not shown.
    static bool shown(const platform::View& view) { return !view.isHidden() && view.alphaValue() > 0.99; }
    // The canvas matches the window frame at scale 2. Translating by minus the frame origin puts
    // the window's corner at the canvas origin: a frame at (300, 500) shifts everything by (-300,
    // -500).
    void write(const platform::Window& shownWindow, const char* name) {
        shownWindow.contentView()->layoutSubtreeIfNeeded();
        const auto frame = shownWindow.frame();
        auto made = platform::CairoCanvas::make({frame.width(), frame.height()}, 2);
        ASSERT_TRUE(made.ok());
        auto& canvas = **made;
        canvas.translate(-frame.minX(), -frame.minY());
        platform::ScreenSnapshot::drawOwnWindow(canvas, shownWindow);
        ASSERT_TRUE(platform::writePng(canvas.bitmap(), tallowmere::testing::renderingsFolder("toys") / name).ok());
    }

    // The fixture holds the window so it stays on screen for the whole test.
    std::shared_ptr<platform::Window> window;
};

TEST_F(PoetryHeaderTest, StartsFromTheStoredIndex) {
    const auto& entries = PoetryCollection::entries();
    // Each case stores a value under the index key, or removes it, before a header is made. With
    // 365 poems, 400 wraps to 400 - 365 = 35. A negative number, an absent key and a number stored
    // as text all start at poem 0.
    struct Case {
        const char* name;
        std::optional<PropertyValue> stored;
        int shown;
    } cases[] = {
        {"absent", std::nullopt, 0},
        {"400 wraps", PropertyValue(400), 35},
        {"negative", PropertyValue(-7), 0},
        {"364", PropertyValue(364), 364},
        {"a text", PropertyValue("12"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            UserDefaults::standard().set(Record::indexKey, *c.stored);
        } else {
            // The key is removed rather than left over from an earlier case, because a new header
            // reads the stored index when it is made.
            UserDefaults::standard().removeObject(Record::indexKey);
        }
        auto header = PoetryHeaderView::make({0, 0, 680, 94});
        EXPECT_EQ(header->currentIndex(), c.shown);
        EXPECT_EQ(header->bodyLabel()->stringValue(), entries[c.shown].excerpt);
        // The attribution is built as two dashes, then the author, then the title inside Chinese
        // title marks.
        EXPECT_EQ(header->metadataLabel()->stringValue(),
                  "——" + entries[c.shown].author + "《" + entries[c.shown].title + "》");
    }
}

TEST_F(PoetryHeaderTest, EveryExcerptKeepsItsLinesWholeInTheNarrowHeaderOfTheMainWindow) {
    // The real Pango measurer gives actual glyph widths, so the line checks below test what a
    // person would see.
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    const auto& measurer = platform::TextMeasurer::shared();
    const auto& entries = PoetryCollection::entries();
    // As wide as the header on the main window's second page.
    auto header = PoetryHeaderView::make({0, 0, 386, 134});
    // The loop visits every poem once by calling showNextPoem at the end of each pass.
    for (int poem = 0; poem < PoetryCollection::count; ++poem) {
        // Layout is redone for each poem so the label's frame and font match the poem now shown.
        header->layoutSubtreeIfNeeded();
        const auto& body = *header->bodyLabel();
        SCOPED_TRACE(body.stringValue());
        // The usable width is the label's width less the text inset on both sides. The 0.5
        // tolerances below allow for rounding in measurement.
        const double room = body.frame().width() - 2 * body.textInset().width;
        for (const auto line : platform::Text::lines(body.stringValue()))
            ASSERT_LE(measurer.measure(line, body.font()).width, room + 0.5) << "a line wraps or is cut";
        ASSERT_LE(measurer.measure(body.stringValue(), body.font()).height, body.frame().height() + 0.5)
            << "a line is left out";
        // A pair of verses of up to seven characters goes one under the
        // other at the full size, and nothing of it is lost.
        const auto& excerpt = entries[static_cast<std::size_t>(poem)].excerpt;
        if (platform::Text::lines(excerpt).size() == 1 && platform::Text::graphemeCount(excerpt) <= 16) {
            EXPECT_EQ(body.font().pointSize(), 22) << "smaller than the room needs";
        }
        // The newlines are removed from both texts before comparing. The label may break lines
        // differently from the collection, but it must keep every character, in order.
        std::string shown = body.stringValue(), written = excerpt;
        std::erase(shown, '\n');
        std::erase(written, '\n');
        EXPECT_EQ(shown, written);
        header->showNextPoem();
    }
}

TEST_F(PoetryHeaderTest, StepsWrapAroundAndAreStored) {
    UserDefaults::standard().set(Record::indexKey, PropertyValue(364));
    auto header = PoetryHeaderView::make({0, 0, 680, 94});
    // Starting at the last poem, 364, a step forward wraps to 0 and a step back wraps to 364. Each
    // step is written to the defaults at once.
    header->showNextPoem();
    EXPECT_EQ(header->currentIndex(), 0);
    EXPECT_EQ(UserDefaults::standard().object(Record::indexKey)->asInteger(), 0);
    header->showPreviousPoem();
    EXPECT_EQ(header->currentIndex(), 364);
    EXPECT_EQ(UserDefaults::standard().object(Record::indexKey)->asInteger(), 364);
    header->showPreviousPoem();
    // The extra step back stores 363, and a newly made header reads that value as its starting
    // point.
    EXPECT_EQ(PoetryHeaderView::make({0, 0, 680, 94})->currentIndex(), 363) << "a new header starts where this left";
}

TEST_F(PoetryHeaderTest, WritesInTheScriptOfTheInterfaceLanguage) {
    struct Case {
        const char* language;
        const char* excerpt;
        const char* attribution;
    } cases[] = {
        {"zh-Hant-TW", "床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。", "——李白《靜夜思》"},
        {"zh-Hant-HK", "床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。", "——李白《靜夜思》"},
        {"yue", "床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。", "——李白《靜夜思》"},
        {"en", "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。", "——李白《静夜思》"},
        {"zh-Hans", "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。", "——李白《静夜思》"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        UserDefaults::standard().set("interfaceLanguage", std::string(c.language));
        auto header = PoetryHeaderView::make({0, 0, 680, 94});
        EXPECT_EQ(header->bodyLabel()->stringValue(), c.excerpt);
        EXPECT_EQ(header->metadataLabel()->stringValue(), c.attribution);
    }
    UserDefaults::standard().set("interfaceLanguage", std::string("en"));
}

TEST_F(PoetryHeaderTest, ArrowsComeWithThePointerAndStayIfItReturnsQuickly) {
    auto header = showHeader();
    int notifications = 0;
    bool lastHovering = false;
    // The observer listens only to notifications posted by this header. It counts them and records
    // the isHovering flag each one carries.
    auto token = context().notificationCenter().addObserver(
        PoetryHeaderView::hoverStateDidChangeNotification, header.get(), [&](const platform::Notification& note) {
            ++notifications;
            lastHovering = std::any_cast<bool>(note.userInfo.at(PoetryHeaderView::isHoveringKey));
        });
    // Before any hover, both arrows are hidden and disabled, so they cannot be clicked unseen.
    for (const auto& arrow : {header->previousButton(), header->nextButton()}) {
        EXPECT_TRUE(arrow->isHidden());
        EXPECT_FALSE(arrow->isEnabled());
    }
    hover(*header);
    advance(PoetryHeaderView::arrowsInSeconds);
    EXPECT_TRUE(header->isHovering());
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(lastHovering);
    for (const auto& arrow : {header->previousButton(), header->nextButton()}) {
        EXPECT_TRUE(shown(*arrow));
        EXPECT_TRUE(arrow->isEnabled());
    }
    // The review and history buttons appear later than the arrows. Advancing by the difference
    // brings the total wait to reviewButtonInSeconds.
    advance(PoetryHeaderView::reviewButtonInSeconds - PoetryHeaderView::arrowsInSeconds);
    EXPECT_TRUE(shown(*header->reviewButton()));
    EXPECT_TRUE(shown(*header->historyButton()));
    write(*window, "poetry_header_hovered.png");

    leave();
    advance(0.2);
    hover(*header);  // back within 0.3 s
    advance(1);
    EXPECT_TRUE(shown(*header->previousButton())) << "the fade-out's end must not hide the arrow shown again";
    EXPECT_TRUE(shown(*header->reviewButton())) << "nor the review button";
    // Three notifications arrive: one on entering, one on the brief leave, and one on coming back.
    // Each change of hover state posts one.
    EXPECT_EQ(notifications, 3);

    leave();
    advance(1);
    // After a full second away, every hover control is hidden again and the last notification
    // reports not hovering.
    EXPECT_FALSE(lastHovering);
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{
             header->previousButton(), header->nextButton(), header->reviewButton(), header->historyButton()}) {
        EXPECT_TRUE(view->isHidden());
    }
    EXPECT_FALSE(header->previousButton()->isEnabled());
    write(*window, "poetry_header.png");
    // The observer's closure captures locals by reference, so it is removed before they go out of
    // scope.
    context().notificationCenter().removeObserver(token);
}

TEST_F(PoetryHeaderTest, AStaleFadeNeverHidesAButtonShownAgain) {
    auto header = showHeader();
    hover(*header);
    advance(1);
    leave();  // the review button starts fading out
    advance(0.3);
    hover(*header);  // and is shown again before the fade ends
    // The wait runs past the whole fade-out time plus a second, so any completion left over from
    // the first leave has already run.
    advance(PoetryHeaderView::reviewButtonOutSeconds);
    advance(1);
    EXPECT_FALSE(header->reviewButton()->isHidden());
    EXPECT_TRUE(header->reviewButton()->isEnabled());
}

TEST_F(PoetryHeaderTest, MarkingStampsTheSealOnceAndStoresTheSetSorted) {
    auto header = showHeader();
    hover(*header);
    advance(1);
    // From poem 0, two steps give poem 2, which is marked. A step back gives poem 1, which is
    // marked twice. The set is {1, 2}, stored as an ascending array.
    header->showNextPoem();
    header->showNextPoem();
    header->reviewButton()->performClick();
    header->showPreviousPoem();
    header->reviewButton()->performClick();
    header->reviewButton()->performClick();  // a second mark of the same poem
    advance(1);
    EXPECT_EQ(header->reviewedIndices(), (std::set<int>{1, 2}));
    const auto stored = UserDefaults::standard().object(Record::reviewedKey);
    ASSERT_TRUE(stored && stored->asArray());
    EXPECT_EQ(*stored->asArray(), (PropertyValue::Array{PropertyValue(1), PropertyValue(2)}));
    EXPECT_TRUE(shown(*header->reviewedSeal()));
    // The header now shows poem 1, which is marked, so the seal is shown and the review button is
    // hidden and disabled.
    EXPECT_TRUE(header->reviewButton()->isHidden()) << "a marked poem offers no second mark";
    EXPECT_FALSE(header->reviewButton()->isEnabled());
    header->showPreviousPoem();
    EXPECT_TRUE(header->reviewedSeal()->isHidden()) << "poem 0 is not marked";
}

TEST_F(PoetryHeaderTest, TheSealChangesStyleOnlyOnAMarkedPoem) {
    auto header = showHeader();
    // The seal is hidden on an unmarked poem; even a direct click does nothing.
    header->reviewedSeal()->mouseDown({});
    EXPECT_EQ(header->sealStyles()[0], 0);
    EXPECT_FALSE(UserDefaults::standard().object(Record::sealStylesKey));

    hover(*header);
    advance(1);
    // Poem 0 is marked so that its seal is shown and can take a real click.
    header->markCurrentPoemAsReviewed();
    advance(1);
    write(*window, "poetry_header_seal_0.png");
    // A click toggles poem 0's style from 0 to 1. The stored array has one entry per poem, 365 in
    // all.
    mouse.click(centreOf(*header->reviewedSeal()));
    advance(1);
    EXPECT_EQ(header->sealStyles()[0], 1);
    EXPECT_EQ(header->reviewedSeal()->styleIndex(), 1);
    const auto stored = UserDefaults::standard().object(Record::sealStylesKey);
    ASSERT_TRUE(stored && stored->asArray());
    EXPECT_EQ(stored->asArray()->size(), 365u);
    EXPECT_EQ((*stored->asArray())[0].asInteger(), 1);
    write(*window, "poetry_header_seal_1.png");
    // A second click brings the style back to 0.
    mouse.click(centreOf(*header->reviewedSeal()));
    EXPECT_EQ(header->sealStyles()[0], 0) << "the two styles alternate";
}

TEST_F(PoetryHeaderTest, StoredRecordsAreCheckedOnLoad) {
    // Of these values, 3, 364 and the whole float 12.0 are kept. Out-of-range numbers (-1, 365,
    // 100000) and the text "7" are dropped, leaving {3, 12, 364}.
    PropertyValue::Array reviewed{PropertyValue(3), PropertyValue(-1), PropertyValue(365), PropertyValue(100000),
                                  PropertyValue("7"), PropertyValue(364), PropertyValue(12.0)};
    UserDefaults::standard().set(Record::reviewedKey, PropertyValue(reviewed));
    // The style array is longer than the collection. Only its first 365 entries are read, so the
    // entry at 399 is ignored.
    PropertyValue::Array styles(400, PropertyValue(0));
    styles[0] = PropertyValue(3);
    styles[1] = PropertyValue("x");
    styles[2] = PropertyValue(-1);
    styles[364] = PropertyValue(1);
    styles[399] = PropertyValue(1);
    UserDefaults::standard().set(Record::sealStylesKey, PropertyValue(styles));

    EXPECT_EQ(Record::loadReviewed(), (std::set<int>{3, 12, 364})) << "only indices of the collection";
    const auto loaded = Record::loadSealStyles();
    ASSERT_EQ(loaded.size(), 365u);
    EXPECT_EQ(loaded[0], 1);
    EXPECT_EQ(loaded[1], 0) << "a non-number is skipped";
    // Values are reduced modulo 2 into 0 or 1: 3 gives 1, and -1 gives 1 rather than -1. A
    // non-number gives 0.
    EXPECT_EQ(loaded[2], 1) << "reduced modulo 2, never negative";
    EXPECT_EQ(loaded[364], 1);

    // Of the wrong type: read as absent, replaced at the next change.
    UserDefaults::standard().set(Record::reviewedKey, PropertyValue("3,4"));
    auto header = PoetryHeaderView::make({0, 0, 680, 94});
    EXPECT_TRUE(header->reviewedIndices().empty());
    // After a stored value of the wrong type, marking replaces it with a proper array.
    header->markCurrentPoemAsReviewed();
    EXPECT_TRUE(UserDefaults::standard().object(Record::reviewedKey)->asArray());
}

TEST_F(PoetryHeaderTest, TheHistoryListsMarkedPoemsInOrder) {
    auto header = showHeader();
    header->showReviewHistory();
    ASSERT_TRUE(header->historyPanel());
    // The lambda collects the text of every Label under root, depth first, in subview order.
    auto texts = [](const platform::View& root) {
        std::vector<std::string> found;
        std::function<void(const platform::View&)> walk = [&](const platform::View& view) {
            if (auto* label = dynamic_cast<const platform::Label*>(&view)) found.push_back(label->stringValue());
            for (const auto& child : view.subviews()) walk(*child);
        };
        walk(root);
        return found;
    };
    auto shownTexts = texts(*header->historyPanel()->contentView());
    // An empty record shows the panel's empty line and a count of zero.
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), PoetryHistoryPanel::emptyLine), shownTexts.end());
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), "朱印 · 0 首"), shownTexts.end());

    // Each pass stores an index, then makes a header that starts there and marks it. The marks add
    // up through the shared defaults.
    for (int index : {40, 2, 17}) {
        UserDefaults::standard().set(Record::indexKey, PropertyValue(index));
        auto other = PoetryHeaderView::make({0, 0, 680, 94});
        other->markCurrentPoemAsReviewed();
    }
    // A fresh header picks up the three stored marks.
    header = showHeader();
    header->showReviewHistory();
    write(*header->historyPanel(), "poetry_history.png");
    shownTexts = texts(*header->historyPanel()->contentView());
    const auto& entries = PoetryCollection::entries();
    std::vector<std::string> rows;
    // A two-character label starting with a digit is taken as a row number and joined to the label
    // after it. The bound i + 1 keeps that next label in range.
    for (std::size_t i = 0; i + 1 < shownTexts.size(); ++i) {
        if (shownTexts[i].size() == 2 && std::isdigit(static_cast<unsigned char>(shownTexts[i][0]))) {
            rows.push_back(shownTexts[i] + " " + shownTexts[i + 1]);
        }
    }
    // Rows follow poem index (2, 17, 40), not the marking order (40, 2, 17), and are numbered from
    // 01.
    EXPECT_EQ(rows, (std::vector<std::string>{"01 《" + entries[2].title + "》  —— " + entries[2].author,
                                              "02 《" + entries[17].title + "》  —— " + entries[17].author,
                                              "03 《" + entries[40].title + "》  —— " + entries[40].author}));
    EXPECT_EQ(std::find(shownTexts.begin(), shownTexts.end(), PoetryHistoryPanel::emptyLine), shownTexts.end());
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), "朱印 · 3 首"), shownTexts.end());
    header->closeReviewHistory();
    EXPECT_FALSE(header->historyPanel());
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const platform::Color& a, const platform::Color& b, platform::Appearance appearance) {
    // Each sRGB channel is linearised, then weighted into a relative luminance between 0 and 1.
    const auto luminance = [&](const platform::Color& colour) {
        // Channel values at or below 0.04045 lie on the straight segment of the curve; values
        // above it are raised to the power 2.4.
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const auto v = colour.usingColorSpace(platform::ColorSpace::sRGB).rgba(appearance);
        return 0.2126 * linear(v.red) + 0.7152 * linear(v.green) + 0.0722 * linear(v.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance goes on top, so the ratio runs from 1 to 21. Black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The main window's poem card is the control background, dark in dark mode:
// the poem changes its ink with the appearance and reads well on both.
TEST_F(PoetryHeaderTest, ThePoemReadsOnTheCardInBothAppearances) {
    auto header = showHeader();
    const auto card = platform::Color::system(platform::SystemColor::controlBackground);
    for (const auto appearance : {platform::Appearance::dark, platform::Appearance::light}) {
        SCOPED_TRACE(platform::rawValue(appearance));
        // Colours are resolved for the appearance passed to contrast, so each pass checks the ink
        // that appearance would show.
        application.setAppearance(appearance);
        ASSERT_TRUE(header->bodyLabel()->textColor() && header->metadataLabel()->textColor());
        // The poem must reach at least 10:1 against the card and the attribution at least 5.5:1.
        EXPECT_GE(contrast(*header->bodyLabel()->textColor(), card, appearance), 10);
        EXPECT_GE(contrast(*header->metadataLabel()->textColor(), card, appearance), 5.5);
    }
    // The loop ends in light appearance, where the body's colour compares equal to plain black.
    EXPECT_EQ(*header->bodyLabel()->textColor(), platform::Color::black());
}

TEST_F(PoetryHeaderTest, SealPicturesAreClearOutsideTheRedMark) {
    auto seal = PoetryReviewedSealView::make();
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        auto image = seal->sealImage(style);
        ASSERT_TRUE(image) << "the bundle ships both seals";
        EXPECT_EQ(image->size().width, 56);
        // The image is rendered at scale 1 and its pixels are counted by alpha and colour.
        auto pixels = image->render(1);
        ASSERT_TRUE(pixels.ok());
        int red = 0, clear = 0;
        for (const auto& pixel : pixels->pixels()) {
            // Pixels with alpha below 10 count as clear. Opaque pixels with strong red and little
            // green count as the seal's red.
            if (pixel.alpha < 10) ++clear;
            if (pixel.alpha > 200 && pixel.red > 150 && pixel.green < 80) ++red;
        }
        EXPECT_GT(red, 100) << "the red of the seal stays";
        EXPECT_GT(clear, 50) << "the white paper goes";
    }
}

}  // namespace
}  // namespace tallowmere::testing
