/*
 * Checks the menu bar web panel from several sides: where the controller places the panel under
 * the pointer, and how it reports a web engine that cannot load. It also checks the pure helpers
 * that parse a stored panel size and site list, normalise typed addresses, map slider clicks to
 * fractions and lay out the panel's parts. The fixture tests drive a simulated desktop, with its
 * screens, mouse, keyboard and menu bar, through the shared MenuBarWebController, installing its
 * status items before clicking them. Defaults written before installStatusItems are what the
 * controller reads back as a relaunch. The last test also saves pictures of the status items for a
 * person to look at.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/png.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/web/web_engine.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/scoped_variable.h"
#include "support/wait_until.h"
#include "webpanel/menu_bar_web_address.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_loading_view.h"
#include "webpanel/menu_bar_web_panel.h"
#include "webpanel/menu_bar_web_panel_layout.h"
#include "webpanel/menu_bar_web_stored_state.h"

namespace tallowmere {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;
using platform::Size;
using testing::ScopedVariable;

class MenuBarWebPanelTest : public testing::DesktopTest {};

TEST_F(MenuBarWebPanelTest, ThePanelDropsUnderThePointerJustBelowTheMenuBar) {
    // The cases take the main screen's right edge to be x 1440, where this second screen begins,
    // and the expected right margins below are worked from that number.
    auto second = setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false});
    const auto primaryVisible = setup.primaryScreen()->visibleFrame();
    const auto secondVisible = second->visibleFrame();
    // One placement: where the pointer is, the panel's size, and the origin the panel must end at,
    // with the size coming back unchanged.
    struct Case {
        const char* name;
        ScreenPoint mouse;
        Size panel;
        ScreenPoint expected;
    } cases[] = {
        {"right edge 42 pt right of the pointer", {700, 880}, {290, 400},
         {700 - 290 + 42, primaryVisible.maxY() - 400 - 8}},
        {"kept 10 pt inside the left edge", {20, 880}, {290, 400}, {10, primaryVisible.maxY() - 400 - 8}},
        {"kept 10 pt inside the right edge", {1435, 880}, {290, 400}, {1440 - 290 - 10, primaryVisible.maxY() - 408}},
        {"too wide: the right margin wins", {700, 880}, {1500, 400}, {1440 - 1500 - 10, primaryVisible.maxY() - 408}},
        {"too high: 8 pt above the bottom", {700, 880}, {290, 2000}, {700 - 290 + 42, primaryVisible.minY() + 8}},
        {"on the second screen", {2000, 500}, {290, 400}, {2000 - 290 + 42, secondVisible.maxY() - 408}},
        {"outside every screen: the main screen", {-500, -500}, {290, 400}, {10, primaryVisible.maxY() - 408}},
    };
    // The expected origins follow one rule. x is the pointer minus the width plus 42, then held 10
    // pt inside the screen, with the right limit applied last. y is the visible top minus the
    // height minus 8, or the visible bottom plus 8 when the panel is taller than that. Example:
    // pointer 20 and width 290 give 20 - 290 + 42 = -228, raised to 10. Width 1500 ends at 1440 -
    // 1500 - 10 = -70, because the right limit wins over the left.
    auto& controller = MenuBarWebController::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case, made at the origin, so the frame read afterwards comes only
        // from positionPanel.
        auto panel = platform::Window::make<MenuBarWebPanel>(ScreenRect{0, 0, c.panel.width, c.panel.height},
                                                             platform::WindowStyleMask{});
        // positionPanel reads the current pointer, so the move must come first; a point off every
        // screen falls back to the main screen, as the last case shows.
        mouse.moveTo(c.mouse);
        controller.positionPanel(*panel);
        EXPECT_DOUBLE_EQ(panel->frame().origin.x, c.expected.x);
        EXPECT_DOUBLE_EQ(panel->frame().origin.y, c.expected.y);
        // In every case here positioning only moves the panel: even a panel too wide or too high
        // keeps its size.
        EXPECT_EQ(panel->frame().size, c.panel);
    }
}

TEST_F(MenuBarWebPanelTest, AnEngineThatCannotStartLeavesThePanelSayingSo) {
    // A display named, and a module that is no module: known only once the
    // engine's thread has tried to load it. (The engine names the display in
    // the environment for its processes.)
    ScopedVariable display("TALLOWMERE_WEB_DISPLAY", ":99");
    ScopedVariable engineDisplay("DISPLAY", ":99");
    // The path is set before the controller installs its items, so the first click starts the
    // engine from this file of plain text.
    const auto module = home() / "tallowmere_webkit.so";
    ASSERT_TRUE(platform::Files::writeAtomically(module, "not a module"));
    platform::WebEngine::shared().setModulePath(module);
    auto& controller = MenuBarWebController::shared();
    controller.installStatusItems();

    // Until the engine answers, the panel holds the loading view and no failure.
    menuBar.click(*controller.webStatusItem());
    ASSERT_TRUE(controller.panel());
    EXPECT_TRUE(controller.panel()->isVisible()) << "shown at once, before the engine is known";
    ASSERT_TRUE(controller.loadingView());
    EXPECT_FALSE(controller.loadingView()->isShowingFailure());
    // The engine's thread tries the module; its answer comes on the main queue.
    testing::waitUntil([&] { return controller.loadingView()->isShowingFailure(); });
    // After the failure no web view has been made; the loading view stays in its place and carries
    // the fixed message.
    EXPECT_FALSE(controller.webView());
    EXPECT_TRUE(controller.loadingView()->isShowingFailure());
    EXPECT_EQ(controller.loadingView()->message(), "The web engine could not start");
    // The log's last line names the module's path; only its start is checked here, since the
    // loader's own reason follows it.
    const auto lines = platform::SystemLog::shared().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), ::testing::StartsWith("Web engine unavailable: cannot load " + module.string()));

    // The address bar stays, but an address typed there has no page to go
    // to: it is not kept as the page the next click shows.
    controller.panel()->contentView()->layoutSubtreeIfNeeded();
    auto& field = *controller.addressField();
    mouse.click(field.convertToScreen(field.bounds().center()));
    runUntilIdle();
    // Command-A selects whatever the field held, so the typed text replaces it, as the next
    // assertion checks.
    keyboard.press('a', platform::ModifierFlags{platform::ModifierFlags::command});
    keyboard.type("example.com");
    ASSERT_EQ(field.stringValue(), "example.com");
    // Return submits the address; afterwards the failure must still be showing, so nothing
    // replaced the loading view either.
    keyboard.press(platform::KeyCode::returnKey, "\r");
    runUntilIdle();
    EXPECT_FALSE(controller.currentHomeURL());
    EXPECT_TRUE(controller.loadingView()->isShowingFailure());
}

TEST_F(MenuBarWebPanelTest, AnEngineModuleCutShortIsNotLoadedAndThePanelSaysSo) {
    // Its first 64 KB: the loader would map it and die of its first page
    // past the end.
    ScopedVariable display("TALLOWMERE_WEB_DISPLAY", ":99");
    ScopedVariable engineDisplay("DISPLAY", ":99");
    const auto module = home() / "tallowmere_webkit.so";
    // The real module, read with a limit of 1 << 30 bytes so the whole file comes back; only its
    // first 65536 bytes are written as the test module.
    const auto whole = platform::Files::readText(testing::webEngineModulePath(), 1u << 30);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(platform::Files::writeAtomically(module, whole->substr(0, 65536)));
    platform::WebEngine::shared().setModulePath(module);
    auto& controller = MenuBarWebController::shared();
    controller.installStatusItems();

    menuBar.click(*controller.webStatusItem());
    ASSERT_TRUE(controller.loadingView());
    testing::waitUntil([&] { return controller.loadingView()->isShowingFailure(); });
    EXPECT_EQ(controller.loadingView()->message(), "The web engine could not start");
    const auto lines = platform::SystemLog::shared().lines();
    ASSERT_FALSE(lines.empty());
    // Here the whole line is fixed: the reason given is that a loaded segment lies past the end of
    // the short file.
    EXPECT_EQ(lines.back(), "Web engine unavailable: cannot load " + module.string() +
                                ": file too short: a loaded segment lies past its end");
}

// panelSize falls back to 290 by 400 when the stored text is absent or malformed, or when it gives
// a width that is not a finite number above 1. The text must be exactly two numbers in braces, and
// the space after the comma is optional, as "{320.5,480}" shows. "{1e400, 400}" overflows to
// infinity and is refused like nan, and "{1, 400}" shows that 1 itself is too small.
TEST(MenuBarWebStoredStateTest, AStoredSizeIsUsedOnlyWhenItIsARealSizeAboveOnePoint) {
    struct Case {
        std::optional<std::string> stored;
        Size expected;
    } cases[] = {
        {std::nullopt, {290, 400}},
        {"{320, 480}", {320, 480}},
        {"{320.5,480}", {320.5, 480}},
        {"{0, 0}", {290, 400}},
        {"{1, 400}", {290, 400}},
        {"{-300, 400}", {290, 400}},
        {"{nan, 400}", {290, 400}},
        {"{1e400, 400}", {290, 400}},
        {"garbage", {290, 400}},
        {"{320, 480", {290, 400}},
        {"{320, 480, 5}", {290, 400}},
        {"", {290, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        EXPECT_EQ(MenuBarWebStoredState::panelSize(c.stored), c.expected);
    }
    // stringFromSize writes "{w, h}" with one space after the comma, and sizeFromString reads that
    // text back exactly, fractions included.
    EXPECT_EQ(MenuBarWebStoredState::stringFromSize({290, 400}), "{290, 400}");
    EXPECT_EQ(MenuBarWebStoredState::sizeFromString(MenuBarWebStoredState::stringFromSize({333.25, 401})),
              (Size{333.25, 401}));
}

TEST(MenuBarWebStoredStateTest, SitesDecodeOnlyWithEveryFieldInPlace) {
    const std::string good =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Docs","url":"https://example.org/"}])";
    // decodeSites needs an id in UUID form, a string name and a url on each site. encodeSites
    // writes the fields in the order id, name, url without spaces, so a decoded list encodes back
    // to the very same text.
    const auto sites = MenuBarWebStoredState::decodeSites(good);
    ASSERT_TRUE(sites);
    ASSERT_EQ(sites->size(), 1u);
    EXPECT_EQ(sites->front().name, "Docs");
    EXPECT_EQ(MenuBarWebStoredState::encodeSites(*sites), good);
    // One bad site, or a top level that is not a list of site objects, makes the whole decode fail
    // rather than dropping that site.
    for (const char* bad : {R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Docs"}])",
                            R"([{"id":"not-a-uuid","name":"Docs","url":"https://example.org/"}])",
                            R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":7,"url":"https://x.org/"}])",
                            R"({"id":"x"})", "[1]", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(MenuBarWebStoredState::decodeSites(bad));
    }
}

TEST(MenuBarWebAddressTest, OnlyWebAddressesWithAHostNormalise) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"example.org", "https://example.org"},
        {"  http://127.0.0.1:8080/a?b=1 \n", "http://127.0.0.1:8080/a?b=1"},
        {"HTTPS://Example.org/x", "HTTPS://Example.org/x"},
        {"ftp://x", std::nullopt},
        {"two words", std::nullopt},
        {"https://a b.example/", std::nullopt},
        {"https://a%20b.example/", std::nullopt},
        {"https://例子.测试/路径", "https://%E4%BE%8B%E5%AD%90.%E6%B5%8B%E8%AF%95/%E8%B7%AF%E5%BE%84"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = normalizedURL(c.text);
        // A refused address compares as nullopt, so an address wrongly accepted shows its text in
        // the failure.
        EXPECT_EQ(url ? std::optional<std::string>(url->string()) : std::nullopt, c.expected);
    }
}

// fraction(x, width) places the click between an 8 pt inset at each end and clamps to 0..1. With
// width 116 the track runs from 8 to 108, 100 pt long: x 58 gives (58 - 8) / 100 = 0.5, x 33 gives
// 0.25, and x 0 or 200 clamp to 0 and 1.
TEST(MenuBarWebSeekSliderTest, AClickStandsForItsPlaceBetweenTheEightPointInsets) {
    struct Case {
        double x;
        double fraction;
    } cases[] = {{0, 0}, {8, 0}, {58, 0.5}, {108, 1}, {200, 1}, {33, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(MenuBarWebSeekSlider::fraction(c.x, 116), c.fraction);
    }
    // A slider narrower than its insets still gives a fraction in range.
    EXPECT_DOUBLE_EQ(MenuBarWebSeekSlider::fraction(9, 4), 1);
}

// compute(size, barHeight) gives each part's frame with y growing downward: the toolbar is 52 high
// at the top, the web view fills what remains, and a nonzero bar height takes a playback bar off
// the bottom.
TEST(MenuBarWebPanelLayoutTest, EveryPartStaysInsideThePanelAtAnySize) {
    const auto normal = MenuBarWebPanelFrames::compute({290, 400}, 0);
    EXPECT_EQ(normal.toolbar, (platform::Rect{0, 0, 290, 52}));
    EXPECT_EQ(normal.back, (platform::Rect{12, 19, 28, 28}));
    // Back, forward, reload and home are four 28 pt buttons 2 pt apart from x 12, ending at 12 +
    // 112 + 6 = 130. The address starts 8 pt later at 138 and is 290 - 212 = 78 wide, ending at
    // 216 and leaving room for pin and external before 280.
    EXPECT_EQ(normal.address, (platform::Rect{12 + 4 * 28 + 3 * 2 + 8, 19, 290 - 212, 28}));
    EXPECT_DOUBLE_EQ(normal.external.maxX(), 280);
    EXPECT_EQ(normal.webView, (platform::Rect{0, 52, 290, 348}));
    // A 38 pt bar sits at 400 - 38 = 362, where the web view ends. Inside the bar the skip-ad
    // button is 96 wide with an 8 pt margin, starting at 290 - 8 - 96 = 186, and the slider runs
    // from 36 to 8 pt short of it, at 178.
    const auto playing = MenuBarWebPanelFrames::compute({290, 400}, 38);
    EXPECT_EQ(playing.playbackBar, (platform::Rect{0, 362, 290, 38}));
    EXPECT_EQ(playing.webView.maxY(), 362);
    EXPECT_EQ(playing.skipAd, (platform::Rect{290 - 8 - 96, 7, 96, 24}));
    EXPECT_DOUBLE_EQ(playing.slider.minX(), 36);
    EXPECT_DOUBLE_EQ(playing.slider.maxX(), 290 - 8 - 96 - 8);

    // From 1 by 1 up to 4000 by 3000: no frame may get a negative size or leave the panel's width,
    // the web view may not pass its height, and the buttons keep their order.
    for (const Size size : {Size{1, 1}, Size{100, 30}, Size{150, 400}, Size{4000, 3000}}) {
        SCOPED_TRACE(size.width);
        const auto f = MenuBarWebPanelFrames::compute(size, 38);
        for (const auto& rect : {f.toolbar, f.back, f.forward, f.reload, f.home, f.address, f.pin, f.external,
                                 f.webView, f.playbackBar, f.slider, f.skipAd}) {
            EXPECT_GE(rect.size.width, 0);
            EXPECT_GE(rect.size.height, 0);
        }
        EXPECT_LE(f.external.maxX(), size.width);
        EXPECT_GE(f.back.minX(), 0);
        EXPECT_LE(f.webView.maxY(), size.height);
        EXPECT_LE(f.back.maxX(), f.forward.minX());
        EXPECT_LE(f.address.maxX(), f.pin.minX());
    }
}

TEST_F(MenuBarWebPanelTest, AtFirstLaunchOnlyTheWebItemShowsAndNeitherItemTakesAClickFromItsButton) {
    // With empty defaults, installing shows the web item alone, pinned and with no home page, and
    // each item keeps its own autosave name.
    auto& controller = MenuBarWebController::shared();
    controller.installStatusItems();
    ASSERT_TRUE(controller.webStatusItem());
    EXPECT_TRUE(controller.webStatusItem()->isVisible());
    EXPECT_FALSE(controller.playbackStatusItem()->isVisible());
    EXPECT_EQ(controller.webStatusItem()->autosaveName(), "Tallowmere.WebIndependent");
    EXPECT_EQ(controller.playbackStatusItem()->autosaveName(), "Tallowmere.WebPlaybackIndependent");
    EXPECT_EQ(controller.webStatusItem()->button()->toolTip(), "Menu Bar Browser");
    EXPECT_TRUE(controller.isPinned());
    EXPECT_FALSE(controller.currentHomeURL());

    // isStatusControl holds at the web item's centre and not at the hidden playback item's, so a
    // hidden item is not counted as a control.
    const auto center = controller.webStatusItem()->frame().center();
    EXPECT_TRUE(controller.isStatusControl(center));
    EXPECT_FALSE(controller.isStatusControl(controller.playbackStatusItem()->frame().center()));
    // Hit testing at the button's centre, converted into its superview's coordinates, must find
    // the button itself and not a view drawn over it.
    auto button = controller.webStatusItem()->button();
    EXPECT_EQ(button->hitTest(button->convert(button->bounds().center(), button->superview().get())), button)
        << "the drawing over the button took the click";
}

TEST_F(MenuBarWebPanelTest, ARelaunchBringsBackPinMediaAndTheLastAddressThatNormalises) {
    // These defaults stand for the last run: unpinned, a last address, and web media that was
    // available and playing.
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(MenuBarWebController::pinnedStateKey, false);
    defaults.set(MenuBarWebController::lastURLKey, std::string("http://127.0.0.1:9/page"));
    defaults.set(MenuBarWebController::lastMediaAvailableKey, true);
    defaults.set(MenuBarWebController::lastMediaPlayingKey, true);
    auto& controller = MenuBarWebController::shared();
    controller.installStatusItems();
    EXPECT_FALSE(controller.isPinned());
    ASSERT_TRUE(controller.currentHomeURL());
    EXPECT_EQ(controller.currentHomeURL()->string(), "http://127.0.0.1:9/page");
    EXPECT_TRUE(controller.hasWebMedia());
    EXPECT_TRUE(controller.wantsWebMediaPlaying());
    // Playing is only wanted: it waits for the page to load, so nothing plays yet and the playback
    // button's tooltip offers to play.
    EXPECT_TRUE(controller.pendingPlaybackAfterLoad());
    EXPECT_FALSE(controller.isWebMediaPlaying());
    EXPECT_TRUE(controller.playbackStatusItem()->isVisible()) << "the playback item shows at once";
    EXPECT_EQ(controller.playbackStatusButton()->toolTip(), "Play Web Media");
}

TEST_F(MenuBarWebPanelTest, ALastAddressThatDoesNotNormaliseGivesNoHomePage) {
    // The stored address is read without installStatusItems; since it does not normalise it gives
    // no home page, and the pin keeps its default of on.
    platform::UserDefaults::standard().set(MenuBarWebController::lastURLKey, std::string("javascript:alert(1)"));
    EXPECT_FALSE(MenuBarWebController::shared().currentHomeURL());
    EXPECT_TRUE(MenuBarWebController::shared().isPinned());
}

// The two items as the menu bar shows them, light and dark, plain and
// pressed, for a person to look at.
TEST_F(MenuBarWebPanelTest, TheItemsDrawTheirMarksInYellowWhateverTheMenuBar) {
    // Media is marked available so that both items are drawn as they are when web media exists.
    platform::UserDefaults::standard().set(MenuBarWebController::lastMediaAvailableKey, true);
    auto& controller = MenuBarWebController::shared();
    controller.installStatusItems();
    // One PNG per appearance and pressed state, written to a folder under the build's binary
    // directory.
    const std::string folder = tallowmere::testing::binaryDirectory().string() + "/webpanel-pictures";
    std::filesystem::create_directories(folder);
    for (const auto appearance : {platform::Appearance::light, platform::Appearance::dark}) {
        for (const bool highlighted : {false, true}) {
            const std::string name = std::string(appearance == platform::Appearance::dark ? "dark" : "light") +
                                     (highlighted ? "-highlighted" : "");
            SCOPED_TRACE(name);
            // A 70 by 24 canvas: the web button is drawn from x 2 and the playback button from x
            // 36.
            auto made = platform::CairoCanvas::make({70, 24});
            ASSERT_TRUE(made);
            auto& canvas = *made;
            {
                canvas->setAppearance(appearance);
                canvas->setFillColor(appearance == platform::Appearance::dark ? platform::Color::sRGB(0.15, 0.15, 0.15)
                                                                             : platform::Color::sRGB(0.93, 0.93, 0.94));
                canvas->fillRect({0, 0, 70, 24});
                for (const auto& [item, x] : {std::pair{controller.webStatusItem(), 2.0},
                                              std::pair{controller.playbackStatusItem(), 36.0}}) {
                    auto button = item->button();
                    button->setHighlighted(highlighted);
                    canvas->save();
                    // Shifting by the button's own origin puts each button at its chosen x
                    // whatever its place in the menu bar; save and restore keep the shift to one
                    // button.
                    canvas->translate(x - button->frame().origin.x, 0);
                    button->display(*canvas);
                    canvas->restore();
                }
            }
            const platform::Bitmap bitmap = canvas->bitmap();
            auto png = platform::encodePng(bitmap);
            ASSERT_TRUE(png);
            ASSERT_TRUE(platform::Files::writeAtomically(folder + "/status-items-" + name + ".png", *png));
            // The play mark of the web item and the playback glyph are yellow.
            const auto yellowish = [&](int left, int right) {
                for (int y = 0; y < 24; ++y) {
                    for (int x = left; x < right; ++x) {
                        const auto p = bitmap.pixel(x, y);
                        if (p.red > 200 && p.green > 150 && p.green < 210 && p.blue < 110) return true;
                    }
                }
                return false;
            };
            EXPECT_TRUE(yellowish(2, 34));
            EXPECT_TRUE(yellowish(36, 66));
        }
    }
}

}  // namespace
}  // namespace tallowmere
