/*
 * Keeps one draft hosts text in a single file under the library's size cap. Reading gives the text
 * only when the stored bytes are UTF-8, writing first makes the folder, and removing ignores any
 * failure.
 */
#include "hosts/system_hosts_draft.h"

#include "hosts/hosts_library.h"
#include "platform/base/text.h"
#include "platform/system/files.h"
#include "platform/system/stored_file.h"

namespace tallowmere {

namespace {

// A draft is one hosts text: no larger than the library that would store it.
constexpr std::size_t draftSizeLimit = HostsLibrary::fileSizeLimit;

}  // namespace

std::optional<std::string> SystemHostsDraft::read() const {
    auto bytes = platform::StoredFile(file_, draftSizeLimit).read();
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    if (!platform::Text::isValidUtf8(text)) return std::nullopt;
    return text;
}

platform::Result<void> SystemHostsDraft::write(std::string_view text) const {
    // On a first write the library folder may not exist yet; a failure to make it is returned and
    // nothing is written.
    if (auto made = platform::Files::createDirectories(file_.parent_path()); !made) return made.error();
    return platform::StoredFile(file_, draftSizeLimit).write(text, 0600);
}

void SystemHostsDraft::remove() const { (void)platform::Files::removeOwnFile(file_); }

}  // namespace tallowmere
