#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/runtime/process_end.h"

namespace tallowmere::platform {
namespace {

// Ends the process as main does, with an exit handler that would end it
// with 9, after `holds` holds and one release, and a line left in standard
// output's buffer (standard output is the test's standard error here).
[[noreturn]] void endAsMainDoes(int holds) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    static char buffer[256];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fputs("written before the end\n", stdout);
    std::atexit([] { std::_Exit(9); });
    for (int i = 0; i < holds; ++i) ProcessEnd::hold();
    ProcessEnd::release();
    std::exit(ProcessEnd::finish(7));
}

// Held, the process ends at once with main's status and runs no exit
// handler; what it wrote reaches its output all the same. Holds nest.
TEST(ProcessEndTest, AHeldEndEndsWithTheStatusAndNoExitHandler) {
    EXPECT_EQ(ProcessEnd::finish(3), 3);
    EXPECT_EXIT(endAsMainDoes(1), ::testing::ExitedWithCode(9), "") << "released, the exit handlers run";
    EXPECT_EXIT(endAsMainDoes(2), ::testing::ExitedWithCode(7), "written before the end");
}

}  // namespace
}  // namespace tallowmere::platform
