/*
 * Tests the countdown-day controller, which keeps one target day, title and emoji in user
 * defaults. It formats the days left or past in Chinese or English and shows them on a card, in a
 * menu item's title and in an editor window. Counts go by calendar days in the current zone, here
 * New York, so the 23-hour 8 March 2026 must not shift them. A reminder window opens at the start
 * of the target day, once that day, tracked by a last-notified key that outlives a restart; a save
 * shows it again. The shared controller is driven through its editor, the clock and the main
 * queue.
 */
#include "time/countdown_day_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/gregorian_calendar.h"
#include "platform/base/iso8601.h"
#include "platform/system/user_defaults.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/find_view.h"
#include "support/scoped_time_zone.h"

namespace tallowmere::testing {
namespace {

using platform::CalendarDay;
using platform::Date;
using platform::PropertyValue;

class CountdownDayTest : public DesktopTest {
protected:
    ScopedTimeZone zone_{"America/New_York"};

    // Each test starts in Chinese; useEnglish switches the stored interfaceLanguage between en and
    // zh-Hans.
    void SetUp() override { useEnglish(false); }

    static Date at(const char* text) { return platform::Iso8601::parse(text).value(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    CountdownDayController& controller() { return CountdownDayController::shared(); }

    void useEnglish(bool english) { defaults().set("interfaceLanguage", std::string(english ? "en" : "zh-Hans")); }

    // Stores a chosen day as a save does: the start of that local day.
    void storeTarget(CalendarDay day, std::string title = "生日", std::string emoji = "🎂") {
        // Stored as seconds since 1970 in a real value, the form the save tests read back.
        const Date start = platform::GregorianCalendar::current().startOfDay(day);
        defaults().set(CountdownDayController::targetDateKey, PropertyValue(start.timeIntervalSince1970()));
        defaults().set(CountdownDayController::titleKey, PropertyValue(std::move(title)));
        defaults().set(CountdownDayController::emojiKey, PropertyValue(std::move(emoji)));
    }

    // Opens the editor on `day` and saves it with the fields as given.
    void saveThroughEditor(CalendarDay day, std::string title, std::string emoji) {
        controller().presentEditor();
        controller().editorTitleField()->setStringValue(std::move(title));
        controller().editorEmojiField()->setStringValue(std::move(emoji));
        // The picker gets 15:00 on the day, so a stored value at midnight shows that a save cuts
        // the time to the day's start.
        controller().editorDatePicker()->setDateValue(
            platform::GregorianCalendar::current().startOfDay(day).addingTimeInterval(15 * 3600));
        controller().saveEditor();
    }

    // False when there is no reminder controller, it has no window, or the window is hidden.
    bool reminderShown() const {
        auto due = CountdownDayController::shared().dueWindowController();
        return due && due->window() && due->window()->isVisible();
    }

    std::string menuTitle() {
        // A new item on each call, so the title read back is the one bindMenuItem just set.
        auto item = platform::MenuItem::make("");
        controller().bindMenuItem(item);
        return item->title();
    }
};

// Zero has its own text, and negative counts are shown without their sign as days past.
TEST_F(CountdownDayTest, DaysTextInBothLanguages) {
    struct Case {
        std::int64_t days;
        const char* chinese;
        const char* english;
    } cases[] = {
        {1, "还有 1 天", "1 days left"},
        {120, "还有 120 天", "120 days left"},
        {0, "就是今天", "Today"},
        {-1, "已经过了 1 天", "1 days ago"},
        {-365, "已经过了 365 天", "365 days ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        useEnglish(false);
        EXPECT_EQ(CountdownDayController::daysText(c.days), c.chinese);
        useEnglish(true);
        EXPECT_EQ(CountdownDayController::daysText(c.days), c.english);
    }
}

// 2026-03-08 is 23 hours long in New York: counting seconds would lose or
// gain a day around it.
TEST_F(CountdownDayTest, DaysFollowCalendarDaysAcrossTheClockChange) {
    // From 23:30 on 7 March, 9 March is two calendar days ahead even though 8 March has only 23
    // hours. At 23:50 on 8 March it is still one day away, ten minutes before it begins.
    struct Case {
        const char* now;
        CalendarDay target;
        const char* menu;
    } cases[] = {
        {"2026-03-07T23:30:00-05:00", {2026, 3, 9}, "倒数日：生日 · 还有 2 天"},
        {"2026-03-08T00:10:00-05:00", {2026, 3, 9}, "倒数日：生日 · 还有 1 天"},
        {"2026-03-08T23:50:00-04:00", {2026, 3, 9}, "倒数日：生日 · 还有 1 天"},
        {"2026-03-09T00:10:00-04:00", {2026, 3, 7}, "倒数日：生日 · 已经过了 2 天"},
        {"2026-03-08T12:00:00-04:00", {2026, 3, 8}, "倒数日：生日 · 就是今天"},
    };
    useEnglish(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        clock().setNow(at(c.now));
        // Each case writes the target straight to the defaults, without the editor.
        storeTarget(c.target);
        EXPECT_EQ(menuTitle(), c.menu);
    }
}

TEST_F(CountdownDayTest, CardAndMenuWithoutADay) {
    struct Case {
        bool english;
        const char* event;
        const char* days;
        const char* menu;
    } cases[] = {
        {false, "还没有设置重要日子", "选一个值得期待的日子", "倒数日：设置…"},
        {true, "No important day yet", "Choose a day to look forward to", "Countdown: Set Up..."},
    };
    // With nothing stored, the card shows placeholder texts and the clear button stays disabled,
    // in either language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        useEnglish(c.english);
        auto card = controller().makeCardView();
        EXPECT_EQ(controller().eventLabel()->stringValue(), c.event);
        EXPECT_EQ(controller().daysLabel()->stringValue(), c.days);
        EXPECT_FALSE(controller().clearButton()->isEnabled());
        EXPECT_EQ(menuTitle(), c.menu);
    }
}

TEST_F(CountdownDayTest, StoredTargetThatIsNoDateCountsAsNoneAndStaysStored) {
    useEnglish(false);
    clock().setNow(at("2026-05-01T10:00:00-04:00"));
    // A string, a number too large to be a date, and NaN must each read as no date while the
    // stored value is left in place.
    const PropertyValue unusable[] = {PropertyValue(std::string("tomorrow")), PropertyValue(1.0e300),
                                      PropertyValue(std::nan(""))};
    for (const auto& value : unusable) {
        defaults().set(CountdownDayController::targetDateKey, value);
        EXPECT_FALSE(controller().savedDate());
        EXPECT_EQ(menuTitle(), "倒数日：设置…");
        // Scheduling on an unusable value must not arm the due timer.
        controller().scheduleDueReminder();
        EXPECT_FALSE(controller().isDueTimerArmed());
        EXPECT_TRUE(defaults().object(CountdownDayController::targetDateKey));
    }
}

// Leading whitespace is skipped, then one whole character is kept. A skin-tone modifier, a flag's
// two regional indicators and a joined family stay together, and empty or blank input falls back
// to 📅.
TEST_F(CountdownDayTest, EmojiIsTheFirstWholeCharacter) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"👍🏽x", "👍🏽"},
        {"", "📅"},
        {" \n ", "📅"},
        {"🇨🇳🇯🇵", "🇨🇳"},
        {"👨‍👩‍👧 family", "👨‍👩‍👧"},
        {"  é2", "é"},
    };
    clock().setNow(at("2026-05-01T10:00:00-04:00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        saveThroughEditor({2026, 6, 1}, "旅行", c.typed);
        EXPECT_EQ(defaults().string(CountdownDayController::emojiKey), c.stored);
        // Each save closes the editor, so the next case opens a fresh one.
        EXPECT_FALSE(controller().editorWindowController());
    }
}

TEST_F(CountdownDayTest, SaveStoresTrimmedTitleAndDayStartAndEmptyTitleShowsDefault) {
    useEnglish(false);
    clock().setNow(at("2026-05-01T10:00:00-04:00"));
    // From 10:00 on 1 May, 11 May is 10 days ahead; the title loses its surrounding spaces and
    // newline.
    saveThroughEditor({2026, 5, 11}, "  项目上线 \n", "🚀");
    EXPECT_EQ(defaults().string(CountdownDayController::titleKey), "项目上线");
    EXPECT_EQ(defaults().real(CountdownDayController::targetDateKey),
              at("2026-05-11T00:00:00-04:00").timeIntervalSince1970());
    EXPECT_EQ(menuTitle(), "倒数日：项目上线 · 还有 10 天");

    // A blank title is stored empty and the menu falls back to the default name; 29 April is 2
    // days past.
    saveThroughEditor({2026, 4, 29}, "   ", "🚀");
    EXPECT_EQ(defaults().string(CountdownDayController::titleKey), "");
    EXPECT_EQ(menuTitle(), "倒数日：重要日子 · 已经过了 2 天");
    EXPECT_FALSE(controller().isDueTimerArmed()) << "a past day arms no reminder";
}

// With nothing stored, the editor opens on 1 May + 7 = 8 May with an empty title and 📅.
TEST_F(CountdownDayTest, EditorStartsFromTheStoredDayOrAWeekAhead) {
    clock().setNow(at("2026-05-01T10:00:00-04:00"));
    controller().presentEditor();
    EXPECT_EQ(controller().editorTitleField()->stringValue(), "");
    EXPECT_EQ(platform::GregorianCalendar::current().day(controller().editorDatePicker()->dateValue()),
              (CalendarDay{2026, 5, 8}));
    EXPECT_EQ(controller().editorEmojiField()->stringValue(), "📅");
    const auto window = controller().editorWindowController()->window();
    EXPECT_EQ(window->frame().width(), CountdownDayController::editorWidth);
    EXPECT_EQ(window->firstResponder(), controller().editorTitleField());

    // Cancelling closes the editor without writing any key.
    controller().cancelEditor();
    EXPECT_FALSE(controller().editorWindowController());
    EXPECT_FALSE(defaults().object(CountdownDayController::targetDateKey)) << "cancel stores nothing";

    storeTarget({2026, 12, 24}, "平安夜", "🎄");
    controller().presentEditor();
    EXPECT_EQ(controller().editorTitleField()->stringValue(), "平安夜");
    EXPECT_EQ(platform::GregorianCalendar::current().day(controller().editorDatePicker()->dateValue()),
              (CalendarDay{2026, 12, 24}));
    EXPECT_EQ(controller().editorEmojiField()->stringValue(), "🎄");
}

TEST_F(CountdownDayTest, TheDayIsTypedIntoTheDatePicker) {
    clock().setNow(at("2026-05-01T10:00:00-04:00"));
    controller().presentEditor();
    auto picker = controller().editorDatePicker();
    picker->window()->contentView()->layoutSubtreeIfNeeded();
    const platform::Rect b = picker->bounds();
    // The end of the shown date "2026/05/08", just before the stepper: the day.
    mouse.click(picker->convertToScreen({b.maxX() - 34, b.midY()}));
    // Two digits typed into the day part replace 8 with 25.
    keyboard.type("25");
    EXPECT_EQ(platform::GregorianCalendar::current().day(picker->dateValue()), (CalendarDay{2026, 5, 25}));

    // Shift-Tab to the month; "1" could begin 10 to 12, "2" makes it December.
    keyboard.press(platform::KeyCode::tab, "\t", platform::ModifierFlags{platform::ModifierFlags::shift});
    keyboard.type("1");
    EXPECT_EQ(picker->displayedText(), "2026/01/25") << "the typed digit shows in its part";
    keyboard.type("2");
    // The month reads 12 once its second digit is typed, and the save stores the start of 25
    // December.
    controller().saveEditor();
    EXPECT_EQ(platform::GregorianCalendar::current().day(
                  Date::fromTimeIntervalSince1970(defaults().real(CountdownDayController::targetDateKey))),
              (CalendarDay{2026, 12, 25}));
}

// Clearing removes all four keys, disarms the timer and disables the clear button, yet the emoji
// label keeps the last emoji.
TEST_F(CountdownDayTest, ClearingDisablesClearAndKeepsTheEmoji) {
    useEnglish(false);
    clock().setNow(at("2026-05-01T10:00:00-04:00"));
    auto card = controller().makeCardView();
    saveThroughEditor({2026, 6, 1}, "生日", "🎂");
    EXPECT_TRUE(controller().clearButton()->isEnabled());
    EXPECT_EQ(controller().emojiLabel()->stringValue(), "🎂");
    // A future day arms the due timer as soon as it is saved.
    EXPECT_TRUE(controller().isDueTimerArmed());

    controller().clearCountdown();
    EXPECT_FALSE(controller().clearButton()->isEnabled());
    EXPECT_EQ(controller().emojiLabel()->stringValue(), "🎂");
    EXPECT_EQ(controller().eventLabel()->stringValue(), "还没有设置重要日子");
    EXPECT_FALSE(controller().isDueTimerArmed());
    for (const char* key : {CountdownDayController::targetDateKey, CountdownDayController::titleKey,
                            CountdownDayController::emojiKey, CountdownDayController::lastNotifiedKey}) {
        EXPECT_FALSE(defaults().object(key)) << key;
    }
}

TEST_F(CountdownDayTest, TodayRemindsOnceAtStartAgainAfterSaveNotAfterRestart) {
    clock().setNow(at("2026-03-08T09:00:00-04:00"));
    storeTarget({2026, 3, 8});
    controller();  // the program starts
    EXPECT_FALSE(reminderShown()) << "waits for the next turn";
    // The reminder is queued for a later main-queue turn, so it appears only after the queue runs.
    runUntilIdle();
    ASSERT_TRUE(reminderShown());
    EXPECT_EQ(controller().dueWindowController()->window()->frame().width(), CountdownDayController::reminderWidth);
    controller().closeDueReminder();
    EXPECT_FALSE(reminderShown());

    // The same day is already recorded as notified, so scheduling again shows nothing.
    controller().scheduleDueReminder();
    runUntilIdle();
    EXPECT_FALSE(reminderShown()) << "once a day";

    saveThroughEditor({2026, 3, 8}, "生日", "🎂");
    runUntilIdle();
    EXPECT_TRUE(reminderShown()) << "a save shows it again";
    controller().closeDueReminder();

    // An hour later a new shared controller reads the same defaults, and the recorded day keeps
    // the reminder hidden.
    advance(3600);
    context().setShared<CountdownDayController>(std::make_shared<CountdownDayController>());  // a restart
    runUntilIdle();
    EXPECT_FALSE(reminderShown()) << "already shown today";
}

TEST_F(CountdownDayTest, FutureDayRemindsAtItsStart) {
    // The day after the clock change starts 23 hours after the one before.
    clock().setNow(at("2026-03-07T23:00:00-05:00"));
    storeTarget({2026, 3, 9});
    controller();
    runUntilIdle();
    EXPECT_TRUE(controller().isDueTimerArmed());
    // One hour to the end of 7 March plus the 23 hours of 8 March makes 24 hours in all. One
    // second short shows nothing; one second past shows the reminder.
    advance(3600 + 23 * 3600 - 1);
    EXPECT_FALSE(reminderShown());
    advance(2);
    EXPECT_TRUE(reminderShown());
    EXPECT_EQ(menuTitle(), "倒数日：生日 · 就是今天");
    // The key holds the day start's epoch seconds as text ending in .0.
    EXPECT_EQ(defaults().string(CountdownDayController::lastNotifiedKey),
              std::to_string(static_cast<long long>(at("2026-03-09T00:00:00-04:00").timeIntervalSince1970())) + ".0");
}

}  // namespace
}  // namespace tallowmere::testing

namespace tallowmere::testing {
namespace {

// Drives the editor with real clicks and typing, starting from the card in a key window of the
// active application.
class CountdownDayEditorByHandTest : public CountdownDayTest {
protected:
    void SetUp() override {
        CountdownDayTest::SetUp();
        cardWindow->setContentView(controller().makeCardView());
        cardWindow->contentView()->layoutSubtreeIfNeeded();
        application.activate(true);
        cardWindow->makeKeyAndOrderFront();
    }
    // ASSERT_TRUE returns from this helper only, so a missing button skips the click without
    // ending the calling test.
    void clickButton(const platform::Window& window, const std::string& title) {
        window.contentView()->layoutSubtreeIfNeeded();
        auto button = findView<platform::Button>(window.contentView(),
                                                 [&](const platform::Button& b) { return b.title() == title; });
        ASSERT_TRUE(button) << "no button \"" << title << "\"";
        mouse.click(button->convertToScreen(button->bounds().center()));
    }
    // Where the field draws its text's first character, in its own coordinates.
    static std::optional<double> textStart(platform::TextField& field) {
        // Draws the field into a recording canvas and returns the x of its first text operation,
        // or nullopt when no text is drawn.
        platform::RecordingCanvas canvas({1000, 1000});
        field.display(canvas);
        const auto texts = canvas.operationsOf<platform::RecordingCanvas::TextOp>();
        if (texts.empty()) return std::nullopt;
        return texts.front().origin.x;
    }

    std::shared_ptr<platform::Window> cardWindow = platform::Window::make(
        platform::ScreenRect{100, 100, 460, 230}, platform::WindowStyleMask{platform::WindowStyleMask::titled});
};

// Reopened after a save, the editor has the title field editing with the saved text. Its first
// character must be drawn at the left text inset, not shifted left of it.
TEST_F(CountdownDayEditorByHandTest, TheEditorOpenedAgainAfterASaveShowsTheTitleFromItsFirstCharacter) {
    clickButton(*cardWindow, "设置倒数日");
    auto field = controller().editorTitleField();
    ASSERT_TRUE(field);
    keyboard.type("Launch anniversary");
    clickButton(*field->window(), "保存倒数日");
    ASSERT_EQ(defaults().string(CountdownDayController::titleKey), "Launch anniversary");

    clickButton(*cardWindow, "设置倒数日");
    field = controller().editorTitleField();
    ASSERT_TRUE(field && field->isEditing());
    field->window()->contentView()->layoutSubtreeIfNeeded();
    EXPECT_EQ(field->stringValue(), "Launch anniversary");
    EXPECT_EQ(textStart(*field), field->textInset().width) << "the title is scrolled out of the field";
}

}  // namespace
}  // namespace tallowmere::testing
