#include "platform/ui/views_trace.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/system/trace_switches.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/secure_text_field.h"
#include "platform/ui/text_field.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/window.h"
#include "platform/ui/window_frame_controls.h"

namespace tallowmere::platform::ViewsTrace {

namespace {

// What a person reads on the control, else what names it; never a
// password.
std::string labelOf(const View& view) {
    if (const auto* popUp = dynamic_cast<const PopUpButton*>(&view)) return popUp->displayedTitle();
    if (const auto* button = dynamic_cast<const Button*>(&view); button && !button->title().empty())
        return button->title();
    if (const auto* picker = dynamic_cast<const DatePicker*>(&view)) return picker->displayedText();
    if (dynamic_cast<const SecureTextField*>(&view)) return {};
    if (const auto* field = dynamic_cast<const TextField*>(&view)) return field->stringValue();
    return view.accessibilityLabel().empty() ? view.identifier() : view.accessibilityLabel();
}

// A clicker from outside tells a control left alone on purpose from one
// whose click goes nowhere by this mark.
std::string enabledMark(bool enabled) { return enabled ? "" : " disabled"; }

// Walks the tree once, carrying what the ancestors leave shown (in window
// coordinates): a subtree they hide entirely (another page, a scrolled-out
// part) is passed over. `toScreen` places window coordinates on screen, also
// for a tree that is in no window (a menu row's view).
void describeControls(const View& view, const std::string& windowName, std::vector<std::string>& lines,
                      ScreenPoint toScreen, std::optional<Rect> ancestorsShow = std::nullopt) {
    if (view.isHidden()) return;
    Rect shown = view.convert(view.bounds(), nullptr);
    if (ancestorsShow) shown = shown.intersection(*ancestorsShow);
    if (shown.isEmpty()) return;
    const auto onScreen = [&](Rect rect) {
        return rectForTrace({rect.minX() + toScreen.x, rect.minY() + toScreen.y, rect.width(), rect.height()});
    };
    if (const auto* control = dynamic_cast<const Control*>(&view)) {
        lines.push_back(windowName + " " + view.accessibilityRole() + " " + quotedForTrace(labelOf(view)) +
                        enabledMark(control->isEnabled()) + " at " + onScreen(shown));
    }
    for (const auto& element : view.accessibilityElements()) {
        const Rect part = view.convert(element.frame, nullptr).intersection(shown);
        if (part.isEmpty()) continue;
        lines.push_back(windowName + " " + element.role + " " + quotedForTrace(element.identifier) + " at " +
                        onScreen(part));
    }
    for (const auto& subview : view.subviews()) describeControls(*subview, windowName, lines, toScreen, shown);
}

// Where window coordinates of `view`'s tree are on screen.
ScreenPoint windowOriginOnScreen(const View& view) {
    const auto onScreen = view.convertToScreen(Point{0, 0});
    const auto inWindow = view.convertToWindow(Point{0, 0});
    return {onScreen.x - inWindow.x, onScreen.y - inWindow.y};
}

// The close, minimise and full-screen buttons of a titled window, where
// WindowFrameControls takes their clicks.
void describeFrameButtons(const Window& window, const std::string& windowName, std::vector<std::string>& lines) {
    if (!window.styleMask().contains(WindowStyleMask::titled)) return;
    using Button = WindowFrameControls::Button;
    for (const auto& [button, role] : {std::pair{Button::close, "AXCloseButton"},
                                       std::pair{Button::miniaturize, "AXMinimizeButton"},
                                       std::pair{Button::fullScreen, "AXFullScreenButton"}}) {
        const auto centre = WindowFrameControls::buttonCentre(window.frame(), button);
        const double size = WindowFrameControls::buttonDiameter;
        lines.push_back(windowName + " " + role + " \"\"" +
                        enabledMark(WindowFrameControls::isAvailable(window, button)) + " at " +
                        rectForTrace({centre.x - size / 2, centre.y - size / 2, size, size}));
    }
}

}  // namespace

std::vector<std::string> describeScreen() {
    std::vector<std::string> lines;
    auto& application = Application::shared();
    auto windows = DesktopLink::desktop().windowServer().orderedWindows();  // front to back
    std::reverse(windows.begin(), windows.end());
    for (const auto& shown : windows) {
        if (!shown->isOwnWindow()) continue;
        auto window = application.windowWithNumber(shown->windowNumber());
        auto content = window ? window->contentView() : nullptr;
        if (!content || !window->isVisible() || window->alphaValue() <= 0) continue;
        content->layoutSubtreeIfNeeded();
        const std::string windowName = quotedForTrace(window->title()) + " #" + std::to_string(window->windowNumber());
        describeFrameButtons(*window, windowName, lines);
        describeControls(*content, windowName, lines, windowOriginOnScreen(*content));
    }
    auto& menus = MenuTracker::shared();
    for (const auto& menu : menus.openMenus()) {
        const auto* layout = menus.layoutOf(*menu);
        if (!layout) continue;
        // Only what can be pointed at: the part of each row outside the
        // scroll arrows, and the arrows.
        const auto area = layout->rowArea();
        for (const auto& row : layout->rows) {
            const auto shown = row.frame.intersection(area);
            if (row.item->isSeparatorItem() || shown.isEmpty()) continue;
            lines.push_back("menu " + quotedForTrace(menu->title()) + " row " +
                            quotedForTrace(row.item->displayedTitle()) + enabledMark(row.item->canBeChosen()) + " at " +
                            rectForTrace(shown));
            // A row's own view is drawn at the row; its controls take the
            // pointer there.
            if (auto view = row.item->view(); view && shown == row.frame) {
                view->layoutSubtreeIfNeeded();
                describeControls(*view, "menu " + quotedForTrace(menu->title()), lines,
                                 {row.frame.minX() - view->frame().minX(), row.frame.minY() - view->frame().minY()});
            }
        }
        for (const auto& [arrow, name] :
             {std::pair{layout->upArrowFrame(), "up"}, std::pair{layout->downArrowFrame(), "down"}}) {
            if (!arrow) continue;
            lines.push_back("menu " + quotedForTrace(menu->title()) + " scroll arrow " + name + " at " +
                            rectForTrace(*arrow));
        }
    }
    return lines;
}

void printIfOn() {
    if (!TraceSwitches::isOn(traceName)) return;
    for (const auto& line : describeScreen()) std::fprintf(stderr, "views: %s\n", line.c_str());
}

}  // namespace tallowmere::platform::ViewsTrace
