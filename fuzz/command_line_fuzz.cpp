// The program's arguments are whatever started it: any list is read as one
// action or refused with a reason, and a snapshot's file is absolute.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One argument on each line.
    std::vector<std::string> arguments;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        arguments.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto line = CommandLine::parse(arguments, "/home/fuzz");
    if (!line) {
        if (line.error().message.empty()) std::abort();
        return 0;
    }
    if (line->action == CommandLine::Action::snapshot && !line->snapshotFile.is_absolute()) std::abort();
    return 0;
}
