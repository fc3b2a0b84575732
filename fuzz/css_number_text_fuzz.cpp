// Font sizes and weights come as CSS text from a page anyone wrote: any
// text is a finite number or none, and a weight stays within 1 ... 1000.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "selection/css_number_text.h"

using namespace tallowmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto number = CssNumberText::number(text); number && !std::isfinite(*number)) std::abort();
    if (auto weight = CssNumberText::fontWeight(text); weight && !(*weight >= 1 && *weight <= 1000)) std::abort();
    return 0;
}
