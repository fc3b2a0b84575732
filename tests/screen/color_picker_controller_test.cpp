// Also writes a picture a person can look at, under the build folder:
//   renderings/screen/color_history_menu.png   the history submenu
#include "screen/color_picker_controller.h"

#include <filesystem>

#include "platform/base/property_value.h"
#include "platform/desktop/pasteboard.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/menu.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "screen/screenshot_toast.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {
namespace {

using platform::Color;
using platform::Pasteboard;
using platform::UserDefaults;
// The controller's own defaults key, so tests read and seed the very entry the controller keeps
// its history under.
const char* const historyKey = ColorPickerController::historyKey;

class ColorPickerTest : public DesktopTest {
protected:
    ColorPickerController& picker() { return ColorPickerController::shared(); }

    // One pick answered with `color` (nothing: Escape), run to its end.
    void pick(std::optional<Color> color) {
        // The answer is queued before pick() so the sampler has it when it opens. Advancing by the
        // controller's own sampler delay lets the deferred loupe open, and runUntilIdle then
        // delivers the answer and every step after it.
        panels.pickColor(color);
        picker().pick();
        advance(ColorPickerController::samplerDelaySeconds);
        runUntilIdle();
    }
    void storeHistory(platform::PropertyValue::Array entries) {
        // Writes straight to the defaults and bypasses record(), so tests can seed entries
        // record() would never produce, such as lower-case hex or a non-text value.
        UserDefaults::standard().set(historyKey, std::move(entries));
    }
    bool toastShown() {
        // No toast panel may exist before the first toast, so a null panel counts as not shown.
        auto panel = ScreenshotToast::shared().panel();
        return panel && panel->isVisible();
    }
    std::vector<std::string> titles(const platform::Menu& menu) {
        std::vector<std::string> result;
        // Separators become "---" so a whole menu can be compared as one vector of strings.
        for (const auto& item : menu.items()) result.push_back(item->isSeparatorItem() ? "---" : item->title());
        return result;
    }
};

TEST_F(ColorPickerTest, APickIsRecordedCopiedAndConfirmed) {
    // 58/255, 123/255 and 1 become the bytes 3A, 7B and FF, which gives the upper-case "#3A7BFF"
    // expected below.
    pick(Color::sRGB(58 / 255.0, 123 / 255.0, 1));
    EXPECT_EQ(Pasteboard::general().string(), "#3A7BFF");
    EXPECT_EQ(picker().history(), std::vector<std::string>{"#3A7BFF"});
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(ScreenshotToast::shared().panel()->frame().size.width, 200) << "the default message";
    EXPECT_FALSE(picker().isSampling());
}

TEST_F(ColorPickerTest, WaitsForTheMenuToCloseAndIgnoresASecondStart) {
    panels.pickColor(Color::white());
    // Two starts back to back, then 0.14 s pass. The loupe is held back until the menu has had
    // time to close.
    picker().pick();
    picker().pick();
    advance(0.14);
    EXPECT_EQ(panels.colorSamplerCount(), 0) << "the loupe must wait for the menu to close";
    // A third start comes while the wait is still running. After a further 0.01 s and a drained
    // queue, there is exactly one loupe and one recorded colour.
    picker().pick();
    advance(0.01);
    runUntilIdle();
    EXPECT_EQ(panels.colorSamplerCount(), 1) << "one loupe for three quick starts";
    EXPECT_EQ(picker().history(), std::vector<std::string>{"#FFFFFF"});
}

TEST_F(ColorPickerTest, EscapeRecordsAndCopiesNothing) {
    Pasteboard::general().setString("before");
    // Escape answers with no colour at all.
    pick(std::nullopt);
    EXPECT_TRUE(picker().history().empty());
    EXPECT_EQ(Pasteboard::general().string(), "before");
    EXPECT_FALSE(toastShown());
    EXPECT_FALSE(picker().isSampling()) << "a later pick must still start";
}

TEST_F(ColorPickerTest, ARefusingPasteboardStillUpdatesTheHistoryWithoutAToast) {
    // The pasteboard rejects the write. The history is still updated, but no toast appears without
    // a successful copy.
    Pasteboard::general().setRefusesWrites(true);
    pick(Color::black());
    EXPECT_EQ(picker().history(), std::vector<std::string>{"#000000"});
    EXPECT_FALSE(toastShown());
}

TEST_F(ColorPickerTest, HistoryKeepsTwentyNewestWithoutDuplicatesInAnyCase) {
    struct Case {
        const char* name;
        platform::PropertyValue::Array stored;
        std::string picked;
        std::vector<std::string> expected;
    } cases[] = {
        {"a colour twice", {"#111111", "#222222"}, "#222222", {"#222222", "#111111"}},
        {"lower case replaced", {"#3a7bff", "#111111"}, "#3A7BFF", {"#3A7BFF", "#111111"}},
        {"stray non-text kept out", {"#111111", std::int64_t{7}, "#222222"}, "#333333",
         {"#333333", "#111111", "#222222"}},
    };
    // Each case reseeds the whole history, so the cases do not depend on each other. Duplicates
    // are found regardless of case: the stored "#3a7bff" is replaced by the new "#3A7BFF" at the
    // front. The stray integer 7 is dropped when the history is rewritten.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeHistory(c.stored);
        picker().record(c.picked);
        EXPECT_EQ(picker().history(), c.expected);
    }

    // From an empty history, 21 records run from "#000000" to "#000020", with a zero pad below 10.
    // That is one over the cap of 20, so "#000000" is dropped and the newest sits at the front.
    UserDefaults::standard().removeObject(historyKey);
    for (int i = 0; i < 21; ++i) picker().record("#0000" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    const auto history = picker().history();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "#000020");
    EXPECT_EQ(history.back(), "#000001") << "the oldest pick goes";
}

TEST_F(ColorPickerTest, TheMenuListsNewestFirstAndCopiesAgain) {
    // An entry that is not valid hex is still listed in stored order; only its swatch is missing.
    storeHistory({"#3A7BFF", "#nothex", "#FF0000"});
    auto menu = picker().makeHistoryMenu();
    EXPECT_EQ(menu->title(), "取色历史");
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{"#3A7BFF", "#nothex", "#FF0000", "---", "清空取色历史"}));
    const auto& items = menu->items();
    ASSERT_TRUE(items[0]->image());
    EXPECT_EQ(items[0]->image()->size(), (platform::Size{16, 16}));
    EXPECT_FALSE(items[0]->image()->isTemplate());
    EXPECT_FALSE(items[1]->image()) << "an entry that does not parse has no swatch";
    EXPECT_TRUE(items[2]->image());

    // Pops the menu up so the snapshot shows it open, then chooses an entry as a person would.
    menu->popUp(nullptr, platform::ScreenPoint{200, 700});
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "color_history_menu.png").ok());
    ASSERT_TRUE(menus.choose("#FF0000"));
    runUntilIdle();
    EXPECT_EQ(Pasteboard::general().string(), "#FF0000");
    EXPECT_EQ(picker().history(), (std::vector<std::string>{"#FF0000", "#3A7BFF", "#nothex"}))
        << "a re-copy moves to the front without changing the count";
    EXPECT_TRUE(toastShown());
}

TEST_F(ColorPickerTest, AnEmptyHistoryShowsOnlyTheDisabledLine) {
    // With nothing stored, the menu holds one disabled line and no clear item.
    auto menu = picker().makeHistoryMenu();
    EXPECT_EQ(titles(*menu), std::vector<std::string>{"暂无取色记录"});
    EXPECT_FALSE(menu->items()[0]->isEnabled());
}

TEST_F(ColorPickerTest, ClearingAsksFirst) {
    struct Case {
        platform::ModalResponse answer;
        bool cleared;
    } cases[] = {{platform::ModalResponses::alertFirstButton, true}, {platform::ModalResponses::alertSecondButton, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared ? "清空" : "取消");
        storeHistory({"#111111"});
        alerts.answer(c.answer);
        auto menu = picker().makeHistoryMenu();
        // The clear item is last, so its action is performed by index. The alert answer queued
        // above decides the outcome: the first button clears, and the second keeps the single
        // entry.
        menu->performActionForItem(menu->items().size() - 1);
        runUntilIdle();
        ASSERT_GE(alerts.count(), 1u);
        EXPECT_EQ(alerts.last().messageText, "清空取色历史？");
        EXPECT_EQ(alerts.last().buttons, (std::vector<std::string>{"清空", "取消"}));
        EXPECT_EQ(picker().history().empty(), c.cleared);
    }
}

}  // namespace
}  // namespace tallowmere::testing
