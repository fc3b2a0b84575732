// Where every test program starts: GoogleTest with GoogleMock, and library
// warnings made failures (see library_warnings.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/library_warnings.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    tallowmere::testing::failOnLibraryWarnings();
    return RUN_ALL_TESTS();
}
