/*
 * Works out the display name of the user running the program. `fullName` looks up the account of
 * the real user id with `getpwuid_r` and passes its comment and login to `fullNameFrom`, which
 * takes the first non-empty one of the comment's first field, the login and "User".
 */
#include "platform/system/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tallowmere::platform::UserAccount {

// Example: " Ada Lovelace ,Room 12,," gives "Ada Lovelace"; ",Room 12" with the login "ada" gives
// "ada". Only spaces are trimmed, not tabs.
std::string fullNameFrom(std::string_view comment, std::string_view login) {
    // The comment's fields are separated by commas; the first is the name.
    std::string_view name = comment.substr(0, comment.find(','));
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) return std::string(name);
    if (!login.empty()) return std::string(login);
    return "User";
}

std::string fullName() {
    passwd entry{};
    passwd* found = nullptr;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // `sysconf` may return -1 when there is no fixed limit, and 16384 bytes is used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    // A failed lookup, including ERANGE from a buffer that is too small, or no entry at all, gives
    // "User".
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return fullNameFrom({}, {});
    }
    // A null comment or login counts as empty.
    return fullNameFrom(found->pw_gecos ? found->pw_gecos : "", found->pw_name ? found->pw_name : "");
}

}  // namespace tallowmere::platform::UserAccount
