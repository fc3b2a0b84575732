/*
 * Maps each new-file type to its extension text and back, and reads the user's chosen types from
 * the user defaults.
 */
#include "quicklaunch/new_file_type.h"

#include <algorithm>
#include <string>

#include "platform/system/user_defaults.h"

namespace tallowmere {

std::string_view rawValue(NewFileType type) {
    switch (type) {
        case NewFileType::txt: return "txt";
        case NewFileType::xls: return "xls";
        case NewFileType::wps: return "wps";
        case NewFileType::docx: return "docx";
        case NewFileType::ppt: return "ppt";
        case NewFileType::md: return "md";
    }
    // Reached only for a value outside the enum's listed cases.
    return "txt";
}

std::string dottedExtension(NewFileType type) { return std::string(".").append(rawValue(type)); }

std::optional<NewFileType> newFileTypeFromRawValue(std::string_view text) {
    for (NewFileType type : allNewFileTypes) {
        if (rawValue(type) == text) return type;
    }
    return std::nullopt;
}

std::vector<NewFileType> NewFilePreferences::selectedTypes() {
    const auto stored = platform::UserDefaults::standard().stringArray(typesKey)
                            .value_or(std::vector<std::string>{"txt"});
    std::vector<NewFileType> chosen;
    for (const std::string& text : stored) {
        // Unknown strings are dropped: {"md", "foo", "md"} keeps two md entries, and the ordered
        // pass below collapses them to one.
        if (auto type = newFileTypeFromRawValue(text)) chosen.push_back(*type);
    }
    // Stored values that are all unknown still yield txt, so a menu always has at least one entry.
    if (chosen.empty()) return {NewFileType::txt};
    // Menus list the types in one fixed order, whatever order the switches
    // were flipped in.
    std::vector<NewFileType> selected;
    for (NewFileType type : allNewFileTypes) {
        if (std::find(chosen.begin(), chosen.end(), type) != chosen.end()) selected.push_back(type);
    }
    return selected;
}

}  // namespace tallowmere
