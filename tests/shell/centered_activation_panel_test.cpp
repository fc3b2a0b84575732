/*
 * Tests the centred dialog panel. Its height is worked out from the message length, an optional
 * content view and the number of buttons. Its views stack icon, title, message, content and
 * buttons centred in a panel 560 points wide. Return goes to the first button and Escape to a
 * cancel button. Both the modal run and the modeless handler report the pressed button's index
 * once and then hide the panel. makeDialog gives every panel the same title, icon size 64 and
 * label colour, so only buttons, message and content vary between tests.
 */
#include "shell/centered_activation_panel.h"

#include "localization/interface_language.h"
#include "platform/ui/application.h"
#include <functional>
#include <optional>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/keyboard_driver.h"

namespace tallowmere::testing {
namespace {

using platform::Color;
using platform::SystemColor;

// Builds a panel with the given button titles; the message defaults to a short text and there is
// no content unless one is passed.
std::shared_ptr<CenteredActivationPanel> makeDialog(std::vector<std::string> buttons, std::string message = "说明",
                                                    std::shared_ptr<platform::View> content = nullptr) {
    return CenteredActivationPanel::make("标题", std::move(message), std::move(content), 64,
                                         Color::system(SystemColor::label), std::move(buttons));
}

class CenteredActivationPanelTest : public DesktopTest {};

TEST_F(CenteredActivationPanelTest, HeightFollowsMessageContentAndButtons) {
    // 52 characters is the longest message kept in the short message area. The flag string checks
    // that length is counted in visible characters, since each flag is made of several code
    // points.
    const std::string fiftyTwo(52, 'a');
    std::string fiftyTwoFlags;
    for (int i = 0; i < 52; ++i) fiftyTwoFlags += "🇨🇳";
    // Expected heights are sums: message area 34 short or 54 tall, 38 per button, then a fixed
    // 144, plus the content's height. One button and no content would give 34 + 38 + 144 = 216,
    // below the 228 minimum, so that row expects 228.
    struct Case {
        const char* name;
        std::string message;
        double contentHeight;
        std::size_t buttons;
        double height;
        // The content sized by its constraints alone, its frame still empty.
        bool sizedByConstraints = false;
    } cases[] = {
        {"one button, no content: the minimum", "好", 0, 1, 228},
        {"52 characters keep the short message area", fiftyTwo, 0, 3, 34 + 114 + 144},
        {"53 characters get the tall one", fiftyTwo + "b", 0, 3, 54 + 114 + 144},
        {"a flag is one character", fiftyTwoFlags, 0, 3, 34 + 114 + 144},
        {"content and a long message", fiftyTwo + "b", 200, 3, 200 + 54 + 114 + 144},
        {"content of a fixed size and no frame", "说明", 320, 1, 320 + 34 + 38 + 144, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<platform::View> content;
        // A view given only a fixed size constraint still has an empty frame, so the panel has to
        // take the content's height from its constraints, which is what the 320 row checks.
        if (c.sizedByConstraints) {
            content = platform::View::make();
            content->setFixedSize({470, c.contentHeight});
        } else if (c.contentHeight > 0) {
            content = platform::View::make({0, 0, 300, c.contentHeight});
        }
        auto dialog = makeDialog(std::vector<std::string>(c.buttons, "按钮"), c.message, content);
        // The width stays 560 in every row, whatever the content's own width.
        EXPECT_EQ(dialog->panel()->contentView()->frame().height(), c.height);
        EXPECT_EQ(dialog->panel()->contentView()->frame().width(), 560);
    }
}

TEST_F(CenteredActivationPanelTest, StacksIconTitleMessageContentAndButtonsInTheMiddle) {
    // The program's icon, as the system knows it.
    application.setApplicationIconImage(platform::Image::fromBitmap(platform::Bitmap(32, 16)));
    auto content = platform::View::make({0, 0, 300, 80});
    auto dialog = makeDialog({"保存", "不保存", "取消"}, "说明", content);
    auto root = dialog->panel()->contentView();
    root->layoutSubtreeIfNeeded();

    // Top-to-bottom frames in the panel's content view.
    auto frameOf = [&](const platform::View& view) {
        const platform::Rect r = view.convert(view.bounds(), root.get());
        // The top is measured from the root's top edge whether or not the root is flipped, so the
        // gaps below read the same either way.
        const double top = root->isFlipped() ? r.minY() : root->frame().height() - r.maxY();
        return platform::Rect{r.minX(), top, r.width(), r.height()};
    };
    std::vector<platform::Rect> icons, labels;
    std::optional<platform::Image> shownIcon;
    // Walks the whole tree, visiting each view before its subviews, and collects every image view
    // and label; the first label found is taken as the title and the second as the message.
    std::function<void(const platform::View&)> walk = [&](const platform::View& view) {
        if (auto* image = dynamic_cast<const platform::ImageView*>(&view)) {
            icons.push_back(frameOf(view));
            shownIcon = image->image();
        }
        if (dynamic_cast<const platform::Label*>(&view)) labels.push_back(frameOf(view));
        for (const auto& subview : view.subviews()) walk(*subview);
    };
    walk(*root);
    // Exactly one image view and two labels are expected, so adding another label or image
    // anywhere in the panel breaks this test.
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_EQ(labels.size(), 2u);
    const platform::Rect icon = icons[0], title = labels[0], message = labels[1];
    const platform::Rect shownContent = frameOf(*content);
    const platform::Rect first = frameOf(*dialog->buttons()[0]), second = frameOf(*dialog->buttons()[1]),
                         last = frameOf(*dialog->buttons()[2]);

    EXPECT_EQ(icon.size, (platform::Size{64, 64}));
    ASSERT_TRUE(shownIcon) << "the icon is a grey placeholder";
    // The 32x16 program icon is shown inside a 64x64 view, not stretched into a new image.
    EXPECT_EQ(shownIcon->size(), (platform::Size{32, 16})) << "not the program's icon";
    EXPECT_EQ(message.size, (platform::Size{500, 34}));
    EXPECT_EQ(shownContent.size, (platform::Size{300, 80})) << "the content keeps the size it was handed over with";
    // The gaps are 10 points between icon, title, message, content and first button, and 5 points
    // between buttons.
    EXPECT_NEAR(title.minY() - icon.maxY(), 10, 1e-9);
    EXPECT_NEAR(message.minY() - title.maxY(), 10, 1e-9);
    EXPECT_NEAR(shownContent.minY() - message.maxY(), 10, 1e-9);
    EXPECT_NEAR(first.minY() - shownContent.maxY(), 10, 1e-9);
    EXPECT_NEAR(second.minY() - first.maxY(), 5, 1e-9);
    EXPECT_NEAR(last.minY() - second.maxY(), 5, 1e-9);
    // Each listed element is centred on x 280, which is half the 560-point width.
    for (const platform::Rect& r : {icon, title, message, shownContent, first, last}) EXPECT_NEAR(r.midX(), 280, 1e-9);
    // The top of the icon and the bottom of the last button average to half the root's height,
    // within half a point, so the stack sits centred vertically.
    EXPECT_NEAR((icon.minY() + last.maxY()) / 2, root->frame().height() / 2, 0.5) << "centred top to bottom";
}

TEST_F(CenteredActivationPanelTest, ReturnAndEscapeGoToFirstAndCancelButtons) {
    // Each row lists the key equivalent expected on each button, where an empty string means none.
    // Return goes to the first button, and Escape only to a button whose title equals the cancel
    // word in the current language. The Chinese source text does not count in English, and a lone
    // cancel button takes Escape rather than Return.
    struct Case {
        const char* name;
        InterfaceLanguage language;
        std::vector<std::string> titles;
        std::vector<std::string> keys;
    } cases[] = {
        {"action and cancel", InterfaceLanguage::simplifiedChinese, {"删除", "取消"}, {"\r", "\x1b"}},
        {"last button is no cancel", InterfaceLanguage::simplifiedChinese, {"删除", "稍后"}, {"\r", ""}},
        {"a lone cancel button takes Escape", InterfaceLanguage::simplifiedChinese, {"取消"}, {"\x1b"}},
        {"cancel compared in the interface language", InterfaceLanguage::english, {"Delete", "Cancel"}, {"\r", "\x1b"}},
        {"the source text is not the English cancel", InterfaceLanguage::english, {"Delete", "取消"}, {"\r", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceLanguage::setCurrent(c.language);
        auto dialog = makeDialog(c.titles);
        ASSERT_EQ(dialog->buttons().size(), c.keys.size());
        for (std::size_t index = 0; index < c.keys.size(); ++index) {
            EXPECT_EQ(dialog->buttons()[index]->keyEquivalent(), c.keys[index]) << "button " << index;
            // Every button is 228 points wide, whatever its title.
            EXPECT_EQ(dialog->buttons()[index]->sizeConstraints().width, 228);
        }
    }
}

TEST_F(CenteredActivationPanelTest, ModalRunAnswersThePressedButtonCentredOnItsWindow) {
    // The owner's frame is at 200, 150 and 900x600; the panel must come up sharing its centre.
    auto owner = platform::Window::make(platform::ScreenRect{200, 150, 900, 600}, platform::WindowStyleMask::titled);
    owner->makeKeyAndOrderFront();
    auto dialog = makeDialog({"保存", "不保存", "取消"});
    platform::ScreenRect shownAt;
    // The action runs while the panel is up modally: it records the panel's frame and clicks the
    // second button, which ends the run.
    panels.actInModalWindow([&](platform::Window& window) {
        shownAt = window.frame();
        dialog->buttons()[1]->performClick();
    });

    // runModal answers the index of the pressed button, here the second one.
    EXPECT_EQ(dialog->runModal(owner), 1);

    EXPECT_EQ(shownAt.midX(), owner->frame().midX());
    EXPECT_EQ(shownAt.midY(), owner->frame().midY());
    EXPECT_FALSE(dialog->panel()->isVisible());
    EXPECT_EQ(dialog->selectedIndex(), 1);
}

TEST_F(CenteredActivationPanelTest, ReturnKeyPressesTheFirstButton) {
    auto dialog = makeDialog({"继续", "取消"});
    
    // A key press carrying "\r" stands for Return, which presses the first button.
    panels.actInModalWindow([&](platform::Window&) { keyboard.press(36, "\r"); });

    EXPECT_EQ(dialog->runModal(nullptr), 0);
}

TEST_F(CenteredActivationPanelTest, ModalRunWithoutAPressAnswersNothing) {
    auto dialog = makeDialog({"好"});
    // The first run clicks the only button and must answer 0, so the second run shows that the
    // earlier answer does not carry over.
    panels.actInModalWindow([&](platform::Window&) { dialog->buttons()[0]->performClick(); });
    ASSERT_EQ(dialog->runModal(nullptr), 0);

    // Nobody at the Mac this time: the loop ends without a press, and the
    // earlier answer is not reported again.
    EXPECT_EQ(dialog->runModal(nullptr), std::nullopt);
    EXPECT_FALSE(dialog->panel()->isVisible());
}

TEST_F(CenteredActivationPanelTest, ModelessHandlerFiresOnceAndHidesThePanel) {
    auto dialog = makeDialog({"好", "取消"});
    std::vector<int> chosen;
    // The handler collects every index it is called with, so the final check also shows how many
    // times it fired.
    dialog->modelessSelectionHandler = [&](int index) { chosen.push_back(index); };
    dialog->centerOn(nullptr);
    dialog->panel()->makeKeyAndOrderFront();

    // The click on button 0 comes after the panel is already hidden by the first click, and is not
    // reported.
    dialog->buttons()[1]->performClick();
    dialog->buttons()[0]->performClick();

    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(dialog->panel()->isVisible());
    EXPECT_FALSE(application.isRunningModal());
}

}  // namespace
}  // namespace tallowmere::testing
