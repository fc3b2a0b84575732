/*
 * Reads and writes the hosts library as JSON, and finds categories and profiles in it. decode
 * parses the text, then walks each category and each of its profiles, pulling every field through
 * small helpers. Those helpers turn a missing or mistyped key into a wrongShape error that names
 * the key and where it sits, and the first error ends the whole read. encode builds the same shape
 * back from the structs. The lookups scan in stored order and return pointers into the vectors,
 * which last only until those vectors change.
 */
#include "hosts/hosts_library.h"

#include <nlohmann/json.hpp>

#include "platform/base/iso8601.h"
#include "platform/base/json.h"

namespace tallowmere {

namespace {

using platform::Error;
using platform::ErrorCode;
using platform::Result;
using Json = nlohmann::json;

// Every shape error shares this prefix, giving for example "The hosts library is damaged: a
// profile has no “name”."
Error wrongShape(const std::string& what) {
    return Error{ErrorCode::wrongShape, "The hosts library is damaged: " + what + ".", 0};
}

// The pointer refers into `object`, so it is valid only while that JSON value lives; `where` names
// the enclosing element in the message.
Result<const Json*> member(const Json& object, const char* key, const char* where) {
    auto found = object.find(key);
    if (found == object.end()) return wrongShape(std::string(where) + " has no \u201C" + key + "\u201D");
    return &*found;
}

// Presence is checked before type, so a missing key and a non-string value give different
// messages.
Result<std::string> stringMember(const Json& object, const char* key, const char* where) {
    auto value = member(object, key, where);
    if (!value) return value.error();
    if (!(*value)->is_string()) return wrongShape(std::string("\u201C") + key + "\u201D of " + where + " is not text");
    return (*value)->get<std::string>();
}

// A string that Uuid::fromString rejects is reported as wrongShape, not as a parse failure.
Result<platform::Uuid> uuidMember(const Json& object, const char* key, const char* where) {
    auto text = stringMember(object, key, where);
    if (!text) return text.error();
    auto uuid = platform::Uuid::fromString(*text);
    if (!uuid) return wrongShape(std::string("\u201C") + key + "\u201D of " + where + " is not a UUID");
    return *uuid;
}

Result<const Json*> arrayMember(const Json& object, const char* key, const char* where) {
    auto value = member(object, key, where);
    if (!value) return value.error();
    if (!(*value)->is_array()) return wrongShape(std::string("\u201C") + key + "\u201D of " + where + " is not a list");
    return *value;
}

// Fields are checked in the order id, name, content, updatedAt, and the first failure is the one
// reported.
Result<HostsProfile> decodeProfile(const Json& object) {
    if (!object.is_object()) return wrongShape("a profile is not an object");
    auto id = uuidMember(object, "id", "a profile");
    if (!id) return id.error();
    auto name = stringMember(object, "name", "a profile");
    if (!name) return name.error();
    auto content = stringMember(object, "content", "a profile");
    if (!content) return content.error();
    auto updated = stringMember(object, "updatedAt", "a profile");
    if (!updated) return updated.error();
    // The parsed date is then formatted and parsed once more, so only dates that encode can write
    // back survive.
    auto date = platform::Iso8601::parse(*updated);
    // An offset can carry a date past what UTC text can hold (year 9999);
    // accepted, it would be written back unreadable.
    if (!date || !platform::Iso8601::parse(platform::Iso8601::format(*date))) {
        return wrongShape("\u201CupdatedAt\u201D of a profile is not a date");
    }
    return HostsProfile{*id, std::move(*name), std::move(*content), *date};
}

Result<HostsCategory> decodeCategory(const Json& object) {
    if (!object.is_object()) return wrongShape("a category is not an object");
    auto id = uuidMember(object, "id", "a category");
    if (!id) return id.error();
    auto name = stringMember(object, "name", "a category");
    if (!name) return name.error();
    auto profiles = arrayMember(object, "profiles", "a category");
    if (!profiles) return profiles.error();
    HostsCategory category{*id, std::move(*name), {}};
    // An empty "profiles" list is accepted and yields an empty category; one bad profile rejects
    // the whole category.
    for (const auto& entry : **profiles) {
        auto profile = decodeProfile(entry);
        if (!profile) return profile.error();
        category.profiles.push_back(std::move(*profile));
    }
    return category;
}

}  // namespace

// Only the category gets an id; there are no profiles yet.
HostsLibrary HostsLibrary::makeDefault() {
    return HostsLibrary{{HostsCategory{platform::Uuid::random(), "我的 Hosts", {}}}, std::nullopt};
}

// Errors from platform::Json::parse pass through unchanged; every later failure is wrongShape.
Result<HostsLibrary> HostsLibrary::decode(std::string_view json) {
    auto parsed = platform::Json::parse(json);
    if (!parsed) return parsed.error();
    if (!parsed->is_object()) return wrongShape("it is not an object");
    auto categories = arrayMember(*parsed, "categories", "the library");
    if (!categories) return categories.error();
    HostsLibrary library;
    for (const auto& entry : **categories) {
        auto category = decodeCategory(entry);
        if (!category) return category.error();
        library.categories.push_back(std::move(*category));
    }
    // A missing key and an explicit null both leave activeProfileID empty; any other value must be
    // UUID text, so the number 5 fails as "not text".
    if (auto active = parsed->find("activeProfileID"); active != parsed->end() && !active->is_null()) {
        auto id = uuidMember(*parsed, "activeProfileID", "the library");
        if (!id) return id.error();
        library.activeProfileID = *id;
    }
    return library;
}

Result<std::string> HostsLibrary::encode() const {
    Json categoryList = Json::array();
    for (const auto& category : categories) {
        Json profileList = Json::array();
        for (const auto& profile : category.profiles) {
            profileList.push_back({{"id", profile.id.uuidString()},
                                   {"name", profile.name},
                                   {"content", profile.content},
                                   {"updatedAt", platform::Iso8601::format(profile.updatedAt)}});
        }
        categoryList.push_back(
            {{"id", category.id.uuidString()}, {"name", category.name}, {"profiles", std::move(profileList)}});
    }
    Json root = {{"categories", std::move(categoryList)}};
    // The key is left out when unset, which decode reads back as none.
    if (activeProfileID) root["activeProfileID"] = activeProfileID->uuidString();
    return platform::Json::write(root);
}

// Returns the first match in stored order; the pointer dangles once `categories` reallocates.
HostsCategory* HostsLibrary::category(const platform::Uuid& id) {
    for (auto& category : categories) {
        if (category.id == id) return &category;
    }
    return nullptr;
}

// Searches only inside the given category, so a profile that lives under another category gives
// nullptr.
HostsProfile* HostsLibrary::profile(const platform::Uuid& categoryID, const platform::Uuid& profileID) {
    auto* found = category(categoryID);
    if (!found) return nullptr;
    for (auto& profile : found->profiles) {
        if (profile.id == profileID) return &profile;
    }
    return nullptr;
}

const HostsProfile* HostsLibrary::profile(const platform::Uuid& profileID) const {
    for (const auto& category : categories) {
        for (const auto& profile : category.profiles) {
            if (profile.id == profileID) return &profile;
        }
    }
    return nullptr;
}

}  // namespace tallowmere
