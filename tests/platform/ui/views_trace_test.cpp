/*
 * Tests that ViewsTrace::describeScreen lists each shown control with its window, role, title,
 * state and screen frame. Clicking the middle of a listed frame must reach that control. The
 * DesktopTest fixture supplies the mouse and menus. listedCentre reads a frame back out of the
 * listing, so each test clicks exactly where the listing says. Hidden, scrolled-away, clipped and
 * unshown controls are checked by what the listing leaves out or cuts.
 */
#include "platform/ui/views_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "platform/ui/button.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/secure_text_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

class ViewsTraceTest : public testing::DesktopTest {
protected:
    // The middle of the frame a line of the listing gives for `what`
    // ("AXPopUpButton \"Light\"", "row \"Dark\""); none when no line has it.
    std::optional<ScreenPoint> listedCentre(const std::string& what) const {
        // The listing is built again on each call, so it reflects any menu open at that moment.
        for (const auto& line : ViewsTrace::describeScreen()) {
            const auto at = line.find(what + " at (");
            if (at == std::string::npos) continue;
            double x = 0, y = 0, width = 0, height = 0;
            // Parsing starts right after what, so the numbers are this line's frame: "at (220,
            // 450, 120 × 22)" gives the centre (280, 461). A matching line whose frame does not
            // parse ends the search with none.
            if (std::sscanf(line.c_str() + at + what.size(), " at (%lf, %lf, %lf × %lf)", &x, &y, &width, &height) != 4)
                return std::nullopt;
            return ScreenPoint{x + width / 2, y + height / 2};
        }
        return std::nullopt;
    }
};

TEST_F(ViewsTraceTest, ListsWhereShownControlsAndMenuRowsAreSoClicksThereReachThem) {
    auto window = Window::make(ScreenRect{200, 300, 400, 200}, WindowStyleMask::titled);
    window->setTitle("Settings");
    auto content = View::make({0, 0, 400, 200});
    window->setContentView(content);
    auto themes = PopUpButton::make();
    themes->addItems({"System", "Light", "Dark"});
    // Index 1 selects Light, which is the title the pop-up is listed with.
    themes->selectItem(std::optional<std::size_t>(1));
    // Content coordinates add to the window origin (200, 300), so this frame is listed at (220,
    // 450).
    themes->setFrame({20, 150, 120, 22});
    std::optional<std::size_t> chosen;
    themes->onAction = [&](Control& sender) { chosen = static_cast<PopUpButton&>(sender).indexOfSelectedItem(); };
    content->addSubview(themes);
    auto hidden = Button::make("Hidden");
    hidden->setFrame({20, 100, 80, 22});
    hidden->setHidden(true);
    content->addSubview(hidden);
    // A page beside the shown one, as a paging view keeps it: out of sight.
    auto strip = View::make({0, 0, 400, 60});
    // nextPage starts at x 400, just past the strip's 400 width, so its Next page button is left
    // out.
    auto nextPage = View::make({400, 0, 400, 60});
    auto next = Button::make("Next page");
    next->setFrame({20, 10, 80, 22});
    nextPage->addSubview(next);
    strip->addSubview(nextPage);
    content->addSubview(strip);
    // Cut by its superview: only the shown half is listed.
    auto half = Button::make("Half");
    half->setFrame({360, 10, 80, 22});
    // half spans x 360 to 440 in a 400-wide strip, so only 40 of its 80 width is listed, at x 200
    // + 360 = 560.
    strip->addSubview(half);
    auto off = Button::make("Off");
    off->setFrame({20, 60, 80, 22});
    off->setEnabled(false);
    content->addSubview(off);
    auto password = SecureTextField::make();
    password->setStringValue("hunter2");
    password->setFrame({200, 150, 120, 22});
    content->addSubview(password);
    // closed is never ordered front, so its Closed button is not expected in the listing.
    auto closed = Window::make(ScreenRect{700, 300, 200, 100}, WindowStyleMask::titled);
    closed->setContentView(View::make({0, 0, 200, 100}));
    closed->contentView()->addSubview(Button::make("Closed"));
    window->makeKeyAndOrderFront();

    // The title bar buttons at y 508 lie above the content, which ends at y 300 + 200 = 500. The
    // secure field is listed with an empty title even though it holds a value.
    const auto number = std::to_string(window->windowNumber());
    // Not closable: its title bar's buttons are there but take no clicks.
    EXPECT_EQ(ViewsTrace::describeScreen(),
              (std::vector<std::string>{
                  "\"Settings\" #" + number + " AXCloseButton \"\" disabled at (209, 508, 12 × 12)",
                  "\"Settings\" #" + number + " AXMinimizeButton \"\" disabled at (229, 508, 12 × 12)",
                  "\"Settings\" #" + number + " AXFullScreenButton \"\" disabled at (249, 508, 12 × 12)",
                  "\"Settings\" #" + number + " AXPopUpButton \"Light\" at (220, 450, 120 × 22)",
                  "\"Settings\" #" + number + " AXButton \"Half\" at (560, 310, 40 × 22)",
                  "\"Settings\" #" + number + " AXButton \"Off\" disabled at (220, 360, 80 × 22)",
                  "\"Settings\" #" + number + " AXTextField \"\" at (400, 450, 120 × 22)",
              }));

    // A person presses where the pop-up is listed, goes down to the row
    // listed for "Dark" and lets go there.
    const auto popUp = listedCentre("AXPopUpButton \"Light\"");
    ASSERT_TRUE(popUp);
    mouse.moveTo(*popUp);
    mouse.press();
    ASSERT_TRUE(menus.isOpen()) << "no pop-up where the listing put it";
    const auto dark = listedCentre("menu \"\" row \"Dark\"");
    ASSERT_TRUE(dark) << "the open menu's rows are not listed";
    mouse.moveTo(*dark);
    mouse.release();
    // Dark is the third item, index 2.
    EXPECT_EQ(chosen, 2u);
    // Checked after release, when the menu is expected to be closed.
    EXPECT_FALSE(listedCentre("row \"Dark\"")) << "a closed menu has no rows";
}

TEST_F(ViewsTraceTest, AMenuRowsOwnViewIsListedAndTakesThePointerWhereItIsDrawn) {
    auto menu = Menu::make("Brightness");
    menu->addItem("Built-in", [](MenuItem&) {});
    auto row = View::make({0, 0, 220, 40});
    auto slider = Slider::make(0.5);
    slider->setFrame({20, 10, 180, 20});
    std::vector<double> sent;
    slider->onAction = [&](Control& sender) { sent.push_back(static_cast<Slider&>(sender).doubleValue()); };
    row->addSubview(slider);
    auto item = MenuItem::make("");
    item->setView(row);
    menu->addItem(item);
    menu->popUp(nullptr, ScreenPoint{400, 876});

    // A person presses the slider where the listing puts it and drags it to
    // its right end: the slider follows, and the menu stays open.
    const auto listed = listedCentre("menu \"Brightness\" AXSlider \"\"");
    ASSERT_TRUE(listed) << "a row's own controls are not listed";
    mouse.moveTo(*listed);
    mouse.press();
    // The slider's middle plus 150 is past the right end of its 180-wide track. After four moves
    // the test expects the value at 1.0, both on the slider and in the last action it sent.
    mouse.moveTo({listed->x + 150, listed->y}, 4);
    mouse.release();
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 1.0);
    ASSERT_FALSE(sent.empty()) << "the slider's action never ran";
    EXPECT_DOUBLE_EQ(sent.back(), 1.0);
    EXPECT_TRUE(menus.isOpen()) << "using a row's view closed the menu";
}

// A strip that draws two buttons itself and tells them apart by where the
// press lands.
class TwoPartStrip final : public View {
public:
    TwoPartStrip() : View(Rect{20, 20, 100, 30}) {}
    // Both parts are given in the strip's own coordinates and split at x 50, the same split
    // mouseDown uses.
    std::vector<AccessibilityElement> accessibilityElements() const override {
        return {{"AXButton", "left", {0, 0, 50, 30}}, {"AXButton", "right", {50, 0, 50, 30}}};
    }
    void mouseDown(const Event& event) override { pressed.push_back(locationInView(event).x < 50 ? "left" : "right"); }
    std::vector<std::string> pressed;
};

TEST_F(ViewsTraceTest, PartsAViewDrawsItselfAreListedWhereItsClicksTellThemApart) {
    auto window = Window::make(ScreenRect{200, 300, 200, 100}, WindowStyleMask::borderless);
    window->setContentView(View::make({0, 0, 200, 100}));
    auto strip = std::make_shared<TwoPartStrip>();
    window->contentView()->addSubview(strip);
    window->makeKeyAndOrderFront();

    // right is tried first, so a listing that put both parts at the strip's left end would fail.
    for (const std::string part : {"right", "left"}) {
        SCOPED_TRACE(part);
        const auto listed = listedCentre("AXButton \"" + part + "\"");
        ASSERT_TRUE(listed) << "the part is not listed";
        mouse.moveTo(*listed);
        mouse.press();
        mouse.release();
        ASSERT_FALSE(strip->pressed.empty()) << "nothing took the click where the part is listed";
        EXPECT_EQ(strip->pressed.back(), part);
    }
}

}  // namespace
}  // namespace tallowmere::platform
