#include "platform/ui/screen_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// Past this many separate areas one repaint of their union is cheaper.
constexpr std::size_t mostAreas = 8;
// Pixels past the screen's edge that any shape reaches at most.
constexpr int beyondTheScreen = 1 << 20;

// Places a rectangle of a view's own space on the screen.
using ToScreen = std::function<Rect(View&, const Rect&)>;

// Visits each view shown of the tree under `view` that was marked for
// display after `mark`, with what of the screen its drawing may show in:
// `within`, cut by the bounds of each view above it that clips its
// subviews. Branches marked before are passed over.
void visitMarkedAfter(std::uint64_t mark, View& view, const Rect& within, const ToScreen& toScreen,
                      const std::function<void(View&, const Rect&)>& visit) {
    if (view.isHidden() || view.latestMarkInSubtree() <= mark) return;
    visit(view, within);
    const Rect inside = view.clipsToBounds() ? within.intersection(toScreen(view, view.bounds())) : within;
    if (inside.isEmpty()) return;
    for (const auto& subview : view.subviews()) visitMarkedAfter(mark, *subview, inside, toScreen, visit);
}

}  // namespace

Result<std::unique_ptr<ScreenPainter>> ScreenPainter::make(std::shared_ptr<Screen> screen, double scale) {
    if (!screen) return Error{ErrorCode::notFound, "no screen to paint"};
    auto canvas = CairoCanvas::make(screen->frame().size, scale);
    if (!canvas) return canvas.error();
    return std::unique_ptr<ScreenPainter>(new ScreenPainter(std::move(screen), scale, std::move(*canvas)));
}

ScreenPainter::ScreenPainter(std::shared_ptr<Screen> screen, double scale, std::unique_ptr<CairoCanvas> canvas)
    : screen_(std::move(screen)), scale_(scale), canvas_(std::move(canvas)) {
    const auto frame = screen_->frame();
    canvas_->translate(-frame.minX(), -frame.minY());
}

ScreenPainter::~ScreenPainter() = default;

void ScreenPainter::forEachOwnContentView(const std::function<void(View&)>& visit) const {
    auto& application = Application::shared();
    for (const auto& window : DesktopLink::desktop().windowServer().orderedWindows()) {
        if (!window->isOwnWindow()) continue;
        auto own = application.windowWithNumber(window->windowNumber());
        // A transparent window's views change nothing on the screen.
        if (!own || own->alphaValue() <= 0) continue;
        if (auto content = own->contentView()) visit(*content);
    }
}

bool ScreenPainter::Frame::changesWholeScreenFrom(const Frame& before) const {
    return appearance != before.appearance || locked != before.locked || lockedMinute != before.lockedMinute ||
           screenFrame != before.screenFrame || primaryHeight != before.primaryHeight;
}

ScreenPainter::Frame ScreenPainter::currentFrame() const {
    Frame frame;
    frame.appearance = currentAppearance();
    frame.locked = ScreenLockService::shared().isLocked();
    if (frame.locked) {
        const double now = AppContext::current().clock().now().timeIntervalSince1970();
        frame.lockedMinute = static_cast<std::int64_t>(std::floor(now / 60));
    }
    frame.screenFrame = rect_cast<LocalSpace>(screen_->frame());
    frame.primaryHeight = DesktopLink::desktop().screens().primaryHeight();
    for (const auto& layer : ScreenLayers::of(*screen_, {.otherWindows = otherWindowsShown_})) {
        if (auto look = ScreenLayers::lookOf(layer)) frame.layers.push_back(*look);
    }
    return frame;
}

std::vector<ScreenLayers::Marked> ScreenPainter::markedViewRects() const {
    std::vector<ScreenLayers::Marked> rects;
    const Rect screen = rect_cast<LocalSpace>(screen_->frame());
    // What each view of the tree under `root` in the layer `layer` marked,
    // as far as its drawing reaches and as much of it as shows within
    // `within`. A part marked is the view's own drawing there; all of it
    // marked, its layer's shadow and focus ring too.
    const auto collect = [&](std::uint64_t layer, View& root, const Rect& within, const ToScreen& toScreen) {
        visitMarkedAfter(paintedMark_, root, within, toScreen, [&](View& view, const Rect& shown) {
            for (const Rect& marked : view.areasMarkedAfter(paintedMark_)) {
                Rect area = toScreen(view, marked);
                if (marked == view.bounds()) {
                    const Size reach = view.drawingReach();
                    area = area.insetBy(-reach.width, -reach.height);
                }
                const Rect visible = area.intersection(shown);
                if (!visible.isEmpty()) rects.push_back({layer, visible});
            }
        });
    };
    forEachOwnContentView([&](View& content) {
        auto window = content.window();
        if (!window) return;
        collect(ScreenLayers::windowLayerId(window->windowNumber()), content,
                rect_cast<LocalSpace>(window->frame()).intersection(screen),
                [](View& view, const Rect& rect) { return rect_cast<LocalSpace>(view.convertToScreen(rect)); });
    });
    // A row's view is drawn with its frame's origin at the row's.
    auto& tracker = MenuTracker::shared();
    const auto menus = tracker.openMenus();
    for (std::size_t level = 0; level < menus.size(); ++level) {
        const auto* layout = tracker.layoutOf(*menus[level]);
        if (!layout) continue;
        const Rect rowArea = rect_cast<LocalSpace>(layout->rowArea()).intersection(screen);
        for (const auto& row : layout->rows) {
            const auto rowView = row.item->view();
            if (!rowView) continue;
            const Rect box = rect_cast<LocalSpace>(row.frame);
            const Point shift{box.minX() - rowView->frame().minX(), box.minY() - rowView->frame().minY()};
            collect(ScreenLayers::menuLayerId(level), *rowView, rowArea, [&](View& view, const Rect& rect) {
                return view.convert(rect, nullptr).offsetBy(shift.x, shift.y);
            });
        }
    }
    return rects;
}

namespace {

// Overlapping areas are painted once, as their union; past a few separate
// areas one repaint of their union is cheaper.
std::vector<Rect> merged(std::vector<Rect> rects) {
    for (bool merging = true; merging;) {
        merging = false;
        for (std::size_t i = 0; i < rects.size() && !merging; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merging; ++j) {
                if (!rects[i].intersects(rects[j])) continue;
                rects[i] = rects[i].unionWith(rects[j]);
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merging = true;
            }
        }
    }
    if (rects.size() > mostAreas) {
        Rect all = rects.front();
        for (const auto& rect : rects) all = all.unionWith(rect);
        rects = {all};
    }
    return rects;
}

}  // namespace

ScreenPainter::PixelArea ScreenPainter::pixelsOf(Rect screenRect) const {
    const Rect screen = rect_cast<LocalSpace>(screen_->frame());
    const int wide = static_cast<int>(std::ceil(screen.width() * scale_ - 1e-9));
    const int high = static_cast<int>(std::ceil(screen.height() * scale_ - 1e-9));
    // Whole pixels, outward; rows count from the top.
    const int x0 = std::clamp(static_cast<int>(std::floor((screenRect.minX() - screen.minX()) * scale_)), 0, wide);
    const int x1 = std::clamp(static_cast<int>(std::ceil((screenRect.maxX() - screen.minX()) * scale_)), 0, wide);
    const int y0 = std::clamp(static_cast<int>(std::floor((screen.maxY() - screenRect.maxY()) * scale_)), 0, high);
    const int y1 = std::clamp(static_cast<int>(std::ceil((screen.maxY() - screenRect.minY()) * scale_)), 0, high);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScreenPainter::paint(std::optional<Rect> region) {
    canvas_->save();
    if (region) canvas_->clipToRect(*region);
    ScreenSnapshot::drawScreen(*canvas_, *screen_, region, {.otherWindows = otherWindowsShown_});
    canvas_->restore();
}

void ScreenPainter::paintArea(const PixelArea& area) {
    const Rect screen = rect_cast<LocalSpace>(screen_->frame());
    const PixelArea whole = pixelsOf(screen);
    const auto aligned = [&](const PixelArea& a) {
        // Whole pixels, so the clip changes no pixel that is painted.
        return Rect{screen.minX() + a.x / scale_, screen.maxY() - (a.y + a.height) / scale_, a.width / scale_,
                    a.height / scale_};
    };
    const auto boundsOf = [](const PixelArea& a) {
        return CairoCanvas::PixelBounds{a.x, a.y, a.x + a.width, a.y + a.height};
    };
    // A shadow cut by the edge of what is painted is wrong near that edge:
    // the area is painted with a margin as wide as such shadows spread, and
    // the margin is put back as it was. Found only by painting, so an area
    // larger than the ring the last such margin adds starts with that
    // margin: a guess too wide costs the ring, one too narrow the whole area
    // painted a second time.
    const auto ring = [&](int wide) {
        return std::int64_t(area.width + 2 * wide) * (area.height + 2 * wide) - std::int64_t(area.width) * area.height;
    };
    int margin = ring(lastShadowMargin_) < std::int64_t(area.width) * area.height ? lastShadowMargin_ : 0;
    for (int round = 0; round < 4; ++round) {
        const int x0 = std::max(0, area.x - margin), y0 = std::max(0, area.y - margin);
        const int x1 = std::min(whole.width, area.x + area.width + margin);
        const int y1 = std::min(whole.height, area.y + area.height + margin);
        const PixelArea painted{x0, y0, x1 - x0, y1 - y0};
        std::optional<CairoCanvas::SavedPixels> saved;
        if (margin > 0) saved = canvas_->savePixels(boundsOf(painted), boundsOf(area));
        // A shadow's shape past the screen's edge is cut there in any
        // picture of the screen, a whole one too: only the inner edges count.
        auto watched = boundsOf(painted);
        if (watched.x0 == 0) watched.x0 = -beyondTheScreen;
        if (watched.y0 == 0) watched.y0 = -beyondTheScreen;
        if (watched.x1 == whole.width) watched.x1 += beyondTheScreen;
        if (watched.y1 == whole.height) watched.y1 += beyondTheScreen;
        canvas_->watchShadowsCutBy(watched);
        paint(aligned(painted));
        const int needed = canvas_->marginOfCutShadows();
        canvas_->watchShadowsCutBy(std::nullopt);
        if (saved) canvas_->restorePixels(*saved);
        if (needed > 0) lastShadowMargin_ = needed;
        if (needed <= margin || painted == whole) return;
        margin = needed;
    }
    paint(std::nullopt);
}

std::vector<ScreenPainter::PixelArea> ScreenPainter::update() {
    // Layout first: it may move views and mark them for display.
    forEachOwnContentView([](View& content) { content.layoutSubtreeIfNeeded(); });
    Frame frame = currentFrame();
    const std::uint64_t marked = View::latestDisplayMark();
    std::vector<PixelArea> painted;
    if (!painted_ || frame.changesWholeScreenFrom(*painted_)) {
        paint(std::nullopt);
        painted.push_back(pixelsOf(rect_cast<LocalSpace>(screen_->frame())));
    } else {
        auto changed = ScreenLayers::changes(painted_->layers, frame.layers, markedViewRects());
        for (const Rect& rect : merged(std::move(changed))) {
            const PixelArea area = pixelsOf(rect);
            if (area.width <= 0 || area.height <= 0) continue;
            paintArea(area);
            painted.push_back(area);
        }
    }
    painted_ = std::move(frame);
    paintedMark_ = marked;
    return painted;
}

Bitmap ScreenPainter::bitmap() const { return canvas_->bitmap(); }

Bitmap ScreenPainter::bitmap(const PixelArea& area) const {
    return canvas_->bitmap(area.x, area.y, area.width, area.height);
}

PixelRows ScreenPainter::pixelRows() const { return canvas_->pixelRows(); }

ScreenPainters& ScreenPainters::shared() { return AppContext::current().shared<ScreenPainters>(); }

Result<ScreenPainter*> ScreenPainters::painter(const std::shared_ptr<Screen>& screen, double scale) {
    const auto screens = DesktopLink::desktop().screens().screens();
    std::erase_if(painters_, [&](const std::unique_ptr<ScreenPainter>& painter) {
        return std::find(screens.begin(), screens.end(), painter->screen()) == screens.end();
    });
    for (const auto& painter : painters_)
        if (painter->screen() == screen && painter->scale() == scale) return painter.get();
    auto made = ScreenPainter::make(screen, scale);
    if (!made) return made.error();
    painters_.push_back(std::move(*made));
    return painters_.back().get();
}

}  // namespace tallowmere::platform
