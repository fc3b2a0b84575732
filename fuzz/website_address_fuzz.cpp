// What a person types as a website tile's address: any text is an http or
// https address with a host, or nothing; an address it gives reads the same
// when typed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quicklaunch/website_address.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto address = WebsiteAddress::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!address) return 0;
    if (address->host.empty()) std::abort();
    const auto again = WebsiteAddress::parse(address->text);
    if (!again || again->text != address->text || again->host != address->host) std::abort();
    return 0;
}
