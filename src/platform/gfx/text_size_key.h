#pragma once

#include <string>

#include "platform/gfx/attributed_string.h"

namespace tallowmere::platform {

// Everything a text's measured size depends on, as bytes: the text and, per
// run, the attributes that change sizes (fonts, kern, baseline offsets,
// pictures). Colours and underlines are not part of it.
std::string textSizeKey(const AttributedString& text);

// Appends `value`'s bytes to a key.
void appendToKey(std::string& key, double value);

}  // namespace tallowmere::platform
