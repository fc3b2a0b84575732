/*
 * Checks the reader that asks a browser for the style of its page selection by running an
 * AppleScript through osascript. The script text is compared with a golden file, and decode is fed
 * raw outputs to map each one to a result note. The simulated browser is then switched into each
 * failure mode, so readSynchronously and the asynchronous read are checked from end to end. The
 * remaining tests cover the 4 s watchdog recorded by the shared Sleeper, programs that fail to
 * launch or exit at once, the hop to the main queue when reading from another thread, and number
 * parsing under a decimal-comma locale.
 */
#include "selection/chrome_selection_style_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "platform/base/text.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/browser_scripting.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/simulated_window.h"
#include "platform/runtime/sleeper.h"
#include "platform/system/command_table.h"
#include "platform/system/process_runner.h"
#include "selection/selvane_action_panel.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/patience.h"
#include "support/scoped_locale.h"

namespace tallowmere {
namespace {

using Reader = ChromeSelectionStyleReader;
using Style = Reader::Style;

// The comparison is byte for byte, so any edit to Reader::appleScript needs the golden file
// changed along with it.
TEST(ChromeSelectionStyleReaderScript, TheAppleScriptsGoldenBytes) {
    // Binary mode keeps line endings as they are on disk; a file that fails to open leaves golden
    // empty, and the comparison then fails.
    std::ifstream file(tallowmere::testing::sourceDirectory().string() + "/tests/selection/golden/chrome_selection_style.applescript",
                       std::ios::binary);
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(Reader::appleScript(), golden.str());
    // Backslashes are doubled before quotes are escaped, so an escaped quote stays one.
    EXPECT_EQ(Reader::escapedForAppleScript(R"(a\"b)"), R"(a\\\"b)");
    // Regular-expression backslashes are doubled too: the C++ literal "/\\s+/" holds one
    // backslash, and the expected result holds two.
    EXPECT_EQ(Reader::escapedForAppleScript("/\\s+/"), "/\\\\s+/");
}

// Each raw osascript output is decoded against the expected selection "two words". Error numbers
// match only exactly: 12 gives javaScriptNote but 123 does not. Empty, truncated, non-JSON or
// badly typed answers all fall to timeoutNote. A status of ok with other text, no text or no
// styles gives changedNote.
TEST(ChromeSelectionStyleReaderDecode, EveryAnswerGetsItsNote) {
    // The page text "two\n words" still matches "two words", because both sides are compared after
    // their white space is collapsed.
    const std::string ok = R"({"status":"ok","text":"two\n words","styles":[)"
                           R"({"fontFamily":"Georgia","fontSize":"16px","fontWeight":"700","rgba":[255,0,0,255]}]})";
    struct Case {
        const char* what;
        std::string output;
        const char* note;
        bool hasStyles = false;
    } cases[] = {
        {"Automation refused", "SELVANE_ERROR:-1743", Reader::automationNote},
        {"JavaScript from Apple events off", "SELVANE_ERROR:12", Reader::javaScriptNote},
        {"an error number that only starts with 12", "SELVANE_ERROR:123", Reader::failedNote},
        {"no window", "SELVANE_ERROR:no-window", Reader::failedNote},
        {"the Apple event timed out", "SELVANE_ERROR:-1712", Reader::failedNote},
        {"nothing (the watchdog ended osascript)", "", Reader::timeoutNote},
        {"an answer cut short", ok.substr(0, 40), Reader::timeoutNote},
        {"not JSON", "missing value", Reader::timeoutNote},
        {"a style without its rgba", R"({"status":"ok","text":"two words","styles":[{"fontFamily":"A","fontSize":"1px","fontWeight":"400"}]})", Reader::timeoutNote},
        {"a colour byte that is not a whole number", R"({"status":"ok","text":"two words","styles":[{"fontFamily":"A","fontSize":"1px","fontWeight":"400","rgba":[1.5]}]})", Reader::timeoutNote},
        {"no status", R"({"text":"two words"})", Reader::timeoutNote},
        {"frame", R"({"status":"frame"})", Reader::frameNote},
        {"protected", R"({"status":"protected"})", Reader::protectedNote},
        {"limit", R"({"status":"limit"})", Reader::limitNote},
        {"empty", R"({"status":"empty","text":"  ","styles":[]})", Reader::noSelectionNote},
        {"unsupported", R"({"status":"unsupported"})", Reader::noSelectionNote},
        {"ok, but other text", R"({"status":"ok","text":"other words","styles":[{"fontFamily":"A","fontSize":"1px","fontWeight":"400","rgba":[]}]})", Reader::changedNote},
        {"ok, without text", R"({"status":"ok","styles":[{"fontFamily":"A","fontSize":"1px","fontWeight":"400","rgba":[]}]})", Reader::changedNote},
        {"ok, without styles", R"({"status":"ok","text":"two words","styles":[]})", Reader::changedNote},
        {"ok, text differing only in line breaks and spaces", ok, Reader::successNote, true},
    };
    // Per case only the note and the presence of styles are checked; the exact decoded style is
    // checked once after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Reader::decode(c.output, "two words");
        EXPECT_EQ(result.note, c.note);
        // Styles come back only with successNote, so every other note must arrive with an empty
        // list.
        EXPECT_EQ(!result.styles.empty(), c.hasStyles);
    }
    // The string fields are kept as the page wrote them, with no unit conversion, and the rgba
    // array becomes four whole-number bytes.
    EXPECT_EQ(Reader::decode(ok, "two words").styles,
              (std::vector<Style>{{"Georgia", "16px", "700", {255, 0, 0, 255}}}));
    EXPECT_EQ(Reader::normalized("\u3000 a\u00A0\tb\n\nc  "), "a b c") << "every kind of white space";
}

// A browser on the simulated desktop answering through the osascript stand-in.
class ChromeSelectionStyleReaderTest : public testing::DesktopTest {
protected:
    // The front window belongs to an application with browser scripting enabled, so the reader's
    // osascript call reaches the page element added below.
    ChromeSelectionStyleReaderTest() {
        window = setup.addFrontWindow(
            {.bundleIdentifier = "com.google.Chrome", .name = "Google Chrome", .browser = platform::BrowserScripting{}},
            {.title = "Page", .frame = {100, 100, 600, 400}});
        // The success case expects its first style to be this bold, 18-point red face, reported as
        // {"Georgia", "18px", "700", {255, 0, 0, 255}}.
        const platform::AXFont georgia{"Georgia-Bold", "Georgia", "Georgia Bold", 18, std::nullopt, true};
        const platform::AXColor red{1, 0, 0, 1, platform::AXColorKind::colour};
        // The selection {6, 11} starts inside the 11-unit styled run and runs past it, which is
        // why the success case expects two styles: the run's own style and a second one for the
        // rest.
        page = window->addElement(
            {.role = "AXWebArea",
             .frame = {0, 28, 600, 372},
             .value = "first line\nsecond line",
             .selectedRange = platform::AXRange{6, 11},  // "line\nsecond"
             .usesTextMarkers = true,
             .offersStyledText = false,
             .styleRuns = {{11, {{platform::AXStringAttribute::font, georgia},
                                 {platform::AXStringAttribute::foregroundColor, red}}}}});
        // The page starts focused; the password case later moves the focus to a secure field, and
        // the browser then reports protectedNote.
        page->focus();
        app = window->application();
    }
    // A designated initialiser leaves every flag it does not name at its default, so
    // setBrowser({}) restores a fully cooperative browser.
    void setBrowser(platform::BrowserScripting browser) { app->setBrowserScripting(browser); }

    std::shared_ptr<platform::SimulatedWindow> window;
    std::shared_ptr<platform::SimulatedApplication> app;
    std::shared_ptr<platform::SimulatedElement> page;
};

// Every iteration first restores the default scripting and the original selection, then applies
// its own change, so each case starts from the same page state unless an earlier case closed the
// window or ended the application.
TEST_F(ChromeSelectionStyleReaderTest, EveryNoteThroughTheBrowser) {
    const Style georgia{"Georgia", "18px", "700", {255, 0, 0, 255}};
    const Style helvetica{"Helvetica", "16px", "400", {0, 0, 0, 255}};
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* note;
        std::vector<Style> styles = {};
        std::string expected = "line second";  // as Accessibility reads it
    } cases[] = {
        // In this order: the later cases leave the browser without its page.
        {"the page's selection, its line break read as a space", [] {}, Reader::successNote, {georgia, helvetica}},
        {"a selection that changed", [&] { page->setSelectedRange({6, 4}); }, Reader::changedNote},
        {"Automation refused", [&] { setBrowser({.automationAllowed = false}); }, Reader::automationNote},
        {"JavaScript from Apple events off", [&] { setBrowser({.javaScriptFromAppleEvents = false}); },
         Reader::javaScriptNote},
        {"a browser that does not answer in 2 s",
         [&] { setBrowser({.responsiveness = platform::BrowserScripting::Responsiveness::slow}); }, Reader::failedNote},
        {"a hung browser", [&] { setBrowser({.responsiveness = platform::BrowserScripting::Responsiveness::hung}); },
         Reader::timeoutNote},
        {"a cross-origin frame", [&] { setBrowser({.focusInCrossOriginFrame = true}); }, Reader::frameNote},
        {"no selection", [&] { page->setSelectedRange({3, 0}); }, Reader::noSelectionNote},
        {"a blank selection", [&] { page->setSelectedRange({5, 1}); }, Reader::noSelectionNote},
        {"more than 200000 code units",
         [&] {
             // 200001 code units is one past the 200000 limit in the case name, which is enough to
             // trigger limitNote.
             page->setValue(std::string(200001, 'a'));
             page->setSelectedRange({0, 200001});
         },
         Reader::limitNote},
        {"a password field",
         [&] {
             // Once the secure field has the focus, the page's own selection is ignored and
             // protectedNote comes back.
             auto field = window->addElement({.role = platform::AXRole::secureTextField,
                                              .frame = {10, 300, 200, 24},
                                              .value = "secret",
                                              .selectedRange = platform::AXRange{0, 6}});
             field->focus();
         },
         Reader::protectedNote},
        {"no window", [&] { window->close(); }, Reader::failedNote},
        {"the browser not running", [&] { app->terminate(); }, Reader::failedNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This clears flags set by earlier cases, such as automation refused or a hung browser,
        // before the current case arranges its own.
        setBrowser({});
        // Puts back the {6, 11} selection that several cases shrink or blank.
        page->setSelectedRange({6, 11});
        c.arrange();
        // The reader compares the page's answer with c.expected; in the "changed" case the
        // selection became {6, 4}, which is just "line", so it no longer matches "line second" and
        // changedNote results.
        const auto result = Reader::readSynchronously(c.expected);
        EXPECT_EQ(result.note, c.note);
        // Only the success case sets styles; every other case keeps the empty default.
        EXPECT_EQ(result.styles, c.styles);
    }
}

// Unlike the slow browser, whose 2 s AppleScript timeout produces an error and failedNote, a hung
// browser never answers; the read ends only when the watchdog stops osascript, and the shared
// Sleeper records exactly one wait of 4 000 000 µs.
TEST_F(ChromeSelectionStyleReaderTest, AHungOsascriptIsEndedAtFourSeconds) {
    setBrowser({.responsiveness = platform::BrowserScripting::Responsiveness::hung});
    EXPECT_EQ(Reader::readSynchronously("line second").note, Reader::timeoutNote);
    EXPECT_EQ(platform::Sleeper::shared().recorded(),
              (std::vector<std::chrono::microseconds>{std::chrono::microseconds(4'000'000)}))
        << "osascript waited until the watchdog's 4 s";
}

// A program that cannot be launched gives launchFailedNote, while one that starts and exits
// without output gives timeoutNote, the same as an empty answer in decode.
TEST_F(ChromeSelectionStyleReaderTest, ProgramsThatFailAreFailedReads) {
    auto& commands = platform::CommandTable::shared();
    // The command table's entry for osascript now points at a path that does not exist, so the
    // launch itself fails.
    commands.overrideCommand(Reader::osascriptPath, std::filesystem::path("/nonexistent/osascript"));
    EXPECT_EQ(Reader::readSynchronously("line second").note, Reader::launchFailedNote);
    // It exits without reading the script: writing it must not end this process.
    commands.overrideCommand(Reader::osascriptPath, std::filesystem::path("/bin/true"));
    // /bin/true prints nothing, so the empty output is decoded as a timeout.
    EXPECT_EQ(Reader::readSynchronously("line second").note, Reader::timeoutNote);
}

// read returns before any work reaches the caller, and the completion is delivered through the
// main queue exactly once.
TEST_F(ChromeSelectionStyleReaderTest, TheCompletionRunsOnceOnTheMainQueue) {
    std::vector<Reader::Result> results;
    Reader::read("line second", [&](Reader::Result result) { results.push_back(std::move(result)); });
    EXPECT_TRUE(results.empty()) << "read returns at once";
    // Draining the main queue is what delivers the completion.
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].note, Reader::successNote);
}

// When read from a background thread, the page walk is posted to the main queue as a single job,
// and the reading thread blocks until that job has run.
TEST_F(ChromeSelectionStyleReaderTest, AReadFromItsOwnThreadWalksThePageOnTheMainQueue) {
    auto& mainQueue = context().mainQueue();
    // The count is taken before the read starts, so the posted job shows up as an increase of
    // exactly one.
    const auto pending = mainQueue.pendingCount();
    auto reading = std::async(std::launch::async, [] { return Reader::readSynchronously("line second"); });
    // The page is the main thread's: the reading thread waits for its turn.
    const auto deadline = std::chrono::steady_clock::now() + testing::patience();
    // Spins until the job appears or the patience deadline passes; without the deadline, a reader
    // that never posts anything would hang the test.
    while (mainQueue.pendingCount() == pending && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(mainQueue.pendingCount(), pending + 1) << "the reading thread walked the page itself";
    // The future is still unfinished because the reading thread is waiting on a queue that this
    // thread has not drained yet.
    EXPECT_EQ(reading.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Draining the queue runs the page walk, which lets the reading thread finish.
    runUntilIdle();
    const auto result = reading.get();
    EXPECT_EQ(result.note, Reader::successNote);
    EXPECT_EQ(result.styles.size(), 2u);
}

// Under a locale whose decimal separator is a comma, a script edited to say 2.5 seconds must still
// run through osascript and decode to success, and a size of 2.5px must still be formatted with a
// decimal point.
TEST_F(ChromeSelectionStyleReaderTest, NumbersInTheScriptReadTheSameUnderADecimalCommaLocale) {
    testing::ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.apply()) << "the build makes de_DE.UTF-8 for the tests";
    std::string script = Reader::appleScript();
    const std::string twoSeconds = "with timeout of 2 seconds";
    // The script must begin with the 2-second timeout clause; it is rewritten to a fractional
    // value so that any locale-dependent number parsing would show up as a failure.
    ASSERT_EQ(script.find(twoSeconds), 0u);
    script.replace(0, twoSeconds.size(), "with timeout of 2.5 seconds");
    // The "-" argument makes osascript read the script from standard input.
    auto ran = platform::ProcessRunner::run(
        {.executable = Reader::osascriptPath, .arguments = {"-"}, .standardInput = script});
    ASSERT_TRUE(ran.ok());
    // The trailing line break from osascript is trimmed before decoding.
    const std::string output = platform::Text::trimmingWhitespaceAndNewlines(ran->standardOutput);
    EXPECT_EQ(Reader::decode(output, "line second").note, Reader::successNote) << output;
    // 2.5 px at 0.75 pt per px is 1.875, shown to two places as 1.88, with a point rather than a
    // comma.
    EXPECT_EQ(SelvaneActionPanel::dualUnitFontSize("2.5px", 2), "2.5 px (CSS original) / 1.88 pt (CSS conversion)");
}

}  // namespace
}  // namespace tallowmere
