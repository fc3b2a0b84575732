// The proxy variables of the environment the program was started in are
// whatever the person's shell set: each gives a host and a port, or is
// left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/network_proxy_settings.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One line for each variable, in the order they are read.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto line = [&](int index) -> std::optional<std::string> {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) {
            start = text.find('\n', start);
            if (start == std::string_view::npos) return std::nullopt;
            ++start;
        }
        return std::string(text.substr(start, text.find('\n', start) - start));
    };
    const PropertyValue proxies = NetworkProxySettings::fromEnvironment([&](const char* name) {
        const std::string_view variable(name);
        if (variable == "http_proxy" || variable == "HTTP_PROXY") return line(0);
        if (variable == "https_proxy" || variable == "HTTPS_PROXY") return line(1);
        return line(2);
    });
    for (const char* prefix : {"HTTP", "HTTPS", "SOCKS"}) {
        const PropertyValue* host = proxies.find(std::string(prefix) + "Proxy");
        const PropertyValue* port = proxies.find(std::string(prefix) + "Port");
        if (!host != !port) std::abort();
        if (host && (!host->asString() || host->asString()->empty())) std::abort();
    }
    return 0;
}
