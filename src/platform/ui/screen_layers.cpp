/*
 * Lists the layers a screen shows, back to front, and sums up each layer's look so that two frames
 * can be compared without drawing either. `ScreenLayers::of` walks the window server's windows
 * from back to front. It places the Dock and menu bar, then the open menus, just before the first
 * window whose level lies above theirs, and puts the drag badge last. `lookOf` turns each layer
 * into an id, its bounds, an opacity flag and a `Digest` of what its drawing reads, with a menu's
 * shown rows as separate parts. `changes` compares two frames' looks to find the rectangles that
 * may differ, less what unchanged opaque layers above them still cover. `dockTiles`, `dragBadge`
 * and `menuBounds` give the geometry that both the looks and the drawing use.
 */
#include "platform/ui/screen_layers.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/base/text.h"
#include "platform/base/url.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/status_area.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/appearance.h"
#include "platform/gfx/text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/full_screen_presentation.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_item.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_frame_controls.h"

namespace tallowmere::platform {

namespace {

// Every look's rectangle goes through this cast, so bounds from windows, menus and the Dock
// compare in one space.
Rect localRect(const ScreenRect& r) { return rect_cast<LocalSpace>(r); }

// How far a menu row's letters may stand past its box, above and below.
constexpr double rowInkOverhang = 2;

// Folds values into 64 bits. Two looks with the same digest are taken to
// be the same picture; any difference in what is folded in changes the
// digest but with odds of one in 2^64.
class Digest {
public:
    // The running state is mixed into each new value, so the order of calls matters: add(a).add(b)
    // and add(b).add(a) give different digests.
    Digest& add(std::uint64_t value) {
        // splitmix64's finalizer: every input bit reaches every output bit.
        std::uint64_t x = state_ + value + 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        state_ = x ^ (x >> 31);
        return *this;
    }
    // Folded by bit pattern, so 0.0 and -0.0 count as different values.
    Digest& add(double value) { return add(std::bit_cast<std::uint64_t>(value)); }
    Digest& add(bool value) { return add(std::uint64_t{value}); }
    // Sign-extended through 64 bits, so -1 folds as all ones rather than as 2^32 - 1.
    Digest& add(int value) { return add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    // Folds only the address: the same object stays "unchanged" whatever its contents. This fits
    // views, whose own drawing is tracked by their display marks.
    Digest& add(const void* pointer) { return add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
    // The length is folded alongside the hash, so strings that collide in std::hash still differ
    // when their lengths differ.
    Digest& add(std::string_view text) { return add(std::uint64_t{text.size()}).add(std::uint64_t{std::hash<std::string_view>{}(text)}); }
    Digest& add(const std::string& text) { return add(std::string_view(text)); }
    // Deleted so that a string literal cannot fall through to the const void* overload and be
    // folded by its address instead of its text.
    Digest& add(const char* text) = delete;
    Digest& add(const Rect& r) { return add(r.minX()).add(r.minY()).add(r.width()).add(r.height()); }
    // The color is resolved for the current appearance, so a color that differs between
    // appearances folds in as the one actually drawn.
    Digest& add(const Color& color) {
        const RGBA c = color.rgba(currentAppearance());
        return add(c.red).add(c.green).add(c.blue).add(c.alpha);
    }
    // An image is the same when it is the same picture.
    Digest& add(const Image& image) {
        return add(image.size().width).add(image.size().height).add(image.bitmap()).add(image.drawHandler()).add(image.isTemplate());
    }
    Digest& add(const Font& font) { return add(font.name()).add(font.pointSize()).add(static_cast<int>(font.weight())); }
    // Each optional attribute folds a presence flag before its value, so an absent font and a
    // present one never fold the same sequence.
    Digest& add(const AttributedString& text) {
        add(text.text());
        for (const auto& run : text.runs()) {
            const auto& a = run.attributes;
            add(std::uint64_t{run.range.location}).add(std::uint64_t{run.range.length});
            add(a.font.has_value());
            if (a.font) add(*a.font);
            for (const auto* color : {&a.foregroundColor, &a.backgroundColor, &a.underlineColor}) {
                add(color->has_value());
                if (*color) add(**color);
            }
            add(static_cast<int>(a.underline)).add(a.strikethrough).add(a.kern).add(a.baselineOffset);
            // The attachment counts by identity, like a view.
            add(a.attachment.get());
        }
        return *this;
    }
    std::uint64_t value() const { return state_; }

private:
    // Starts at zero, so two digests fed the same sequence are equal.
    std::uint64_t state_ = 0;
};

// Ids of the layers, kept apart by kind: windows by their number (the
// program's and others' share the window server's numbers), menus by their
// level, the rest one each.
std::uint64_t layerId(ScreenLayer::Kind kind, std::uint64_t number = 0) {
    // Own windows share the id of their window server entry, so `windowLayerId` (which uses
    // otherWindow) names both, and marked view areas find their layer.
    if (kind == ScreenLayer::Kind::ownWindow) kind = ScreenLayer::Kind::otherWindow;
    // The kind goes in the top 8 bits and the number in the low 56. Window 7 gives (1 << 56) | 7,
    // and menu level 2 gives (4 << 56) | 2.
    return (static_cast<std::uint64_t>(kind) << 56) | (number & ((std::uint64_t{1} << 56) - 1));
}

// What of `rect` lies outside `cover`, when that is one rectangle; else
// all of `rect`.
Rect outside(const Rect& rect, const Rect& cover) {
    if (!rect.intersects(cover)) return rect;
    const bool acrossX = cover.minX() <= rect.minX() && cover.maxX() >= rect.maxX();
    const bool acrossY = cover.minY() <= rect.minY() && cover.maxY() >= rect.maxY();
    // The cover holds all of `rect`, so nothing is left.
    if (acrossX && acrossY) return {};
    if (acrossX && cover.minY() <= rect.minY()) return {rect.minX(), cover.maxY(), rect.width(), rect.maxY() - cover.maxY()};
    if (acrossX && cover.maxY() >= rect.maxY()) return {rect.minX(), rect.minY(), rect.width(), cover.minY() - rect.minY()};
    if (acrossY && cover.minX() <= rect.minX()) return {cover.maxX(), rect.minY(), rect.maxX() - cover.maxX(), rect.height()};
    if (acrossY && cover.maxX() >= rect.maxX()) return {rect.minX(), rect.minY(), cover.minX() - rect.minX(), rect.height()};
    // A cover that makes a hole or takes a corner leaves more than one rectangle, so `rect` is
    // kept whole: more is reported as changed, not less.
    return rect;
}

// Gives no look for a fully transparent window, so it neither adds changes nor covers any.
std::optional<ScreenLayers::Look> ownWindowLook(const ScreenLayer& layer) {
    const Window& window = *layer.ownWindow;
    // A transparent window shows nothing.
    if (window.alphaValue() <= 0) return std::nullopt;
    Digest digest;
    const Rect frame = localRect(window.frame());
    using Button = WindowFrameControls::Button;
    digest.add(window.alphaValue())
        .add(window.backgroundColor())
        .add(localRect(window.contentRectForFrameRect(window.frame())).offsetBy(-frame.minX(), -frame.minY()))
        .add(window.contentView().get())
        .add(static_cast<std::uint64_t>(window.styleMask().rawValue))
        .add(static_cast<int>(window.titleVisibility))
        .add(window.titlebarAppearsTransparent)
        .add(window.title())
        .add(WindowFrameControls::isAvailable(window, Button::close))
        .add(WindowFrameControls::isAvailable(window, Button::miniaturize))
        .add(WindowFrameControls::isAvailable(window, Button::fullScreen));
    // Where the bar is follows from the frame; whether it shows (a window
    // in full screen reveals it under the pointer) does not.
    digest.add(WindowFrameControls::titleBar(window).has_value());
    // Opaque only when both the window's alpha and its background's alpha are full. Anything less
    // lets lower layers show through, so the window cannot trim changes beneath it.
    const bool opaque = window.alphaValue() >= 1 && window.backgroundColor().rgba(currentAppearance()).alpha >= 1;
    // The id comes from the window number, the same one its window server entry and
    // `windowLayerId` use.
    return ScreenLayers::Look{layerId(layer.kind, static_cast<std::uint64_t>(window.windowNumber())), frame,
                              digest.value(), opaque};
}

// Finder draws its window's folder: the listing, the sidebar, the
// selection and the extension's button.
void addFinderContents(Digest& digest, const SimulatedWindow& window, Desktop& desktop) {
    const auto layout = FinderWindowLayout::of(window);
    digest.add(layout.has_value());
    if (!layout) return;
    digest.add(layout->itemsVersion()).add(layout->scrollOffset()).add(desktop.finder().selectionChangeCount());
    for (const auto& folder : layout->sidebarFolders()) digest.add(folder.native());
    const auto button = desktop.finderSync().toolbarItemFor(layout->folder());
    digest.add(button.has_value());
    if (button) digest.add(button->image);
}

// Gives a look for every such window; only a window at full alpha counts as opaque.
ScreenLayers::Look otherWindowLook(const ScreenLayer& layer) {
    const SimulatedWindow& window = *layer.window;
    const auto& spec = window.windowSpec();
    Digest digest;
    digest.add(window.alpha())
        .add(window.title())
        .add(spec.hasCloseButton)
        .add(spec.hasMinimizeButton)
        .add(spec.resizable)
        .add(window.contentChangeCount())
        .add(spec.content.empty());
    // The application may be absent, and then no Finder contents are folded in.
    auto app = window.application();
    auto desktop = app ? app->owningDesktop() : nullptr;
    // Only a Finder window with no content spec of its own draws the folder listing, so only that
    // case reads the Finder state.
    if (desktop && spec.content.empty() && app->bundleIdentifier() == Desktop::finderBundleIdentifier)
        addFinderContents(digest, window, *desktop);
    // Painted white over its frame first.
    return {layerId(layer.kind, static_cast<std::uint64_t>(window.windowNumber())), localRect(window.screenFrame()),
            digest.value(), window.alpha() >= 1};
}

// Folds whether this is the bar that holds the status items, the items other programs show, and
// the frontmost application's name and menu titles.
ScreenLayers::Look menuBarLook(const ScreenLayer& layer) {
    auto& desktop = DesktopLink::desktop();
    Digest digest;
    digest.add(layer.activeBar);
    const auto& area = desktop.statusArea();
    for (const auto& item : area.items()) {
        // Own items are skipped here; only bars that show copies fold them in, below.
        if (item.isOwn) continue;
        digest.add(item.identifier).add(item.spec.title).add(localRect(area.frameOf(item.identifier)));
    }
    // Own status items are folded in only for a bar that is not the active one; the active bar is
    // passed over in that loop.
    if (auto* bar = AppContext::current().sharedIfMade<StatusBar>(); bar && !layer.activeBar) {
        for (const auto& item : bar->items()) {
            const auto& window = *item->window();
            digest.add(item->isVisible()).add(localRect(window.frame()));
            // A bar that copies the items draws again whenever one of their views changes.
            if (auto content = window.contentView()) digest.add(content->latestMarkInSubtree());
        }
    }
    if (auto front = desktop.frontmostApplication()) {
        digest.add(front->name());
        for (const auto& title : front->applicationSpec().menuTitles) digest.add(title);
    }
    // Left non-opaque, so the bar never trims changes beneath it.
    return {layerId(ScreenLayer::Kind::menuBar), localRect(layer.barFrame), digest.value()};
}

// Gives no look without a Dock; its bounds are the whole strip.
std::optional<ScreenLayers::Look> dockLook() {
    const auto tiles = ScreenLayers::dockTiles();
    if (!tiles) return std::nullopt;
    Digest digest;
    digest.add(tiles->tile).add(tiles->across);
    for (const auto& name : tiles->names) digest.add(name);
    for (const auto& icon : tiles->icons) {
        digest.add(icon.has_value());
        if (icon) digest.add(*icon);
    }
    return ScreenLayers::Look{layerId(ScreenLayer::Kind::dock), tiles->strip, digest.value()};
}

// Gives no look for a level past the open menus or for a menu with no layout yet.
std::optional<ScreenLayers::Look> menuLook(std::size_t level) {
    auto& tracker = MenuTracker::shared();
    const auto menus = tracker.openMenus();
    if (level >= menus.size()) return std::nullopt;
    const auto& menu = *menus[level];
    const auto* layout = tracker.layoutOf(menu);
    if (!layout) return std::nullopt;
    Digest digest;
    // The layer digest takes each shown row's item and box, so parts at the same index in two
    // frames are the same row, and `changes` can compare them index by index.
    digest.add(&menu).add(localRect(layout->frame)).add(layout->scrollOffset).add(layout->showsImages).add(layout->font);
    const Rect frame = localRect(layout->frame);
    const Rect rowArea = localRect(layout->rowArea());
    const auto highlighted = tracker.highlightedItem(menu);
    // Each row shown is a part: moving the highlight repaints the two rows
    // it left and reached, a row's new title that row.
    std::vector<ScreenLayers::Look::Part> rows;
    for (const auto& row : layout->rows) {
        const Rect box = localRect(row.frame);
        // Rows scrolled outside the row area are drawn nowhere and get no part.
        if (!box.intersects(rowArea)) continue;
        const auto& item = *row.item;
        digest.add(&item).add(box);
        Digest look;
        look.add(item.isSeparatorItem()).add(item.view().get()).add(highlighted.get() == &item);
        look.add(item.title()).add(item.attributedTitle().has_value());
        if (item.attributedTitle()) look.add(*item.attributedTitle());
        look.add(static_cast<int>(item.state())).add(item.canBeChosen()).add(item.hasSubmenu());
        look.add(item.image().has_value());
        if (item.image()) look.add(*item.image());
        look.add(MenuLayout::keyEquivalentText(item));
        // A row's letters may stand a little past its box; the rows are
        // drawn only within the row area.
        const Rect bounds = box.insetBy(0, -rowInkOverhang).intersection(rowArea).intersection(frame);
        rows.push_back({bounds, look.value()});
    }
    // The bounds take in the shadow through `menuBounds`, and the layer is marked non-opaque, so
    // an open menu never trims changes beneath it.
    return ScreenLayers::Look{layerId(ScreenLayer::Kind::menu, level), ScreenLayers::menuBounds(frame), digest.value(),
                              false, std::move(rows)};
}

// The badge's frame follows the pointer, so moving the pointer during a drag changes the bounds,
// not the digest.
std::optional<ScreenLayers::Look> draggedItemsLook() {
    const auto badge = ScreenLayers::dragBadge();
    if (!badge) return std::nullopt;
    Digest digest;
    digest.add(badge->text).add(badge->font);
    return ScreenLayers::Look{layerId(ScreenLayer::Kind::draggedItems), badge->frame, digest.value()};
}

}  // namespace

// The order of checks in the loop matters. Placement runs before the screen test, so a window on
// another screen still fixes the depth of this screen's bar and menus.
std::vector<ScreenLayer> ScreenLayers::of(const Screen& screen, ScreenSnapshot::ScreenParts parts) {
    auto& desktop = DesktopLink::desktop();
    auto& application = Application::shared();
    const auto screenFrame = screen.frame();
    // The primary screen is found by identity; only it gets the Dock.
    const bool isPrimary = &screen == desktop.screens().primaryScreen().get();
    std::vector<ScreenLayer> layers;
    bool menuBarPlaced = false, menusPlaced = false;
    // A window in full screen there hides the menu bar, its status items
    // and the Dock.
    const bool menuBarHidden = FullScreenPresentation::shared().hidesMenuBar(screen);
    std::vector<int> statusItemWindows;
    // Status item windows are collected only when the menu bar is hidden; they are then left out
    // with the bar.
    if (auto* bar = AppContext::current().sharedIfMade<StatusBar>(); bar && menuBarHidden) {
        for (const auto& item : bar->items()) statusItemWindows.push_back(item->window()->windowNumber());
    }
    // The Dock is on the primary screen; every screen has its menu bar.
    const auto placeMenuBar = [&] {
        menuBarPlaced = true;
        // The Dock goes in before the menu bar, so it sits beneath it. It goes in even when the
        // bar is hidden, unless full screen hides the Dock too.
        if (isPrimary && !FullScreenPresentation::shared().hidesDock()) layers.push_back({ScreenLayer::Kind::dock});
        if (menuBarHidden) return;
        ScreenLayer bar{ScreenLayer::Kind::menuBar};
        bar.barFrame = ScreenSnapshot::menuBarFrameOf(screen);
        bar.activeBar = ScreenSnapshot::holdsStatusItems(screen);
        layers.push_back(std::move(bar));
    };
    const auto placeMenus = [&] {
        menusPlaced = true;
        const std::size_t open = MenuTracker::shared().openMenus().size();
        // One layer per open menu, level 0 first, so each submenu lies over its parent.
        for (std::size_t level = 0; level < open; ++level) layers.push_back({ScreenLayer::Kind::menu, {}, {}, level});
    };
    auto windows = desktop.windowServer().orderedWindows();  // front to back
    // The server lists windows front to back; reversing gives back-to-front layer order.
    std::reverse(windows.begin(), windows.end());
    for (auto& window : windows) {
        if (!menuBarPlaced && window->level() >= WindowLevel::mainMenu) placeMenuBar();
        if (!menusPlaced && window->level() > WindowLevel::popUpMenu) placeMenus();
        if (!window->screenFrame().intersects(screenFrame)) continue;
        if (std::find(statusItemWindows.begin(), statusItemWindows.end(), window->windowNumber()) !=
            statusItemWindows.end()) {
            continue;
        }
        if (window->isOwnWindow()) {
            // An own window without an application `Window` for its number adds no layer.
            if (auto own = application.windowWithNumber(window->windowNumber()))
                layers.push_back({ScreenLayer::Kind::ownWindow, std::move(window), std::move(own)});
        } else if (parts.otherWindows) {
            layers.push_back({ScreenLayer::Kind::otherWindow, std::move(window)});
        }
    }
    // With no window at or above those levels, the bar and menus go above all windows.
    if (!menuBarPlaced) placeMenuBar();
    if (!menusPlaced) placeMenus();
    // The drag layer goes last, on top of everything. Its look may still be none when `dragBadge`
    // finds no text.
    if (desktop.draggedContents()) layers.push_back({ScreenLayer::Kind::draggedItems});
    return layers;
}

std::optional<ScreenLayers::Look> ScreenLayers::lookOf(const ScreenLayer& layer) {
    switch (layer.kind) {
        case ScreenLayer::Kind::ownWindow: return ownWindowLook(layer);
        case ScreenLayer::Kind::otherWindow: return otherWindowLook(layer);
        case ScreenLayer::Kind::dock: return dockLook();
        case ScreenLayer::Kind::menuBar: return menuBarLook(layer);
        case ScreenLayer::Kind::menu: return menuLook(layer.menuLevel);
        case ScreenLayer::Kind::draggedItems: return draggedItemsLook();
    }
    // Reached only for a kind outside the enumeration.
    return std::nullopt;
}

std::uint64_t ScreenLayers::windowLayerId(int windowNumber) {
    return layerId(ScreenLayer::Kind::otherWindow, static_cast<std::uint64_t>(windowNumber));
}

std::uint64_t ScreenLayers::menuLayerId(std::size_t level) { return layerId(ScreenLayer::Kind::menu, level); }

std::vector<Rect> ScreenLayers::changes(const std::vector<Look>& before, const std::vector<Look>& after,
                                        const std::vector<Marked>& marked) {
    // A screen holds a few dozen layers: searches are quick.
    const auto indexIn = [](const std::vector<Look>& looks, std::uint64_t id) -> std::optional<std::size_t> {
        const auto found = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.id == id; });
        if (found == looks.end()) return std::nullopt;
        return static_cast<std::size_t>(found - looks.begin());
    };
    // An area that changed, and the place of the highest layer it comes
    // from in each frame (none where it is in neither).
    struct Change {
        Rect rect;
        std::optional<std::size_t> before, after;
    };
    std::vector<Change> found;
    const auto add = [&](const Rect& rect, std::optional<std::size_t> inBefore, std::optional<std::size_t> inAfter) {
        if (!rect.isEmpty()) found.push_back({rect, inBefore, inAfter});
    };
    // `was[i]` holds after[i]'s place in `before`, or none for a new layer. The loops below all
    // use it.
    std::vector<std::optional<std::size_t>> was(after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        was[i] = indexIn(before, after[i].id);
        if (!was[i]) {
            add(after[i].bounds, std::nullopt, i);
            continue;
        }
        const Look& old = before[*was[i]];
        // A change in part count forces the whole layer to repaint, because parts are matched by
        // index.
        if (old.bounds != after[i].bounds || old.digest != after[i].digest || old.parts.size() != after[i].parts.size()) {
            add(old.bounds, was[i], i);
            add(after[i].bounds, was[i], i);
            continue;
        }
        for (std::size_t p = 0; p < old.parts.size(); ++p) {
            if (old.parts[p] == after[i].parts[p]) continue;
            add(old.parts[p].bounds, was[i], i);
            add(after[i].parts[p].bounds, was[i], i);
        }
    }
    for (std::size_t j = 0; j < before.size(); ++j) {
        // A layer that went away changes the area where it was.
        if (!indexIn(after, before[j].id)) add(before[j].bounds, j, std::nullopt);
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (std::size_t k = i + 1; k < after.size(); ++k) {
            // After holds layer i below k, but before held i above k: the two swapped, so their
            // overlap changes. The indices given are those of the upper layer in each frame:
            // was[i] in before, k in after.
            if (was[i] && was[k] && *was[i] > *was[k]) add(after[i].bounds.intersection(after[k].bounds), was[i], k);
        }
    }
    // A marked layer missing from either frame gets none on that side, and then any qualifying
    // cover on that side may trim it.
    for (const auto& mark : marked) add(mark.rect, indexIn(before, mark.layer), indexIn(after, mark.layer));

    // A pixel under an opaque layer that is the same in both frames, and
    // above the change in both, shows that layer whatever the change.
    std::vector<Rect> changed;
    // A cover trims a change only when it is opaque, was present in both frames, lies strictly
    // above the change's layer in both frames, and has the same bounds, digest and parts. Example:
    // a layer that moved under an unchanged opaque window keeps only what lies outside that
    // window.
    for (const auto& change : found) {
        Rect rect = change.rect;
        for (std::size_t i = 0; i < after.size() && !rect.isEmpty(); ++i) {
            const Look& cover = after[i];
            if (!cover.opaque || !was[i] || (change.after && i <= *change.after) ||
                (change.before && *was[i] <= *change.before))
                continue;
            const Look& old = before[*was[i]];
            if (old.bounds == cover.bounds && old.digest == cover.digest && old.parts == cover.parts)
                rect = outside(rect, cover.bounds);
        }
        if (!rect.isEmpty()) changed.push_back(rect);
    }
    return changed;
}

// Names, icons and frames are pushed in the same order, so index i of each describes the same
// tile.
std::optional<ScreenLayers::DockTiles> ScreenLayers::dockTiles() {
    const auto layout = DesktopLink::desktop().dock().layout();
    if (!layout) return std::nullopt;
    DockTiles tiles;
    for (std::size_t i = 0; i < layout->applications.size(); ++i) {
        const auto& app = *layout->applications[i];
        tiles.names.push_back(app.name());
        tiles.icons.push_back(app.applicationSpec().icon);
        tiles.frames.push_back(localRect(layout->tileFrame(i)));
    }
    tiles.strip = localRect(layout->strip);
    tiles.tile = layout->tile;
    tiles.gap = layout->gap;
    tiles.across = layout->across;
    return tiles;
}

// Gives no badge outside a drag, or when the text would be empty.
std::optional<ScreenLayers::DragBadge> ScreenLayers::dragBadge() {
    auto& desktop = DesktopLink::desktop();
    const auto dragged = desktop.draggedContents();
    if (!dragged) return std::nullopt;
    // The file's name, or how many; else the text dragged.
    const auto files = dragged->fileURLs();
    std::string text;
    if (files.size() == 1) {
        const auto url = Url::parse(files.front());
        std::filesystem::path path = url ? url->fileSystemPath().value_or(files.front()) : files.front();
        // A path ending in a separator has no filename, so its parent names it: "/a/b/" becomes
        // "b".
        if (!path.has_filename()) path = path.parent_path();
        text = path.filename().string();
    } else if (files.size() > 1) {
        text = std::to_string(files.size()) + " items";
    } else {
        text = dragged->string().value_or("");
        // Text longer than 40 bytes keeps its first 40 graphemes and gains an ellipsis.
        if (text.size() > 40) text = Text::prefixGraphemes(text, 40) + "…";
    }
    if (text.empty()) return std::nullopt;
    const Font font = Font::systemFont(12, FontWeight::medium);
    const auto size = TextMeasurer::shared().measure(text, font);
    const auto pointer = desktop.input().mouseLocation();
    // The badge's top edge is always 6 points below the pointer: pointer.y - 14 - h + (h + 8).
    // With the pointer at (500,300) and text 60×15, the frame is (510,271,76,23).
    return DragBadge{text, font, {pointer.x + 10, pointer.y - 14 - size.height, size.width + 16, size.height + 8}};
}

// With the menu shadow's blur of 8 and offset (0,-3), frame (100,100,200,300) grows to
// (84,84,232,332), and the union with its copy shifted by the offset gives (84,81,232,335).
Rect ScreenLayers::menuBounds(Rect frame) {
    // As far as a view's shadow is taken to reach: a blur spreads less than
    // twice its radius.
    const double reach = 2 * menuShadow.blurRadius;
    const Rect around = frame.insetBy(-reach, -reach);
    return around.unionWith(around.offsetBy(menuShadow.offset.width, menuShadow.offset.height));
}

}  // namespace tallowmere::platform
