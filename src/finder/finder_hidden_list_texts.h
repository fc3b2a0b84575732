#pragma once

#include <string>

#include "platform/system/hidden_flag.h"

namespace tallowmere {

// What the Finder's alert says of a folder's hidden list (".hidden") that
// stood in the way of a hide or an unhide, in the interface's language.
namespace FinderHiddenListTexts {

// Why an item's mark could not be set.
std::string reason(const platform::HiddenFlag::Batch::Failure& failure);
// That a list nobody could read was moved aside, so what it hid shows again.
std::string notice(const platform::HiddenFlag::Batch::SetAside& setAside);

}  // namespace FinderHiddenListTexts

}  // namespace tallowmere
