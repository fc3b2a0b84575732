/*
 * Gives a folder under the build's renderings folder for a test's pictures, making it and its
 * parents if they are missing.
 */
#include "support/build_paths.h"

namespace tallowmere::testing {

std::filesystem::path renderingsFolder(std::string_view folder) {
    auto path = binaryDirectory() / "renderings" / folder;
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace tallowmere::testing
