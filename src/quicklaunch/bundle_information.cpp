/*
 * Parses bundle information files into dictionaries and reads text entries from them, treating a
 * missing, non-text or empty value as absent.
 */
#include "quicklaunch/bundle_information.h"

#include "platform/base/property_list.h"
#include "platform/base/strings_file.h"

namespace tallowmere::BundleInformation {

std::optional<List> readInfoList(std::span<const std::uint8_t> bytes) {
    auto list = platform::PropertyList::read(bytes);
    // A well-formed list whose root is an array or a string is rejected, just like unreadable
    // bytes.
    if (!list || !list->asDictionary()) return std::nullopt;
    return *list->asDictionary();
}

std::optional<List> readStringsTable(std::span<const std::uint8_t> bytes) {
    auto table = platform::StringsFile::read(bytes);
    if (!table) return std::nullopt;
    return std::move(*table);
}

std::optional<std::string> nonEmptyString(const List& list, const char* key) {
    auto found = list.find(key);
    if (found == list.end() || !found->second.asString() || found->second.asString()->empty()) {
        return std::nullopt;
    }
    return *found->second.asString();
}

std::optional<std::string> name(const List& list) {
    // A display name wins even when CFBundleName is also set.
    if (auto name = nonEmptyString(list, "CFBundleDisplayName")) return name;
    return nonEmptyString(list, "CFBundleName");
}

}  // namespace tallowmere::BundleInformation
