#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/data.h"
#include "platform/base/property_value.h"
#include "platform/base/result.h"
#include "platform/base/xml_property_list_reader.h"

namespace tallowmere::platform {

enum class PropertyListFormat { xml, binary };

// Property-list files as the Mac reads and writes them. Reading detects the
// format; damaged, truncated or hostile input (deep nesting, cyclic or
// exploding binary references) is an error value, never a crash. Values the
// model cannot hold (keyed-archive UIDs, a non-string key) are wrongShape.
//
// Dates: XML holds whole seconds (the fraction is dropped on writing, as the
// Mac does); binary holds microseconds. Dates must lie between December 1932
// and January 2069 (2^31 s around 2001, what libplist stores), otherwise
// writing fails.
// Texts are kept as they are, whatever bytes they hold, except where the
// binary format cannot hold them: a binary list keeps text as ASCII or
// UTF-16, so U+0000 and bytes that are not UTF-8 are written there as
// U+FFFD (binaryKeepsTexts says when that happens). XML keeps every text
// (writeXmlPropertyList says how). Dictionary keys cannot hold U+0000 in
// either. Both formats are read in time linear in their size, each text
// copied once (readXmlPropertyList, readBinaryPropertyList); XML leniently
// where the Mac's reader is strict: a key without a value is dropped and an
// unreadable <integer> reads as 0.
namespace PropertyList {

std::optional<PropertyListFormat> detectFormat(std::span<const std::uint8_t> bytes);

Result<PropertyValue> read(std::span<const std::uint8_t> bytes);
Result<PropertyValue> read(std::string_view bytes);
// The same, from a source (a file) read in pieces: XML through a window,
// so the file is never held whole; binary, which is read from its end
// first, whole. `expectedSize` as readXmlPropertyList takes it.
Result<PropertyValue> read(const ByteSource& source, std::size_t expectedSize);

// XML is tab-indented with sorted dictionary keys and base64 data lines.
Result<Data> write(const PropertyValue& value, PropertyListFormat format = PropertyListFormat::xml);

// Whether a binary list keeps every text of `value` (dictionary keys too)
// as it is.
bool binaryKeepsTexts(const PropertyValue& value);

// Never less than what a value (or a dictionary key) adds to a binary list:
// its objects, their offsets and the references to them. Bounds add up, so
// a store can keep the bound of a whole dictionary current as entries come
// and go, at the cost of the entry alone. A list also has its fixed header
// and trailer, `binaryListOverhead`.
std::size_t binarySizeBound(const PropertyValue& value);
std::size_t binarySizeBound(std::string_view key);
constexpr std::size_t binaryListOverhead = 8 + 32;

}  // namespace PropertyList

}  // namespace tallowmere::platform
