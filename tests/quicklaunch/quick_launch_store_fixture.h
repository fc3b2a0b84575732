/*
 * Sets up each quick-launch store test in a home where the persistent configuration is active and
 * the interface language is fixed. It also gives readers and writers for the two stored copies of
 * the list: a JSON file under the application-support folder and a data value in the configuration
 * mirror. Tests seed either copy with storeFile or storeMirror before they first call store().
 * store() builds the store lazily, so it loads what was seeded. fileText, mirrorText and keptAside
 * then report what the store left behind.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localization/interface_language.h"
#include "platform/system/files.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/persistent_configuration.h"
#include "support/fixture.h"

namespace tallowmere::testing {

// A user's home with the configuration mirror active, as the store finds it
// at start-up, and readers for the two places the list is kept.
class QuickLaunchStoreTest : public TallowmereTest {
protected:
    QuickLaunchStoreTest() {
        // Set before any store is built, because the default entry names the tests expect are in
        // this language.
        InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);  // the texts as written
        PersistentConfiguration::shared().activate();
    }

    std::filesystem::path folder() const { return home() / "Library/Application Support/Perrowgate"; }
    std::filesystem::path file() const { return folder() / "quick-launch.json"; }

    // What an earlier run left behind.
    void storeFile(const std::string& json) {
        // An earlier run's folder may not exist yet, so it is created before the atomic write.
        std::filesystem::create_directories(folder());
        ASSERT_TRUE(platform::Files::writeAtomically(file(), json).ok());
    }
    void storeMirror(const std::string& json) {
        PersistentConfiguration::shared().setQuickLaunchData(platform::Data(json.begin(), json.end()));
    }

    std::optional<std::string> fileText() const {
        auto text = platform::Files::readText(file());
        // Null when the file cannot be read, which includes the file not existing yet.
        return text ? std::optional(*text) : std::nullopt;
    }
    std::optional<std::string> mirrorText() const {
        auto bytes = PersistentConfiguration::shared().quickLaunchData();
        return bytes ? std::optional(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    }
    // The files the store moved aside, with what they hold.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> kept;
        // Before any write the folder may be absent, and std::filesystem::directory_iterator
        // throws on a missing path.
        if (!std::filesystem::exists(folder())) return kept;
        for (const auto& item : std::filesystem::directory_iterator(folder())) {
            // Matched by prefix because the part after the dash varies; the order follows
            // directory iteration, which the standard leaves unspecified.
            if (item.path().filename().string().starts_with("quick-launch.json.unreadable-")) {
                // A kept file that cannot be read counts as empty text.
                kept.push_back(platform::Files::readText(item.path()).valueOr(std::string()));
            }
        }
        return kept;
    }

    QuickLaunchStore& store() {
        // Built on the first call so a test can seed the file or mirror beforehand; later calls
        // reuse the same store for the fixture's life.
        if (!store_) store_ = std::make_unique<QuickLaunchStore>();
        return *store_;
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (const auto& entry : store().entries()) result.push_back(entry.name);
        return result;
    }

private:
    std::unique_ptr<QuickLaunchStore> store_;
};

}  // namespace tallowmere::testing
