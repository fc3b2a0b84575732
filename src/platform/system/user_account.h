#pragma once

#include <string>
#include <string_view>

namespace tallowmere::platform {

// The person logged in, as the system names them.
namespace UserAccount {

// The account's full name: the name part of the account database's comment
// field ("Ada Lovelace,Room 12,,"), else the login name, else "User". The
// home folder plays no part: it may be anywhere, with any name.
std::string fullName();

// The full name `comment` and `login` give, as above.
std::string fullNameFrom(std::string_view comment, std::string_view login);

}  // namespace UserAccount

}  // namespace tallowmere::platform
