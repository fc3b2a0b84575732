#pragma once

// What the files of MenuBarWebController share. Only they include it.

#include <string>
#include <string_view>

#include "platform/base/url.h"

namespace tallowmere {

namespace menu_bar_web_internal {

// menu_bar_web_controller.cpp: texts and addresses the parts share
std::string brand(std::string_view chinese, std::string_view foreign);
bool isWebScheme(const platform::Url& url);

}  // namespace menu_bar_web_internal

using namespace menu_bar_web_internal;

}  // namespace tallowmere
