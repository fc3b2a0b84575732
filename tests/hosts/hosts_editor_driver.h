/*
 * Drives the hosts editor window through simulated mouse and keyboard input, finding rows by their
 * sidebar title and buttons by their label. Every action calls the `settle` callback afterwards,
 * so the queued work each event causes has run before the test checks anything. It reaches the
 * window through the shared HostsEditorController, so the window must already have been shown
 * before any row, button or text method is used.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/hosts_editor_controller.h"
#include "platform/desktop/event.h"
#include "platform/ui/button.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
#include "support/desktop/keyboard_driver.h"
#include "support/desktop/mouse_driver.h"

namespace tallowmere::testing {

// The hosts editor's window used as a person uses it: rows clicked and
// double-clicked, text typed, buttons pressed, each followed by the main
// queue's work (`settle`). For the window once it was shown.
class HostsEditorDriver {
public:
    HostsEditorDriver(MouseDriver& mouse, KeyboardDriver& keyboard, std::function<void()> settle)
        : mouse_(mouse), keyboard_(keyboard), settle_(std::move(settle)) {}

    HostsEditorController& controller() { return HostsEditorController::shared(); }
    // Dereferences the controller's window, so it only works once the window exists.
    platform::Window& window() { return *controller().windowController->window(); }
    platform::OutlineView& outline() { return *controller().outlineView; }

    // Each outline item is taken to be a HostsSidebarNode without a check; the titles come back in
    // row order, category rows included.
    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        for (std::size_t row = 0; row < outline().rowCount(); ++row) {
            titles.push_back(std::static_pointer_cast<HostsSidebarNode>(outline().itemAtRow(row))->title);
        }
        return titles;
    }
    // Returns the first row with the title, so when two rows share a name, the upper one wins.
    std::optional<std::size_t> rowTitled(const std::string& title) {
        const auto titles = rowTitles();
        const auto found = std::find(titles.begin(), titles.end(), title);
        if (found == titles.end()) return std::nullopt;
        return static_cast<std::size_t>(found - titles.begin());
    }
    std::string selectedTitle() {
        const auto row = outline().selectedRow();
        return row ? rowTitles()[*row] : "<none>";
    }
    platform::ScreenPoint rowPoint(const std::string& title) {
        // Layout runs first so that rectOfRow gives the row's current place on screen.
        window().contentView()->layoutSubtreeIfNeeded();
        const auto row = rowTitled(title);
        EXPECT_TRUE(row) << title;
        // A missing title has already been reported, and row 0 stands in so the click still goes
        // somewhere.
        return outline().convertToScreen(outline().rectOfRow(row.value_or(0)).center());
    }
    void clickRow(const std::string& title) {
        mouse_.click(rowPoint(title));
        settle_();
    }
    void doubleClickRow(const std::string& title) {
        mouse_.doubleClick(rowPoint(title));
        settle_();
    }

    std::shared_ptr<platform::Button> button(const std::string& title) {
        // Searches depth-first in subview order and returns the first button whose title matches;
        // a std::function is used so the lambda can call itself.
        std::function<std::shared_ptr<platform::Button>(const platform::View&)> find =
            [&](const platform::View& view) -> std::shared_ptr<platform::Button> {
            for (const auto& child : view.subviews()) {
                auto asButton = std::dynamic_pointer_cast<platform::Button>(child);
                if (asButton && asButton->title() == title) return asButton;
                if (auto inside = find(*child)) return inside;
            }
            return nullptr;
        };
        auto found = find(*window().contentView());
        EXPECT_TRUE(found) << title;
        return found;
    }
    void press(const std::string& title) {
        // Laid out first so the button's bounds convert to the point where it is drawn.
        window().contentView()->layoutSubtreeIfNeeded();
        auto target = button(title);
        mouse_.click(target->convertToScreen(target->bounds().center()));
        settle_();
    }

    // Clicks at the end of the editor's text and types.
    void typeInEditor(const std::string& text) {
        auto& editor = *controller().textView;
        window().makeFirstResponder(controller().textView);
        // A zero-length selection at the string's size puts the caret after the last character.
        editor.setSelectedRange({editor.string().size(), 0});
        typeAtCaret(text);
    }
    // Types where the keys go, Return for each line feed.
    void typeAtCaret(const std::string& text) {
        std::size_t start = 0;
        // Splits at each line feed, typing each piece and pressing Return in its place: "a\nb"
        // types "a", presses Return, then types "b". Text that ends in '\n' ends with an empty
        // final piece.
        for (auto end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
            keyboard_.type(text.substr(start, end - start));
            keyboard_.press(platform::KeyCode::returnKey, "\r");
        }
        keyboard_.type(text.substr(start));
        settle_();
    }
    void typeName(const std::string& text) {
        keyboard_.type(text);
        // Return is pressed with no characters, so it ends editing in a name field rather than
        // adding a line.
        keyboard_.press(platform::KeyCode::returnKey);
        settle_();
    }

private:
    MouseDriver& mouse_;
    KeyboardDriver& keyboard_;
    std::function<void()> settle_;
};

}  // namespace tallowmere::testing
