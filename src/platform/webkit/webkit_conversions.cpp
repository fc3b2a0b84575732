/*
 * Translates the platform's key, script, navigation and cookie values into the forms GDK,
 * JavaScriptCore, WebKit and libsoup take, and turns cookies back again. Each function is a
 * standalone mapping with no shared state. cookieFrom and soupCookieFrom form a round trip over
 * name, value, domain, path, expiry, flags and SameSite policy.
 */
#include "platform/webkit/webkit_conversions.h"

#include "platform/desktop/event.h"

namespace tallowmere::platform::webkit_conversions {

// GDK's modifier state for the platform's flags.
guint gdkState(std::uint64_t modifiers) {
    // Each platform flag sets its own GDK mask bit, so combinations carry over. Option becomes
    // Mod1, command becomes Meta, and flags with no case here are dropped.
    guint state = 0;
    if (modifiers & ModifierFlags::shift) state |= GDK_SHIFT_MASK;
    if (modifiers & ModifierFlags::control) state |= GDK_CONTROL_MASK;
    if (modifiers & ModifierFlags::option) state |= GDK_MOD1_MASK;
    if (modifiers & ModifierFlags::command) state |= GDK_META_MASK;
    return state;
}

// The keysym of the platform's key codes that type no text of their own.
guint keyvalForKeyCode(int keyCode, const std::string& text) {
    switch (keyCode) {
    case KeyCode::returnKey: return GDK_KEY_Return;
    case KeyCode::keypadEnter: return GDK_KEY_KP_Enter;
    case KeyCode::tab: return GDK_KEY_Tab;
    case KeyCode::deleteKey: return GDK_KEY_BackSpace;
    case KeyCode::forwardDelete: return GDK_KEY_Delete;
    case KeyCode::escape: return GDK_KEY_Escape;
    case KeyCode::home: return GDK_KEY_Home;
    case KeyCode::end: return GDK_KEY_End;
    case KeyCode::leftArrow: return GDK_KEY_Left;
    case KeyCode::rightArrow: return GDK_KEY_Right;
    case KeyCode::downArrow: return GDK_KEY_Down;
    case KeyCode::upArrow: return GDK_KEY_Up;
    default: break;
    }
    // A key with no named keysym falls back to the first character of its text. Empty text gives
    // GDK_KEY_VoidSymbol, which stands for no key.
    if (text.empty()) return GDK_KEY_VoidSymbol;
    const gunichar character = g_utf8_get_char_validated(text.c_str(), static_cast<gssize>(text.size()));
    // g_utf8_get_char_validated returns -1 for invalid UTF-8 and -2 for a truncated sequence, and
    // either one yields no keysym rather than a bogus one.
    if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2)) return GDK_KEY_VoidSymbol;
    return gdk_unicode_to_keyval(character);
}

std::string jsonOf(JSCValue* value) {
    // JSON has no undefined, so a missing value and an undefined one both read as the text null,
    // as a failed conversion does below.
    if (!value || jsc_value_is_undefined(value)) return "null";
    // An indent of 0 gives compact single-line JSON. The returned buffer is owned here: it is
    // copied into text first and then freed.
    char* json = jsc_value_to_json(value, 0);
    std::string text = json ? json : "null";
    g_free(json);
    return text;
}

WebNavigationAction::Type actionType(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebNavigationAction::Type::linkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    // A resubmission counts as a plain form submission, and any type not listed becomes other.
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebNavigationAction::Type::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebNavigationAction::Type::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebNavigationAction::Type::reload;
    default: return WebNavigationAction::Type::other;
    }
}

HttpCookie cookieFrom(SoupCookie* cookie) {
    HttpCookie result;
    result.name = soup_cookie_get_name(cookie);
    result.value = soup_cookie_get_value(cookie);
    result.domain = soup_cookie_get_domain(cookie);
    result.path = soup_cookie_get_path(cookie);
    // Without an expiry date the cookie is a session cookie and expires stays unset; otherwise the
    // date is stored as Unix seconds.
    if (GDateTime* expires = soup_cookie_get_expires(cookie)) {
        result.expires = static_cast<double>(g_date_time_to_unix(expires));
    }
    result.secure = soup_cookie_get_secure(cookie);
    result.httpOnly = soup_cookie_get_http_only(cookie);
    // A policy outside these three leaves sameSite as a default-constructed HttpCookie has it.
    switch (soup_cookie_get_same_site_policy(cookie)) {
    case SOUP_SAME_SITE_POLICY_LAX: result.sameSite = "Lax"; break;
    case SOUP_SAME_SITE_POLICY_STRICT: result.sameSite = "Strict"; break;
    case SOUP_SAME_SITE_POLICY_NONE: result.sameSite = "None"; break;
    }
    return result;
}

SoupCookie* soupCookieFrom(const HttpCookie& cookie) {
    // A max-age of -1 makes a session cookie; an expiry date, when there is one, is set below.
    SoupCookie* result = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(),
                                         cookie.path.c_str(), -1);
    if (cookie.expires) {
        // The cast truncates fractional seconds. A time out of GLib's range gives no GDateTime,
        // and the cookie then stays a session cookie.
        GDateTime* expires = g_date_time_new_from_unix_utc(static_cast<gint64>(*cookie.expires));
        if (expires) {
            soup_cookie_set_expires(result, expires);
            g_date_time_unref(expires);
        }
    }
    soup_cookie_set_secure(result, cookie.secure);
    soup_cookie_set_http_only(result, cookie.httpOnly);
    // Only the exact spellings Lax, Strict and None set a policy; any other text leaves libsoup's
    // default.
    if (cookie.sameSite == "Lax") soup_cookie_set_same_site_policy(result, SOUP_SAME_SITE_POLICY_LAX);
    if (cookie.sameSite == "Strict") soup_cookie_set_same_site_policy(result, SOUP_SAME_SITE_POLICY_STRICT);
    if (cookie.sameSite == "None") soup_cookie_set_same_site_policy(result, SOUP_SAME_SITE_POLICY_NONE);
    return result;
}

}  // namespace tallowmere::platform::webkit_conversions
