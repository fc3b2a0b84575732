// A bundle the user adds to quick launch brings its own Info.plist and
// InfoPlist.strings: any bytes must read as a list or none, and a name read
// from a list is never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "quicklaunch/bundle_information.h"

using namespace tallowmere;

namespace {

void readNames(const BundleInformation::List& list) {
    // An empty name would leave the tile blank.
    if (auto name = BundleInformation::name(list); name && name->empty()) std::abort();
    (void)BundleInformation::nonEmptyString(list, "CFBundleIdentifier");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto info = BundleInformation::readInfoList(bytes)) readNames(*info);
    if (auto strings = BundleInformation::readStringsTable(bytes)) readNames(*strings);
    return 0;
}
