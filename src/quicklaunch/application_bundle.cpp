/*
 * Opens an application bundle from a path and finds the name to show for it. A directory is read
 * from disk, through Contents/Info.plist and the per-localization strings tables under
 * Contents/Resources. Any other path is looked up among the desktop's installed applications,
 * whose identifier and name fill a small info dictionary; such a bundle has no tables.
 * preferredApplicationName tries, in order, a Chinese InfoPlist.strings, a matching running
 * application's localized name, the user's preferred localization, Info.plist itself and finally
 * the path's stem.
 */
#include "quicklaunch/application_bundle.h"

#include <array>
#include <system_error>
#include <vector>

#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "platform/system/files.h"
#include "platform/system/locale.h"
#include "platform/system/system_log.h"
#include "quicklaunch/bundle_information.h"

namespace tallowmere {

namespace fs = std::filesystem;
using platform::PropertyValue;

namespace {

// The localizations a Chinese name is looked for in, most specific spelling
// last: bundles name their folders in any of these.
constexpr std::array<std::string_view, 4> chineseLocalizations = {"zh-Hans", "zh_CN", "zh-Hans-CN", "zh"};

// Names are shown: text that is not UTF-8 is repaired, and the file named
// in the system log.
PropertyValue::Dictionary withNamesAsText(PropertyValue::Dictionary names, const fs::path& path) {
    // Only string values are checked. The file is logged once, however many names needed repair.
    bool repaired = false;
    for (auto& [key, value] : names) {
        if (const std::string* text = value.asString(); text && !platform::Text::isValidUtf8(*text)) {
            value = PropertyValue(platform::Text::repairUtf8(*text));
            repaired = true;
        }
    }
    if (repaired) {
        platform::SystemLog::shared().log("The bundle file \u201C" + path.string() +
                                          "\u201D holds names that are not UTF-8; they are shown with U+FFFD");
    }
    return names;
}

std::optional<PropertyValue::Dictionary> readDictionary(const fs::path& path, bool stringsFile) {
    // Far more than any bundle's names and settings take.
    constexpr std::size_t sizeLimit = 4 * 1024 * 1024;
    // A read that fails, or a file over the limit as Files::read treats it, yields no dictionary.
    auto bytes = platform::Files::read(path, sizeLimit);
    if (!bytes) return std::nullopt;
    auto list = stringsFile ? BundleInformation::readStringsTable(*bytes) : BundleInformation::readInfoList(*bytes);
    if (!list) return std::nullopt;
    return withNamesAsText(std::move(*list), path);
}

// "zh-Hans-CN" → {"zh-Hans-CN", "zh_Hans_CN", "zh-Hans", "zh_Hans", "zh"}.
std::vector<std::string> localizationCandidates(std::string language) {
    std::vector<std::string> candidates;
    // Each pass drops the last hyphenated part, so only hyphens split a tag: "zh_CN" gives just
    // {"zh_CN"}, and an empty language gives no candidates.
    while (!language.empty()) {
        candidates.push_back(language);
        std::string underscored = language;
        for (char& c : underscored) c = c == '-' ? '_' : c;
        if (underscored != language) candidates.push_back(underscored);
        const auto cut = language.find_last_of('-');
        language = cut == std::string::npos ? std::string() : language.substr(0, cut);
    }
    return candidates;
}

}  // namespace

fs::path standardizedBundlePath(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::optional<ApplicationBundle> ApplicationBundle::open(const fs::path& path) {
    const fs::path location = standardizedBundlePath(path);
    std::error_code error;
    // The error_code overload makes a missing path report false instead of throwing. A bundle
    // whose Info.plist is unreadable still opens, with an empty info dictionary.
    if (fs::is_directory(location, error)) {
        auto info = readDictionary(location / "Contents/Info.plist", false);
        return ApplicationBundle(location, info.value_or(PropertyValue::Dictionary{}), true);
    }
    // With onDisk false, stringsTable and preferredLocalization return nothing for this bundle.
    if (auto installed = platform::Desktop::shared().applicationAtPath(location.string())) {
        PropertyValue::Dictionary info;
        if (!installed->bundleIdentifier().empty()) info["CFBundleIdentifier"] = installed->bundleIdentifier();
        if (!installed->name().empty()) info["CFBundleName"] = installed->name();
        return ApplicationBundle(location, std::move(info), false);
    }
    return std::nullopt;
}

std::optional<std::string> ApplicationBundle::bundleIdentifier() const {
    return BundleInformation::nonEmptyString(info_, "CFBundleIdentifier");
}

std::optional<PropertyValue::Dictionary> ApplicationBundle::stringsTable(std::string_view localization,
                                                                        std::string_view table) const {
    // For example, zh-Hans and InfoPlist name Contents/Resources/zh-Hans.lproj/InfoPlist.strings.
    if (!onDisk_ || localization.empty() || table.empty()) return std::nullopt;
    const fs::path file = path_ / "Contents/Resources" / (std::string(localization) + ".lproj") /
                          (std::string(table) + ".strings");
    return readDictionary(file, true);
}

std::optional<std::string> ApplicationBundle::preferredLocalization() const {
    if (!onDisk_) return std::nullopt;
    const fs::path resources = path_ / "Contents/Resources";
    auto has = [&](const std::string& name) {
        std::error_code error;
        return fs::is_directory(resources / (name + ".lproj"), error);
    };
    // The user's languages are tried in preference order, each from its full tag down to its bare
    // language, before any fallback.
    for (const std::string& language : platform::Locale::preferredLanguages()) {
        for (const std::string& candidate : localizationCandidates(language)) {
            if (has(candidate)) return candidate;
        }
    }
    std::vector<std::string> fallbacks;
    if (auto region = BundleInformation::nonEmptyString(info_, "CFBundleDevelopmentRegion")) fallbacks.push_back(*region);
    // The development region from Info.plist comes first, then en, English and Base in that order.
    fallbacks.insert(fallbacks.end(), {"en", "English", "Base"});
    for (const std::string& candidate : fallbacks) {
        if (has(candidate)) return candidate;
    }
    return std::nullopt;
}

PropertyValue::Dictionary ApplicationBundle::localizedInfoDictionary() const {
    auto localization = preferredLocalization();
    if (!localization) return {};
    return stringsTable(*localization, "InfoPlist").value_or(PropertyValue::Dictionary{});
}

std::string preferredApplicationName(const fs::path& bundlePath) {
    const auto bundle = ApplicationBundle::open(bundlePath);
    if (bundle) {
        // The first Chinese table that opens and gives a non-empty name wins; a table without one
        // moves on to the next spelling.
        for (std::string_view localization : chineseLocalizations) {
            auto strings = bundle->stringsTable(localization, "InfoPlist");
            if (!strings) continue;
            if (auto name = BundleInformation::name(*strings)) return *name;
        }
    }
    const fs::path wanted = standardizedBundlePath(bundlePath);
    for (const auto& running : platform::Workspace::shared().runningApplications()) {
        auto path = running->bundlePath();
        if (!path || standardizedBundlePath(*path) != wanted) continue;
        if (auto name = running->localizedName(); name && !name->empty()) return *name;
        // Only the first running application at this path is considered. If its localized name is
        // empty, the search stops rather than trying another instance.
        break;
    }
    if (bundle) {
        const PropertyValue::Dictionary localized = bundle->localizedInfoDictionary();
        // The localized table overrides Info.plist, and within each one the display name overrides
        // the plain name.
        for (const auto* dictionary : {&localized, &bundle->infoDictionary()}) {
            if (auto name = BundleInformation::name(*dictionary)) return *name;
        }
    }
    // The last resort: "/Applications/Foo.app" gives "Foo".
    return wanted.stem().string();
}

}  // namespace tallowmere
