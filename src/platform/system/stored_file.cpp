#include "platform/system/stored_file.h"

#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"

namespace tallowmere::platform {

Result<Data> StoredFile::read() const {
    AtomicFileWriter::removeLeftovers(path_);
    if (const auto target = AtomicFileWriter::resolvedDestination(path_); target != path_) {
        AtomicFileWriter::removeLeftovers(target);
    }
    return Files::read(path_, sizeLimit_);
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
    return {path_, aside ? std::optional(*aside) : std::nullopt};
}

}  // namespace tallowmere::platform
