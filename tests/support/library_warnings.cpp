/*
 * Installs a GLib structured-log writer that turns the error, critical and warning messages of
 * GLib, GLib-GObject and Pango into gtest failures. Every other message goes to GLib's default
 * writer. field pulls one string out of a message's fields.
 */
#include "support/library_warnings.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace tallowmere::testing {

namespace {

// The libraries whose warnings mean the program misused them.
constexpr std::array watchedDomains{std::string_view("Pango"), std::string_view("GLib"),
                                    std::string_view("GLib-GObject")};

// A negative length means the value is NUL-terminated. A missing key gives an empty view, which
// matches no watched domain, so that message passes through.
std::string_view field(const GLogField* fields, gsize count, std::string_view key) {
    for (gsize i = 0; i < count; ++i) {
        if (fields[i].key != key || !fields[i].value) continue;
        const auto* text = static_cast<const char*>(fields[i].value);
        return fields[i].length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(fields[i].length));
    }
    return {};
}

GLogWriterOutput failingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    const auto serious = static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING);
    const std::string_view domain = field(fields, count, "GLIB_DOMAIN");
    const bool watched = std::find(watchedDomains.begin(), watchedDomains.end(), domain) != watchedDomains.end();
    // Messages of lower levels, or from other domains, reach the default writer just as they came.
    if ((level & serious) == 0 || !watched) return g_log_writer_default(level, fields, count, data);
    // Reported as the test's failure, with the message, instead of on stderr.
    ADD_FAILURE() << domain << " warned: " << field(fields, count, "MESSAGE");
    // Returning handled means the default writer never sees this message.
    return G_LOG_WRITER_HANDLED;
}

}  // namespace

// The writer is process-wide and has no user data, since failingWriter needs none.
void failOnLibraryWarnings() { g_log_set_writer_func(failingWriter, nullptr, nullptr); }

}  // namespace tallowmere::testing
