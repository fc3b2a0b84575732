// Where every test program starts: GoogleTest with GoogleMock, and library
// warnings made failures (see library_warnings.h). It ends as the program
// does: without exit handlers while the web engine's thread cannot be held
// still.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/process_end.h"
#include "support/library_warnings.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    tallowmere::testing::failOnLibraryWarnings();
    return tallowmere::platform::ProcessEnd::finish(RUN_ALL_TESTS());
}
