// Also writes pictures a person can look at, under the build folder:
//   renderings/screen/blackboard_editor.png     the editor
//   renderings/screen/blackboard_sign.png       a preset sign
//   renderings/screen/blackboard_sign_lines.png a sign of three lines
//   renderings/screen/blackboard_gradient.png   a sign on the random gradient
#include "screen/blackboard_window_controller.h"

#include <algorithm>
#include <filesystem>

#include "localization/interface_language.h"
#include "platform/desktop/sound_output.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/gfx/text_measurer.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/color_well.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/label.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/screen_snapshot.h"
#include "screen/blackboard_sign_fitting.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/find_view.h"
#include "support/inked_lines.h"

namespace tallowmere::testing {
namespace {

namespace KeyCode = platform::KeyCode;
using platform::Color;
using platform::Rect;
using platform::UserDefaults;
using Board = BlackboardWindowController;

// Drives the shared blackboard controller on the simulated desktop. Its helpers build fresh
// controllers, count beeps, pick presets by menu tag, swap in the real text measurer and map
// on-screen views to picture coordinates.
class BlackboardTest : public DesktopTest {
protected:
    // A controller made afresh, as at the program's next start.
    std::shared_ptr<Board> fresh() { return std::make_shared<Board>(); }
    // The shared controller outlives each loop iteration, so tests reset its stored keys and any
    // shown sign themselves.
    Board& board() { return Board::shared(); }
    std::size_t beeps() const {
        const auto& played = desktop.sounds().played();
        // Counts only sounds named beep among everything played so far; callers compare against a
        // count taken before the action.
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), "beep"));
    }
    void showPreset(int tag) {
        auto item = platform::MenuItem::make("preset");
        // The controller reads the preset index from the item's tag; a tag past the presets does
        // nothing, as the screen test checks.
        item->setTag(tag);
        board().showPresetFromMenu(*item);
    }
    UserDefaults& defaults() { return UserDefaults::standard(); }
    // Lays text out with the machine's fonts, as the pictures draw it.
    void measureWithRealFonts() {
        // Replaces the shared measurer in this test's context, so fitting and the saved pictures
        // use real glyph widths instead of the default measurer.
        context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    }
    // Where `view` shows on a picture of the primary screen, in pixels from its top-left.
    Rect inPicture(const platform::View& view) {
        // Screen y grows upward from the bottom of the primary screen, while picture rows grow
        // downward from its top, so y is flipped against the primary screen's maxY. A view
        // spanning y 800 to 850 on a 900-point-tall primary screen lands at row 50.
        const platform::ScreenRect frame = view.convertToScreen(view.bounds());
        const double top = desktop.screens().primaryScreen()->frame().maxY();
        return {frame.minX(), top - frame.maxY(), frame.width(), frame.height()};
    }
    // The lines of the sign on the primary screen, light text on the board.
    static std::vector<InkedLine> signLines() {
        auto picture = platform::ScreenSnapshot::render();
        EXPECT_TRUE(picture.ok());
        if (!picture.ok()) return {};
        // Any pixel with red above 128 counts as ink, which picks out light text on the dark
        // board.
        return inkedLines(*picture, [](const platform::Pixel& p) { return p.red > 128; });
    }
};

// The text must not be only whitespace, and the size must parse to a number from 8 to 200,
// fractions allowed. A refusal beeps once, stores nothing and focuses the field at fault. An
// acceptance stores the size and the untrimmed text and hides the editor.
TEST_F(BlackboardTest, TheEditorChecksTextAndSizeBeforeShowing) {
    struct Case {
        const char* text;
        const char* size;
        bool shown;
        bool focusesSize;
    } cases[] = {
        {"  开会  ", "8", true, false},   {"开会", "200", true, false}, {"开会", "97.5", true, false},
        {"开会", "7.5", false, true},     {"开会", "201", false, true}, {"开会", "abc", false, true},
        {" \n\t", "96", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.size);
        // Clears the stored size and any shown sign, so each case judges only its own showCustom.
        defaults().removeObject(Board::sizeKey);
        board().dismissDisplay();
        auto item = platform::MenuItem::make("自定义");
        board().openFromMenu(*item);
        board().editor()->setString(c.text);
        board().sizePicker()->setStringValue(c.size);
        const auto before = beeps();
        board().showCustom();
        EXPECT_EQ(!board().displayPanels().empty(), c.shown);
        EXPECT_EQ(beeps(), before + (c.shown ? 0 : 1));
        if (c.shown) {
            EXPECT_EQ(defaults().real(Board::sizeKey), std::stod(c.size));
            EXPECT_EQ(defaults().string(Board::textKey), c.text) << "stored untrimmed";
            EXPECT_FALSE(board().editorWindow()->isVisible());
        } else {
            EXPECT_FALSE(defaults().object(Board::sizeKey)) << "nothing stored";
            auto focused = board().editorWindow()->firstResponder();
            // A bad size sends focus to the size picker; blank text sends it to the editor.
            EXPECT_EQ(focused.get(), c.focusesSize ? static_cast<platform::View*>(board().sizePicker().get())
                                                   : static_cast<platform::View*>(board().editor().get()));
        }
    }
}

// A sign holds a short text: one of more characters than that, as people
// count them, is refused with the reason, shown nowhere and not stored.
TEST_F(BlackboardTest, ATextTooLongForASignIsRefusedAndNotStored) {
    const auto repeated = [](std::string_view piece, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += piece;
        return text;
    };
    // The limit counts characters as people see them: a family emoji joined from several code
    // points counts as one, so longestText of them still show. One letter past the limit is
    // refused.
    struct Case {
        const char* name;
        std::string text;
        bool shown;
    } cases[] = {
        {"ten thousand letters", repeated("字", Board::longestText), true},
        {"ten thousand families, each one character", repeated("👨‍👩‍👧", Board::longestText), true},
        {"one more", repeated("字", Board::longestText) + "a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removeObject(Board::textKey);
        board().dismissDisplay();
        auto item = platform::MenuItem::make("自定义");
        board().openFromMenu(*item);
        board().editor()->setString(c.text);
        // Left in the size field: the refusal brings the person back to the text.
        board().editorWindow()->makeFirstResponder(board().sizePicker());
        const std::size_t alertsBefore = alerts.shown().size();
        board().showCustom();
        // Drained so any alert that showCustom queued has been shown before the alerts are
        // counted.
        runUntilIdle();
        EXPECT_EQ(!board().displayPanels().empty(), c.shown);
        EXPECT_EQ(defaults().string(Board::textKey).has_value(), c.shown);
        ASSERT_EQ(alerts.shown().size(), alertsBefore + (c.shown ? 0 : 1));
        if (c.shown) continue;
        EXPECT_EQ(alerts.shown().back().messageText, "小黑板文字太长");
        EXPECT_EQ(alerts.shown().back().informativeText, "小黑板最多显示 10000 个字。这段文字没有展示，也没有保存。");
        // Focus has moved from the size picker back to the editor.
        EXPECT_EQ(board().editorWindow()->firstResponder().get(), static_cast<platform::View*>(board().editor().get()));
    }
}

// The refusal is a sheet of the editor; pressed away, the text has the
// keys again and typing goes on where it stopped.
TEST_F(BlackboardTest, AfterTheTooLongSheetTypingGoesOnInTheText) {
    // Uses the real show button and a mouse click, so the sheet and window focus behave as they do
    // for a person.
    auto item = platform::MenuItem::make("自定义");
    board().openFromMenu(*item);
    const std::string tooLong(Board::longestText + 1, 'a');
    board().editor()->setString(tooLong);  // the caret at its end
    auto window = board().editorWindow();
    window->contentView()->layoutSubtreeIfNeeded();
    auto show = findView<platform::Button>(window->contentView(),
                                          [](const platform::Button& button) { return button.title() == "全屏展示"; });
    ASSERT_TRUE(show);
    // The handler runs when the sheet appears. It checks that the sheet hangs off the editor
    // window, then clicks the sheet's button to dismiss it.
    alerts.answerByHand([&](platform::Alert& sheet) {
        EXPECT_EQ(sheet.window()->sheetParent(), window);
        mouse.click(AlertDriver::buttonOnScreen(sheet, "好"));
    });
    mouse.click(show->convertToScreen(show->bounds().center()));
    runUntilIdle();
    ASSERT_EQ(alerts.last().messageText, "小黑板文字太长");

    // Typing after the sheet closes must reach the editor with the caret still at the end, so the
    // letter is appended to the refused text.
    keyboard.type("b");
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(board().editor()->string(), tooLong + "b");
}

// A missing size, or one below 8, falls back to 96; one above 200 clamps to 200; a fraction shows
// truncated, so 97.5 reads as 97. Colours need four numeric comma-separated components once empty
// fields are skipped, or the given default is used.
TEST_F(BlackboardTest, StoredSizesAndColoursFallBackWhenTheyDoNotParse) {
    struct SizeCase {
        std::optional<double> stored;
        const char* shown;
    } sizes[] = {{std::nullopt, "96"}, {0, "96"}, {-3, "96"}, {7.9, "96"}, {8, "8"}, {500, "200"}, {97.5, "97"}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.shown);
        if (c.stored) {
            defaults().set(Board::sizeKey, *c.stored);
        } else {
            defaults().removeObject(Board::sizeKey);
        }
        // A fresh controller reads the stored size when it is built, so each case sees the value
        // just set.
        EXPECT_EQ(fresh()->sizePicker()->stringValue(), c.shown);
    }
    struct ColorCase {
        const char* stored;
        Color read;
    } colors[] = {{"1,0,0", Color::black()}, {",1,,0,0,1", Color::sRGB(1, 0, 0, 1)}, {"a,b,c,d", Color::black()},
                  {"0.5,0.25,0,1", Color::sRGB(0.5, 0.25, 0, 1)}};
    for (const auto& c : colors) {
        SCOPED_TRACE(c.stored);
        defaults().set(Board::backgroundColorKey, c.stored);
        EXPECT_EQ(board().savedColor(Board::backgroundColorKey, Color::black()).rgba(), c.read.rgba());
    }
    // Colours are saved as four components with five decimal places each.
    board().saveColor(Color::white(), Board::textColorKey);
    EXPECT_EQ(defaults().string(Board::textColorKey), "1.00000,1.00000,1.00000,1.00000");
}

// Turning the gradient on forces white text and stores it. A style preset turns the gradient off,
// sets the colours and font, and leaves the text and size alone.
TEST_F(BlackboardTest, StylesAndTheGradientSwitchSetTheColours) {
    board().editor()->setString("留言");
    board().sizePicker()->setStringValue("120");
    board().dynamicGradientCheckbox()->setState(platform::ControlState::on);
    board().textColorWell()->setColor(Color::sRGB(0.1, 0.1, 0.1));
    // Called by hand, as the checkbox action would be, after setting the state the action reads.
    board().toggleDynamicGradient();
    EXPECT_TRUE(board().dynamicGradientEnabled());
    EXPECT_EQ(board().textColorWell()->color().rgba(), Color::white().rgba()) << "the gradient forces white text";
    EXPECT_EQ(defaults().string(Board::textColorKey), "1.00000,1.00000,1.00000,1.00000");

    board().applyStylePreset(0);  // 粉笔
    EXPECT_FALSE(board().dynamicGradientEnabled()) << "a style turns the gradient off";
    EXPECT_EQ(board().dynamicGradientCheckbox()->state(), platform::ControlState::off);
    EXPECT_EQ(defaults().storedBoolean(Board::dynamicGradientKey), false);
    EXPECT_EQ(board().backgroundColorWell()->color().rgba(), Color::sRGB(0.075, 0.245, 0.18).rgba());
    EXPECT_EQ(defaults().string(Board::fontKey), "Kaiti SC");
    EXPECT_EQ(board().editor()->string(), "留言") << "text and size are left alone";
    EXPECT_EQ(board().sizePicker()->stringValue(), "120");
    // There are five styles, so index 5 is past the list and the colours stay as preset 0 left
    // them.
    board().applyStylePreset(5);
    EXPECT_EQ(board().backgroundColorWell()->color().rgba(), Color::sRGB(0.075, 0.245, 0.18).rgba());

    struct Family {
        const char* stored;
        const char* resolved;
    } families[] = {{"徽宗瘦金体", "Kaiti SC"}, {"No Such Face", "Kaiti SC"}, {"Menlo", "Menlo"}};
    // A family that is not installed falls back to the preset's own face; an installed one is
    // kept.
    for (const auto& f : families) {
        SCOPED_TRACE(f.stored);
        EXPECT_EQ(Board::resolvedPresetFamily(f.stored), f.resolved);
    }
    // Brought to the front so the saved picture shows the editor.
    board().editorWindow()->makeKeyAndOrderFront();
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "blackboard_editor.png").ok());
}

// Undo works word by word: each Command-Z removes the last typed word and keeps the space before
// it, and Command-Shift-Z redoes one step.
TEST_F(BlackboardTest, CommandZTakesBackTheLastTypedWord) {
    board().editorWindow()->makeKeyAndOrderFront();
    auto& editor = *board().editor();
    mouse.click(editor.convertToScreen(editor.bounds().center()));
    keyboard.type("back at ten");
    const platform::ModifierFlags command{platform::ModifierFlags::command};
    keyboard.press('z', command);
    EXPECT_EQ(editor.string(), "back at ");
    keyboard.press('z', command);
    EXPECT_EQ(editor.string(), "back ");
    keyboard.press('z', platform::ModifierFlags{platform::ModifierFlags::command | platform::ModifierFlags::shift});
    EXPECT_EQ(editor.string(), "back at ");
}

TEST_F(BlackboardTest, TheEditorCentresItsLinesAndKeepsTheGradientBoxOffItsButtons) {
    // Real fonts give the three lines clearly different widths, so the centring check means
    // something.
    measureWithRealFonts();
    board().editor()->setString("开会\n稍后回来\n请在门口稍等一下");
    board().editorWindow()->makeKeyAndOrderFront();
    auto picture = platform::ScreenSnapshot::render();
    ASSERT_TRUE(picture.ok());
    const auto lines = inkedLines(*picture, [](const platform::Pixel& p) { return p.red > 128; },
                                  inPicture(*board().editor()).insetBy(4, 4));
    ASSERT_EQ(lines.size(), 3u);
    // Each line's centre must lie within 3 pixels of the editor's horizontal middle.
    for (const auto& line : lines) EXPECT_NEAR(line.centreX(), inPicture(*board().editor()).midX(), 3);

    // The buttons as they look with the check box and without it.
    const auto buttonPixels = [&] {
        auto shown = platform::ScreenSnapshot::render();
        EXPECT_TRUE(shown.ok());
        std::vector<platform::Pixel> pixels;
        for (const auto& view : board().editorWindow()->contentView()->subviews()) {
            auto button = std::dynamic_pointer_cast<platform::Button>(view);
            if (!button || button->isCheckBox() || !shown.ok()) continue;
            const Rect area = inPicture(*button);
            for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
                for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
                    pixels.push_back(shown->pixel(x, y));
        }
        return pixels;
    };
    const auto with = buttonPixels();
    const auto& box = board().dynamicGradientCheckbox();
    EXPECT_GE(box->frame().width(), box->intrinsicContentSize().width) << "the box shows its whole title";
    box->setHidden(true);
    const auto without = buttonPixels();
    // Ensures the comparison covers real button area instead of passing on two empty lists.
    ASSERT_GT(with.size(), 1000u) << "the style and action buttons";
    EXPECT_TRUE(with == without) << "the check box draws over a button";
}

// Style buttons are the borderless ones that are not checkboxes. For each interface language the
// editor is rebuilt so titles are laid out in that language. Each title's measured width must fit
// its button, the buttons must run left to right without overlap, and the checkbox must start
// after the last one and show its whole title.
TEST_F(BlackboardTest, EveryStyleShowsItsWholeTitleBesideTheOthersAndTheBoxInEveryLanguage) {
    measureWithRealFonts();
    for (const InterfaceLanguage language : InterfaceLanguage::allCases()) {
        InterfaceLanguage::setCurrent(language);
        SCOPED_TRACE(language.rawValue());
        auto editor = fresh();
        std::vector<std::shared_ptr<platform::Button>> styles;
        for (const auto& view : editor->editorWindow()->contentView()->subviews()) {
            auto button = std::dynamic_pointer_cast<platform::Button>(view);
            if (button && !button->isBordered() && !button->isCheckBox()) styles.push_back(button);
        }
        ASSERT_EQ(styles.size(), 5u);
        for (const auto& button : styles) {
            const auto& title = *button->attributedTitle();
            const double needed = platform::TextMeasurer::shared().measure(title).width;
            EXPECT_LE(needed, button->frame().width()) << title.text() << " runs out of its button";
        }
        for (std::size_t i = 1; i < styles.size(); ++i)
            EXPECT_GE(styles[i]->frame().minX(), styles[i - 1]->frame().maxX()) << "the styles overlap";
        const auto& box = editor->dynamicGradientCheckbox();
        EXPECT_GE(box->frame().minX(), styles.back()->frame().maxX()) << "the last style runs into the check box";
        EXPECT_GE(box->frame().width(), box->intrinsicContentSize().width) << "the box's title is cut";
    }
    const auto families = board().fontPicker()->itemTitles();
    // Faces whose names start with a dot are the system's hidden ones and must not appear in the
    // font list.
    EXPECT_EQ(std::count_if(families.begin(), families.end(), [](const std::string& title) { return title.starts_with('.'); }), 0)
        << "the font pop-up lists the system's hidden faces";
}

TEST_F(BlackboardTest, ASignCoversEveryScreenUntilEscape) {
    // The second screen sits to the right of the 1440-wide primary, and the pointer at x 2000 is
    // on it, so that screen's panel should take the keys.
    auto second = setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false});
    mouse.moveTo({2000, 500});
    showPreset(0);
    // A preset opens one panel per screen.
    ASSERT_EQ(board().displayPanels().size(), 2u);
    for (const auto& panel : board().displayPanels()) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->level(), 1000);
        EXPECT_EQ(panel->collectionBehavior().rawValue, 257u);
    }
    EXPECT_EQ(board().displayPanels()[0]->frame(), desktop.screens().primaryScreen()->frame()) << "over the menu bar too";
    EXPECT_TRUE(board().displayPanels()[1]->isKeyWindow()) << "the screen under the pointer takes the keys";

    auto panels = board().displayPanels();
    showPreset(2);
    EXPECT_FALSE(panels[0]->isVisible()) << "a new sign replaces the old";
    // Replacing a sign still leaves a single local event monitor, not one per sign shown.
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), 1u);
    showPreset(7);
    // Tag 7 is past the presets, so the previous sign's two panels remain.
    EXPECT_EQ(board().displayPanels().size(), 2u) << "a tag past the presets does nothing";

    panels = board().displayPanels();
    keyboard.press(KeyCode::escape, "\x1b");
    EXPECT_TRUE(board().displayPanels().empty());
    EXPECT_FALSE(panels[0]->isVisible());
    EXPECT_FALSE(panels[1]->isVisible());
    // Escape closes every panel and removes the monitor it was listening through.
    EXPECT_EQ(platform::EventMonitors::shared().localMonitorCount(), 0u);
}

// The boards show at once; the text follows once fitted, unless the sign
// ended or was replaced meanwhile.
TEST_F(BlackboardTest, ASignEndedBeforeItsTextIsFittedGetsNoText) {
    // Counts the subviews across all panels, which are the sign labels once fitted text has
    // arrived.
    const auto signsOn = [](const BlackboardWindowController& shown) {
        std::size_t labels = 0;
        for (const auto& panel : shown.displayPanels()) labels += panel->contentView()->subviews().size();
        return labels;
    };
    showPreset(0);
    ASSERT_EQ(board().displayPanels().size(), 1u);
    EXPECT_TRUE(board().displayPanels()[0]->isVisible());
    // Right after showing, the panel has no label, because fitting runs away from the main thread.
    EXPECT_EQ(signsOn(board()), 0u);
    auto ended = board().displayPanels()[0];
    keyboard.press(KeyCode::escape, "\x1b");
    runUntilIdle();
    // After Escape and a drained queue, the late fitting result must add no label and record no
    // size.
    EXPECT_TRUE(ended->contentView()->subviews().empty());
    EXPECT_TRUE(board().fittedSizes().empty());

    showPreset(0);
    auto replaced = board().displayPanels()[0];
    showPreset(1);
    runUntilIdle();
    // The first sign's late result lands on no panel; only the replacement gets its single label.
    EXPECT_TRUE(replaced->contentView()->subviews().empty());
    EXPECT_EQ(signsOn(board()), 1u);
}

// A measurer under which text fits from `fitsAt` down, recording each size asked.
class SizeRecordingMeasurer final : public platform::TextMeasurer {
public:
    explicit SizeRecordingMeasurer(double fitsAt) : fitsAt_(fitsAt) {}
    platform::LineMetrics lineMetrics(const platform::Font& font) const override {
        return {font.pointSize(), 0, 0};
    }
    platform::Size measure(const platform::AttributedString& text, std::optional<double>) const override {
        const double size = text.attributesAt(0).font->pointSize();
        asked.push_back(size);
        return size <= fitsAt_ ? platform::Size{10, 10} : platform::Size{10, 1000};
    }
    // Mutable because measure is const; sizes are recorded in the order they were asked.
    mutable std::vector<double> asked;

private:
    double fitsAt_;
};

// The fit tries the requested size, then steps down by 2 until one fits, and returns 8 without
// measuring once the steps reach it. For 97.5 with a fit at 91, it tries 97.5, 95.5, 93.5 and
// 91.5, then returns 89.5. For 13 with no fit, it tries 13, 11 and 9, then returns 8.
TEST_F(BlackboardTest, TheSignShrinksInStepsOfTwoToFit) {
    struct Case {
        const char* name;
        double requested;
        double fitsAt;
        double fitted;
    } cases[] = {
        {"fits at once", 96, 100, 96},
        {"shrinks by 2", 96, 91, 90},
        {"a fraction kept", 97.5, 91, 89.5},
        {"10 becomes 8 unmeasured", 10, 1, 8},
        {"8 is taken as it is", 8, 1, 8},
        {"never below 8", 13, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SizeRecordingMeasurer measurer(c.fitsAt);
        EXPECT_EQ(fittedBlackboardFontSize("字", "PingFang SC", c.requested, {1340, 800}, measurer), c.fitted);
        // A request of 8 or less is never measured, so asked would be empty.
        if (c.requested > 8) {
            EXPECT_EQ(measurer.asked.at(0), c.requested) << "the requested size is tried first";
        }
        for (const double asked : measurer.asked) EXPECT_GT(asked, 8) << "8 is taken unmeasured";
    }
    showPreset(2);
    EXPECT_TRUE(board().fittedSizes().empty()) << "fitted away from the main thread";
    runUntilIdle();
    ASSERT_EQ(board().fittedSizes().size(), 1u);
    EXPECT_EQ(board().fittedSizes()[0], 96) << "one character keeps 96 on 1440 × 900";
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "blackboard_sign.png").ok());
    // Two unbreakable 600-letter words cannot fit at 96, which forces the stepping path through
    // real layout.
    board().present(std::string(600, 'w') + " " + std::string(600, 'w'), "PingFang SC", 96, Color::black(),
                    Color::white(), false, desktop.screens().primaryScreen());
    runUntilIdle();
    EXPECT_LT(board().fittedSizes()[0], 96);
    // Steps start from the whole number 96, so an odd step would leave a remainder of 1 here.
    EXPECT_EQ(static_cast<int>(96 - board().fittedSizes()[0]) % 2, 0) << "in steps of 2";
}

// Fitted to the last point of the board's width, a line still shows whole:
// the label's own room at its sides does not take from the text's.
TEST_F(BlackboardTest, ALineFittedToTheWholeWidthStaysOneLine) {
    const std::string tenWide = "一二三四五六七八九十";  // 134 pt each: 1340 pt, the board less its margin
    board().present(tenWide, "PingFang SC", 134, Color::black(), Color::white(), false,
                    desktop.screens().primaryScreen());
    runUntilIdle();
    // The requested size is kept without stepping down.
    ASSERT_EQ(board().fittedSizes(), std::vector<double>{134}) << "the text fits the board at its own size";
    const auto& shown = board().displayPanels()[0]->contentView()->subviews();
    ASSERT_EQ(shown.size(), 1u);
    const auto sign = std::dynamic_pointer_cast<platform::Label>(shown[0]);
    ASSERT_TRUE(sign);
    // A height under two font sizes means the label kept the text on one line, so its side insets
    // did not take from the text's width.
    EXPECT_LT(sign->frame().height(), 2 * 134) << "the line broke in two";
}

TEST_F(BlackboardTest, EachLineOfTheSignIsCentredOnTheScreen) {
    measureWithRealFonts();
    showPreset(0);
    runUntilIdle();
    // Real fonts are set first, so the preset's line count reflects actual glyph widths.
    EXPECT_EQ(signLines().size(), 1u) << "the first preset fits one line";

    board().present("开会\n稍后回来\n请在门口稍等一下", "PingFang SC", 96, Color::black(), Color::white(), false,
                    desktop.screens().primaryScreen());
    runUntilIdle();
    const auto lines = signLines();
    ASSERT_EQ(lines.size(), 3u);
    // The third line must be over three times the first's ink width, so left-aligned text would
    // put their centres far apart.
    ASSERT_GT(lines[2].right - lines[2].left, 3 * (lines[0].right - lines[0].left)) << "the lines differ in length";
    const double middle = desktop.screens().primaryScreen()->frame().width() / 2;
    // Each line's centre must lie within 6 pixels of the primary screen's middle.
    for (const auto& line : lines) EXPECT_NEAR(line.centreX(), middle, 6) << "line from row " << line.top;
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "blackboard_sign_lines.png").ok());
}

// The gradient's colours are drawn once per sign and shared by every screen: 81 draws in all, even
// with two screens. Both panels' gradients must be equal, with the same frames and start time.
TEST_F(BlackboardTest, TheGradientIsOneRandomSequenceForEveryScreenInStep) {
    setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false});
    std::vector<std::pair<double, double>> draws;
    board().setRandomSource([&](double low, double high) {
        draws.emplace_back(low, high);
        return draws.size() % 2 ? low : high;  // both ends of every range
    });
    const double now = context().clock().uptime();
    board().present("休息中", "PingFang SC", 96, Color::black(), Color::white(), true, desktop.screens().primaryScreen());
    EXPECT_EQ(draws.size(), 9u * 3 * 3) << "nine frames of three colours, drawn once for both screens";
    EXPECT_EQ(draws[1], (std::pair<double, double>{0.68, 0.92}));
    EXPECT_EQ(draws[2], (std::pair<double, double>{0.34, 0.58}));
    ASSERT_EQ(board().displayPanels().size(), 2u);
    std::vector<platform::LayerGradient> gradients;
    for (const auto& panel : board().displayPanels()) {
        const auto& layer = panel->contentView()->layer();
        ASSERT_EQ(layer.gradients.size(), 1u);
        gradients.push_back(layer.gradients[0]);
    }
    EXPECT_EQ(gradients[0], gradients[1]) << "the same frames and start on both screens";
    ASSERT_EQ(gradients[0].animations.size(), 2u);
    const auto& colors = gradients[0].animations[0];
    EXPECT_EQ(colors.key, "blackboard.randomGradient");
    EXPECT_EQ(colors.duration, 24);
    EXPECT_EQ(colors.colorValues.size(), 9u);
    // The animation begins 0.12 s after the sign is presented.
    EXPECT_DOUBLE_EQ(colors.beginTime, now + 0.12);
    EXPECT_EQ(gradients[0].animations[1].duration, 18);

    // Half way through the 18 s direction cycle and 1/16 into the colours.
    advance(0.12 + 9);
    const auto shown = gradients[0].presentation(context().clock().uptime());
    EXPECT_NEAR(shown.startPoint.x, 0.5, 1e-9);
    EXPECT_NEAR(shown.startPoint.y, 0.5, 1e-9);
    // Nine colour frames leave eight intervals of 3 s in the 24 s cycle, so 9 s in lands exactly
    // on frame 3 and the blend toward frame 4 has weight 0.
    EXPECT_EQ(shown.colors[0].rgba(), colors.colorValues[3][0].blended(0, colors.colorValues[4][0]).rgba());
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "blackboard_gradient.png").ok());
    auto content = board().displayPanels()[0]->contentView();
    // Writing the picture drew the content, which cleared its needs-display flag.
    ASSERT_FALSE(content->needsDisplay()) << "the picture drew the board";
    advance(0.1);
    // Time moving on must ask for another redraw while the sign is up.
    EXPECT_TRUE(content->needsDisplay()) << "an animated board keeps being redrawn";
    board().dismissDisplay();
    // Draws once by hand to clear the flag, so the next check shows whether a dismissed sign still
    // asks for redraws.
    content->display(*std::make_unique<platform::RecordingCanvas>(platform::Size{10, 10}));
    advance(0.1);
    EXPECT_FALSE(content->needsDisplay()) << "and stops once the sign is gone";
}

}  // namespace
}  // namespace tallowmere::testing
