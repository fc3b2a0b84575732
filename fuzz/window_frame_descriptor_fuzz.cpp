// A window's kept frame read back from the preferences domain, which the
// person or another program may have written: any text reads as a frame
// or as none, and a frame read is written back as one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/window_frame_descriptor.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto kept = WindowFrameDescriptor::parse(text);
    if (!kept) return 0;
    const auto written = kept->text();
    auto again = WindowFrameDescriptor::parse(written);
    if (!again || again->text() != written) std::abort();
    return 0;
}
