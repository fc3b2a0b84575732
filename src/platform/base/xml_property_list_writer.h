#pragma once


#include "platform/base/property_value.h"
#include "platform/base/result.h"

namespace tallowmere::platform {

// Writes an XML property list laid out as the Mac lays one out (tabs,
// dictionary keys in order, data in base64 lines) that every XML reader
// takes: each text is well-formed XML 1.0, whatever it holds.
//
// What XML 1.0 cannot carry in a text (U+0000 and the other control
// characters but tab, line feed and carriage return, U+FFFE, U+FFFF, and
// bytes that are not UTF-8) is written in its place as a processing
// instruction that names the bytes in hexadecimal:
//     <string>a<?tallowmere-bytes 01E9?>b</string>
// readXmlPropertyList reads it back as those bytes; other readers leave it
// out, so they read "ab" and refuse nothing. A carriage return is written
// "&#13;", which readers that turn every line end into a line feed keep.
//
// Fails (invalidArgument) on a dictionary key holding U+0000, which neither
// format keeps, on nesting deeper than 512 and on a date outside what a
// binary list holds (PropertyList says which).
Result<Data> writeXmlPropertyList(const PropertyValue& value);

// Whether either format can hold `date`: within 2^31 s of 2001 (December
// 1932 to January 2069), what libplist's binary writer keeps.
bool isStorableDate(Date date);

}  // namespace tallowmere::platform
