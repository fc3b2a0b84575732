/*
 * Drives InputController's selection trigger against a simulated editor and browser on a virtual
 * clock. A drag or double click in another application's text schedules reads of the focused
 * element, starting 0.12 s after the release. The bar appears once two reads agree on non-blank
 * text, after up to three style reads. A password field shows a secure bar at once. Key presses,
 * new presses, application switches, exclusions, the chooser flag, and changing or blank text all
 * keep the bar hidden. The browser fixture adds a Chrome window whose style comes from osascript
 * when enabled.
 */
#include <gtest/gtest.h>

#include "platform/desktop/ax_element.h"
#include "platform/desktop/ax_error.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/browser_scripting.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/simulated_window.h"
#include "platform/system/apple_script_command.h"
#include "platform/system/command_table.h"
#include "platform/system/user_defaults.h"
#include "selection/chrome_selection_style_reader.h"
#include "selection/selvane_exclusions.h"
#include "selection/selvane_selection_bar.h"
#include "support/desktop/desktop_fixture.h"
#include "windows/input_controller.h"
#include "windows/snap_engine.h"

namespace tallowmere {
namespace {

using platform::AXPoint;
using platform::AXRange;
using platform::AXRect;
using platform::ScreenPoint;

// The editor window's frame in accessibility coordinates, as x, y, width and height from the
// top-left.
constexpr AXRect editorFrame{200, 150, 600, 400};
// The editor's text: one line from the window's top-left corner + (0, 60).
constexpr AXRect textFrame{0, 60, 600, 300};
// This text is 21 characters, matching the single style run of length 21 below, which covers all
// of it.
constexpr const char* editorText = "Hello brave new world";
// The virtual key code of the left arrow, a key that types nothing.
constexpr std::uint16_t leftArrow = 123;

// A person selecting text with the mouse in another application, with the
// bar switched on, and the trigger following on the virtual clock.
class SelvaneSelectionTriggerTest : public testing::DesktopTest {
protected:
    SelvaneSelectionTriggerTest() {
        setup.grantAccessibility();
        advance(2);  // the person does not act in the first moments after start-up
        // updateMouseMonitor runs after selvaneEnabled is set, so the monitor starts with the bar
        // switched on.
        controller = InputController::make(std::make_shared<SnapEngine>(), nullptr, bar);
        controller->selvaneEnabled = true;
        controller->updateMouseMonitor();
        editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = editorFrame});
        // A 13 pt Menlo font is applied to all 21 characters, so a style read can report "Menlo".
        const platform::AXFont menlo{"Menlo-Regular", "Menlo", "Menlo", 13, std::nullopt, false};
        text = editor->addElement({.role = platform::AXRole::textArea,
                                   .frame = textFrame,
                                   .value = editorText,
                                   .editable = true,
                                   .styleRuns = {{21, {{platform::AXStringAttribute::font, menlo}}}}});
        // Focus makes this element the one the trigger reads.
        text->focus();
    }

    // A point in the editor's text, `x` points from its left edge.
    ScreenPoint inText(double x) const {
        // y is 150 + 60 + 14 = 224, which lies inside the text area spanning 210 to 510. x is
        // offset from the editor's left edge at 200.
        return desktop.screens().toScreen(AXPoint{editorFrame.minX() + x, editorFrame.minY() + textFrame.minY() + 14});
    }
    // The exact selection is left to the simulation, so tests read it back rather than assume it.
    void dragOverText() { mouse.drag(inText(10), inText(70)); }
    bool shown() { return bar->panel().isVisible(); }
    // A key (an arrow: nothing typed) that went down this long before the
    // read 0.12 s after the release just made; its event arrives late, so
    // its time is exact whatever the drag took.
    void keyDownBeforeFirstRead(double seconds) {
        auto key = platform::Event::key(platform::EventType::keyDown, leftArrow, {}, {});
        // For example, with seconds = 0.45 the key time is the release plus the hand-off delay
        // minus 0.45, placing it exactly 0.45 s before the first read.
        key.timestamp = clock().uptime() + InputController::selectionHandOffDelay - seconds;
        desktop.post(key);
    }
    // The font the bar reports; "Unavailable" (the tests speak English) when
    // it was shown without a style.
    const std::string& shownFont() { return bar->panel().selectionFontNameDescription(); }

    // The bar is created at member initialization, before the constructor body passes it to
    // InputController::make.
    std::shared_ptr<SelvaneSelectionBar> bar = std::make_shared<SelvaneSelectionBar>();
    std::shared_ptr<InputController> controller;
    std::shared_ptr<platform::SimulatedWindow> editor;
    std::shared_ptr<platform::SimulatedElement> text;
};

TEST_F(SelvaneSelectionTriggerTest, TheBarFollowsTwoAgreeingReads) {
    dragOverText();
    const std::string selected = text->selectedText();
    ASSERT_FALSE(selected.empty()) << "the drag selected some of the text";
    // At 0.19 s only the 0.12 s read has run, so nothing can agree yet.
    advance(0.19);
    EXPECT_FALSE(shown()) << "one read is not enough";
    advance(0.02);
    ASSERT_TRUE(shown()) << "the second read at 0.20 s agrees";
    EXPECT_EQ(bar->panel().selectedText(), selected);
    EXPECT_FALSE(bar->panel().isSecureSelection());
    EXPECT_EQ(shownFont(), "Menlo") << "the editor answers its styled text";

    // The bar is hidden first so the double click's own reads must show it again.
    bar->hide();
    mouse.doubleClick(inText(60));
    ASSERT_EQ(text->selectedText(), "brave") << "a double click selects the word";
    advance(0.21);
    ASSERT_TRUE(shown());
    EXPECT_EQ(bar->panel().selectedText(), "brave");
}

TEST_F(SelvaneSelectionTriggerTest, AFirstEmptyReadCostsOneMoreWait) {
    dragOverText();
    const auto range = *text->selectedRange();
    // Collapsing the range to zero length makes the 0.12 s read come back empty. The range is
    // restored before the next read.
    text->setSelectedRange({range.location, 0});  // the application has not settled its selection yet
    advance(0.13);
    text->setSelectedRange(range);
    advance(0.21);  // 0.34 s
    EXPECT_FALSE(shown());
    advance(0.02);  // 0.36 s: attempts at 0.12 (empty), 0.27 and 0.35
    EXPECT_TRUE(shown());
}

TEST_F(SelvaneSelectionTriggerTest, StyleReadsAreRetriedTwice) {
    // The editor answers its text at once but its styles only once it is ready.
    bool stylesReady = false;
    // Styled text fails until stylesReady is set, and RTF always fails, so neither source can
    // supply a style early.
    text->setParameterizedAttribute(platform::AXParameterizedAttribute::attributedStringForRange,
                                    [&](const platform::AXValue& range) -> platform::Result<platform::AXValue> {
                                        if (!stylesReady || !range.asRange()) {
                                            return platform::axFailure(platform::AXError::cannotComplete);
                                        }
                                        return platform::AXValue(text->attributedValue().substring(*range.asRange()));
                                    });
    text->setParameterizedAttribute(platform::AXParameterizedAttribute::rtfForRange, [](const platform::AXValue&) {
        return platform::Result<platform::AXValue>(platform::axFailure(platform::AXError::cannotComplete));
    });
    struct Case {
        const char* what;
        bool readyAfterTwoMisses;
        const char* font;
    } cases[] = {
        {"two misses, then the style", true, "Menlo"},
        {"three misses: the bar without style", false, "Unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts hidden, with style reads failing and a second of quiet behind it.
        stylesReady = false;
        bar->hide();
        advance(1);
        dragOverText();
        advance(0.21);
        EXPECT_FALSE(shown()) << "the text is stable at 0.20 s, but its style is missing";
        advance(0.08);
        // The flag is set after the style misses at about 0.20 s and 0.28 s. Only the third read,
        // at 0.36 s, can succeed, or else the bar shows without a style.
        stylesReady = c.readyAfterTwoMisses;
        advance(0.06);  // 0.35 s
        EXPECT_FALSE(shown());
        advance(0.02);  // the third style read at 0.36 s
        ASSERT_TRUE(shown());
        EXPECT_EQ(shownFont(), c.font);
    }
}

TEST_F(SelvaneSelectionTriggerTest, APasswordFieldGivesTheSecureBar) {
    auto password = editor->addElement({.role = platform::AXRole::secureTextField,
                                        .frame = {20, 320, 300, 24},
                                        .value = "hunter2",
                                        .editable = true});
    const ScreenPoint inPassword = desktop.screens().toScreen(AXPoint{editorFrame.minX() + 40, editorFrame.minY() + 332});
    mouse.drag(inPassword, {inPassword.x + 40, inPassword.y});
    // Selects all 7 characters of the field's value.
    password->setSelectedRange({0, 7});
    advance(0.13);
    // A secure field shows the bar at the 0.12 s read, with no second read, no text and no font.
    ASSERT_TRUE(shown()) << "the first read finds the password field";
    EXPECT_TRUE(bar->panel().isSecureSelection());
    EXPECT_EQ(bar->panel().selectedText(), "");
    EXPECT_EQ(shownFont(), "Unavailable");
}

TEST_F(SelvaneSelectionTriggerTest, NoBarWhenTheSelectionIsStaleOrNotWanted) {
    auto other = setup.addApplication({.bundleIdentifier = "com.example.other", .name = "Other"});
    struct Case {
        const char* what;
        std::function<void()> act;
        // Most cases leave nothing to restore, so the default undo does nothing.
        std::function<void()> undo = [] {};
    } cases[] = {
        {"Command-C 0.1 s after the release",
         [&] {
             dragOverText();
             advance(0.1);
             // The copy lands after the 0.12 s read and before the second one, and suppresses the
             // bar.
             keyboard.press('c', platform::ModifierFlags{platform::ModifierFlags::command});
         }},
        {"a key exactly 0.45 s before the first read",
         [&] {
             dragOverText();
             // A key down up to and including 0.45 s before the first read counts as typing; the
             // control case below uses 0.46 s.
             keyDownBeforeFirstRead(0.45);
         }},
        {"a new press before the second read",
         [&] {
             dragOverText();
             // The new press falls between the reads at 0.12 s and 0.20 s.
             advance(0.15);
             mouse.press();
             advance(0.2);
             mouse.release();
         }},
        {"another application activated",
         [&] {
             dragOverText();
             advance(0.05);
             desktop.activate(*other);
         },
         [&] { desktop.activate(*editor->application()); }},
        {"the program's own window in front",
         [&] {
             desktop.activate(desktop.currentApplication());
             // The bar is asked for directly, with the current generation and this process's own
             // identifier, so it is the process check alone that refuses it.
             controller->showSelvaneSelection(inText(40), controller->selvaneSelectionGeneration(),
                                              desktop.currentProcessIdentifier());
         },
         [&] { desktop.activate(*editor->application()); }},
        {"an excluded application",
         [&] {
             SelvaneExclusions::add("com.example.editor", "Editor");
             dragOverText();
         },
         [&] { SelvaneExclusions::remove("com.example.editor"); }},
        {"the exclusion chooser up",
         [&] {
             SelvaneExclusions::setChoosingApplication(true);
             dragOverText();
         },
         [&] { SelvaneExclusions::setChoosingApplication(false); }},
        {"text changing on every read",
         [&] {
             dragOverText();
             // The range grows from 2 to 3 to 4 characters across the reads, so no two reads
             // agree.
             text->setSelectedRange({0, 2});
             advance(0.13);
             text->setSelectedRange({0, 3});
             advance(0.08);
             text->setSelectedRange({0, 4});
         }},
        {"whitespace only",
         [&] {
             text->setValue("Hello                 world");
             dragOverText();
             // The range 6 to 15 lies entirely inside the run of spaces.
             text->setSelectedRange({6, 10});
         },
         [&] { text->setValue(editorText); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->hide();
        advance(1);
        c.act();
        advance(1);
        EXPECT_FALSE(shown());
        // Undo restores the state shared by the cases, such as the front application or the
        // exclusions, before the next case runs.
        c.undo();
    }

    // The control case: the same drag, left alone, shows the bar.
    bar->hide();
    advance(1);
    dragOverText();
    keyDownBeforeFirstRead(0.46);
    advance(0.21);
    EXPECT_TRUE(shown()) << "a key 0.46 s before the first read is typing that has ended";
}

// --- The browser --------------------------------------------------------------------------

constexpr const char* pageText = "Read this\nbold claim";

class SelvaneChromeSelectionTest : public SelvaneSelectionTriggerTest {
protected:
    SelvaneChromeSelectionTest() {
        // Added after the editor, this window is the front one, and its application offers browser
        // scripting.
        browserWindow = setup.addFrontWindow(
            {.bundleIdentifier = "com.google.Chrome", .name = "Google Chrome", .browser = platform::BrowserScripting{}},
            {.title = "Page", .frame = {700, 200, 600, 400}});
        platform::AXFont heading{"Georgia-Bold", "Georgia", "Georgia Bold", 24, std::nullopt, true};
        // A web area that uses text markers and offers no styled text, so the accessibility style
        // reads cannot supply a style. A 24 pt Georgia Bold font covers its first 10 characters.
        page = browserWindow->addElement({.role = "AXWebArea",
                                          .frame = textFrame,
                                          .value = pageText,
                                          .usesTextMarkers = true,
                                          .offersStyledText = false,
                                          .styleRuns = {{10, {{platform::AXStringAttribute::font, heading}}}}});
        page->focus();
    }
    // The point (740, 280) lies inside the page, which spans x 700 to 1300 and y 260 to 560.
    ScreenPoint inPage() const { return desktop.screens().toScreen(AXPoint{740, 280}); }
    void selectOnPage() {
        mouse.drag(inPage(), {inPage().x + 50, inPage().y});
        page->setSelectedRange({5, 15});  // "this\nbold claim"
    }
    void switchChromeReading(bool on) {
        // Stored under the key the controller checks before reading page styles through the
        // browser.
        platform::UserDefaults::standard().set(InputController::chromeStyleEnabledKey, platform::PropertyValue(on));
    }

    std::shared_ptr<platform::SimulatedWindow> browserWindow;
    std::shared_ptr<platform::SimulatedElement> page;
};

TEST_F(SelvaneChromeSelectionTest, SwitchedOffTheBarSaysWhereToSwitchItOn) {
    selectOnPage();
    // 0.37 s covers the agreeing reads and the style retries up to 0.36 s.
    advance(0.37);
    ASSERT_TRUE(shown());
    EXPECT_EQ(bar->panel().selectedText(), "this\nbold claim");
    EXPECT_EQ(shownFont(), "Unavailable");
    // With page reading off, the bar carries a note naming where the switch is.
    EXPECT_EQ(bar->panel().selectionStyleNote(), "文字信息未获取：主界面 → Selvane → 开启引导");
}

TEST_F(SelvaneChromeSelectionTest, SwitchedOnTheBarShowsThePageStyle) {
    switchChromeReading(true);
    selectOnPage();
    advance(0.37);
    ASSERT_TRUE(shown()) << "the page answered after the style reads came back empty";
    EXPECT_EQ(bar->panel().selectionStyleNote(), ChromeSelectionStyleReader::successNote);
    // The page read reports the font families and both sizes found in the selection: 16px, and the
    // 24px heading.
    EXPECT_EQ(shownFont(), "Georgia，Helvetica");
    EXPECT_EQ(bar->panel().selectionFontSizeDescriptions(), (std::vector<std::string>{"16px", "24px"}));
}

TEST_F(SelvaneChromeSelectionTest, NoBarWhenThePageSelectionChangedDuringTheRead) {
    switchChromeReading(true);
    // The person selects something else while osascript runs.
    platform::CommandTable::shared().overrideCommand("/usr/bin/osascript", [&](platform::CommandCall& call) {
        page->setSelectedRange({0, 4});
        return platform::AppleScriptCommand::osascript(call);
    });
    selectOnPage();
    advance(1);
    // The selection no longer matches what was read, so the result is dropped and no bar appears.
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace tallowmere
