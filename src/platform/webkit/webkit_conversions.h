#pragma once

// The platform's values as WebKit, GDK and libsoup take them, and back.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "platform/web/web_engine_backend.h"

namespace tallowmere::platform::webkit_conversions {

// GDK's modifier state for the platform's flags.
guint gdkState(std::uint64_t modifiers);
// The keysym of the platform's key codes that type no text of their own.
guint keyvalForKeyCode(int keyCode, const std::string& text);
std::string jsonOf(JSCValue* value);
WebNavigationAction::Type actionType(WebKitNavigationType type);
HttpCookie cookieFrom(SoupCookie* cookie);
SoupCookie* soupCookieFrom(const HttpCookie& cookie);

}  // namespace tallowmere::platform::webkit_conversions

namespace tallowmere::platform {
using namespace webkit_conversions;
}  // namespace tallowmere::platform
