// The launch agent is read back at every start to see where it points and
// whose it is, and the file is the user's to edit: its arguments come out as
// a list of strings or not at all, its label as a string or not at all. An
// agent the program writes names the bundle and carries its label.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/base/text.h"
#include "shell/launch_agent_property_list.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)LaunchAgentPropertyList::programArguments(std::span<const std::uint8_t>(data, size));
    (void)LaunchAgentPropertyList::label(std::span<const std::uint8_t>(data, size));
    // The same bytes as the place the program lives.
    const std::string bundlePath(reinterpret_cast<const char*>(data), size);
    if (!platform::Text::isValidUtf8(bundlePath)) return 0;
    auto written = LaunchAgentPropertyList::make("com.quenlow.tallowmere.login", bundlePath);
    if (!written) return 0;
    auto arguments = LaunchAgentPropertyList::programArguments(std::span<const std::uint8_t>(*written));
    if (!arguments || std::find(arguments->begin(), arguments->end(), bundlePath) == arguments->end()) std::abort();
    if (LaunchAgentPropertyList::label(std::span<const std::uint8_t>(*written)) != "com.quenlow.tallowmere.login")
        std::abort();
    return 0;
}
