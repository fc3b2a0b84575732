#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/gfx/bitmap.h"
#include "platform/runtime/notification_center.h"
#include "platform/viewer/frame_pacer.h"
#include "platform/viewer/input_translator.h"
#include "platform/viewer/screen_on_window.h"
#include "platform/viewer/screen_pick.h"
#include "platform/viewer/viewer_geometry.h"
#include "platform/viewer/viewer_speaker.h"

namespace tallowmere::platform {

class AppContext;
class Screen;
class ScreenPainter;
class ViewerModalResponder;
class X11Window;

// The simulated screen shown in a real window while a display is
// available: the screens as the screen snapshot draws them, redrawn after
// the main queue's work (at most thirty frames a second, nothing while
// nothing runs), and the person's mouse, wheel and keyboard posted to the
// simulated desktop. The person answers modal questions in it, and closing
// the window quits the program the way its Quit does.
//
// Lives on the main queue's thread of the current AppContext, from the
// program's start to the end of its run loop.
class DesktopViewer {
  public:
    // True when a display is named (DISPLAY) and the viewer is not turned
    // off (TALLOWMERE_HEADLESS=1).
    static bool isRequested();
    // The window being opened on a thread of its own.
    using OpeningWindow = std::future<Result<std::unique_ptr<X11Window>>>;
    // Begins opening the window titled `title` when the viewer is requested
    // (none otherwise): begun early, the display's libraries load and the
    // server answers while the program sets itself up.
    static OpeningWindow beginOpeningIfRequested(const std::string& title);
    // The viewer in the window once it is open, the window sized to the
    // screens' arrangement (scaled down to fit the display); none without a
    // window, and a display that would not open is logged in one line on
    // standard error and in the system log: the program runs headless.
    static std::unique_ptr<DesktopViewer> start(OpeningWindow window);
    ~DesktopViewer();
    DesktopViewer(const DesktopViewer&) = delete;
    DesktopViewer& operator=(const DesktopViewer&) = delete;

    const ViewerGeometry& geometry() const { return translator_.geometry(); }

  private:
    explicit DesktopViewer(std::unique_ptr<X11Window> window);

    void fitToScreens();
    void drawFrame();
    void receive(const ViewerInput& input);
    // A colour or area pick began (true) or ended.
    void pickChanged(bool picking, ScreenPick::Kind kind);

    // The window as a pick sees it: the screens' pictures, drawn over.
    struct WindowSurface final : ScreenPick::Surface {
        explicit WindowSurface(DesktopViewer& owner) : viewer(owner) {}
        Bitmap shown(PixelRect area) const override;
        std::optional<Color> colorAt(PixelPoint pixel) const override;
        void draw(const Bitmap& picture, PixelPoint at) override;
        void present() override;
        DesktopViewer& viewer;
    };

    AppContext& context_;
    std::unique_ptr<X11Window> window_;
    InputTranslator translator_;
    FramePacer pacer_;
    std::shared_ptr<ViewerModalResponder> responder_;
    std::vector<ScreenOnWindow> shown_;
    bool shownOnDisplay_ = false;
    ObserverToken screensObserver_;
    ObserverToken cursorObserver_;
    ObserverToken displayObserver_;
    WindowSurface surface_{*this};
    ScreenPick pick_;
    // Plays the desktop's sounds, where this machine has a sound device.
    std::unique_ptr<ViewerSpeaker> speaker_;
    // Work the event thread posted finds the viewer gone once this is.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tallowmere::platform
