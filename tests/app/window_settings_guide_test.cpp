// "查看截图" on the default scene: the dialog shows the guide picture at
// its size under the program's own icon.
#include <memory>

#include "default_scene_fixture.h"
#include "platform/gfx/png.h"
#include "platform/ui/bundle_image.h"
#include "platform/ui/control_drawing.h"
#include "platform/ui/image_view.h"
#include "shell/application_icon.h"

namespace tallowmere::testing {
namespace {

using platform::ImageScaling;
using platform::ImageView;
using platform::ScreenRect;

// Adds to the default-scene fixture a way to draw one image alone on a screen-sized canvas, so it
// can be compared area by area with the real screen picture.
class WindowSettingsGuideTest : public DefaultSceneTest {
protected:
    // A picture of the primary screen with only `image` on it, drawn into
    // `frame` as an image view of that frame shows it.
    platform::Bitmap pictureOf(const platform::Image& image, const ScreenRect& frame, ImageScaling scaling) {
        const auto screen = desktop.screens().primaryScreen()->frame();
        // The canvas spans the primary screen, and the translation below makes screen coordinates
        // land on its pixels; with no canvas an empty bitmap comes back.
        auto canvas = platform::CairoCanvas::make(screen.size);
        if (!canvas) return {};
        (*canvas)->translate(-screen.minX(), -screen.minY());
        platform::ControlDrawing::drawImage(**canvas, image, platform::rect_cast<platform::LocalSpace>(frame), scaling,
                                            std::nullopt, 1);
        return (*canvas)->bitmap();
    }
};

TEST_F(WindowSettingsGuideTest, ViewScreenshotShowsTheGuidePictureAtItsSizeAndTheProgramsIcon) {
    auto main = mainWindow();
    auto button = findView<platform::Button>(main->contentView(), [](const auto& b) { return b.title() == "查看截图"; });
    ASSERT_TRUE(button);
    // Laid out first so the button's screen point used for the click below is where it is drawn.
    main->contentView()->layoutSubtreeIfNeeded();

    bool shown = false;
    // Set before the click: the body runs once the dialog is up as a modal window, and `shown`
    // records that it did.
    panels.actInModalWindow([&](platform::Window& panel) {
        shown = true;
        const auto guide = platform::bundleImage("WindowSettingsGuide", "png");
        ASSERT_TRUE(guide);
        // The guide's view is told apart by an image of exactly the bundle picture's size.
        auto guideView = findView<ImageView>(panel.contentView(), [&](const ImageView& view) {
            return view.image() && view.image()->size() == guide->size();
        });
        ASSERT_TRUE(guideView) << "no view shows the guide picture";
        // Any image view other than the guide's is taken as the icon's.
        auto iconView =
            findView<ImageView>(panel.contentView(), [&](const ImageView& view) { return &view != guideView.get(); });
        ASSERT_TRUE(iconView);
        const ScreenRect guideFrame = guideView->convertToScreen(guideView->bounds());
        EXPECT_EQ(guideFrame.size, guide->size()) << "the guide picture is not shown at its size";
        const ScreenRect iconFrame = iconView->convertToScreen(iconView->bounds());

        // Compared inside their rounded corners, where nothing shows through.
        const auto picture = screenPicture();
        EXPECT_TRUE(sameIn(picture, pictureOf(*guide, guideFrame, ImageScaling::proportionallyDown),
                           guideFrame.insetBy(12, 12)))
            << "the guide picture does not show";
        // The quarter inset keeps only the middle half each way, e.g. 32×32 of a 64×64 icon.
        EXPECT_TRUE(sameIn(picture, pictureOf(ApplicationIcon::image(), iconFrame, ImageScaling::proportionallyUpOrDown),
                           iconFrame.insetBy(iconFrame.width() / 4, iconFrame.height() / 4)))
            << "the panel does not show the program's icon";
        // Draws the panel alone at the canvas origin and saves it as a rendering under the app
        // folder.
        auto alone = platform::CairoCanvas::make(panel.frame().size);
        ASSERT_TRUE(alone);
        (*alone)->translate(-panel.frame().minX(), -panel.frame().minY());
        platform::ScreenSnapshot::drawOwnWindow(**alone, panel);
        EXPECT_TRUE(platform::writePng((*alone)->bitmap(), renderingsFolder("app") / "window_settings_guide.png").ok());
        // Dismissing the dialog lets the modal run end and the click return.
        clickButton(panel, "好");
    });
    mouse.click(button->convertToScreen(button->bounds().center()));
    EXPECT_TRUE(shown) << "no dialog came up";
}

}  // namespace
}  // namespace tallowmere::testing
