/*
 * Drives the CharacterPalette on the simulated desktop. A titled window with an editable text
 * field is made key, the palette is ordered front, and clicks on its grid items must insert
 * characters into that field while the window keeps the keys. A second test reads
 * CharacterPaletteCatalogue directly: for each category it checks required and excluded characters
 * and a minimum count. A third checks where the palette panel lands relative to the pointer and
 * the screen's visible frame. One test also writes a PNG of the whole screen.
 */
#include "platform/ui/character_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/desktop/window_level.h"
#include "platform/gfx/png.h"
#include "platform/ui/application.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

using Category = CharacterPaletteCatalogue::Category;

// Written for a person to look at:
//   renderings/platform/character_palette.png   the palette over a field being typed in

class CharacterPaletteTest : public testing::DesktopTest {
protected:
    CharacterPalette& palette() { return CharacterPalette::shared(); }

    // A window being typed in: key, with `field` taking the keys.
    std::shared_ptr<TextField> editedField(std::shared_ptr<Window>& window) {
        window = Window::make(ScreenRect{100, 500, 300, 100}, WindowStyleMask::titled);
        window->setContentView(View::make({{0, 0}, {300, 100}}));
        auto field = TextField::make();
        field->setEditable(true);
        field->setFrame({10, 10, 200, 22});
        window->contentView()->addSubview(field);
        // The window is made key and the application active before the field is asked to become
        // first responder. If the field refuses, the EXPECT fails the test but lets it continue.
        window->makeKeyAndOrderFront();
        application.activate(true);
        EXPECT_TRUE(window->makeFirstResponder(field));
        return field;
    }

    // The person clicks the palette's `index`th character.
    void pick(std::size_t index) {
        // Layout runs first so itemView returns an item with a frame. The item's centre is
        // converted to screen points because the mouse works in screen coordinates. runUntilIdle
        // lets the click's effects finish before the caller checks the field.
        palette().panel()->contentView()->layoutSubtreeIfNeeded();
        auto item = palette().grid()->itemView(index);
        ASSERT_TRUE(item);
        mouse.click(item->convertToScreen(item->bounds().center()));
        runUntilIdle();
    }
};

TEST_F(CharacterPaletteTest, PickedCharactersAreTypedIntoTheFieldThatKeepsTheKeys) {
    std::shared_ptr<Window> window;
    auto field = editedField(window);
    field->insertText("old");
    // The palette opens 16 points right of and below the pointer. Its top then lands at 434, under
    // the window whose bottom edge is at 500, so the two do not overlap in the snapshot.
    mouse.moveTo({400, 450});
    application.orderFrontCharacterPalette();
    ASSERT_TRUE(palette().isVisible());
    EXPECT_EQ(palette().panel()->level(), WindowLevel::status) << "above the dialogs it types into";

    const auto& emoji = palette().characters();
    ASSERT_GE(emoji.size(), 2u);
    EXPECT_EQ(emoji[0], "😀") << "faces come first";
    pick(0);
    pick(1);
    EXPECT_EQ(field->stringValue(), "old" + emoji[0] + emoji[1]);
    auto picture = ScreenSnapshot::render();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(writePng(*picture, tallowmere::testing::renderingsFolder("platform") / "character_palette.png"));
    EXPECT_EQ(application.keyWindow(), window) << "the palette never takes the keys";
    EXPECT_EQ(window->firstResponder(), field);

    // After the category switch, the euro sign's position in the new list is the grid index to
    // click.
    palette().selectCategory(Category::currency);
    const auto& signs = palette().characters();
    const auto euro = std::find(signs.begin(), signs.end(), "€");
    ASSERT_NE(euro, signs.end());
    pick(static_cast<std::size_t>(euro - signs.begin()));
    EXPECT_EQ(field->stringValue(), "old" + emoji[0] + emoji[1] + "€");
}

TEST_F(CharacterPaletteTest, EachCategoryHoldsItsKindOfCharacter) {
    // Every string in holds must be found and every string in lacks must be missing. atLeast is a
    // lower bound on the list's length. Skin-toned and flag sequences must stay out of the emoji
    // list.
    struct Case {
        Category category;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
        std::size_t atLeast;
    } cases[] = {
        {Category::emoji, {"😀", "👍", "👨‍👩‍👧", "1️⃣"}, {"👍🏽", "🇨🇳", "→"}, 1000},
        {Category::flags, {"🇨🇳", "🇫🇷", "🏴󠁧󠁢󠁳󠁣󠁴󠁿"}, {"😀"}, 250},
        {Category::arrows, {"←", "→", "⟶"}, {"∑"}, 100},
        {Category::math, {"∑", "∞", "≠"}, {"→"}, 200},
        {Category::currency, {"$", "¥", "€", "₩"}, {"😀"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CharacterPaletteCatalogue::title(c.category)));
        const auto list = CharacterPaletteCatalogue::characters(c.category);
        EXPECT_GE(list.size(), c.atLeast);
        for (const auto& wanted : c.holds) EXPECT_NE(std::find(list.begin(), list.end(), wanted), list.end()) << wanted;
        for (const auto& unwanted : c.lacks) EXPECT_EQ(std::find(list.begin(), list.end(), unwanted), list.end()) << unwanted;
    }
}

TEST_F(CharacterPaletteTest, OpensBesideThePointerInsideTheScreen) {
    struct Case {
        ScreenPoint pointer;
        const char* where;
    } cases[] = {{{300, 600}, "room below and right"}, {{1430, 30}, "bottom-right corner"}, {{5, 880}, "top-left"}};
    const ScreenRect visible = desktop.screens().primaryScreen()->visibleFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        mouse.moveTo(c.pointer);
        palette().show();
        const ScreenRect frame = palette().panel()->frame();
        EXPECT_GE(frame.minX(), visible.minX());
        EXPECT_GE(frame.minY(), visible.minY());
        EXPECT_LE(frame.maxX(), visible.maxX());
        EXPECT_LE(frame.maxY(), visible.maxY());
    }
    // With room all round, the panel keeps its default place. Screen y grows upwards here, so the
    // top edge 584 is 16 below the pointer's 600, and the left edge 316 is 16 right of its 300.
    mouse.moveTo({300, 600});
    palette().show();
    EXPECT_EQ(palette().panel()->frame().minX(), 316) << "16 points right of the pointer";
    EXPECT_EQ(palette().panel()->frame().maxY(), 584) << "16 points below it";
}

}  // namespace
}  // namespace tallowmere::platform
