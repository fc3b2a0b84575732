/*
 * Converts the web panel's stored values to and from text: the site list as a JSON array of id,
 * name and url objects, and the panel size as a "{width, height}" string. Decoding is all or
 * nothing, so a single bad record or a malformed size rejects the whole value. panelSize falls
 * back to a default when the stored string is absent, malformed, or not larger than 1 in both
 * directions.
 */
#include "webpanel/menu_bar_web_stored_state.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tallowmere::MenuBarWebStoredState {

std::optional<std::vector<MenuBarWebSite>> decodeSites(std::string_view json) {
    // Parsing with exceptions turned off gives a discarded value on bad JSON, and the is_array
    // check then rejects it.
    const auto array = nlohmann::json::parse(json, nullptr, false);
    if (!array.is_array()) return std::nullopt;
    std::vector<MenuBarWebSite> sites;
    for (const auto& record : array) {
        if (!record.is_object()) return std::nullopt;
        const auto id = record.find("id");
        const auto name = record.find("name");
        const auto url = record.find("url");
        if (id == record.end() || name == record.end() || url == record.end() || !id->is_string() ||
            !name->is_string() || !url->is_string()) {
            return std::nullopt;
        }
        auto uuid = platform::Uuid::fromString(id->get<std::string>());
        // An id that is not a valid UUID rejects the whole list instead of skipping that record.
        if (!uuid) return std::nullopt;
        sites.push_back({*uuid, name->get<std::string>(), url->get<std::string>()});
    }
    return sites;
}

std::string encodeSites(const std::vector<MenuBarWebSite>& sites) {
    // The keys in their declared order, as the stored form has them.
    auto array = nlohmann::ordered_json::array();
    for (const auto& site : sites) {
        nlohmann::ordered_json record;
        record["id"] = site.id.uuidString();
        record["name"] = site.name;
        record["url"] = site.url;
        array.push_back(std::move(record));
    }
    return array.dump();
}

namespace {

std::string number(double value) {
    char buffer[32];
    // With no precision given, the general format writes the shortest text that reads back to the
    // same double: 290 stays "290" and 290.5 stays "290.5". 32 characters fit any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}

// Consumes one number from the front of text, skipping spaces on both sides. It fails when no
// number is there and on infinity or NaN. A leading '+' is not accepted by from_chars.
bool readNumber(std::string_view& text, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return true;
}

}  // namespace

std::string stringFromSize(platform::Size size) {
    std::string text = "{";
    text += number(size.width);
    text += ", ";
    text += number(size.height);
    return text + "}";
}

std::optional<platform::Size> sizeFromString(std::string_view text) {
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    double width = 0;
    double height = 0;
    // Example: "{290, 400}" becomes "290, 400". Width 290 is read, leaving ", 400". The comma is
    // dropped, then 400 is read, and text must end up empty.
    if (!readNumber(text, width) || text.empty() || text.front() != ',') return std::nullopt;
    text.remove_prefix(1);
    if (!readNumber(text, height) || !text.empty()) return std::nullopt;
    return platform::Size{width, height};
}

platform::Size panelSize(const std::optional<std::string>& stored) {
    if (stored) {
        // A size of 1 or less in either direction counts as unusable, so the 290 by 400 default is
        // used instead.
        if (auto size = sizeFromString(*stored); size && size->width > 1 && size->height > 1) return *size;
    }
    return {290, 400};
}

}  // namespace tallowmere::MenuBarWebStoredState
