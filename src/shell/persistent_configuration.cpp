#include "shell/persistent_configuration.h"

#include <algorithm>
#include <string>

#include "localization/product_identity.h"
#include "platform/base/format.h"
#include "platform/base/property_list.h"
#include "platform/base/text.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/stored_file.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "shell/preference_text_limits.h"

namespace tallowmere {

using platform::PropertyValue;

namespace {

// Owner read and write only: the file holds every setting of the user.
constexpr mode_t fileMode = 0600;

std::string runningBundleIdentifier() {
    const std::string& identifier = platform::AppContext::current().bundleIdentifier();
    return identifier.empty() ? std::string(ProductIdentity::bundleIdentifier) : identifier;
}

void logWriteFailure(const std::string& reason) {
    platform::SystemLog::shared().log(platform::formatTemplate("Unable to persist configuration: %@", reason));
}

bool isLongPressKey(std::string_view key) {
    const auto& keys = PersistentConfiguration::longPressKeys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

PersistentConfiguration& PersistentConfiguration::shared() {
    return platform::AppContext::current().shared<PersistentConfiguration>();
}

PersistentConfiguration::PersistentConfiguration()
    : notifications_(platform::AppContext::current().notificationCenter()),
      ioQueue_(std::string(queueLabel)) {
    // The folder is named by the product, not by whichever bundle runs.
    const auto folder = platform::Paths::applicationSupport() / ProductIdentity::bundleIdentifier;
    (void)platform::Files::createDirectories(folder);  // a failure shows at the first write
    fileURL_ = folder / "configuration.plist";
}

PersistentConfiguration::~PersistentConfiguration() { notifications_.removeObserver(observer_); }

void PersistentConfiguration::activate() {
    if (state_ != State::idle) return;
    state_ = State::active;
    restoreFromFile();
    // Registered only after the restore, so restoring does not write the
    // file once per key.
    observer_ = notifications_.addObserver(
        platform::UserDefaults::didChangeNotification, &platform::UserDefaults::standard(),
        [weak = weak_from_this()](const platform::Notification&) {
            if (auto self = weak.lock()) self->domainDidChange();
        });
    persistNow();
    // Once the start is over: writing out a long text is no part of it.
    platform::AppContext::current().mainQueue().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->moveOverlongTextsOut();
    });
}

void PersistentConfiguration::restoreFromFile() {
    // Taken before the read: a file replaced meanwhile is a new version, and
    // so is written over as usual.
    const auto version = platform::FileVersion::of(fileURL_);
    // Read in pieces: the file may be large, and every start reads it.
    auto root = platform::StoredFile(fileURL_, sizeLimit).readPropertyList();
    const bool nothingStored = !root && root.error().code == platform::ErrorCode::notFound;
    // Whatever was there, the person's or not, is only replaced by a
    // flushed write.
    if (!nothingStored) mayLeaveFlushToSystem_ = false;
    if (!root || !root->asDictionary()) {
        if (!nothingStored) keepUnreadableFileAside();
        return;
    }
    if (const PropertyValue* preferences = root->find("preferences")) restorePreferences(*preferences);
    if (const PropertyValue* blob = root->find("quickLaunchData"); blob && blob->asData()) {
        ioQueue_.sync([&] { cachedQuickLaunchData_ = *blob->asData(); });
    }
    // Without its time stamp, a file of the written shape compares with
    // what the next write would hold; one opened to others since is not
    // what this program wrote, and is written again.
    auto record = std::move(*root->asDictionary());
    const auto stamp = record.find("updatedAt");
    if (version && version->mode == fileMode && stamp != record.end() && stamp->second.asDate()) {
        record.erase(stamp);
        known_ = KnownContents{std::move(record), *version};
    }
}

void PersistentConfiguration::restorePreferences(const PropertyValue& stored) {
    const PropertyValue::Dictionary* values = stored.asDictionary();
    if (!values) return;
    auto& defaults = platform::UserDefaults::standard();
    // Asked of the live domain in place: it may hold a long text, and every
    // start comes here.
    const bool isRunningDomain = defaults.identifier() == runningBundleIdentifier();
    const bool longPressIsLive =
        isRunningDomain && std::any_of(longPressKeys.begin(), longPressKeys.end(),
                                       [&](std::string_view key) { return defaults.storesKey(key); });
    for (const auto& [key, value] : *values) {
        if (longPressIsLive && isLongPressKey(key)) continue;
        // What a later start finds already stored is not copied to be set.
        if (!defaults.stores(key, value)) defaults.set(key, value);
    }
}

void PersistentConfiguration::moveOverlongTextsOut() {
    // Once finished, the file keeps the text, which the next start would
    // restore and move out again.
    if (state_ != State::active) return;
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& limit : preferenceTextLimits) {
        if (!defaults.storesKey(limit.key)) continue;
        const auto value = defaults.object(limit.key);
        const std::string* text = value ? value->asString() : nullptr;
        // Counted only as far as the limit: a long text costs no more.
        if (!text || text->size() <= limit.longestText ||
            platform::Text::prefixGraphemes(*text, limit.longestText).size() == text->size()) {
            continue;
        }
        const std::string what = "The stored text \u201C" + std::string(limit.key) + "\u201D (" +
                                 platform::StoredFile::describeSize(text->size()) + ") is longer than the " +
                                 std::to_string(limit.longestText) + " characters its feature takes";
        auto moved = platform::Files::createTimestamped(fileURL_.parent_path(), limit.key, ".txt", *text,
                                                       platform::AppContext::current().clock().now(), fileMode);
        if (!moved) {
            platform::SystemLog::shared().log(what + "; it couldn\u2019t be moved out of the preferences, so it stays: " +
                                              moved.error().message);
            continue;
        }
        defaults.removeObject(limit.key);
        platform::SystemLog::shared().log(what + ", so it was moved out of the preferences to \u201C" + moved->string() +
                                          "\u201D");
    }
}

void PersistentConfiguration::keepUnreadableFileAside() {
    auto& clock = platform::AppContext::current().clock();
    if (!platform::StoredFile(fileURL_, sizeLimit).keepAside(clock.now()).keptAs) fileIsProtected_ = true;
}

void PersistentConfiguration::domainDidChange() {
    auto& mainQueue = platform::AppContext::current().mainQueue();
    if (mainQueue.isCurrentThread()) {
        persistNow();
        return;
    }
    // A change made on another thread is written from the main thread, as
    // every other write is.
    mainQueue.async([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->persistNow();
    });
}

PropertyValue::Dictionary PersistentConfiguration::currentRecordWithoutPreferences() {
    std::optional<platform::Data> blob;
    ioQueue_.sync([&] { blob = cachedQuickLaunchData_; });
    PropertyValue::Dictionary record{
        {"schemaVersion", schemaVersion},
        {"bundleIdentifier", runningBundleIdentifier()},
    };
    if (blob) record.emplace("quickLaunchData", std::move(*blob));
    return record;
}

PropertyValue::Dictionary PersistentConfiguration::currentRecord() {
    auto record = currentRecordWithoutPreferences();
    auto domain = platform::UserDefaults::standard().persistentDomain(runningBundleIdentifier());
    record.emplace("preferences", std::move(domain).value_or(PropertyValue::Dictionary{}));
    return record;
}

bool PersistentConfiguration::isCurrent(const PropertyValue::Dictionary& record) {
    const auto preferences = record.find("preferences");
    if (preferences == record.end() || !preferences->second.asDictionary()) return false;
    const auto rest = currentRecordWithoutPreferences();
    if (record.size() != rest.size() + 1) return false;
    for (const auto& [key, value] : rest) {
        const auto found = record.find(key);
        if (found == record.end() || found->second != value) return false;
    }
    return platform::UserDefaults::standard().storesDomain(*preferences->second.asDictionary(),
                                                           runningBundleIdentifier());
}

void PersistentConfiguration::persistNow() {
    if (state_ == State::finished || fileIsProtected_) return;
    if (known_ && platform::FileVersion::of(fileURL_) == known_->version && isCurrent(known_->record)) return;
    auto record = currentRecord();

    // Until the file holds something of the person's, it holds what the
    // next start would make again, and a first start need not wait for
    // the disk.
    bool blobIsDefault = false;
    ioQueue_.sync([&] { blobIsDefault = quickLaunchDataIsDefault_; });
    const auto* preferences = record.at("preferences").asDictionary();
    const bool onlyDefaults =
        preferences && preferences->empty() && (!record.contains("quickLaunchData") || blobIsDefault);
    const auto durability = mayLeaveFlushToSystem_ && onlyDefaults ? platform::Durability::unflushed
                                                                   : platform::Durability::flushed;
    if (durability == platform::Durability::flushed) mayLeaveFlushToSystem_ = false;

    PropertyValue::Dictionary root = record;
    root.emplace("updatedAt", platform::AppContext::current().clock().now());
    const PropertyValue document(std::move(root));
    bool written = false;
    ioQueue_.sync([&] { written = write(document, durability); });
    const auto version = written ? platform::FileVersion::of(fileURL_) : std::nullopt;
    known_ = version ? std::optional(KnownContents{std::move(record), *version}) : std::nullopt;
}

bool PersistentConfiguration::write(const PropertyValue& root, platform::Durability durability) {
    auto bytes = platform::PropertyList::write(root, platform::PropertyListFormat::xml);
    if (!bytes) return false;  // the previous file stays
    // Created with its final mode, so no reader ever finds it more open.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto written =
        platform::StoredFile(fileURL_, sizeLimit).write(text, fileMode, durability, onTemporaryFileCreated);
    if (!written) logWriteFailure(written.error().message);
    return written.ok();
}

void PersistentConfiguration::finalize() {
    if (state_ == State::active) {
        persistNow();
        notifications_.removeObserver(observer_);
        observer_ = {};
    }
    state_ = State::finished;
}

std::optional<platform::Data> PersistentConfiguration::quickLaunchData() {
    std::optional<platform::Data> copy;
    ioQueue_.sync([&] { copy = cachedQuickLaunchData_; });
    return copy;
}

void PersistentConfiguration::setQuickLaunchData(platform::Data data, platform::Durability durability) {
    ioQueue_.sync([&] {
        cachedQuickLaunchData_ = std::move(data);
        quickLaunchDataIsDefault_ = durability == platform::Durability::unflushed;
    });
    persistNow();
}

}  // namespace tallowmere
