#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

namespace tallowmere::testing {

// One line of the views trace (`ViewsTrace::describeScreen`) read back: a
// control of one of the program's windows, or a row of an open menu.
struct ListedControl {
    // `"Title" #12` for a window's control, `menu "Title"` for a row.
    std::string surface;
    std::string surfaceTitle;
    bool inMenu = false;
    // "AXButton", "AXCloseButton", ..., "row" for a menu row or
    // `scrollArrowRole` for a menu's scroll arrow (labelled "up" or "down").
    std::string role;
    std::string label;
    bool enabled = true;
    platform::ScreenRect frame;

    platform::ScreenPoint centre() const { return {frame.midX(), frame.midY()}; }
};

inline constexpr const char* scrollArrowRole = "scroll arrow";

// The views trace's listing of the screen (`ViewsTrace::describeScreen`)
// with the editable text views, which it leaves out as views that are not
// controls, added in its form (role "AXTextArea", their text as the label).
std::vector<std::string> listScreen();

// The listing's controls, rows and scroll arrows in its order; lines that
// are not of the listing's form are left out.
std::vector<ListedControl> readViewsListing(const std::vector<std::string>& lines);

// Whether the listing gives the control's value as its label (what a
// person set in a pop-up, typed in a field, picked in a date or colour
// well) rather than its name.
bool labelIsValue(const std::string& role);

// A person's name for a control of the listing: its label; for a control
// without one (a switch, a field whose label is its text), the text left of
// it on the same line, else the text right above it.
std::string nameOf(const std::vector<ListedControl>& listing, std::size_t index);

}  // namespace tallowmere::testing
