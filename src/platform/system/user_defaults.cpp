/*
 * Keeps a preferences domain as a dictionary under a mutex; reads merge it with the registered
 * defaults, and it is written as a binary property list on a serial queue. Every change goes
 * through `change()`, which runs a lambda on `domain_` and its size bound under the lock, bumps
 * `domainVersion_` and `changeCount_`, schedules at most one pending write and posts the
 * notification. `writePending` copies the domain under the lock, writes the copy without the lock,
 * and then records the written version and the outcome. `synchronize` and the destructor run it
 * synchronously on the same queue.
 */
#include "platform/system/user_defaults.h"

#include <cerrno>
#include <utility>

#include "platform/base/property_list.h"
#include "platform/base/text.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/preference_reading.h"
#include "platform/system/stored_file.h"
#include "platform/system/system_log.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;

// Binary, as the Mac stores preferences: it keeps the fraction of a date's
// seconds, which XML drops.
constexpr PropertyListFormat storedFormat = PropertyListFormat::binary;
constexpr mode_t fileMode = 0600;
constexpr mode_t folderMode = 0700;

// A domain name becomes a file name: nothing that leaves the folder.
bool isDomainName(std::string_view name) {
    // This rejects names that are empty, begin with a dot (so "." and ".."), or hold a slash or
    // NUL; "game.settings" passes.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The bytes the value takes as a list of its own; none when a property list
// cannot hold it.
std::optional<std::size_t> storedSize(const PropertyValue& value) {
    // The whole value is encoded to measure it, and an encoding error gives none.
    auto bytes = PropertyList::write(value, storedFormat);
    return bytes ? std::optional(bytes->size()) : std::nullopt;
}

// This is an upper bound on the entry's share of the binary list, not its exact size.
std::size_t entryBound(std::string_view key, const PropertyValue& value) {
    return PropertyList::binarySizeBound(key) + PropertyList::binarySizeBound(value);
}

// The bound starts from the list's overhead and an empty dictionary, then adds each entry's bound.
std::size_t domainBound(const PropertyValue::Dictionary& domain) {
    std::size_t bound =
        PropertyList::binaryListOverhead + PropertyList::binarySizeBound(PropertyValue(PropertyValue::Dictionary{}));
    for (const auto& [key, value] : domain) bound += entryBound(key, value);
    return bound;
}

Result<void> writeDomain(const fs::path& path, const PropertyValue::Dictionary& domain,
                         const std::function<void(const fs::path&)>& onTemporaryCreated) {
    // Encoding comes first, so a value that cannot be encoded leaves the folder and the file
    // untouched.
    auto bytes = PropertyList::write(PropertyValue(domain), storedFormat);
    if (!bytes) return bytes.error();
    if (auto folder = Files::createDirectories(path.parent_path(), folderMode); !folder)
        return folder.error();
    // The limit given to `StoredFile` matches the one `load` reads with, and the hook is passed on
    // so a caller sees the temporary file.
    return StoredFile(path, UserDefaults::storedSizeLimit)
        .write(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), fileMode,
               Durability::flushed, onTemporaryCreated);
}

// The 0 stands in the error's system-error-number field.
Error protectedFileError(const fs::path& path) {
    return Error{ErrorCode::permissionDenied,
                 "The preferences file \u201C" + path.filename().string() +
                     "\u201D could not be read or kept aside, so it is not written over.",
                 0};
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    return AppContext::current().shared<UserDefaults>();
}

std::shared_ptr<UserDefaults> UserDefaults::makeShared() {
    AppContext& context = AppContext::current();
    return std::make_shared<UserDefaults>(context.bundleIdentifier(), context);
}

UserDefaults::UserDefaults(std::string identifier, AppContext& context)
    : identifier_(std::move(identifier)),
      filePath_(Paths::preferences() / (identifier_ + ".plist")),
      notifications_(context.notificationCenter()),
      clock_(context.clock()),
      log_(context.shared<SystemLog>()),
      writeQueue_(writeQueueLabel) {
    // This is set before the name check, so a domain kept only in memory still starts from the
    // empty domain's bound.
    domainBound_ = domainBound(domain_);
    // With `fileIsProtected_` set, each pending write records an error instead of touching the
    // disk.
    if (!isDomainName(identifier_)) {
        // Nothing can be stored under such a name; keep the domain in memory.
        fileIsProtected_ = true;
        return;
    }
    load();
}

// The write runs to completion before any member is destroyed; `writeQueue_`, declared last, is
// destroyed first.
UserDefaults::~UserDefaults() { writeQueue_.sync([this] { writePending(); }); }

void UserDefaults::load() {
    const StoredFile file(filePath_, storedSizeLimit);
    auto root = file.readPropertyList();
    // A missing file is an ordinary first start: the domain stays empty and the file may be
    // written.
    if (!root && root.error().code == ErrorCode::notFound) return;  // nothing stored yet
    // A root that is readable but not a dictionary falls through to the unreadable case below.
    if (root && root->asDictionary()) {
        domain_ = std::move(*root->asDictionary());
        domainBound_ = domainBound(domain_);
        // Each key whose text the binary file would alter is logged once, at load.
        for (const auto& [key, value] : domain_) noteTextsTheFileAltersLocked(key, value);
        return;
    }
    // Unreadable: keep the user's file, start empty, and write a fresh one
    // only once the old one is safely aside.
    if (!file.keepAside(clock_.now()).keptAs) fileIsProtected_ = true;
}

// A stored value shadows a registered default: with "volume" both stored as 3 and registered as 5,
// reads see 3.
const PropertyValue* UserDefaults::findLocked(std::string_view key) const {
    const std::string name(key);
    if (auto found = domain_.find(name); found != domain_.end()) return &found->second;
    if (auto found = registered_.find(name); found != registered_.end()) return &found->second;
    return nullptr;
}

std::optional<PropertyValue> UserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyValue* value = findLocked(key);
    // The value is copied out, so the caller holds no pointer into the map once the lock is
    // released.
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto text = PreferenceReading::string(findLocked(key));
    if (text) *text = asTextLocked(key, std::move(*text));
    return text;
}

std::string UserDefaults::asTextLocked(std::string_view key, std::string stored) const {
    // Valid text is returned unchanged; for other text, `insert(...).second` is true only the
    // first time a key is seen, which limits logging to once per key per run.
    if (Text::isValidUtf8(stored)) return stored;
    // Said once a run: the stored bytes stay as they are, for a later reader
    // or the person to mend.
    if (keysReadAsRepairedText_.insert(std::string(key)).second) {
        log_.log("The preference \u201C" + Text::repairUtf8(key) +
                 "\u201D holds text that is not UTF-8; it is read with U+FFFD in place of the bad bytes");
    }
    return Text::repairUtf8(stored);
}

void UserDefaults::noteTextsTheFileAltersLocked(std::string_view key, const PropertyValue& value) {
    // This returns early when the binary list keeps every text of `value`, or when `key` was
    // already logged this run.
    if (PropertyList::binaryKeepsTexts(value) || !keysStoredAltered_.insert(std::string(key)).second) return;
    log_.log("The preference \u201C" + Text::repairUtf8(key) +
             "\u201D holds text with U+0000 or bytes that are not UTF-8; the program keeps it as it is, its file \u201C" +
             filePath_.filename().string() + "\u201D with U+FFFD in their place");
}

bool UserDefaults::storesKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return domain_.contains(std::string(key));
}

bool UserDefaults::stores(std::string_view key, const PropertyValue& value) const {
    std::lock_guard lock(mutex_);
    const auto slot = domain_.find(std::string(key));
    return slot != domain_.end() && slot->second == value;
}

bool UserDefaults::boolean(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return PreferenceReading::boolean(findLocked(key));
}

std::optional<bool> UserDefaults::storedBoolean(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyValue* value = findLocked(key);
    // `asBoolean` gives none for a value of another type, so an integer 1 is not read as on.
    return value ? value->asBoolean() : std::nullopt;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return PreferenceReading::integer(findLocked(key));
}

double UserDefaults::real(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return PreferenceReading::real(findLocked(key));
}

std::optional<PropertyValue::Array> UserDefaults::array(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyValue* value = findLocked(key);
    const PropertyValue::Array* array = value ? value->asArray() : nullptr;
    return array ? std::optional(*array) : std::nullopt;
}

std::optional<PropertyValue::Dictionary> UserDefaults::dictionary(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyValue* value = findLocked(key);
    const PropertyValue::Dictionary* dictionary = value ? value->asDictionary() : nullptr;
    return dictionary ? std::optional(*dictionary) : std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto texts = PreferenceReading::stringArray(findLocked(key));
    if (texts) {
        // Every element is repaired on its own, and each bad one counts toward the same key's
        // single log line.
        for (auto& text : *texts) text = asTextLocked(key, std::move(text));
    }
    return texts;
}

std::optional<Data> UserDefaults::data(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyValue* value = findLocked(key);
    const Data* data = value ? value->asData() : nullptr;
    return data ? std::optional(*data) : std::nullopt;
}

template <typename Change>
void UserDefaults::change(Change&& apply) {
    // This records whether the change found no write pending, so that only that change schedules
    // one.
    bool firstUnwritten = false;
    {
        std::lock_guard lock(mutex_);
        // When `apply` returns false, nothing follows: no version bump, no write and no
        // notification.
        if (!apply(domain_, domainBound_)) return;
        ++domainVersion_;
        // Release ordering pairs with the acquire in `changeCount()`, so a thread that sees the
        // new count also sees the change.
        changeCount_.fetch_add(1, std::memory_order_release);
        // The first change after a write sets the flag and schedules; a second one before
        // `writePending` runs finds it true and rides along.
        firstUnwritten = !std::exchange(writeScheduled_, true);
    }
    // One write per batch: later changes ride along with the one scheduled.
    if (firstUnwritten) writeQueue_.async([this] { writePending(); });
    // Outside the lock: observers read the new values.
    notifications_.post(didChangeNotification, this);
}

void UserDefaults::writePending() {
    PropertyValue::Dictionary snapshot;
    std::uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        // A change from here on schedules a write of its own.
        writeScheduled_ = false;
        // When nothing changed since the last successful write, no write happens and `lastWrite_`
        // keeps its outcome.
        if (writtenVersion_ == domainVersion_) return;
        // While protected, `writtenVersion_` never advances, so every later `synchronize` reports
        // this error again.
        if (fileIsProtected_) {
            lastWrite_ = protectedFileError(filePath_);
            return;
        }
        snapshot = domain_;
        version = domainVersion_;
    }
    // Changes go on meanwhile: the domain is not locked while the disk works.
    Result<void> written = writeDomain(filePath_, snapshot, onTemporaryFileCreated);
    std::lock_guard lock(mutex_);
    // Only success advances `writtenVersion_`; after a failure the versions still differ, so the
    // next change or `synchronize` writes again.
    if (written) writtenVersion_ = version;
    lastWrite_ = std::move(written);
}

bool UserDefaults::fitsStoredFile(const PropertyValue::Dictionary& domain, std::size_t bound) {
    // The bound is never below the real size, so a bound within the limit proves a fit; a bound of
    // 9 MiB may still encode to 7 MiB.
    if (bound <= storedSizeLimit) return true;
    // Near the limit the bound is not enough: the real list decides.
    const auto size = storedSize(PropertyValue(domain));
    return size && *size <= storedSizeLimit;
}

Error UserDefaults::oversizeRefusalLocked(std::string_view key, std::size_t valueSize) {
    std::string message = "The preference \u201C" + Text::repairUtf8(key) + "\u201D (" +
                          StoredFile::describeSize(valueSize) +
                          ") wasn\u2019t kept: the stored preferences would be larger than the " +
                          StoredFile::describeSize(storedSizeLimit) + " the program reads back at its start";
    // Once a run: a value refused again and again (a growing archive) is
    // one fault, not a flood.
    if (keysRefusedForSize_.insert(std::string(key)).second) log_.log(message);
    // EFBIG is carried as the system error number of a refusal for size.
    return Error{ErrorCode::invalidArgument, std::move(message), EFBIG};
}

Result<void> UserDefaults::trySet(std::string_view key, PropertyValue value) {
    // Already stored: no need to write the value out to measure it.
    if (stores(key, value)) return {};
    // The value is measured before the lock is taken, so the encoding does not hold up readers.
    const auto size = storedSize(value);
    if (!size) {
        return Error{ErrorCode::invalidArgument,
                     "The preference \u201C" + Text::repairUtf8(key) + "\u201D can\u2019t be stored in a property list", 0};
    }
    const std::size_t valueBound = entryBound(key, value);
    std::optional<Error> refusal;
    change([&](PropertyValue::Dictionary& domain, std::size_t& bound) {
        const std::string name(key);
        const auto slot = domain.find(name);
        if (slot != domain.end() && slot->second == value) return false;
        // Example: with a bound of 1000, an old entry bound of 40 and a new one of 100, the new
        // bound is 1060.
        const std::size_t newBound = bound - (slot != domain.end() ? entryBound(key, slot->second) : 0) + valueBound;
        // Only past the limit is a candidate domain copied and measured for real.
        if (newBound > storedSizeLimit) {
            auto candidate = domain;
            candidate[name] = value;
            if (!fitsStoredFile(candidate, newBound)) {
                // The refusal is set inside the lambda and returned once `change` has released the
                // lock.
                refusal = oversizeRefusalLocked(key, *size);
                return false;
            }
        }
        noteTextsTheFileAltersLocked(key, value);
        // `value` is moved only after every check has passed, so a refused value changes nothing.
        domain.insert_or_assign(name, std::move(value));
        bound = newBound;
        return true;
    });
    if (refusal) return *refusal;
    return {};
}

void UserDefaults::removeObject(std::string_view key) {
    change([&](PropertyValue::Dictionary& domain, std::size_t& bound) {
        const auto slot = domain.find(std::string(key));
        // Removing a key that is not stored is no change: no write and no notification.
        if (slot == domain.end()) return false;
        bound -= entryBound(key, slot->second);
        domain.erase(slot);
        return true;
    });
}

void UserDefaults::registerDefaults(const PropertyValue::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    // A later registration of a key replaces the earlier default; nothing is written and nothing
    // is posted.
    for (const auto& [key, value] : defaults) registered_[key] = value;
    // The count still moves, because reads may now see new fallbacks.
    changeCount_.fetch_add(1, std::memory_order_release);
}

PropertyValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    PropertyValue::Dictionary merged = registered_;
    // Stored values override registered ones under the same key.
    for (const auto& [key, value] : domain_) merged[key] = value;
    return merged;
}

std::optional<PropertyValue::Dictionary> UserDefaults::persistentDomain(
    std::string_view name) const {
    // Any other name, and an empty domain, give none.
    if (name != identifier_) return std::nullopt;
    std::lock_guard lock(mutex_);
    return domain_.empty() ? std::nullopt : std::optional(domain_);
}

bool UserDefaults::storesDomain(const PropertyValue::Dictionary& domain, std::string_view name) const {
    // Under any other name, only an empty dictionary counts as stored.
    if (name != identifier_) return domain.empty();
    std::lock_guard lock(mutex_);
    return domain_ == domain;
}

void UserDefaults::setPersistentDomain(PropertyValue::Dictionary domain, std::string_view name) {
    if (name != identifier_) return;
    // The size is measured outside the lock, and a domain that cannot be encoded is ignored
    // without a message.
    const auto size = storedSize(PropertyValue(domain));
    if (!size) return;
    change([&](PropertyValue::Dictionary& current, std::size_t& bound) {
        if (current == domain) return false;
        // The whole domain's exact size is known, so no bound is needed; a refusal is logged once
        // under the domain's own identifier.
        if (*size > storedSizeLimit) {
            (void)oversizeRefusalLocked(identifier_, *size);
            return false;
        }
        current = std::move(domain);
        // The bound is worked out again from the new contents, not adjusted.
        bound = domainBound(current);
        for (const auto& [key, value] : current) noteTextsTheFileAltersLocked(key, value);
        return true;
    });
}

Result<void> UserDefaults::synchronize() {
    // A synchronous job on the serial queue runs after any write already queued, so this returns
    // once every earlier change has been tried.
    writeQueue_.sync([this] { writePending(); });
    std::lock_guard lock(mutex_);
    return lastWrite_;
}

}  // namespace tallowmere::platform
