/*
 * Each store's file gets its read, write and set-aside steps here, built on AtomicFileWriter and
 * Files. Every read or write first clears the temporaries that cut-short saves left, both beside
 * the path and beside the link's resolved target. Writes over the size limit are refused before
 * anything on disk changes, and reads stop at the same limit. keepAside moves an unreadable file
 * and logs what became of it.
 */
#include "platform/system/stored_file.h"

#include <cerrno>

#include "platform/base/property_list.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"

namespace tallowmere::platform {

void StoredFile::removeLeftovers() const {
    AtomicFileWriter::removeLeftovers(path_);
    // A second pass runs only when the resolved destination differs from the path, so a plain file
    // is not cleaned twice.
    if (const auto target = AtomicFileWriter::resolvedDestination(path_); target != path_) {
        AtomicFileWriter::removeLeftovers(target);
    }
}

Result<Data> StoredFile::read() const {
    removeLeftovers();
    return Files::read(path_, sizeLimit_);
}

Result<PropertyValue> StoredFile::readPropertyList() const {
    removeLeftovers();
    auto file = Files::openForReading(path_, sizeLimit_);
    if (!file) return file.error();
    // The parser pulls bytes through the open file in pieces and is given file->size() as the
    // length to expect.
    return PropertyList::read([&](std::span<char> into) { return file->read(into); }, file->size());
}

Result<void> StoredFile::write(std::string_view bytes, mode_t mode, Durability durability,
                               std::function<void(const std::filesystem::path&)> onTemporaryCreated) const {
    // The check comes before removeLeftovers and the writer, so a refused write changes nothing on
    // disk.
    if (bytes.size() > sizeLimit_) {
        return Error{ErrorCode::invalidArgument,
                     "The file \u201C" + path_.filename().string() + "\u201D wasn\u2019t saved: at " +
                         describeSize(bytes.size()) + " it would be larger than the " + describeSize(sizeLimit_) +
                         " the program reads back at its start",
                     EFBIG};
    }
    removeLeftovers();
    AtomicFileWriter writer(path_, mode);
    writer.onTemporaryCreated = std::move(onTemporaryCreated);
    writer.durability = durability;
    return writer.write(bytes);
}

std::string StoredFile::describeSize(std::size_t bytes) {
    constexpr std::size_t megabyte = 1024 * 1024;
    // Rounds to the nearest tenth of a megabyte. For 9,541,017 bytes, (95,410,170 + 524,288) /
    // 1,048,576 gives 91 tenths, shown as "9.1 MB". An exact 2 MB gives 20 tenths and prints "2
    // MB", with no ".0".
    const std::size_t tenths = (bytes * 10 + megabyte / 2) / megabyte;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " MB";
}

UnreadableFile StoredFile::keepAside(Date now) const {
    auto aside = Files::keepAside(path_, now);
    if (aside) {
        SystemLog::shared().log("The stored file \u201C" + path_.string() +
                                "\u201D couldn\u2019t be read and was kept aside as \u201C" + aside->string() +
                                "\u201D");
    } else {
        SystemLog::shared().log("The stored file \u201C" + path_.string() +
                                "\u201D couldn\u2019t be read nor kept aside, so it isn\u2019t written over: " +
                                aside.error().message);
    }
    // keptAs is empty when the move failed, which tells the caller the file still stands at its
    // path.
    return {path_, aside ? std::optional(*aside) : std::nullopt};
}

}  // namespace tallowmere::platform
