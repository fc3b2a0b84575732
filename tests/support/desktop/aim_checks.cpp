#include "support/desktop/aim_checks.h"

#include <algorithm>
#include <string_view>

#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/gfx/text_measurer.h"
#include "platform/system/trace_switches.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/secure_text_field.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"

namespace tallowmere::testing {

using platform::ScreenPoint;

std::optional<ListedControl> menuRowUnder(const std::vector<ListedControl>& listing, ScreenPoint point) {
    std::optional<ListedControl> under;
    for (const auto& control : listing) {
        if (control.inMenu && control.role == "row" && control.frame.contains(point)) under = control;
    }
    return under;
}

std::optional<std::string> windowInFrontOf(const platform::Window& window, const std::set<int>& shownWith) {
    const auto frame = window.frame();
    const ScreenPoint centre{frame.midX(), frame.midY()};
    for (const auto& shown : platform::DesktopLink::desktop().windowServer().orderedWindows()) {
        if (shown->windowNumber() == window.windowNumber()) return std::nullopt;
        if (shown->ignoresMouseEvents() || shown->alpha() <= 0 || !shown->screenFrame().contains(centre) ||
            shownWith.contains(shown->windowNumber()))
            continue;
        // Another application's window of a higher level (the system's
        // permission prompt) floats over every application's on purpose.
        if (!shown->isOwnWindow() && shown->level() > window.level()) continue;
        return platform::quotedForTrace(shown->title()) + " #" + std::to_string(shown->windowNumber());
    }
    return "nothing: it is not on screen";
}

namespace {

// The deepest editable text field or selectable text view shown under `point`.
std::shared_ptr<platform::View> textViewUnder(const std::shared_ptr<platform::View>& view, ScreenPoint point) {
    if (view->isHidden() || !view->convertToScreen(view->visibleRect()).contains(point)) return nullptr;
    for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it) {
        if (auto found = textViewUnder(*it, point)) return found;
    }
    if (dynamic_cast<platform::SecureTextField*>(view.get())) return nullptr;
    if (const auto* field = dynamic_cast<platform::TextField*>(view.get()); field && field->isEditable())
        return view;
    if (const auto* text = dynamic_cast<platform::TextView*>(view.get()); text && text->isSelectable()) return view;
    return nullptr;
}

std::string textOf(const platform::View& view) {
    if (const auto* field = dynamic_cast<const platform::TextField*>(&view)) return field->stringValue();
    if (const auto* text = dynamic_cast<const platform::TextView*>(&view)) return text->string();
    return {};
}

}  // namespace

std::optional<CaretAim> aimBetweenCharacters(ScreenPoint near) {
    const auto under = platform::DesktopLink::desktop().windowServer().windowAt(near);
    const auto window = under ? platform::Application::shared().windowWithNumber(under->windowNumber()) : nullptr;
    if (!window || !window->contentView()) return std::nullopt;
    const auto view = textViewUnder(window->contentView(), near);
    const std::string text = view ? textOf(*view) : std::string();
    if (text.empty()) return std::nullopt;

    // Where the view draws its text, in its own coordinates; flipped as on
    // screen, where a flipped view's text runs down from its top.
    platform::RecordingCanvas canvas(view->bounds().size);
    if (view->isFlipped()) canvas.scale(1, -1);
    view->draw(canvas, view->bounds());
    const auto drawn = canvas.operationsOf<platform::RecordingCanvas::TextOp>();
    const auto op = std::find_if(drawn.begin(), drawn.end(), [&](const auto& t) { return t.text.text() == text; });
    if (op == drawn.end()) return std::nullopt;
    const auto font = op->text.attributesAt(0).font.value_or(platform::Font::systemFont(platform::Font::systemFontSize));
    const auto& measurer = platform::TextMeasurer::shared();
    // Widths as the layout engine gives them for the text alone, which is
    // what an editable text lays out with (the deterministic measurer of
    // labels differs from it).
    const auto width = [&](std::string_view part) { return platform::TextLayout::make(part, font)->size().width; };

    // The first line, and the boundaries on it that surely stay there: all
    // of them when it fits, else those of its first word.
    const std::string firstLine = text.substr(0, text.find('\n'));
    const double lineWidth = width(firstLine);
    const bool fits = !op->wrapWidth || lineWidth <= *op->wrapWidth;
    std::vector<std::size_t> boundaries;
    for (const std::size_t boundary : platform::Text::graphemeBoundaries(firstLine)) {
        if (boundary == 0) continue;
        const std::string_view before(firstLine.data(), boundary);
        if (!fits && (before.find(' ') != std::string_view::npos || width(before) >= *op->wrapWidth)) break;
        boundaries.push_back(boundary);
    }
    if (boundaries.empty()) return std::nullopt;
    const std::size_t offset = boundaries[(boundaries.size() - 1) / 2];

    double lineStart = op->origin.x;
    if (op->wrapWidth &&
        (op->alignment == platform::TextAlignment::center || op->alignment == platform::TextAlignment::right)) {
        if (!fits) return std::nullopt;
        const double room = *op->wrapWidth - lineWidth;
        lineStart += op->alignment == platform::TextAlignment::center ? room / 2 : room;
    }
    // The first line's middle. A text laid in a box starts at the box's top
    // edge; one laid at a point grows from it toward +y (down when flipped).
    const double lineHeight = measurer.measure(firstLine, font).height;
    const double textHeight = measurer.measure(text, font, op->wrapWidth).height;
    const bool flipped = view->isFlipped();
    const double middle = flipped         ? op->origin.y + lineHeight / 2
                          : op->wrapWidth ? op->origin.y - lineHeight / 2
                                          : op->origin.y + textHeight - lineHeight / 2;
    const platform::Point local{lineStart + width(std::string_view(firstLine).substr(0, offset)), middle};
    if (!view->visibleRect().contains(local)) return std::nullopt;
    return CaretAim{view, view->convertToScreen(local), offset, text};
}

std::optional<std::string> caretAwayFrom(const CaretAim& aim) {
    const auto view = aim.view.lock();
    if (!view) return std::nullopt;
    std::optional<platform::TextRange> selection;
    if (const auto* field = dynamic_cast<const platform::TextField*>(view.get())) selection = field->selectedRange();
    if (const auto* text = dynamic_cast<const platform::TextView*>(view.get())) selection = text->selectedRange();
    if (selection == platform::TextRange{aim.offset, 0}) return std::nullopt;
    const std::string where = "a click between " + platform::quotedForTrace(aim.text.substr(0, aim.offset)) + " and " +
                              platform::quotedForTrace(aim.text.substr(aim.offset)) + " (byte " +
                              std::to_string(aim.offset) + ")";
    if (!selection) return where + " did not put the caret there: the text took no keys";
    if (selection->length == 0) return where + " put the caret at byte " + std::to_string(selection->location);
    return where + " selected bytes " + std::to_string(selection->location) + " to " + std::to_string(selection->end());
}

}  // namespace tallowmere::testing
