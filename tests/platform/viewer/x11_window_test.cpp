#include "platform/viewer/x11_window.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "support/patience.h"
#include "support/scoped_variable.h"
#include "support/xvfb_display.h"

namespace tallowmere::platform {
namespace {

using Rgb = std::array<int, 3>;

constexpr Rgb black{0, 0, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb halfGreen{0, 128, 0};

bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + testing::patience();
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
    return true;
}

// The window on a private display, found by its title as a person's tools
// would find it.
class X11WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.isRunning()) << "This test needs its own X server: " << display.failure();
        displayVariable.emplace("DISPLAY", display.name());
        auto opened = X11Window::open(title);
        ASSERT_TRUE(opened) << opened.error().message;
        window = std::move(*opened);
        window->setSize({40, 30});
        window->present();
        const std::string found =
            testing::commandOutput("DISPLAY=" + display.name() + " xdotool search --sync --name '^" + title + "$'");
        id = std::strtoul(found.c_str(), nullptr, 10);
        ASSERT_NE(id, 0u) << "no window titled " << title;
    }

    void TearDown() override {
        window.reset();
        displayVariable.reset();
    }

    // True once the window shows `colour` at (x, y).
    bool shows(int x, int y, Rgb colour) {
        return eventually([&] { return testing::windowPixel(display.name(), id, x, y) == colour; });
    }

    const std::string title = "x11-window-test";
    testing::XvfbDisplay display{320, 240};
    std::optional<testing::ScopedVariable> displayVariable;
    std::unique_ptr<X11Window> window;
    unsigned long id = 0;
};

// 20 × 10 premultiplied pixels: opaque red on the left half, green at half
// opacity on the right.
struct Picture {
    static constexpr int width = 20, height = 10;
    std::vector<std::uint32_t> words = [] {
        std::vector<std::uint32_t> made(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) made[static_cast<std::size_t>(y * width + x)] = x < 10 ? 0xFFFF0000u : 0x80008000u;
        return made;
    }();
    PixelRows rows() const { return {reinterpret_cast<const std::uint8_t*>(words.data()), width, height, width * 4}; }
};

TEST_F(X11WindowTest, ShowsOnlyThePartDrawnWhereItIsPutTranslucentPixelsOverBlack) {
    const Picture picture;
    // Columns 5 to 14 of the picture: five red, five half green.
    window->draw(picture.rows(), {{5, 0}, {10, 10}}, {12, 8});
    window->present();
    struct Case {
        int x, y;
        Rgb colour;
    } cases[] = {
        {12, 8, red}, {16, 17, red}, {17, 8, halfGreen}, {21, 17, halfGreen},
        // Around the part: the picture's columns outside it were not asked for.
        {11, 8, black}, {22, 8, black}, {12, 7, black}, {12, 18, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_TRUE(shows(c.x, c.y, c.colour));
    }
}

TEST_F(X11WindowTest, APartReachingPastTheWindowOrThePictureIsCutAtTheirEdges) {
    const Picture picture;
    // The whole picture and more, put so that it overhangs the bottom-right
    // corner and starts left of the window.
    window->draw(picture.rows(), {{-5, -5}, {40, 40}}, {30, 22});
    window->draw(picture.rows(), {{0, 0}, {20, 10}}, {-15, 0});
    window->present();
    // The picture's first pixel lands at (35, 27); five columns and three
    // rows of it fit.
    EXPECT_TRUE(shows(35, 27, red));
    EXPECT_TRUE(shows(39, 29, red));
    // What the part asked for left of and above the picture is not in it.
    EXPECT_TRUE(shows(34, 27, black));
    EXPECT_TRUE(shows(35, 26, black));
    // The second picture's last five columns, half green, begin the window.
    EXPECT_TRUE(shows(0, 0, halfGreen));
    EXPECT_TRUE(shows(4, 9, halfGreen));
    EXPECT_TRUE(shows(5, 0, black));
}

TEST_F(X11WindowTest, APictureDrawnApartShowsOverBlackAndAnUncoveredWindowIsShownAgainFromTheBackBuffer) {
    Bitmap picture(2, 1);
    picture.setPixel(0, 0, {255, 0, 0, 255});
    picture.setPixel(1, 0, {0, 255, 0, 128});
    window->draw(picture, {3, 4});
    window->present();
    EXPECT_TRUE(shows(3, 4, red));
    EXPECT_TRUE(shows(4, 4, halfGreen));
    // Hidden and shown again, the window has lost its pixels; they come
    // back from the back buffer without drawing again.
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    testing::commandOutput(xdotool + "windowunmap --sync " + std::to_string(id));
    testing::commandOutput(xdotool + "windowmap --sync " + std::to_string(id));
    EXPECT_TRUE(shows(3, 4, black));
    window->presentAll();
    EXPECT_TRUE(shows(3, 4, red));
    EXPECT_TRUE(shows(4, 4, halfGreen));
}

}  // namespace
}  // namespace tallowmere::platform
