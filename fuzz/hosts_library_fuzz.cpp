// The hosts library is read from disk and hosts texts come from the user's
// editor and from backups: any bytes must decode or fail cleanly, what
// decoded must write and read back unchanged, and validation must finish
// on any text and accept only UTF-8 (an accepted text becomes the system's
// file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hosts/hosts_library.h"
#include "hosts/hosts_text_validator.h"
#include "platform/base/text.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!validateHostsText(text) && !platform::Text::isValidUtf8(text)) std::abort();
    auto decoded = HostsLibrary::decode(text);
    if (!decoded) return 0;
    auto encoded = decoded->encode();
    if (!encoded) std::abort();
    auto again = HostsLibrary::decode(*encoded);
    if (!again || !(*again == *decoded)) std::abort();
    return 0;
}
