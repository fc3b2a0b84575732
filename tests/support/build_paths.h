#pragma once

#include <filesystem>
#include <string_view>

namespace tallowmere::testing {

// Where this build's checkout and build folder are, and the built programs
// some tests start or load. They are written into one generated source file
// at configure time, so no other test object depends on where the clone
// lives and a clone in another folder reuses the compiler cache.
const std::filesystem::path& sourceDirectory();
const std::filesystem::path& binaryDirectory();
// The program as shipped (`tallowmere`).
const std::filesystem::path& programPath();
// The Finder extension module and the web engine module.
const std::filesystem::path& finderExtensionModulePath();
const std::filesystem::path& webEngineModulePath();
// The folder of the build where tests leave pictures for a person to look
// at (`renderings/<folder>`), made if it is missing.
std::filesystem::path renderingsFolder(std::string_view folder);

}  // namespace tallowmere::testing
