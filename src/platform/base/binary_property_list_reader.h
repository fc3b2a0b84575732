#pragma once

#include <cstdint>
#include <span>

#include "platform/base/property_value.h"
#include "platform/base/result.h"

namespace tallowmere::platform {

// Reads a binary property list ("bplist00") straight into values, in time
// linear in what it builds: each byte of a text or data is copied once,
// into the value that keeps it. Every offset, count and reference is
// checked against the file before it is followed; nesting deeper than 512
// (a reference cycle among them) and shared references that would expand
// past a million values are errors, as are dictionary keys that are not
// texts without U+0000 (wrongShape) and keyed-archive references
// (wrongShape). A text ends at its first U+0000, UTF-16 texts become UTF-8
// (a lone surrogate as U+FFFD), and an ASCII text keeps its bytes as the
// file has them. Dates are read to the fraction the file holds.
Result<PropertyValue> readBinaryPropertyList(std::span<const std::uint8_t> bytes);

}  // namespace tallowmere::platform
