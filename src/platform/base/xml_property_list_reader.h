#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "platform/base/property_value.h"
#include "platform/base/result.h"

namespace tallowmere::platform {

// Reads an XML property list in time linear in its size, whatever its
// texts hold (a text of a million "&amp;" costs what a million letters do).
// It reads what PropertyList's writer writes back to the same values, and
// the lists other programs write: the root in <plist> or alone, comments,
// CDATA, the five XML entities and numeric character references. A DOCTYPE
// is skipped unread, so its entities are never expanded nor fetched; a
// reference to one is an error, as is U+0000 written in the XML itself or as
// a reference, and anything but white space, comments and processing
// instructions around the root. In a text, a <?tallowmere-bytes?>
// instruction stands for the bytes XML cannot carry, U+0000 among them
// (writeXmlPropertyList); a dictionary key holding U+0000 is wrongShape.
// Text that is not UTF-8 keeps its bytes, and line ends are kept as they
// are. As before, an <integer> that does not read is 0 and a <key> left
// without a value is dropped.
Result<PropertyValue> readXmlPropertyList(std::string_view text);

// Where a list read in pieces comes from: writes the list's next bytes at the
// start of `into` and says how many, 0 at its end.
using ByteSource = std::function<Result<std::size_t>(std::span<char> into)>;

// The same, read from `source` through a window of its bytes, so the list
// is never held whole: a large file costs memory only for its values. The
// source's failure is the read's. `expectedSize` (a file's size, or 0) lets
// a long text be given its room at once.
Result<PropertyValue> readXmlPropertyList(const ByteSource& source, std::size_t expectedSize);

}  // namespace tallowmere::platform
