#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/data.h"
#include "platform/base/result.h"
#include "platform/base/uuid.h"
#include "platform/runtime/work_item.h"
#include "platform/system/stored_file.h"
#include "quicklaunch/quick_launch_entry.h"
#include "quicklaunch/website_icon_style.h"

namespace tallowmere {

// The quick-launch entries (applications, websites, snippets, files and
// new-file templates) in display order. One store is made by the
// application delegate once the configuration mirror is active and is
// shared with the input controller and the main window for the rest of the
// run.
//
// The list lives in ~/Library/Application Support/Perrowgate/quick-launch.json
// and, byte for byte, in the configuration mirror. Loading takes the
// mirror's copy, else the file, else the three default entries; bytes that
// do not decode are kept aside before the defaults replace them.
//
// Every edit is checked first: a refused edit returns its error and
// changes nothing (an entry the list has no room for in its file, an edit
// of a list that could not be kept aside). An accepted edit is written at
// once, and the further edits of that turn of the main queue all together
// on the next turn, so a burst of edits costs two writes, not one each. An
// accepted edit stays in memory even when writing it then fails: the
// error is returned, or told to `onWriteFailure` for a later write.
// Main thread only.
class QuickLaunchStore {
public:
    static constexpr std::string_view folderName = "Perrowgate";
    static constexpr std::string_view fileName = "quick-launch.json";
    static constexpr std::size_t maximumInformationLength = 100;  // user-perceived characters
    static constexpr std::string_view defaultChromeIdentifier = "com.google.Chrome";
    static constexpr std::string_view defaultChromePath = "/Applications/Google Chrome.app";
    static constexpr std::string_view defaultSearchAddress = "https://www.google.com/";
    // New documents are named "name (1).txt" … "name (9999).txt" after the first.
    static constexpr int maximumNameSuffix = 9999;
    // Far more than a person's list fills.
    static constexpr std::size_t sizeLimit = 4 * 1024 * 1024;

    // A write of edits made after the first of their turn that failed (the
    // edits stay in memory). The main window tells the person; without a
    // listener the system log says it.
    std::function<void(const platform::Error&)> onWriteFailure;

    // Loads the list; never fails.
    QuickLaunchStore();
    ~QuickLaunchStore();
    QuickLaunchStore(const QuickLaunchStore&) = delete;
    QuickLaunchStore& operator=(const QuickLaunchStore&) = delete;

    const std::vector<QuickLaunchEntry>& entries() const { return entries_; }
    const std::filesystem::path& fileURL() const { return fileURL_; }
    // The list found at creation that could not be read, and where it went.
    const std::optional<platform::UnreadableFile>& unreadableFile() const { return unreadableFile_; }

    // Replaces the list by the default entries and writes them; a write
    // error is dropped.
    void installDefaultEntries();
    // Writes the file, then (only when that worked) the mirror.
    platform::Result<void> persist() { return persist(platform::Durability::flushed); }
    // Writes the edits still waiting for the next turn, now: the stop calls
    // it before the mirror's last write.
    void writePendingEdits();

    // A bundle whose name ends in ".app"; an empty name takes the
    // application's own.
    platform::Result<void> addApplication(const std::filesystem::path& bundlePath, std::string_view name);
    platform::Result<void> addWebsite(std::string_view urlString, std::string_view name, WebsiteIconStyle iconStyle,
                                      std::optional<std::string_view> emoji);
    platform::Result<void> addInformation(std::string_view text, std::string_view name,
                                          std::optional<std::string_view> emoji);
    // The same checks as adding, then the id must name an entry of that kind.
    platform::Result<void> updateWebsite(const platform::Uuid& id, std::string_view urlString, std::string_view name,
                                         WebsiteIconStyle iconStyle, std::optional<std::string_view> emoji);
    platform::Result<void> updateInformation(const platform::Uuid& id, std::string_view text, std::string_view name,
                                             std::optional<std::string_view> emoji);
    // An existing file or folder, named by an absolute path ("~" allowed).
    platform::Result<void> addFile(std::string_view path, std::string_view name);
    // A blank name or an unknown id changes nothing and reports nothing.
    platform::Result<void> rename(const platform::Uuid& id, std::string_view name);
    // Removes every entry with the id and writes the list, even when none matched.
    platform::Result<void> deleteEntry(const platform::Uuid& id);
    // Moves the entry to `destination`, an index into the list without it,
    // clamped to its ends; an unknown id does nothing.
    platform::Result<void> move(const platform::Uuid& id, int destination);

    // Writes a blank document named after `name` into `folder` (the Desktop
    // when absent) and returns its path. A name with its own extension keeps
    // it; otherwise `fileExtension` (dots around it ignored, "txt" when
    // empty) is added. A taken name gets " (1)", " (2)" … before the
    // extension. Only txt, md and docx have blank documents.
    static platform::Result<std::filesystem::path> createBlankDesktopFile(
        std::string_view name, std::string_view fileExtension,
        const std::optional<std::filesystem::path>& folder = std::nullopt);

private:
    void load();
    // Default entries alone are written unflushed: the program makes them
    // again, so they need not wait for the disk.
    platform::Result<void> persist(platform::Durability durability);
    // Keeps bytes that did not decode beside the file, so a list written by
    // another version is never lost to the defaults.
    void keepFileAside(const platform::StoredFile& file);
    // Has the list written: at once unless a write was made this turn of
    // the main queue, else with the turn's other edits on the next one.
    platform::Result<void> commit();
    // Has the list written on the next turn of the main queue, with the
    // other edits waiting for it. A fresh user's defaults wait there too,
    // so a first start is ready before it writes them.
    void writeOnNextTurn(platform::Durability durability);
    void scheduleNextTurn();
    // Works `sizeBound_` out from every entry.
    void measureEntries();
    // The three default entries, Chrome where the workspace finds it.
    static std::vector<QuickLaunchEntry> defaultEntries();
    QuickLaunchEntry* entry(const platform::Uuid& id, std::optional<QuickLaunchKind> kind = std::nullopt);
    // The refusal of an edit that would take the list's size bound to
    // `bound`, or of any edit while the stored list must not be written over.
    std::optional<platform::Error> refusal(std::size_t bound) const;
    platform::Result<void> append(QuickLaunchEntry entry);
    // Puts `changed` in place of `entry`.
    platform::Result<void> replace(QuickLaunchEntry& entry, QuickLaunchEntry changed);

    std::vector<QuickLaunchEntry> entries_;
    // Never less than the size of the list's file: kept with each edit, so
    // checking an edit costs the entry alone.
    std::size_t sizeBound_ = 0;
    std::filesystem::path fileURL_;
    // An unreadable list that could not be moved aside (no `keptAs`) is
    // never written over, so every edit is refused.
    std::optional<platform::UnreadableFile> unreadableFile_;
    // The next turn of the main queue: it writes what waits (flushed once
    // an edit of the person's waits) and lets the next edit write at once.
    std::shared_ptr<platform::WorkItem> nextTurnWrite_;
    platform::Durability nextTurnDurability_ = platform::Durability::unflushed;
    bool editsWaitForNextTurn_ = false;
    bool wroteThisTurn_ = false;
};

}  // namespace tallowmere
