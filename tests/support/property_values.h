#pragma once

#include <initializer_list>

#include "platform/base/property_value.h"

namespace tallowmere::testing {

// A stored list of texts, as the preferences hold one.
inline platform::PropertyValue stringList(std::initializer_list<const char*> texts) {
    platform::PropertyValue::Array array;
    for (const char* text : texts) array.emplace_back(text);
    return platform::PropertyValue(array);
}

}  // namespace tallowmere::testing
