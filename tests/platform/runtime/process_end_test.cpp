#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/runtime/process_end.h"

namespace tallowmere::platform {
namespace {

// Ends the process as main does, with an exit handler that would end it
// with 9, after checks answering `answers`, and a line left in standard
// output's buffer (standard output is the test's standard error here).
[[noreturn]] void endAsMainDoes(std::initializer_list<bool> answers) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    static char buffer[256];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fputs("written before the end\n", stdout);
    std::atexit([] { std::_Exit(9); });
    for (const bool answer : answers) ProcessEnd::addCheck([answer] { return answer; });
    std::exit(ProcessEnd::finish(7));
}

// With every check ready, main's status ends the process with its exit
// handlers; one check not ready ends it at once with the status, no exit
// handler run, and what it wrote reaches its output all the same.
TEST(ProcessEndTest, ACheckNotReadyEndsWithTheStatusAndNoExitHandler) {
    EXPECT_EQ(ProcessEnd::finish(3), 3);
    EXPECT_EXIT(endAsMainDoes({true, true}), ::testing::ExitedWithCode(9), "") << "every check ready";
    EXPECT_EXIT(endAsMainDoes({true, false}), ::testing::ExitedWithCode(7), "written before the end");
}

}  // namespace
}  // namespace tallowmere::platform
