/*
 * Shows the simulated screens in an X11 window and feeds the person's input back to the simulated
 * desktop. The window opens on its own thread, and start builds the viewer once it is open. From
 * then on, event-thread callbacks are reposted to the main queue and dropped once the viewer is
 * gone. The frame pacer calls drawFrame after queue work, and drawFrame copies only the changed
 * areas of each screen into the window. During a colour or area pick, ScreenPick takes all input
 * and draws over the screens through WindowSurface; otherwise input goes to the translator.
 */
#include "platform/viewer/desktop_viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/sound_output.h"
#include "platform/runtime/app_context.h"
#include "platform/system/system_log.h"
#include "platform/ui/application.h"
#include "platform/ui/cursor.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/window.h"
#include "platform/viewer/viewer_modal_responder.h"
#include "platform/viewer/x11_window.h"

namespace tallowmere::platform {

namespace {

// The share of the real display the window may take, leaving room for the
// window manager's title bar and panels.
constexpr double displayShare = 0.9;

// Truncates, so a 1920 by 1080 display leaves 1728 by 972 pixels.
PixelSize roomOn(PixelSize display) {
    return {static_cast<int>(display.width * displayShare),
            static_cast<int>(display.height * displayShare)};
}

}  // namespace

bool DesktopViewer::isRequested() {
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("TALLOWMERE_HEADLESS");
    // An empty DISPLAY counts as none, and only the exact value "1" turns the viewer off.
    return display && *display && !(headless && std::string_view(headless) == "1");
}

DesktopViewer::OpeningWindow DesktopViewer::beginOpeningIfRequested(const std::string& title) {
    if (!isRequested()) return {};
    return std::async(std::launch::async, [title] { return X11Window::open(title); });
}

std::unique_ptr<DesktopViewer> DesktopViewer::start(OpeningWindow opening) {
    // A default future, from a request never made, gives no viewer without waiting; otherwise get
    // blocks until the window opened or failed.
    if (!opening.valid()) return nullptr;
    auto window = opening.get();
    if (window) return std::unique_ptr<DesktopViewer>(new DesktopViewer(std::move(*window)));
    const std::string line = "No desktop viewer (" + window.error().message + "); running headless";
    std::fprintf(stderr, "tallowmere: %s\n", line.c_str());
    SystemLog::shared().log(line);
    return nullptr;
}

// pick_ is given surface_, which is declared before it and so already built; translator_ needs
// window_ for the display size, and window_ is declared first.
DesktopViewer::DesktopViewer(std::unique_ptr<X11Window> window)
    : context_(AppContext::current()),
      window_(std::move(window)),
      translator_(DesktopLink::desktop(), context_.mainQueue(),
                  ViewerGeometry::fitting(
                      ViewerGeometry::arrangementOf(DesktopLink::desktop().screens().screens()),
                      roomOn(window_->displaySize()))),
      pacer_(context_.mainQueue(), context_.clock(), [this] { drawFrame(); }),
      responder_(std::make_shared<ViewerModalResponder>()),
      pick_(DesktopLink::desktop().input(), surface_) {
    window_->setSize(geometry().windowSize());

    auto& queue = context_.mainQueue();
    // Any item the queue runs may ask for a frame; the pacer skips only its own.
    queue.onItemPerformed = [this] { pacer_.itemPerformed(); };
    screensObserver_ = context_.notificationCenter().addObserver(
        ScreenArrangement::didChangeScreenParametersNotification, nullptr,
        [this](const Notification&) { fitToScreens(); });

    displayObserver_ = context_.notificationCenter().addObserver(Window::displayRequestNotification, nullptr,
                                                                 [this](const Notification&) { pacer_.drawNow(); });

    responder_->onQuestionShown = [this] { pacer_.setNeedsFrame(); };
    // The crosshair while the person picks a colour or an area, else the program's shape.
    pick_.onColorPicked = [this](std::optional<Color> color) { responder_->colorPicked(color); };
    pick_.onAreaChosen = [this](std::optional<ScreenRect> area) { responder_->areaChosen(area); };
    responder_->onSamplingChanged = [this](bool sampling) { pickChanged(sampling, ScreenPick::Kind::color); };
    responder_->onAreaSelectionChanged = [this](bool selecting) { pickChanged(selecting, ScreenPick::Kind::area); };
    cursorObserver_ = context_.notificationCenter().addObserver(Cursor::didChangeNotification, nullptr,
                                                                [this](const Notification&) {
                                                                    if (pick_.isActive()) return;
                                                                    window_->setCursorShape(Cursor::shared().current());
                                                                });
    Application::shared().setModalResponder(responder_);

    // The event thread hands everything to the main queue; nothing it does
    // touches the desktop or the interface itself.
    std::weak_ptr<int> alive = alive_;
    auto onMainQueue = [&queue, alive](std::function<void()> work) {
        queue.async([alive, work = std::move(work)] {
            if (alive.lock()) work();
        });
    };
    X11Window::Handlers handlers;
    handlers.onInput = [onMainQueue, this](ViewerInput input) {
        onMainQueue([this, input = std::move(input)] { receive(input); });
    };
    handlers.onCloseRequested = [onMainQueue] {
        onMainQueue([] { Application::shared().terminate(); });
    };
    handlers.onExposed = [onMainQueue, this] { onMainQueue([this] { window_->presentAll(); }); };
    window_->startReadingInput(std::move(handlers));
    pacer_.setNeedsFrame();

    speaker_ = ViewerSpeaker::openIfAvailable();
    if (speaker_) {
        // The desktop's sound hook is taken only with a speaker, and the destructor clears it
        // under the same condition.
        DesktopLink::desktop().sounds().onPlay = [this](const std::string& name, const std::vector<std::uint8_t>& wav) {
            speaker_->play(name, wav);
        };
    }
}

DesktopViewer::~DesktopViewer() {
    if (speaker_) DesktopLink::desktop().sounds().onPlay = nullptr;
    window_.reset();  // the event thread stops before anything it reaches goes
    // Cleared here because the hook calls into pacer_, which is destroyed after this body.
    context_.mainQueue().onItemPerformed = nullptr;
    context_.notificationCenter().removeObserver(screensObserver_);
    context_.notificationCenter().removeObserver(cursorObserver_);
    context_.notificationCenter().removeObserver(displayObserver_);
    auto& application = Application::shared();
    // Clears the responder only if it is still this viewer's, leaving any other in place.
    if (application.modalResponder() == responder_) application.setModalResponder(nullptr);
}

void DesktopViewer::fitToScreens() {
    const auto arrangement =
        ViewerGeometry::arrangementOf(DesktopLink::desktop().screens().screens());
    const auto geometry = ViewerGeometry::fitting(arrangement, roomOn(window_->displaySize()));
    translator_.setGeometry(geometry);
    // Also clears the window, so nothing of a screen that went stays.
    window_->setSize(geometry.windowSize());
    // Emptying shown_ makes the next frame rebuild every screen's picture at its new place.
    shown_.clear();
    pacer_.setNeedsFrame();
}

void DesktopViewer::drawFrame() {
    const auto screens = DesktopLink::desktop().screens().screens();
    // A change in the screen count alone makes the frame present, even with no changed area.
    bool changed = screens.size() != shown_.size();
    if (changed) shown_.resize(screens.size());
    for (std::size_t i = 0; i < screens.size(); ++i) {
        auto& shown = shown_[i];
        const PixelRect rect = geometry().pixelRect(screens[i]->frame());
        if (!shown.shows(screens[i], rect)) {
            // A new place or size starts the picture again.
            shown = ScreenOnWindow(screens[i], rect, geometry().scale());
            // The first frame a person waits for shows the desktop, the Dock,
            // the menu bar and the program's own windows; other applications'
            // windows, whose first texts cost the most, follow a frame later.
            if (!shownOnDisplay_ && shown.painter()) shown.painter()->setOtherWindowsShown(false);
        }
        for (const auto& area : shown.takeChangedAreas()) {
            // Areas are relative to their screen: area (10,5) on a screen placed at (400,0) is
            // drawn at (410,5).
            const PixelPoint at{rect.origin.x + area.x, rect.origin.y + area.y};
            if (shown.isDimmed()) {
                window_->draw(shown.seenPixels(area), at);
            } else {
                window_->draw(shown.painter()->pixelRows(), {{area.x, area.y}, {area.width, area.height}}, at);
            }
            changed = true;
        }
    }
    if (!changed) return;
    // What a pick shows stays over the screens drawn anew under it.
    pick_.redraw();
    window_->present();
    // Once: the moment a person starting the program first sees it.
    if (!shownOnDisplay_) UiTrace::shared().record("desktop shown on the display");
    shownOnDisplay_ = true;
    // Painters hide other windows only before the first frame, so this runs once: it shows them
    // again and asks for one more frame.
    for (auto& shown : shown_) {
        if (!shown.painter() || shown.painter()->otherWindowsShown()) continue;
        shown.painter()->setOtherWindowsShown(true);
        pacer_.setNeedsFrame();
    }
}

void DesktopViewer::receive(const ViewerInput& input) {
    // While a pick runs it takes all input, and nothing reaches the desktop.
    if (pick_.isActive()) {
        pick_.handle(input, geometry());
        return;
    }
    translator_.handle(input);
}

void DesktopViewer::pickChanged(bool picking, ScreenPick::Kind kind) {
    // Ending a pick restores the program's current cursor; the cursor observer ignores changes
    // while a pick is active.
    window_->setCursorShape(picking ? Cursor::Shape::crosshair : Cursor::shared().current());
    if (picking) {
        pick_.begin(kind);
    } else {
        pick_.end();
    }
    // The pick's own frame: a person sees the crosshair and what it takes at once.
    pacer_.drawNow();
    const char* what = kind == ScreenPick::Kind::color ? "a colour" : "an area";
    UiTrace::shared().record(std::string(picking ? "viewer picks " : "viewer stops picking ") + what);
}

namespace {

// Rectangles that only touch give no overlap: spans 0..10 and 10..20 leave right equal to left.
std::optional<PixelRect> overlap(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.origin.x, b.origin.x);
    const int top = std::max(a.origin.y, b.origin.y);
    const int right = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const int bottom = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return PixelRect{{left, top}, {right - left, bottom - top}};
}

}  // namespace

// Each shown screen copies its overlap into the picture: first translated into that screen's
// coordinates to read it, then into the picture's to place it. Parts over no screen stay as the
// new Bitmap left them.
Bitmap DesktopViewer::WindowSurface::shown(PixelRect area) const {
    Bitmap picture(area.size.width, area.size.height);
    for (const auto& screen : viewer.shown_) {
        const auto part = overlap(area, screen.rect());
        if (!part) continue;
        const auto pixels = screen.seenPixels({part->origin.x - screen.rect().origin.x,
                                               part->origin.y - screen.rect().origin.y, part->size.width,
                                               part->size.height});
        for (int y = 0; y < pixels.pixelsHigh(); ++y) {
            for (int x = 0; x < pixels.pixelsWide(); ++x) {
                picture.setPixel(part->origin.x - area.origin.x + x, part->origin.y - area.origin.y + y,
                                 pixels.pixel(x, y));
            }
        }
    }
    return picture;
}

std::optional<Color> DesktopViewer::WindowSurface::colorAt(PixelPoint pixel) const {
    for (const auto& screen : viewer.shown_) {
        // The first screen that knows the pixel answers; outside every screen there is no colour.
        if (const auto color = screen.colorAt(pixel)) return color;
    }
    return std::nullopt;
}

void DesktopViewer::WindowSurface::draw(const Bitmap& picture, PixelPoint at) { viewer.window_->draw(picture, at); }

void DesktopViewer::WindowSurface::present() { viewer.window_->present(); }

}  // namespace tallowmere::platform
