#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/property_value.h"
#include "platform/base/result.h"

namespace tallowmere::platform {

// The most bytes of texts and data a binary list may expand to: what the
// largest store the program keeps, the configuration mirror, may hold, and
// far more than any list written with each text once and its repeats
// shared. A file of a megabyte that names one long text a million times
// is refused at this, before it fills the memory.
constexpr std::size_t binaryPropertyListMostBytes = std::size_t{64} << 20;

// Reads a binary property list ("bplist00") straight into values, in time
// linear in what it builds: each byte of a text or data is copied once,
// into the value that keeps it. Every offset, count and reference is
// checked against the file before it is followed; nesting deeper than 512
// (a reference cycle among them) and shared references that would expand
// past a million values or `mostBytes` of texts and data are errors, as are
// dictionary keys that are not texts without U+0000 (wrongShape) and
// keyed-archive references (wrongShape). A text is kept whole, U+0000
// inside it too; UTF-16 texts become UTF-8 (a lone surrogate as U+FFFD),
// and an ASCII text keeps its bytes as the file has them. Dates are read to
// the fraction the file holds.
Result<PropertyValue> readBinaryPropertyList(std::span<const std::uint8_t> bytes,
                                             std::size_t mostBytes = binaryPropertyListMostBytes);

}  // namespace tallowmere::platform
