#include "platform/system/partial_copy_sweeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/made_item_removal.h"
#include "platform/system/system_error.h"
#include "platform/system/system_log.h"
#include "platform/system/unfinished_copy_record.h"
#include "platform/system/unfinished_copy_records.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;
using RemovalKind = MadeItemRemoval::Outcome::Kind;

void say(const std::string& line) { SystemLog::shared().log("Unfinished Copies: " + line); }

std::string readRecord(int fd) {
    std::string text(UnfinishedCopyRecord::longest + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t count = readSome(fd, std::span(text).subspan(filled));
        if (count <= 0) break;
        filled += static_cast<std::size_t>(count);
        if (filled == text.size()) break;
    }
    text.resize(filled);
    return text;
}

// Why the records' folder is not opened; the sweep then touches nothing.
std::string whyNotOpened(const Error& error) {
    struct stat info {};
    if (::lstat(UnfinishedCopyRecords::folder().c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return "it is a link";
    return systemReason(error.systemCode);
}

// What is left of a move's source: the person is told unless it is gone.
bool sourceIsLeft(const fs::path& source) {
    struct stat info {};
    return ::lstat(source.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

PartialCopySweeper& PartialCopySweeper::shared() { return AppContext::current().shared<PartialCopySweeper>(); }

bool PartialCopySweeper::mayHaveLeftovers() {
    struct stat info {};
    return ::lstat(UnfinishedCopyRecords::folder().c_str(), &info) == 0;
}

PartialCopySweeper::Sweep PartialCopySweeper::sweepLeftovers() {
    Sweep sweep;
    const auto records = UnfinishedCopyRecords::openFolder(false);
    if (!records) {
        if (records.error().systemCode != ENOENT) {
            say(UnfinishedCopyRecords::folder().string() + " is left as it is: " + whyNotOpened(records.error()));
        }
        return sweep;
    }
    const int folder = records->get();
    const auto names = entryNames(folder);
    if (!names) {
        say(UnfinishedCopyRecords::folder().string() + " is left as it is: " + systemReason(errno));
        return sweep;
    }
    for (const std::string& name : *names) {
        if (SerialQueue::isStopRequested()) return sweep;
        const auto shape = UnfinishedCopyRecords::shapeOf(name);
        struct stat info {};
        if (shape == UnfinishedCopyRecords::NameShape::other ||
            (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))) {
            say(name + " is no record; left");
            continue;
        }
        const UniqueFd record = UnfinishedCopyRecords::openUnheld(folder, name);
        if (!record.isValid()) continue;  // a copy under way holds it
        const auto forget = [&] { ::unlinkat(folder, name.c_str(), 0); };
        // A record a copy was writing when its process died names nothing yet.
        if (shape == UnfinishedCopyRecords::NameShape::beingWritten) {
            forget();
            continue;
        }
        const auto parsed = UnfinishedCopyRecord::parse(readRecord(record.get()));
        if (!parsed) {
            say(name + " names no copy; removed");
            forget();
            continue;
        }
        if (parsed->kind == UnfinishedCopyRecord::Kind::sourceRemoval) {
            if (!sourceIsLeft(parsed->source)) {
                forget();
                continue;
            }
            say("the move of " + parsed->source.string() + " to " + parsed->copy.string() +
                " stopped while its source was removed; both are left as they are");
            sweep.unfinishedMoves.push_back({parsed->source, parsed->copy, name});
            continue;
        }
        const auto removal = MadeItemRemoval::remove(parsed->copy);
        switch (removal.kind) {
            case RemovalKind::removed:
            case RemovalKind::absent:
                ++sweep.copiesCleared;
                forget();
                break;
            case RemovalKind::stopped:
                return sweep;
            case RemovalKind::throughLink:
                // Never followed: what the path reaches now is not the copy the record named.
                say("left " + parsed->copy.string() + ": " + removal.reason());
                forget();
                break;
            case RemovalKind::failed:
                say("left " + parsed->copy.string() + " for the next start: " + removal.reason());
                break;
        }
    }
    UnfinishedCopyRecords::removeFolderIfEmpty();
    return sweep;
}

void PartialCopySweeper::sweepIfNeeded(std::function<void(const UnfinishedMove&)> tell) {
    // Usually nothing is left: one look, and no queue is made.
    if (!mayHaveLeftovers()) return;
    MainQueue& mainQueue = AppContext::current().mainQueue();
    shared().queue_.async([&mainQueue, tell = std::move(tell)] {
        auto sweep = sweepLeftovers();
        if (!tell) return;
        for (auto& move : sweep.unfinishedMoves) {
            mainQueue.async([tell, move = std::move(move)] {
                tell(move);
                UnfinishedCopyRecords::removeUnheld(move.record);
            });
        }
    });
}

}  // namespace tallowmere::platform
