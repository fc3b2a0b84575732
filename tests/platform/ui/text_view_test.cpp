/*
 * Checks a text view's editing through a view driver: typed keys and inserted text change its
 * string, and callbacks report each change and the start and end of an editing round. The fixture
 * puts the view in a root the driver clicks and types into, and SetUp counts changes and ends in
 * fields each test reads.
 */
#include "platform/ui/text_view.h"

#include <gtest/gtest.h>

#include "platform/ui/scroll_view.h"
#include "support/fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

class TextViewTest : public testing::TallowmereTest {
protected:
    std::shared_ptr<View> root = View::make({0, 0, 300, 200});
    testing::ViewDriver driver{root};
    std::shared_ptr<TextView> text = TextView::make({0, 0, 300, 200});
    // Bumped by the callbacks SetUp installs; each test starts them at zero.
    int changes = 0, ends = 0;

    void SetUp() override {
        text->onTextDidChange = [this](TextView&) { ++changes; };
        text->onTextDidEndEditing = [this](TextView&) { ++ends; };
        root->addSubview(text);
    }
};

TEST_F(TextViewTest, TypingEditsLinesAndReportsEachChange) {
    text->setString("127.0.0.1 localhost");
    driver.click(*text);
    driver.key(KeyCode::returnKey, "\r");
    driver.type("# block");
    driver.key(KeyCode::tab, "\t");
    EXPECT_EQ(text->string(), "127.0.0.1 localhost\n# block\t");
    // Nine changes: one Return, the seven characters of "# block" and one Tab; setting the string
    // before the click counts none.
    EXPECT_EQ(changes, 9);

    text->setSelectedRange({0, 9});
    text->insertText("::1");
    EXPECT_EQ(text->string(), "::1 localhost\n# block\t");
    // Clearing the first responder ends a round that changed the text, so ends reaches one.
    driver.router().makeFirstResponder(nullptr);
    EXPECT_EQ(ends, 1);
}

TEST_F(TextViewTest, ARoundOfEditingBeginsAtItsFirstChangeAndEndsOnlyWhenItChangedTheText) {
    int begins = 0;
    text->onTextDidBeginEditing = [&](TextView&) { ++begins; };
    driver.click(*text);
    driver.type("ab");
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(changes, 2);
    driver.router().makeFirstResponder(nullptr);
    EXPECT_EQ(ends, 1);

    // A round with a click but no edit must not end, so ends stays at one.
    driver.click(*text);
    driver.router().makeFirstResponder(nullptr);
    EXPECT_EQ(ends, 1) << "a round without a change ended";

    driver.click(*text);
    driver.type("c");
    EXPECT_EQ(begins, 2) << "the next round's first change began nothing";
}

TEST_F(TextViewTest, AReadOnlyViewIgnoresTypingAndGrowsWithItsText) {
    text->setEditable(false);
    driver.click(*text);
    driver.type("x");
    text->insertText("y");
    EXPECT_EQ(text->string(), "");
    EXPECT_EQ(changes, 0);

    // Made unselectable while it has the keys, it lets them pass.
    text->setString("one");
    text->setSelectable(true);
    driver.click(*text);
    text->setSelectedRange({0, 0});
    text->setSelectable(false);
    // The unselectable view leaves the key unhandled, so the driver reports false and the caret
    // stays at zero.
    EXPECT_FALSE(driver.key(KeyCode::rightArrow));
    EXPECT_EQ(text->selectedRange().location, 0u) << "the caret of an unselectable view moved";

    text->setString("one\ntwo\nthree");
    text->setTextContainerInset({5, 5});
    // Width and inset stay the same, so only the line count differs: three lines need more height
    // than one.
    const double threeLines = text->fittingHeightForWidth(300);
    text->setString("one");
    EXPECT_GT(threeLines, text->fittingHeightForWidth(300));
}

}  // namespace
}  // namespace tallowmere::platform
