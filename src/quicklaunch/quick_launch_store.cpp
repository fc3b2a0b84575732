/*
 * Keeps the quick-launch list in memory, loads it from the configuration mirror or the file, and
 * writes each edit to both. The constructor runs load and then measureEntries, so `sizeBound_`
 * always starts from the list that load chose. Each edit first asks refusal, with the size bound
 * the edit would leave, then changes `entries_` and `sizeBound_` together and calls commit. commit
 * writes through persist at once for the first edit of a main-queue turn. Any later edit waits in
 * writeOnNextTurn until the work item from scheduleNextTurn runs writePendingEdits. persist writes
 * the file first and then the mirror.
 */
#include "quicklaunch/quick_launch_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>
#include <utility>

#include "localization/interface_language.h"
#include "platform/base/text.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/stored_file.h"
#include "platform/system/system_log.h"
#include "quicklaunch/application_bundle.h"
#include "quicklaunch/website_address.h"
#include "shell/app_error.h"
#include "shell/persistent_configuration.h"

namespace tallowmere {

namespace fs = std::filesystem;
using platform::Data;
using platform::Error;
using platform::ErrorCode;
using platform::Result;
using platform::Text::trimmingWhitespaceAndNewlines;

namespace {

// A view over the bytes without copying them; it is valid only while `bytes` lives.
std::string_view textOf(const Data& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The emoji shown in place of a standard icon: the first user-perceived
// character of the trimmed text, or none.
std::optional<std::string> emojiOf(std::optional<std::string_view> emoji) {
    // An absent or blank emoji trims to "", so the prefix is empty and the result is nullopt.
    // Example: "  🙂x " gives "🙂".
    const std::string character =
        platform::Text::prefixGraphemes(trimmingWhitespaceAndNewlines(emoji.value_or("")), 1);
    return character.empty() ? std::nullopt : std::optional(character);
}

// What an empty list's file holds, and the most an entry adds to it: the
// entry alone in a list, whose brackets take more than a separator does.
constexpr std::size_t listOverhead = 2;
// An entry encoded alone, as in the example of two entries of 50 bytes each, adds its whole size,
// giving a bound of 2 + 50 + 50 = 102. If the encoding fails, the result is sizeLimit + 1, so
// every check that includes this entry is refused.
std::size_t encodedSize(const QuickLaunchEntry& entry) {
    auto alone = QuickLaunchEntryCoding::encode({entry});
    return alone ? alone->size() : QuickLaunchStore::sizeLimit + 1;
}

// Counting graphemes makes an emoji or an accented letter count as one of the 100 allowed
// characters.
bool isValidInformation(const std::string& trimmedText) {
    return !trimmedText.empty() &&
           platform::Text::graphemeCount(trimmedText) <= QuickLaunchStore::maximumInformationLength;
}

// "~" and "~/…" name the home folder; "~user" is not expanded and so stays
// relative.
std::string expandingTilde(const std::string& path) {
    // "~" becomes the home path, "~/Docs" becomes home/Docs, and "~bob" or "x~" come back
    // unchanged.
    if (path == "~") return platform::Paths::home().string();
    if (path.starts_with("~/")) return (platform::Paths::home() / path.substr(2)).string();
    return path;
}

// Trailing slashes are dropped first. "/a/b/" gives "b", "///" is cut down to "/" and returned as
// it is, and a name with no slash is returned whole.
std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == "/") return path;
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// load fills `entries_` before measureEntries reads them; the other order would measure an empty
// list.
QuickLaunchStore::QuickLaunchStore() {
    load();
    measureEntries();
}

void QuickLaunchStore::measureEntries() {
    sizeBound_ = listOverhead;
    for (const auto& listed : entries_) sizeBound_ += encodedSize(listed);
}

QuickLaunchStore::~QuickLaunchStore() {
    // The queued work item captures `this`, so it is cancelled here. Edits still waiting are not
    // written by the destructor.
    if (nextTurnWrite_) nextTurnWrite_->cancel();
}

// --- Loading and writing --------------------------------------------------------

void QuickLaunchStore::load() {
    const fs::path folder = platform::Paths::applicationSupport() / folderName;
    (void)platform::Files::createDirectories(folder);  // a failure shows at the first write
    fileURL_ = folder / fileName;

    auto& mirror = PersistentConfiguration::shared();
    // Adopting the file's list hands its bytes to the mirror, so a list found
    // only in the file is in both places from now on. The mirror's own list
    // is already there: handing it back would only rewrite the mirror, a
    // flushed write on every start.
    auto adopt = [&](const Data& bytes, bool handToMirror) {
        // A list that does not decode leaves `entries_` as it was and returns false.
        auto decoded = QuickLaunchEntryCoding::decode(textOf(bytes));
        if (!decoded) return false;
        entries_ = std::move(*decoded);
        if (handToMirror) mirror.setQuickLaunchData(bytes);
        return true;
    };
    // The file is read even when the mirror's list wins: its leftovers are
    // swept, and a file that holds no list is kept aside, then given the
    // mirror's list.
    const platform::StoredFile file(fileURL_, sizeLimit);
    const auto fileBytes = file.read();
    // A file that exists but cannot be read, for example one that is too large or denied, still
    // counts as existing. It is then kept aside rather than overwritten.
    const bool fileExists = fileBytes.ok() || fileBytes.error().code != ErrorCode::notFound;
    const std::optional<Data> mirrorBytes = mirror.quickLaunchData();
    // The mirror's list wins when it decodes.
    if (mirrorBytes && adopt(*mirrorBytes, /*handToMirror=*/false)) {
        // If the file is missing, nothing is written here; the file appears at the next edit.
        if (fileExists && !(fileBytes && QuickLaunchEntryCoding::decode(textOf(*fileBytes)))) {
            keepFileAside(file);
            (void)persist();
        }
        return;
    }
    // Only the file decodes, so its bytes are also copied into the mirror.
    if (fileBytes && adopt(*fileBytes, /*handToMirror=*/true)) return;

    // On a first start there is no stored list, so the defaults wait for the next turn and are
    // written unflushed. The constructor still measures them.
    if (!mirrorBytes && !fileExists) {
        entries_ = defaultEntries();
        writeOnNextTurn(platform::Durability::unflushed);
        return;
    }
    // Only the mirror held the list: its bytes go where a kept file goes.
    if (fileExists || (mirrorBytes && platform::Files::createExclusively(fileURL_, *mirrorBytes))) {
        keepFileAside(file);
    }
    // If keeping the bytes aside failed, refusal blocks this write and the unreadable list stays
    // untouched.
    installDefaultEntries();
}

Result<void> QuickLaunchStore::commit() {
    // A second edit in the same turn joins the deferred write, flushed because a person made it.
    if (wroteThisTurn_) {
        writeOnNextTurn(platform::Durability::flushed);
        return {};
    }
    auto written = persist();
    // This is set even when the write failed, so later edits in this turn still wait for the next
    // turn instead of retrying each time.
    wroteThisTurn_ = true;
    scheduleNextTurn();
    return written;
}

void QuickLaunchStore::writeOnNextTurn(platform::Durability durability) {
    // The first waiting write picks the durability, and later ones can only raise it to flushed.
    // Example: waiting unflushed defaults followed by a user edit become flushed; a flushed wait
    // stays flushed.
    if (!editsWaitForNextTurn_ || durability == platform::Durability::flushed) nextTurnDurability_ = durability;
    editsWaitForNextTurn_ = true;
    scheduleNextTurn();
}

void QuickLaunchStore::scheduleNextTurn() {
    // At most one work item is queued; edits in the same turn share it.
    if (nextTurnWrite_) return;
    // Main thread only, and cancelled when the store goes: `this` outlives it.
    nextTurnWrite_ = platform::WorkItem::make([this] {
        // The item clears itself first, so an edit made from here on schedules a fresh turn.
        nextTurnWrite_.reset();
        wroteThisTurn_ = false;
        writePendingEdits();
    });
    platform::AppContext::current().mainQueue().async(nextTurnWrite_);
}

void QuickLaunchStore::writePendingEdits() {
    // After a turn with a single edit nothing waits, so no second write is made.
    if (!editsWaitForNextTurn_) return;
    auto written = persist(nextTurnDurability_);
    if (written) return;
    if (onWriteFailure) {
        onWriteFailure(written.error());
    } else {
        platform::SystemLog::shared().log("The quick-launch list wasn\u2019t saved: " + written.error().message);
    }
}

void QuickLaunchStore::keepFileAside(const platform::StoredFile& file) {
    // If the stored result has no `keptAs`, refusal rejects every later edit.
    unreadableFile_ = file.keepAside(platform::AppContext::current().clock().now());
}

void QuickLaunchStore::installDefaultEntries() {
    entries_ = defaultEntries();
    measureEntries();
    (void)persist(platform::Durability::unflushed);
}

std::vector<QuickLaunchEntry> QuickLaunchStore::defaultEntries() {
    // The workspace is asked for the application with that identifier; if it finds none, the fixed
    // default path is used.
    const std::string chromePath = platform::Workspace::shared()
                                       .urlForApplication(std::string(defaultChromeIdentifier))
                                       .value_or(std::string(defaultChromePath));
    return {
        {platform::Uuid::random(), QuickLaunchKind::application, "Chrome", chromePath,
         std::string(defaultChromeIdentifier), std::nullopt, std::nullopt},
        {platform::Uuid::random(), QuickLaunchKind::website, "Google", std::string(defaultSearchAddress),
         std::nullopt, std::string(rawValue(WebsiteIconStyle::globe)), std::nullopt},
        {platform::Uuid::random(), QuickLaunchKind::information, "我是塔洛梅", "我是塔洛梅", std::nullopt,
         std::nullopt, std::nullopt},
    };
}

Result<void> QuickLaunchStore::persist(platform::Durability durability) {
    // The list written now holds whatever waited.
    editsWaitForNextTurn_ = false;
    // A bound of 0 never exceeds the limit, so this checks only the unreadable-file case.
    if (auto refused = refusal(0)) return *refused;
    auto json = QuickLaunchEntryCoding::encode(entries_);
    if (!json) return json.error();
    const platform::StoredFile file(fileURL_, sizeLimit);
    if (auto written = file.write(*json, platform::Files::defaultFileMode, durability); !written) {
        return written.error();
    }
    // A failed file write returns before this line, leaving the mirror with the list it held
    // before.
    PersistentConfiguration::shared().setQuickLaunchData(Data(json->begin(), json->end()), durability);
    return {};
}

// --- Edits ------------------------------------------------------------------------

QuickLaunchEntry* QuickLaunchStore::entry(const platform::Uuid& id, std::optional<QuickLaunchKind> kind) {
    // The first entry with the id is taken.
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const QuickLaunchEntry& entry) { return entry.id == id; });
    // An id naming an entry of another kind counts as not found, so the update methods report it
    // as invalid.
    if (found == entries_.end() || (kind && found->kind != *kind)) return nullptr;
    return &*found;
}

// The unreadable-file refusal is checked before the size, so it takes precedence; its system code
// is 0, and the size refusal's is EFBIG.
std::optional<Error> QuickLaunchStore::refusal(std::size_t bound) const {
    if (unreadableFile_ && !unreadableFile_->keptAs) {
        return Error{ErrorCode::permissionDenied,
                     "The stored quick-launch list \u201C" + fileURL_.filename().string() +
                         "\u201D could not be read or kept aside, so it is not written over.",
                     0};
    }
    // A bound exactly equal to sizeLimit is still accepted.
    if (bound > sizeLimit) {
        return Error{ErrorCode::invalidArgument, L("快捷启动列表太大，存不下，这次的修改没有保存。"), EFBIG};
    }
    return std::nullopt;
}

Result<void> QuickLaunchStore::append(QuickLaunchEntry entry) {
    const std::size_t size = encodedSize(entry);
    // The check comes before any change, so a refused append leaves the list and its bound as they
    // were.
    if (auto refused = refusal(sizeBound_ + size)) return *refused;
    entries_.push_back(std::move(entry));
    sizeBound_ += size;
    // The entry stays in the list even if commit returns a write error.
    return commit();
}

Result<void> QuickLaunchStore::replace(QuickLaunchEntry& entry, QuickLaunchEntry changed) {
    const std::size_t before = encodedSize(entry), after = encodedSize(changed);
    // `before` is already part of `sizeBound_`, so the subtraction cannot wrap. Example: a bound
    // of 1000, before 120 and after 150 gives 1030.
    if (auto refused = refusal(sizeBound_ - before + after)) return *refused;
    entry = std::move(changed);
    sizeBound_ = sizeBound_ - before + after;
    return commit();
}

Result<void> QuickLaunchStore::addApplication(const fs::path& bundlePath, std::string_view name) {
    const fs::path path = standardizedBundlePath(bundlePath);
    std::string extension = path.extension().string();
    // The extension is lowercased, so ".APP" is accepted as well.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A relative path would name a different bundle from every other folder.
    if (extension != ".app" || !path.is_absolute()) return makeError(AppError::invalidApplication);

    std::string title = trimmingWhitespaceAndNewlines(name);
    if (title.empty()) title = preferredApplicationName(path);
    // A bundle that cannot be opened only leaves the identifier empty; the entry is still added.
    const auto bundle = ApplicationBundle::open(path);
    return append({platform::Uuid::random(), QuickLaunchKind::application, std::move(title), path.string(),
                   bundle ? bundle->bundleIdentifier() : std::nullopt, std::nullopt, std::nullopt});
}

Result<void> QuickLaunchStore::addWebsite(std::string_view urlString, std::string_view name,
                                          WebsiteIconStyle iconStyle, std::optional<std::string_view> emoji) {
    auto address = WebsiteAddress::parse(urlString);
    if (!address) return makeError(AppError::invalidWebsite);
    std::string title = trimmingWhitespaceAndNewlines(name);
    // A blank name falls back to the parsed address's host.
    if (title.empty()) title = address->host;
    return append({platform::Uuid::random(), QuickLaunchKind::website, std::move(title), std::move(address->text),
                   std::nullopt, std::string(rawValue(iconStyle)), emojiOf(emoji)});
}

Result<void> QuickLaunchStore::addInformation(std::string_view text, std::string_view name,
                                              std::optional<std::string_view> emoji) {
    std::string information = trimmingWhitespaceAndNewlines(text);
    // The text is checked before the id, so bad text is reported even for an unknown id; both
    // cases give the same error.
    if (!isValidInformation(information)) return makeError(AppError::invalidQuickInformation);
    std::string title = trimmingWhitespaceAndNewlines(name);
    if (title.empty()) title = L("信息");
    return append({platform::Uuid::random(), QuickLaunchKind::information, std::move(title), std::move(information),
                   std::nullopt, std::nullopt, emojiOf(emoji)});
}

Result<void> QuickLaunchStore::updateWebsite(const platform::Uuid& id, std::string_view urlString,
                                             std::string_view name, WebsiteIconStyle iconStyle,
                                             std::optional<std::string_view> emoji) {
    auto address = WebsiteAddress::parse(urlString);
    if (!address) return makeError(AppError::invalidWebsite);
    QuickLaunchEntry* website = entry(id, QuickLaunchKind::website);
    if (!website) return makeError(AppError::invalidWebsite);
    // Changes are made to a copy, so the stored entry is untouched unless replace accepts them.
    QuickLaunchEntry changed = *website;
    std::string title = trimmingWhitespaceAndNewlines(name);
    changed.name = title.empty() ? address->host : std::move(title);
    changed.target = std::move(address->text);
    changed.websiteIconStyle = std::string(rawValue(iconStyle));
    // An absent emoji clears any emoji the entry had.
    changed.websiteEmoji = emojiOf(emoji);
    return replace(*website, std::move(changed));
}

Result<void> QuickLaunchStore::updateInformation(const platform::Uuid& id, std::string_view text,
                                                 std::string_view name, std::optional<std::string_view> emoji) {
    std::string information = trimmingWhitespaceAndNewlines(text);
    if (!isValidInformation(information)) return makeError(AppError::invalidQuickInformation);
    QuickLaunchEntry* snippet = entry(id, QuickLaunchKind::information);
    if (!snippet) return makeError(AppError::invalidQuickInformation);
    QuickLaunchEntry changed = *snippet;
    std::string title = trimmingWhitespaceAndNewlines(name);
    changed.name = title.empty() ? L("信息") : std::move(title);
    changed.target = std::move(information);
    // Information entries keep their emoji in the same field that websites use.
    changed.websiteEmoji = emojiOf(emoji);
    return replace(*snippet, std::move(changed));
}

Result<void> QuickLaunchStore::addFile(std::string_view path, std::string_view name) {
    const std::string trimmed = trimmingWhitespaceAndNewlines(path);
    // A NUL would end the path early for the system and name another file.
    if (trimmed.empty() || trimmed.find('\0') != std::string::npos) return makeError(AppError::invalidQuickFilePath);
    const std::string location = expandingTilde(trimmed);
    std::error_code error;
    // A relative path would mean another file whenever the current folder changes.
    if (!fs::path(location).is_absolute() || !fs::exists(location, error)) {
        return makeError(AppError::invalidQuickFilePath);
    }
    std::string title = trimmingWhitespaceAndNewlines(name);
    // Example: "/Users/x/Notes/" gives the title "Notes".
    if (title.empty()) title = lastPathComponent(location);
    return append({platform::Uuid::random(), QuickLaunchKind::file, std::move(title), location, std::nullopt,
                   std::nullopt, std::nullopt});
}

Result<void> QuickLaunchStore::rename(const platform::Uuid& id, std::string_view name) {
    std::string title = trimmingWhitespaceAndNewlines(name);
    QuickLaunchEntry* named = entry(id);
    if (title.empty() || !named) return {};
    QuickLaunchEntry changed = *named;
    changed.name = std::move(title);
    return replace(*named, std::move(changed));
}

Result<void> QuickLaunchStore::deleteEntry(const platform::Uuid& id) {
    // The size is not checked because deleting only shrinks the list.
    if (auto refused = refusal(0)) return *refused;
    std::erase_if(entries_, [&](const QuickLaunchEntry& entry) {
        if (entry.id != id) return false;
        // Each removed entry's encoded size comes off the bound, keeping it in step with the list.
        sizeBound_ -= encodedSize(entry);
        return true;
    });
    return commit();
}

Result<void> QuickLaunchStore::move(const platform::Uuid& id, int destination) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const QuickLaunchEntry& entry) { return entry.id == id; });
    // An unknown id returns success before refusal is checked, so no error is reported even when
    // writes are blocked.
    if (found == entries_.end()) return {};
    if (auto refused = refusal(0)) return *refused;
    QuickLaunchEntry moving = std::move(*found);
    entries_.erase(found);
    // Example: moving A in [A, B, C] to 5 leaves [B, C] after removal, clamps the index to 2, and
    // gives [B, C, A]; a negative destination clamps to 0.
    const auto index = std::clamp<std::ptrdiff_t>(destination, 0, static_cast<std::ptrdiff_t>(entries_.size()));
    entries_.insert(entries_.begin() + index, std::move(moving));
    // The entries are the same, so the size bound is unchanged.
    return commit();
}

}  // namespace tallowmere
