// The account database's comment field is whatever the administrator wrote.
// The name read from it is never empty and holds no comma, and plain bytes
// never make the reader fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/user_account.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The comment, then after the first NUL the login name.
    const auto split = bytes.find('\0');
    const std::string_view comment = bytes.substr(0, split);
    const std::string_view login = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    const auto name = UserAccount::fullNameFrom(comment, login);
    if (name.empty()) std::abort();
    if (name != login && name.find(',') != std::string::npos) std::abort();
    return 0;
}
