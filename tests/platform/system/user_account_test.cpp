/*
 * Checks UserAccount::fullNameFrom against a table: the full name is the comment's first comma
 * field, trimmed of blanks. If that field is empty it falls back to the login name, and to "User"
 * when both are empty.
 */
#include "platform/system/user_account.h"

#include <gtest/gtest.h>

namespace tallowmere::platform {
namespace {

TEST(UserAccountTest, TheFullNameIsTheCommentsFirstFieldElseTheLoginName) {
    struct Case {
        const char* comment;
        const char* login;
        const char* name;
    } cases[] = {
        {"Ada Lovelace,Room 12,555-0100,", "ada", "Ada Lovelace"},
        {"Ada Lovelace", "ada", "Ada Lovelace"},
        {" 林小雨 ,,,", "lin", "林小雨"},
        {",Room 12,,", "ada", "ada"},
        {"", "ada", "ada"},
        {"", "", "User"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(UserAccount::fullNameFrom(c.comment, c.login), c.name);
    }
}

}  // namespace
}  // namespace tallowmere::platform
