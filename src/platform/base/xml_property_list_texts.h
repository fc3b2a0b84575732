#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/data.h"
#include "platform/base/date.h"
#include "platform/base/result.h"

// The texts of an XML property list's elements, for its reader: references
// resolved, numbers, dates and data read as such lists were always read.
namespace tallowmere::platform::xml_property_list {

// A list that does not read, saying why.
Error malformed(std::string message);

// The target of the processing instruction that stands in a text for the
// bytes XML cannot carry (writeXmlPropertyList says which).
constexpr std::string_view bytesInstruction = "tallowmere-bytes";

// The bytes a processing instruction stands for, from what lies between its
// "<?" and "?>": none when it has another target, an error when its bytes
// are not pairs of hexadecimal digits.
Result<std::optional<std::string>> bytesOfInstruction(std::string_view instruction);

inline bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where resolving a run got to: the next byte of the run, and the next of
// the text.
struct Resolution {
    const char* in;
    char* out;
};

// Resolves the references of [in, runEnd) into `out`. A reference is always
// longer than the character it names ("&#65536;" is four bytes of UTF-8), so
// `out` needs no more room than the run has. `*runEnd` may be read (the "<"
// that ends a run, or a byte past a piece of one). When the run goes on past
// runEnd, resolving stops before an "&" whose reference could end past it,
// so the run reads as it does whole.
Result<Resolution> resolveReferences(const char* in, const char* runEnd, char* out, bool runGoesOn);

// A sign, then what the C library's strtoull reads (decimal, 0x
// hexadecimal, 0 octal), 64 bits taken as signed; what does not read is 0.
std::int64_t integerOf(std::string_view text);
double realOf(std::string_view text);
// Whole seconds in UTC, the only form a property list holds.
Result<Date> dateOf(std::string_view text);
Result<Data> dataOf(std::string_view text);

}  // namespace tallowmere::platform::xml_property_list
