#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/base/data.h"
#include "platform/base/property_value.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/file_policies.h"
#include "platform/system/file_version.h"

namespace tallowmere {

// A second copy of the whole preferences domain, plus the quick-launch
// entries' data that lives nowhere else, in one XML property list:
// ~/Library/Application Support/com.quenlow.tallowmere/configuration.plist
// (mode 0600 from the moment the file exists).
//
// `activate()` runs first thing at start-up: the stored settings go back
// into the live domain, then every change of the domain rewrites the file.
// A text longer than its feature takes (preferenceTextLimits) is moved out
// of the preferences on the main queue's next turn, into a file beside this
// one, and the system log says where: no later start reads it.
// `finalize()` at quit writes it one last time and stops there, so what the
// stop sequence clears afterwards (keep-display-awake) is still in the file
// at the next start.
//
// Call from the main thread. File writes and the quick-launch data live on
// the private queue "com.quenlow.tallowmere.configuration", which every
// operation waits for: when a call returns, its write is on disk. None may
// be called from work running on that queue.
class PersistentConfiguration : public std::enable_shared_from_this<PersistentConfiguration> {
public:
    enum class State {
        idle,      // made; nothing restored or observed yet
        active,    // restored, observing, writing after every change
        finished,  // written for the last time; the file no longer changes
    };

    static constexpr std::int64_t schemaVersion = 1;
    // The largest file written, and so the largest read: the preferences
    // (at most UserDefaults::storedSizeLimit as a binary list) and the
    // quick-launch list, in XML, which spells data in base64 and escapes
    // text, take several times their binary size.
    static constexpr std::size_t sizeLimit = 64 * 1024 * 1024;
    static constexpr std::string_view queueLabel = "com.quenlow.tallowmere.configuration";
    // A long-press choice already in the live domain is newer than the
    // file's: while any of these is live, none of them is restored.
    static constexpr std::array<std::string_view, 3> longPressKeys = {
        "longPressDestination", "quickLaunchLongPressEnabled", "selvaneLongPressEnabled"};

    static PersistentConfiguration& shared();

    // Creates the folder and decides the file's place; reads nothing.
    PersistentConfiguration();
    ~PersistentConfiguration();

    PersistentConfiguration(const PersistentConfiguration&) = delete;
    PersistentConfiguration& operator=(const PersistentConfiguration&) = delete;

    const std::filesystem::path& fileURL() const { return fileURL_; }
    State state() const { return state_; }

    // Once per process: restores from the file, observes the domain and
    // writes the file. Later calls do nothing.
    void activate();
    // Writes the file now; returns when the write has finished or failed.
    // Does nothing once finished, nor while the file still holds exactly
    // what it would write (its time stamp aside): a flushed write of the
    // same settings on every start and every window build is only a wait.
    void persistNow();
    // The stop sequence's write: writes the file (when active), stops
    // observing, and ignores every later change and `persistNow()`. Before
    // `activate()` it writes nothing, since the file's settings were never
    // restored and writing would lose them.
    void finalize();

    std::optional<platform::Data> quickLaunchData();
    // Replaces the blob, then writes the file: it is on disk on return.
    // Unflushed for the quick-launch store's default entries, which the
    // program makes again: while the file holds nothing else, its writes
    // leave the flushing to the system.
    void setQuickLaunchData(platform::Data data, platform::Durability durability = platform::Durability::flushed);

    // Fires on the writing queue when a write's temporary file has been
    // created, before any byte is in it: the earliest moment another
    // process could open it.
    std::function<void(const std::filesystem::path& temporary)> onTemporaryFileCreated;

private:
    void restoreFromFile();
    void restorePreferences(const platform::PropertyValue& stored);
    // Moves each live text past its feature's limit into a file of its own
    // and out of the domain; one that cannot be written out stays. Only
    // while active.
    void moveOverlongTextsOut();
    // A stored file that cannot be read is moved aside before a fresh one
    // replaces it; when that fails the file is left alone for this run, and
    // the log says why.
    void keepUnreadableFileAside();
    void domainDidChange();
    // The root without its time stamp, as `persistNow()` would write it.
    platform::PropertyValue::Dictionary currentRecord();
    // The same without the preferences, which only the defaults hold.
    platform::PropertyValue::Dictionary currentRecordWithoutPreferences();
    // Whether `record` is `currentRecord()`, asked of the preferences in
    // place: they may hold a long text, and every change comes here.
    bool isCurrent(const platform::PropertyValue::Dictionary& record);
    bool write(const platform::PropertyValue& root, platform::Durability durability);

    platform::NotificationCenter& notifications_;
    std::filesystem::path fileURL_;
    platform::SerialQueue ioQueue_;
    std::optional<platform::Data> cachedQuickLaunchData_;  // on ioQueue_ only
    bool quickLaunchDataIsDefault_ = false;                // on ioQueue_ only
    // True until a file is found or a flushed write made: writes of default
    // values alone may leave the flushing to the system meanwhile.
    bool mayLeaveFlushToSystem_ = true;
    platform::ObserverToken observer_;
    State state_ = State::idle;
    bool fileIsProtected_ = false;

    // What the file holds, as last written or read by this process (its
    // root without the time stamp), and the file's version then.
    struct KnownContents {
        platform::PropertyValue::Dictionary record;
        platform::FileVersion version;
    };
    std::optional<KnownContents> known_;
};

}  // namespace tallowmere
