/*
 * Reads the views trace's text lines back into ListedControl records, and extends the trace's
 * listing with the editable text views of the program's windows. listScreen starts from
 * ViewsTrace::describeScreen and appends one line per shown editable TextView, written in the form
 * of the trace's window lines so that readLine can parse them. readViewsListing runs readLine over
 * every line and keeps only the lines that parse. readLine accepts two forms: a menu line (`menu
 * "Title" ...`), or a window line (`"Title" #12 Role "label"`), each followed by an optional "
 * disabled" and the frame. nameOf then looks in that same listing for static text on the same
 * surface.
 */
#include "support/desktop/views_listing.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/desktop/desktop.h"
#include "platform/desktop/window_server.h"
#include "platform/system/trace_switches.h"
#include "platform/ui/application.h"
#include "platform/ui/text_view.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/views_trace.h"
#include "platform/ui/window.h"

namespace tallowmere::testing {

namespace {

// Reads a quoted text as the trace writes it (\" and \n escaped) from
// `at`, which it moves past the closing quote.
std::optional<std::string> readQuoted(std::string_view line, std::size_t& at) {
    // Returns nullopt unless `at` is on an opening quote, and also when no closing quote follows.
    // Example: from 0 in `"a\"b" x` it gives `a"b` and leaves `at` on the space at 6.
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    std::string text;
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return text;
        }
        // Any escaped character other than n is kept as itself, so `\\` gives one backslash.
        if (c == '\\' && at + 1 < line.size()) {
            ++at;
            text += line[at] == 'n' ? '\n' : line[at];
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

// Moves `at` only on an exact match, so a caller can try one alternative after another from the
// same place.
bool skip(std::string_view line, std::size_t& at, std::string_view expected) {
    if (line.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
}

// `[ disabled] at (x, y, w × h)` to the end of the line.
bool readTail(std::string_view line, std::size_t at, ListedControl& control) {
    // `at` is a copy here, so skipping " disabled" only moves where sscanf starts. With no "
    // disabled", the control counts as enabled.
    control.enabled = !skip(line, at, " disabled");
    double x = 0, y = 0, width = 0, height = 0;
    // The copy gives sscanf the NUL-terminated string it needs, and the multibyte × is matched
    // byte for byte. Example: " disabled at (10, 20, 30 × 40)" gives enabled false and frame {10,
    // 20, 30, 40}.
    const std::string rest(line.substr(at));
    if (std::sscanf(rest.c_str(), " at (%lf, %lf, %lf × %lf)", &x, &y, &width, &height) != 4) return false;
    control.frame = {x, y, width, height};
    return true;
}

// Gives nullopt for any line that fits neither form, so the caller can drop it silently.
std::optional<ListedControl> readLine(std::string_view line) {
    ListedControl control;
    std::size_t at = 0;
    if (skip(line, at, "menu ")) {
        auto title = readQuoted(line, at);
        // After the quoted menu title, a single space must come before the row, the scroll arrow
        // or the AX role.
        if (!title || !skip(line, at, " ")) return std::nullopt;
        if (skip(line, at, "row ")) {
            control.role = "row";
        } else if (skip(line, at, "scroll arrow ")) {
            // Rests on it scroll the menu: "up" or "down".
            const auto nameEnd = line.find(' ', at);
            // A scroll arrow's name is unquoted and runs up to the next space. It has no quoted
            // label, so it goes straight to the tail and returns.
            if (nameEnd == std::string_view::npos) return std::nullopt;
            control.surface = "menu \"" + *title + "\"";
            control.surfaceTitle = *title;
            control.inMenu = true;
            control.role = scrollArrowRole;
            control.label = std::string(line.substr(at, nameEnd - at));
            return readTail(line, nameEnd, control) ? std::optional(control) : std::nullopt;
        } else {
            // A control of a row's own view.
            const auto roleEnd = line.find(' ', at);
            // A control of a row's view must have a role starting with "AX" and a space after it,
            // or the line is rejected.
            if (line.substr(at, 2) != "AX" || roleEnd == std::string_view::npos) return std::nullopt;
            control.role = std::string(line.substr(at, roleEnd - at));
            at = roleEnd + 1;
        }
        // Rows and the controls of row views both take a quoted label after what was read above.
        auto label = readQuoted(line, at);
        if (!label) return std::nullopt;
        // The surface is rebuilt from the unescaped title. nameOf only compares surfaces with one
        // another, so they only need to be built the same way each time.
        control.surface = "menu \"" + *title + "\"";
        control.surfaceTitle = *title;
        control.inMenu = true;
        control.label = *label;
    } else {
        auto title = readQuoted(line, at);
        if (!title || !skip(line, at, " #")) return std::nullopt;
        const auto numberEnd = line.find(' ', at);
        // If no space follows the number, npos carries through to roleEnd and the line is
        // rejected. Example: in `"Prefs" #12 AXButton "OK" at (...)`, the surface becomes `"Prefs"
        // #12` and the role becomes AXButton.
        const auto roleEnd = numberEnd == std::string_view::npos ? numberEnd : line.find(' ', numberEnd + 1);
        if (roleEnd == std::string_view::npos) return std::nullopt;
        control.surface = "\"" + *title + "\" #" + std::string(line.substr(at, numberEnd - at));
        control.surfaceTitle = *title;
        // Here numberEnd is known not to be npos, since roleEnd was derived from it.
        control.role = std::string(line.substr(numberEnd + 1, roleEnd - numberEnd - 1));
        at = roleEnd + 1;
        auto label = readQuoted(line, at);
        if (!label) return std::nullopt;
        control.label = *label;
    }
    // Every form except the scroll arrow, which returned earlier, ends in the same tail.
    if (!readTail(line, at, control)) return std::nullopt;
    return control;
}

// Static text with an empty label can name nothing, so nameOf never picks it.
bool isText(const ListedControl& control) { return control.role == "AXStaticText" && !control.label.empty(); }

void listTextViews(const platform::View& view, const std::string& windowName, std::vector<std::string>& lines) {
    // Returning here leaves out the whole subtree of a hidden view, not just the view itself.
    if (view.isHidden()) return;
    if (const auto* text = dynamic_cast<const platform::TextView*>(&view); text && text->isEditable()) {
        // Converting to screen coordinates lets the frame be compared with the frames of the
        // trace's own lines. An empty visible area means the text does not show, so no line is
        // written for it.
        const auto shown = text->convertToScreen(text->visibleRect());
        if (!shown.isEmpty()) {
            lines.push_back(windowName + " AXTextArea " + platform::quotedForTrace(text->string()) + " at " +
                            platform::rectForTrace(shown));
        }
    }
    for (const auto& subview : view.subviews()) listTextViews(*subview, windowName, lines);
}

}  // namespace

std::vector<std::string> listScreen() {
    auto lines = platform::ViewsTrace::describeScreen();
    auto& application = platform::Application::shared();
    // Walking the list in reverse appends the windows back to front, after all of describeScreen's
    // lines.
    auto windows = platform::Desktop::shared().windowServer().orderedWindows();  // front to back
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Only windows that are the program's own and that the application knows by number are
        // listed. Invisible ones, fully transparent ones and those without a content view are
        // skipped below.
        const auto window = (*it)->isOwnWindow() ? application.windowWithNumber((*it)->windowNumber()) : nullptr;
        if (!window || !window->isVisible() || window->alphaValue() <= 0 || !window->contentView()) continue;
        listTextViews(*window->contentView(),
                      platform::quotedForTrace(window->title()) + " #" + std::to_string(window->windowNumber()), lines);
    }
    return lines;
}

std::vector<ListedControl> readViewsListing(const std::vector<std::string>& lines) {
    std::vector<ListedControl> listing;
    for (const auto& line : lines) {
        if (auto control = readLine(line)) listing.push_back(std::move(*control));
    }
    return listing;
}

bool labelIsValue(const std::string& role) {
    return role == "AXPopUpButton" || role == "AXTextField" || role == "AXComboBox" || role == "AXColorWell" ||
           role == "AXDateTimeArea" || role == "AXTextArea";
}

// `index` must be inside `listing`, because it is read without a check.
std::string nameOf(const std::vector<ListedControl>& listing, std::size_t index) {
    const auto& control = listing[index];
    // A pop-up names itself by its choice, as a person reads it.
    if (!control.label.empty() && (!labelIsValue(control.role) || control.role == "AXPopUpButton"))
        return control.label;
    // The nearest text to the left on the control's line, else the nearest
    // one above it that overlaps it sideways.
    const ListedControl* left = nullptr;
    // For a value role, or for a control with no label, the name comes from nearby text instead.
    const ListedControl* above = nullptr;
    // Both gaps start at the largest double, so the first fitting text always wins, and the strict
    // < keeps the earlier text when two tie.
    double leftGap = std::numeric_limits<double>::max();
    double aboveGap = std::numeric_limits<double>::max();
    for (const auto& text : listing) {
        if (text.surface != control.surface || !isText(text)) continue;
        const auto& f = control.frame;
        const auto& t = text.frame;
        // "Left" means the text ends at or before the control's minX and overlaps it in y. "Above"
        // means the text starts at or past the control's maxY and overlaps it in x. The two cases
        // exclude each other.
        if (t.maxX() <= f.minX() && t.minY() < f.maxY() && t.maxY() > f.minY() && f.minX() - t.maxX() < leftGap) {
            leftGap = f.minX() - t.maxX();
            left = &text;
        } else if (t.minY() >= f.maxY() && t.minX() < f.maxX() && t.maxX() > f.minX() && t.minY() - f.maxY() < aboveGap) {
            aboveGap = t.minY() - f.maxY();
            above = &text;
        }
    }
    if (left) return left->label;
    // Left text is taken at any distance, but text above only within 40. Example: a gap of 8 names
    // the control, while a gap of 50 falls through.
    if (above && aboveGap < 40) return above->label;
    // When no text qualifies, the control's own label is returned, which may be its value or
    // empty.
    return control.label;
}

}  // namespace tallowmere::testing
