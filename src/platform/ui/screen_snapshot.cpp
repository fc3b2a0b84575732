/*
 * Draws the picture of a screen onto a canvas: the desktop colour, then the layers ScreenLayers
 * lists from bottom to top (the program's own windows through their views, other applications'
 * simulated windows, the dock, menu bars, open menus, a drag's badge), then the lock screen while
 * the screen is locked. drawScreen can be held to a region: it skips layers that cannot reach it
 * and everything beneath the topmost window that covers it opaquely. render and renderArea go
 * through the kept ScreenPainter of each screen and scale, so only what changed is drawn again.
 * renderArrangement instead draws every screen afresh onto one canvas, and the PNG functions
 * encode these bitmaps.
 */
#include "platform/ui/screen_snapshot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/base/url.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/file_icon_painter.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/status_area.h"
#include "platform/desktop/text_element_layout.h"
#include "platform/desktop/utf16_offsets.h"
#include "platform/desktop/window_painter.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/png.h"
#include "platform/gfx/text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/lock_screen_painter.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_layers.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_item.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_frame_controls.h"

namespace tallowmere::platform {

namespace {

// Colours shared by the drawing below; selectionColor marks both Finder's selected rows and a text
// element's selected text.
const Color titleBarColor = Color::sRGB(0.88, 0.88, 0.89);
const Color frameColor = Color::black().withAlphaComponent(0.25);
const Color menuColor = Color::sRGB(0.97, 0.97, 0.97);
const Color disabledText = Color::sRGB(0.6, 0.6, 0.6);
const Color selectionColor = Color::sRGB(0.70, 0.84, 1.0);
const Color dockColor = Color::white().withAlphaComponent(0.35);

// Relabels a screen rectangle as a local one, keeping its numbers: the canvases here are laid out
// in screen points.
Rect local(const ScreenRect& r) { return rect_cast<LocalSpace>(r); }

// Centres by measured size: in a box whose middle is at x 100, text 40 pt wide starts at x 80.
// Empty text returns before any measuring.
void drawCentredText(Canvas& canvas, const std::string& text, Rect box, const Font& font, const Color& color) {
    if (text.empty()) return;
    const auto size = TextMeasurer::shared().measure(text, font);
    canvas.drawText(text, {box.midX() - size.width / 2, box.midY() - size.height / 2}, font, color);
}

// The bar is the top titleBarHeight points of `frame`, since y grows upward here and maxY is the
// top edge. A transparent bar gets no fill but still shows its title.
void drawTitleBar(Canvas& canvas, Rect frame, const std::string& title, bool transparent) {
    const Rect bar{frame.minX(), frame.maxY() - Window::titleBarHeight, frame.width(), Window::titleBarHeight};
    if (!transparent) {
        canvas.setFillColor(titleBarColor);
        canvas.fillRect(bar);
    }
    drawCentredText(canvas, title, bar, Font::systemFont(13, FontWeight::semibold), Color::sRGB(0.2, 0.2, 0.2));
}

// A Finder window: its favourite folders down the sidebar and its folder's
// items, one row each with a small folder or page, the selected ones
// marked, as a person picks them to open or drag; the scroller while the
// rows do not all fit; its extension's button.
void drawFinderWindow(Canvas& canvas, const SimulatedWindow& window, Desktop& desktop) {
    // Only windows of the Finder application are drawn here; any other window, or one without a
    // layout, is left as it is.
    auto app = window.application();
    if (!app || app->bundleIdentifier() != Desktop::finderBundleIdentifier) return;
    const auto layout = FinderWindowLayout::of(window);
    if (!layout) return;
    // Layout frames are accessibility rectangles, turned into screen space through the desktop's
    // screen arrangement before drawing.
    auto local = [&](const AXRect& rect) { return rect_cast<LocalSpace>(desktop.screens().toScreen(rect)); };
    const Font font = Font::systemFont(13);
    // Each row puts a 14-pt icon 8 pt in from its left, centred on its middle, and its name 6 pt
    // after the icon.
    auto drawRow = [&](Rect row, bool isFolder, std::string_view name) {
        const Rect icon{row.minX() + 8, row.midY() - 7, 14, 14};
        if (isFolder) {
            canvas.setFillColor(Color::sRGB(0.35, 0.65, 0.95));
            canvas.fillRoundedRect({icon.minX(), icon.minY() + 1, icon.width(), icon.height() - 3}, 2);
        } else {
            canvas.setFillColor(Color::white());
            canvas.fillRect({icon.minX() + 2, icon.minY(), icon.width() - 4, icon.height()});
            canvas.setStrokeColor(Color::sRGB(0.6, 0.6, 0.6));
            canvas.setLineWidth(1);
            // The outline is inset half a point so the 1-pt line falls on whole points rather than
            // straddling them.
            canvas.strokeRect({icon.minX() + 2.5, icon.minY() + 0.5, icon.width() - 5, icon.height() - 1});
        }
        const std::string text(name);
        const auto size = TextMeasurer::shared().measure(text, font);
        canvas.drawText(text, {icon.maxX() + 6, row.midY() - size.height / 2}, font, Color::black());
    };

    // Clipped to the sidebar so no long name spills into the items; restore drops the clip before
    // the items get theirs.
    canvas.save();
    canvas.clipToRect(local(layout->sidebarFrame()));
    canvas.setFillColor(Color::sRGB(0.94, 0.94, 0.95));
    canvas.fillRect(local(layout->sidebarFrame()));
    const auto& favourites = layout->sidebarFolders();
    for (std::size_t i = 0; i < favourites.size(); ++i) {
        // A favourite whose path has no file name part, such as a root folder, shows its whole
        // path.
        const auto name = favourites[i].filename().empty() ? favourites[i].string() : favourites[i].filename().string();
        drawRow(local(layout->sidebarRowFrame(i)), true, name);
    }
    canvas.restore();
    canvas.save();
    canvas.clipToRect(local(layout->itemsFrame()));
    const auto& items = layout->items();
    // The selection is turned into row indexes once; selected items not in this folder's items are
    // dropped.
    std::vector<std::size_t> selectedRows;
    for (const auto& selected : desktop.finder().selection()) {
        if (const auto index = items.indexOf(selected)) selectedRows.push_back(*index);
    }
    const auto shown = layout->visibleItems();
    // Only the rows the layout calls visible, from first up to but not including end, are drawn.
    for (std::size_t i = shown.first; i < shown.end; ++i) {
        // Inset 4 pt across and 1 pt up and down so one row's highlight does not touch the next.
        const Rect row = local(layout->itemRowFrame(i)).insetBy(4, 1);
        if (std::find(selectedRows.begin(), selectedRows.end(), i) != selectedRows.end()) {
            canvas.setFillColor(selectionColor);
            canvas.fillRoundedRect(row, 4);
        }
        drawRow(row, items.isFolder(i), items.name(i));
    }
    // A track frame is given only while the rows overflow; the knob, rounded by half its width,
    // reads as a pill.
    if (const auto track = layout->scrollerTrackFrame()) {
        canvas.setFillColor(Color::sRGB(0.97, 0.97, 0.97));
        canvas.fillRect(local(*track));
        canvas.setFillColor(Color::sRGB(0.55, 0.55, 0.55));
        const Rect knob = local(*layout->scrollerKnobFrame());
        canvas.fillRoundedRect(knob, knob.width() / 2);
    }
    canvas.restore();
    // The extension's button, only where Finder has one to show.
    const auto button = desktop.finderSync().toolbarItemFor(layout->folder());
    // No toolbar item for this folder means no button is drawn.
    if (!button) return;
    const Rect frame = local(layout->toolbarButtonFrame());
    canvas.setFillColor(Color::white().withAlphaComponent(0.6));
    canvas.fillRoundedRect(frame, 5);
    canvas.setStrokeColor(Color::sRGB(0.6, 0.6, 0.6));
    canvas.setLineWidth(1);
    canvas.strokeRoundedRect(frame.insetBy(0.5, 0.5), 5);
    // The image is a square 2 pt smaller than the button's shorter side, centred in it.
    const double side = std::min(frame.width(), frame.height()) - 2;
    const Rect imageFrame{frame.midX() - side / 2, frame.midY() - side / 2, side, side};
    // Tinted like Finder's own toolbar icons.
    if (button->image.isTemplate()) {
        // Template images are tinted grey; other images keep their own colours.
        button->image.tinted(Color::sRGB(0.3, 0.3, 0.3)).draw(canvas, imageFrame);
    } else {
        button->image.draw(canvas, imageFrame);
    }
}

// What a drag carries, beside the pointer.
void drawDraggedItems(Canvas& canvas) {
    // No badge means no drag is under way and nothing is drawn.
    const auto badge = ScreenLayers::dragBadge();
    if (!badge) return;
    const Rect& frame = badge->frame;
    canvas.save();
    // save and restore keep the 0.85 alpha from reaching what is drawn after the badge.
    canvas.setAlpha(0.85);
    canvas.setFillColor(Color::sRGB(0.2, 0.45, 0.9));
    // A corner radius of half the height gives round ends.
    canvas.fillRoundedRect(frame, frame.height() / 2);
    canvas.drawText(badge->text, {frame.minX() + 8, frame.minY() + 4}, badge->font, Color::white());
    canvas.restore();
}

// The close, minimise and zoom buttons, each over the window's own button
// element (14 × 16 pt, 6 pt below the top edge, from 8 pt in, 20 pt apart),
// so a press where a person sees one lands on it. A button the window does
// not have is grey.
void drawWindowButtons(Canvas& canvas, Rect frame, bool close, bool minimize, bool zoom) {
    // A button the window lacks is drawn in this grey at its usual place, so the three keep their
    // spacing.
    const Color absent = Color::sRGB(0.8, 0.8, 0.8);
    const Color colors[] = {close ? Color::sRGB(1.0, 0.37, 0.34) : absent,
                            minimize ? Color::sRGB(1.0, 0.74, 0.18) : absent,
                            zoom ? Color::sRGB(0.16, 0.79, 0.25) : absent};
    constexpr double diameter = 12;
    for (int i = 0; i < 3; ++i) {
        // Centres are 15, 35 and 55 pt in: the middle of a 14-pt element starting 8 pt in, then 20
        // pt apart. 14 pt down from the top is the middle of a 16-pt element 6 pt below the edge.
        const double centreX = frame.minX() + 15 + 20 * i;
        const double centreY = frame.maxY() - 14;
        canvas.setFillColor(colors[i]);
        canvas.fillEllipse({centreX - diameter / 2, centreY - diameter / 2, diameter, diameter});
    }
}

// The text of a text element as its layout places it, clipped to its
// frame, its selection on a highlight: what a selection feature would read.
void drawTextElement(Canvas& canvas, const SimulatedElement& element, const ScreenArrangement& screens) {
    // An empty frame means nothing shows, so no layout is built.
    const Rect box = local(screens.toScreen(element.axFrame()));
    if (box.isEmpty()) return;
    const TextElementLayout layout(*element.value());
    std::size_t selectionStart = 0, selectionEnd = 0;
    // The selected range counts UTF-16 units; it is turned into byte offsets into the layout's
    // text. No range, or an empty one, leaves both at 0, so no line gets a highlight.
    if (auto range = element.selectedRange(); range && range->length > 0) {
        selectionStart = Utf16::byteOffset(layout.text(), range->location);
        selectionEnd = Utf16::byteOffset(layout.text(), range->location + range->length);
    }
    canvas.save();
    canvas.clipToRect(box);
    for (std::size_t i = 0; i < layout.lines().size(); ++i) {
        const auto& line = layout.lines()[i];
        // Lines are placed from the top of the box down; bottom is the lower edge of line i in
        // this y-up space.
        const double bottom = box.maxY() - layout.lineTop(i) - layout.lineHeight();
        // Once a line lies wholly below the box, every later one does too, so the loop stops
        // there.
        if (bottom + layout.lineHeight() < box.minY()) break;
        // The selection is cut to this line: bytes 5 to 20 on a line spanning 10 to 30 give 10 to
        // 20. A line outside the selection clamps both ends to the same offset, so from equals to
        // and nothing is highlighted.
        const std::size_t from = std::clamp(selectionStart, line.start, line.end);
        const std::size_t to = std::clamp(selectionEnd, line.start, line.end);
        if (from < to) {
            const double left = box.minX() + layout.x(line, from);
            canvas.setFillColor(selectionColor);
            canvas.fillRect({left, bottom, box.minX() + layout.x(line, to) - left, layout.lineHeight()});
        }
        // Empty lines only take part in the highlight; no text is drawn for them.
        if (line.end > line.start) {
            canvas.drawText(layout.text().substr(line.start, line.end - line.start),
                            {box.minX() + TextElementLayout::inset, bottom}, TextElementLayout::font(), Color::black());
        }
    }
    canvas.restore();
}

}  // namespace

void ScreenSnapshot::drawOwnWindow(Canvas& canvas, const Window& window, std::optional<Rect> region) {
    // A transparent window shows nothing: its views (a hidden web panel's
    // page, say) are not asked to draw.
    if (window.alphaValue() <= 0) return;
    // Every step below draws in screen points, with the window's frame relabelled as local.
    const Rect frame = local(window.frame());
    canvas.save();
    // Its background resolves against the window's appearance, as its
    // views' colours do: never light behind a dark window's text.
    const Appearance outerAppearance = canvas.appearance();
    // The caller's appearance is kept aside and set back at the end, so the window's appearance
    // never reaches the layers drawn after it.
    canvas.setAppearance(window.effectiveAppearance());
    canvas.setAlpha(window.alphaValue());
    // The clip keeps the background, the views and the bar inside the window's frame.
    canvas.clipToRect(frame);
    canvas.setFillColor(window.backgroundColor());
    const auto content = local(window.contentRectForFrameRect(window.frame()));
    const auto view = window.contentView();
    // The content view's own background hides the window's beneath it.
    if (const auto hidden = view ? view->opaqueBackgroundArea(canvas) : std::nullopt)
        canvas.fillAround(Path::rect(frame), hidden->offsetBy(content.minX(), content.minY()));
    else
        canvas.fillRect(frame);
    // Views draw in the content area's space, so the canvas is moved to its origin for them and
    // restored afterwards.
    if (view) {
        canvas.save();
        canvas.translate(content.minX(), content.minY());
        // Layout comes first so the views draw at their current frames.
        view->layoutSubtreeIfNeeded();
        // The region is in screen points; shifting it by the content origin puts it in the content
        // view's terms: a region at x 300 over content starting at x 100 becomes x 200.
        if (region) {
            // The content view's superview space is the content area's.
            view->display(canvas, region->offsetBy(-content.minX(), -content.minY()));
        } else {
            view->display(canvas);
        }
        canvas.restore();
    }
    // A repaint within the content leaves the bar and the frame's edge as
    // they are: their text and outline are not laid out for it.
    const auto barReached = [&](const Rect& bar) {
        // The bar counts together with the titleBarHeight strip at its top, grown by a point above
        // and below, so a region just touching its edge still repaints it.
        const Rect drawn = bar.unionWith({bar.minX(), bar.maxY() - Window::titleBarHeight, bar.width(), Window::titleBarHeight});
        return !region || region->intersects(drawn.insetBy(0, -1));
    };
    // The bar is drawn only for a window that has one, and then only on a full paint or when the
    // region reaches it.
    if (const auto titleBar = WindowFrameControls::titleBar(window); titleBar && barReached(local(*titleBar))) {
        const bool titleShown = window.titleVisibility == WindowTitleVisibility::visible;
        // Revealed in full screen, the bar lies over the content: never see-through.
        const bool transparent = window.titlebarAppearsTransparent && !window.isFullScreen();
        // A hidden title is passed as empty text, which drawCentredText skips.
        drawTitleBar(canvas, local(*titleBar), titleShown ? window.title() : std::string{}, transparent);
        using Button = WindowFrameControls::Button;
        drawWindowButtons(canvas, local(*titleBar), WindowFrameControls::isAvailable(window, Button::close),
                          WindowFrameControls::isAvailable(window, Button::miniaturize),
                          WindowFrameControls::isAvailable(window, Button::fullScreen));
    }
    // A region lying wholly inside the frame inset by 2 pt cannot touch the 1-pt outline, so the
    // outline is not stroked again.
    const bool withinEdge = region && frame.insetBy(2, 2).contains(*region);
    // Only titled windows get the outline, and not while in full screen.
    if (window.styleMask().contains(WindowStyleMask::titled) && !window.isFullScreen() && !withinEdge) {
        canvas.setStrokeColor(frameColor);
        canvas.setLineWidth(1);
        canvas.strokeRect(frame.insetBy(0.5, 0.5));
    }
    // Restored before the canvas state is popped, matching the order in which it was set.
    canvas.setAppearance(outerAppearance);
    canvas.restore();
}

// A simulated window is drawn as a white body under its title bar and buttons, its spec's content,
// its text elements and, only when that content is empty, the Finder drawing. Its outline is
// always stroked last, over all of them.
void ScreenSnapshot::drawOtherWindow(Canvas& canvas, const SimulatedWindow& window) {
    const Rect frame = local(window.screenFrame());
    canvas.save();
    canvas.setAlpha(window.alpha());
    canvas.setFillColor(Color::white());
    canvas.fillRect(frame);
    drawTitleBar(canvas, frame, window.title(), false);
    const auto& spec = window.windowSpec();
    // The third button shows as present whenever the spec makes the window resizable.
    drawWindowButtons(canvas, frame, spec.hasCloseButton, spec.hasMinimizeButton, spec.resizable);
    WindowPainter::paintContent(canvas, frame, spec.content);
    // Texts and Finder rows need the owning desktop's screen arrangement; a window without an
    // application or desktop gets neither.
    if (auto desktop = window.application() ? window.application()->owningDesktop() : nullptr) {
        for (const auto& child : window.children()) {
            if (child->isTextElement()) drawTextElement(canvas, *child, desktop->screens());
        }
        if (window.windowSpec().content.empty()) drawFinderWindow(canvas, window, *desktop);
    }
    canvas.setStrokeColor(frameColor);
    canvas.setLineWidth(1);
    canvas.strokeRect(frame.insetBy(0.5, 0.5));
    canvas.restore();
}

// The menu bar is the top StatusBar::thickness strip of the screen's frame.
ScreenRect ScreenSnapshot::menuBarFrameOf(const Screen& screen) {
    const ScreenRect frame = screen.frame();
    return {frame.minX(), frame.maxY() - StatusBar::thickness, frame.width(), StatusBar::thickness};
}

bool ScreenSnapshot::holdsStatusItems(const Screen& screen) {
    // The screen holding the status items is the one whose frame contains the middle of the status
    // area's menu bar.
    return screen.frame().contains(DesktopLink::desktop().statusArea().menuBarFrame().center());
}

void ScreenSnapshot::drawMenuBar(Canvas& canvas, const ScreenRect& frame, bool active) {
    const Rect bar = local(frame);
    canvas.save();
    canvas.clipToRect(bar);
    // The bar of a screen the person is not working on is fainter.
    if (!active) canvas.setAlpha(inactiveMenuBarAlpha);
    canvas.setFillColor(menuBarColor);
    canvas.fillRect(bar);
    auto& desktop = DesktopLink::desktop();
    const Font regular = Font::menuFont();
    // Every bar shows the status items, where they stand in the bar that
    // holds them from its right end: other applications' drawn here, the
    // program's (its windows in that bar) copied.
    const auto& area = desktop.statusArea();
    const ScreenRect holder = area.menuBarFrame();
    // The offset moves the holding bar onto this one by their top-right corners: a holder ending
    // at x 1440 and this bar ending at x 2880 give dx 1440, so each item sits as far from this
    // bar's right end as from the holder's.
    const double dx = frame.maxX() - holder.maxX(), dy = frame.maxY() - holder.maxY();
    for (const auto& item : area.items()) {
        // The program's own items are skipped here; they are drawn from their windows further
        // down.
        if (item.isOwn) continue;
        const auto itemFrame = area.frameOf(item.identifier);
        // An item the status area gives an empty frame is not drawn.
        if (!itemFrame.isEmpty())
            drawCentredText(canvas, item.spec.title, local(itemFrame.offsetBy(dx, dy)), regular, Color::black());
    }
    // The frontmost application's name and menus on the left.
    if (auto front = desktop.frontmostApplication()) {
        const Font bold = Font::systemFont(13, FontWeight::bold);
        // Titles start 20 pt in from the left; each next one begins 18 pt after the last one ends.
        double x = bar.minX() + 20;
        auto drawTitle = [&](const std::string& text, const Font& font) {
            const auto size = TextMeasurer::shared().measure(text, font);
            canvas.drawText(text, {x, bar.midY() - size.height / 2}, font, Color::black());
            x += size.width + 18;
        };
        drawTitle(front->name(), bold);
        for (const auto& title : front->applicationSpec().menuTitles) drawTitle(title, regular);
    }
    // Only inactive bars copy the program's visible status item windows, shifted by the same dx
    // and dy. The translate is undone by the restore at the end.
    if (!active) {
        // sharedIfMade yields a StatusBar only if one was already made; with none, no own items
        // are copied.
        if (auto* statusBar = AppContext::current().sharedIfMade<StatusBar>()) {
            canvas.translate(dx, dy);
            for (const auto& item : statusBar->items()) {
                if (item->isVisible()) drawOwnWindow(canvas, *item->window());
            }
        }
    }
    canvas.restore();
}

void ScreenSnapshot::drawDock(Canvas& canvas) {
    const auto tiles = ScreenLayers::dockTiles();
    // No dock tiles means no dock is drawn.
    if (!tiles) return;
    const Rect& strip = tiles->strip;
    canvas.setFillColor(dockColor);
    // The strip's corner radius is one and a half times the gap between tiles.
    canvas.fillRoundedRect(strip, tiles->gap * 1.5);
    // Each application's icon, or its name's first letter on its tile.
    for (std::size_t i = 0; i < tiles->names.size(); ++i) {
        // The icons and frames are read at each index of names, one of each per tile.
        const auto& icon = tiles->icons[i];
        (icon ? *icon : FileIconPainter::applicationTile(tiles->names[i])).draw(canvas, tiles->frames[i]);
    }
}

namespace {

// The arrow of a strip at an end of a scrolling menu, pointing to the rows
// hidden beyond it; the rows are clipped away from under the strip.
void drawScrollArrow(Canvas& canvas, Rect strip, bool up) {
    // The arrow is a triangle 10 pt wide and 6 pt high around the strip's middle. For up the base
    // is at midY − 3 and the tip at midY + 3, above it in y-up space; for down both are reversed.
    const double half = 5, rise = up ? 3 : -3;
    Path arrow;
    arrow.moveTo({strip.midX() - half, strip.midY() - rise});
    arrow.lineTo({strip.midX() + half, strip.midY() - rise});
    arrow.lineTo({strip.midX(), strip.midY() + rise});
    arrow.close();
    canvas.setFillColor(Color::sRGB(0.25, 0.25, 0.25));
    canvas.fill(arrow);
}

}  // namespace

void ScreenSnapshot::drawOpenMenu(Canvas& canvas, std::size_t level) {
    auto& tracker = MenuTracker::shared();
    const auto menus = tracker.openMenus();
    // A level past the open menus, or a menu the tracker has no layout for, draws nothing.
    if (level >= menus.size()) return;
    const auto& menu = menus[level];
    const auto* layout = tracker.layoutOf(*menu);
    if (!layout) return;
    const Rect frame = local(layout->frame);
    canvas.save();
    // The shadow is set only for the background fill; restore takes it off before any row is
    // drawn.
    canvas.setShadow(ScreenLayers::menuShadow);
    canvas.setFillColor(menuColor);
    canvas.fillRoundedRect(frame, 6);
    canvas.restore();
    const auto highlighted = tracker.highlightedItem(*menu);
    // Rows scrolled under an arrow or out of the menu are not drawn.
    const Rect rowArea = local(layout->rowArea());
    canvas.save();
    canvas.clipToRect(rowArea);
    for (const auto& row : layout->rows) {
        const Rect box = local(row.frame);
        // Rows wholly outside the row area are scrolled away and skipped.
        if (!box.intersects(rowArea)) continue;
        const auto& item = *row.item;
        if (item.isSeparatorItem()) {
            canvas.setStrokeColor(frameColor);
            canvas.setLineWidth(1);
            // A separator is a single line across the row, 10 pt in from each side.
            canvas.strokeLine({box.minX() + 10, box.midY()}, {box.maxX() - 10, box.midY()});
            continue;
        }
        if (auto view = item.view()) {
            canvas.save();
            // A row with a view draws that view alone, moved so the view's own frame origin lands
            // on the row's origin.
            canvas.translate(box.minX() - view->frame().minX(), box.minY() - view->frame().minY());
            view->display(canvas);
            canvas.restore();
            continue;
        }
        // The highlight is matched by identity of the item, not by its title.
        const bool isHighlighted = highlighted.get() == &item;
        if (isHighlighted) {
            canvas.setFillColor(Color::system(SystemColor::selectedContentBackground));
            canvas.fillRoundedRect(box.insetBy(5, 0), 4);
        }
        // Highlighted text uses the selected-item colour; otherwise black if the item can be
        // chosen, else grey.
        const Color color = isHighlighted        ? Color::system(SystemColor::selectedMenuItemText)
                            : item.canBeChosen() ? Color::black()
                                                 : disabledText;
        const auto& font = layout->font;
        // Text is placed by the font's line height so it centres on the row whatever the glyphs.
        const double textY = box.midY() - TextMeasurer::shared().lineMetrics(font).lineHeight() / 2;
        if (item.state() != MenuItemState::off) {
            // Any state other than off gets a mark: a check for on, a dash for every other state.
            canvas.drawText(item.state() == MenuItemState::on ? "✓" : "–", {box.minX() + 6, textY}, font, color);
        }
        // Titles start after the state column. With showsImages, the image column is reserved on
        // every row, with or without an image, so titles line up.
        double x = box.minX() + MenuLayout::stateColumnWidth;
        if (layout->showsImages) {
            if (auto image = item.image()) {
                const Rect destination{x, box.midY() - MenuLayout::imageWidth / 2, MenuLayout::imageWidth,
                                       MenuLayout::imageWidth};
                if (image->isTemplate()) {
                    image->tinted(color).draw(canvas, destination);
                } else {
                    image->draw(canvas, destination);
                }
            }
            x += MenuLayout::imageWidth + MenuLayout::imageSpacing;
        }
        // An attributed title brings its own fonts and colours; an empty one falls back to the
        // plain title.
        if (item.attributedTitle() && !item.attributedTitle()->empty()) {
            canvas.drawText(*item.attributedTitle(), {x, textY});
        } else {
            canvas.drawText(item.title(), {x, textY}, font, color);
        }
        const auto key = MenuLayout::keyEquivalentText(item);
        // A submenu's arrow takes the place of any key equivalent, right-aligned 10 pt from the
        // row's end.
        const std::string trailing = item.hasSubmenu() ? "▸" : key;
        if (!trailing.empty()) {
            const auto size = TextMeasurer::shared().measure(trailing, font);
            canvas.drawText(trailing, {box.maxX() - 10 - size.width, textY}, font, color);
        }
    }
    canvas.restore();
    // The arrows are drawn after the row clip is dropped, so they land in their strips over the
    // clipped rows.
    if (const auto up = layout->upArrowFrame()) drawScrollArrow(canvas, local(*up), true);
    if (const auto down = layout->downArrowFrame()) drawScrollArrow(canvas, local(*down), false);
}

namespace {

// Whether what `layer` paints may reach `region`: a repaint elsewhere
// leaves it be, without a look at its texts or its layout.
bool reachesRegion(const ScreenLayer& layer, const Rect& region) {
    using Kind = ScreenLayer::Kind;
    // Each kind is tested by the frame it draws into; a menu by the bounds
    // ScreenLayers::menuBounds gives for its frame, a menu level no longer open by nothing.
    switch (layer.kind) {
        case Kind::ownWindow:
        case Kind::otherWindow: return local(layer.window->screenFrame()).intersects(region);
        case Kind::menuBar: return local(layer.barFrame).intersects(region);
        case Kind::dock: {
            const auto dock = DesktopLink::desktop().dock().layout();
            return dock && local(dock->strip).intersects(region);
        }
        case Kind::menu: {
            auto& tracker = MenuTracker::shared();
            const auto menus = tracker.openMenus();
            const auto* layout = layer.menuLevel < menus.size() ? tracker.layoutOf(*menus[layer.menuLevel]) : nullptr;
            return layout && ScreenLayers::menuBounds(local(layout->frame)).intersects(region);
        }
        // The drag badge is always treated as reaching the region.
        case Kind::draggedItems: return true;
    }
    // Reached only for a kind the switch does not name; such a layer is then always drawn.
    return true;
}

// Whether `layer` paints every pixel of `region` opaquely: a window that
// holds it, opaque and with an opaque background.
bool coversOpaquely(const ScreenLayer& layer, const Rect& region) {
    using Kind = ScreenLayer::Kind;
    // The program's window hides what lies below only at full alpha, with a background fully
    // opaque in its own appearance, and with its frame holding the whole region.
    if (layer.kind == Kind::ownWindow) {
        const Window& window = *layer.ownWindow;
        return window.alphaValue() >= 1 && window.backgroundColor().rgba(window.effectiveAppearance()).alpha >= 1 &&
               local(window.frame()).contains(region);
    }
    // A simulated window's body is filled white first, so full alpha and a frame holding the
    // region are enough.
    if (layer.kind == Kind::otherWindow) return layer.window->alpha() >= 1 && local(layer.window->screenFrame()).contains(region);
    // No other kind ever hides the layers beneath it.
    return false;
}

}  // namespace

void ScreenSnapshot::drawScreen(Canvas& canvas, const Screen& screen, std::optional<Rect> region,
                                ScreenParts parts) {
    const auto screenFrame = screen.frame();
    const auto layers = ScreenLayers::of(screen, parts);
    // What lies under a window that covers the region opaquely does not show.
    std::optional<std::size_t> covering;
    // The search is made only for a region drawn at full alpha with source-over: otherwise what
    // lies beneath would still show through.
    if (region && canvas.state().alpha >= 1 && canvas.state().compositingOperation == CompositingOperation::sourceOver) {
        // Searches from the top layer down; the topmost covering one stops it. The i-- > 0 form
        // stops at 0 without the unsigned index wrapping.
        for (std::size_t i = layers.size(); i-- > 0 && !covering;)
            if (coversOpaquely(layers[i], *region)) covering = i;
    }
    // With a covering window the desktop colour is never seen, so it is not filled.
    if (!covering) {
        canvas.setFillColor(desktopColor);
        canvas.fillRect(region ? *region : local(screenFrame));
    }
    // Drawing starts at the covering layer, leaving out everything beneath it, or at the bottom
    // when nothing covers.
    for (std::size_t i = covering.value_or(0); i < layers.size(); ++i) {
        const ScreenLayer& layer = layers[i];
        using Kind = ScreenLayer::Kind;
        if (region && !reachesRegion(layer, *region)) continue;
        switch (layer.kind) {
            case Kind::ownWindow: drawOwnWindow(canvas, *layer.ownWindow, region); break;
            case Kind::otherWindow: drawOtherWindow(canvas, *layer.window); break;
            case Kind::dock: drawDock(canvas); break;
            case Kind::menuBar: drawMenuBar(canvas, layer.barFrame, layer.activeBar); break;
            case Kind::menu: drawOpenMenu(canvas, layer.menuLevel); break;
            case Kind::draggedItems: drawDraggedItems(canvas); break;
        }
    }
    // The primary screen is found by identity, comparing the screen object's address.
    const bool primary = &screen == DesktopLink::desktop().screens().primaryScreen().get();
    // The lock screen goes over every layer while the screen is locked.
    if (ScreenLockService::shared().isLocked()) LockScreenPainter::draw(canvas, screenFrame, primary);
}

Result<Bitmap> ScreenSnapshot::render(const std::shared_ptr<Screen>& requested, double scale) {
    auto& desktop = DesktopLink::desktop();
    // No screen asked for means the primary one; having neither gives notFound.
    auto screen = requested ? requested : desktop.screens().primaryScreen();
    if (!screen) return Error{ErrorCode::notFound, "no screen to capture"};
    // The screen's kept picture, brought up to date.
    auto painter = ScreenPainters::shared().painter(screen, scale);
    if (!painter) return painter.error();
    (*painter)->update();
    return (*painter)->bitmap();
}

Result<Bitmap> ScreenSnapshot::renderArea(const ScreenRect& area, double scale, ScreenParts parts) {
    // Points times scale, rounded with the given function. The 1e-9 nudges keep a value such as
    // 40.0000000001 from spilling into one more pixel.
    const auto pixel = [scale](double points, auto round) { return static_cast<int>(round(points * scale)); };
    const auto floorOf = [](double v) { return std::floor(v + 1e-9); };
    const auto ceilOf = [](double v) { return std::ceil(v - 1e-9); };
    // Whole pixels, outward, counted from the area's top-left.
    const int left = pixel(area.minX(), floorOf), right = pixel(area.maxX(), ceilOf);
    // Points grow upward, so the bottom comes from minY and the top from maxY.
    const int bottom = pixel(area.minY(), floorOf), top = pixel(area.maxY(), ceilOf);
    Bitmap result(right - left, top - bottom, scale);
    for (const auto& screen : DesktopLink::desktop().screens().screens()) {
        const ScreenRect frame = screen->frame();
        // The part of the area on this screen, in pixels; a screen it does not overlap is skipped.
        const int x0 = std::max(left, pixel(frame.minX(), floorOf)), x1 = std::min(right, pixel(frame.maxX(), ceilOf));
        const int y0 = std::max(bottom, pixel(frame.minY(), floorOf)), y1 = std::min(top, pixel(frame.maxY(), ceilOf));
        if (x0 >= x1 || y0 >= y1) continue;
        // The screen's kept picture; without other applications' windows a
        // picture of its own, which the screen never shows.
        std::unique_ptr<ScreenPainter> alone;
        ScreenPainter* painter = nullptr;
        // With other windows shown the shared painter serves. Otherwise a painter of its own is
        // made and dropped at the end of the loop, so the kept picture is left untouched.
        if (parts.otherWindows) {
            auto shared = ScreenPainters::shared().painter(screen, scale);
            if (!shared) return shared.error();
            painter = *shared;
        } else {
            auto made = ScreenPainter::make(screen, scale);
            if (!made) return made.error();
            alone = std::move(*made);
            alone->setOtherWindowsShown(false);
            painter = alone.get();
        }
        painter->update();
        // Bitmap rows count down from the screen's top: with its top at 1800 px and y1 at 1700,
        // the part starts at row 100.
        const int screenTop = pixel(frame.maxY(), ceilOf), screenLeft = pixel(frame.minX(), floorOf);
        const Bitmap part = painter->bitmap({x0 - screenLeft, screenTop - y1, x1 - x0, y1 - y0});
        for (int y = 0; y < part.pixelsHigh(); ++y) {
            // Pixels are copied one by one into the result, x offset by x0 − left and rows by top
            // − y1.
            for (int x = 0; x < part.pixelsWide(); ++x) result.setPixel(x0 - left + x, top - y1 + y, part.pixel(x, y));
        }
    }
    return result;
}

Result<Bitmap> ScreenSnapshot::renderArrangement(double scale) {
    const auto screens = DesktopLink::desktop().screens().screens();
    // The canvas spans the union of every screen's frame; with no screens it is empty and notFound
    // is returned.
    ScreenRect bounds;
    for (const auto& screen : screens) bounds = bounds.unionWith(screen->frame());
    if (bounds.isEmpty()) return Error{ErrorCode::notFound, "no screen to capture"};
    auto made = CairoCanvas::make(bounds.size, scale);
    if (!made) return made.error();
    auto& canvas = **made;
    // What lies between screens of different sizes shows nothing.
    canvas.setFillColor(Color::black());
    canvas.fillRect(Rect{0, 0, bounds.width(), bounds.height()});
    // Moving by the bounds' origin puts its lower-left corner at the canvas's 0, 0.
    canvas.translate(-bounds.minX(), -bounds.minY());
    for (const auto& screen : screens) {
        canvas.save();
        // Each screen is clipped to its own frame and drawn whole, without the kept painters.
        canvas.clipToRect(local(screen->frame()));
        drawScreen(canvas, *screen);
        canvas.restore();
    }
    return (*made)->bitmap();
}

Result<void> ScreenSnapshot::writeArrangementPng(const std::filesystem::path& file) {
    // Only an absolute path is taken, and its folder must already be there. The error_code form
    // reports failure instead of throwing.
    if (!file.is_absolute()) return Error{ErrorCode::invalidArgument, file.string() + " is not an absolute path"};
    std::error_code error;
    if (!std::filesystem::is_directory(file.parent_path(), error)) {
        return Error{ErrorCode::notFound, "The folder " + file.parent_path().string() + " does not exist"};
    }
    // The arrangement is drawn at the default scale.
    auto bitmap = renderArrangement();
    if (!bitmap) return bitmap.error();
    auto png = encodePng(*bitmap);
    if (!png) return png.error();
    // Only a new file or a person's own picture: never through a link, nor
    // over a device or a FIFO (a snapshot run as root at /dev/null).
    return Files::writeNewOrRegularFile(file, *png, 0644);
}

Result<Data> ScreenSnapshot::pngData(const std::shared_ptr<Screen>& screen, double scale) {
    // Goes through render, so it uses and updates the screen's kept painter.
    auto bitmap = render(screen, scale);
    if (!bitmap) return bitmap.error();
    return encodePng(*bitmap);
}

Result<void> ScreenSnapshot::writePng(const std::filesystem::path& file, const std::shared_ptr<Screen>& screen,
                                      double scale) {
    // Encoding and writing are left to platform::writePng, named in full so it is not taken for
    // this member.
    auto bitmap = render(screen, scale);
    if (!bitmap) return bitmap.error();
    return platform::writePng(*bitmap, file);
}

}  // namespace tallowmere::platform
