# Writes OUTPUT: a C++ source that holds the bytes of INPUT as
# tallowmere::resources::SYMBOL (a std::string_view over a string literal), or
# with C_ARRAY as the NUL-terminated array `extern "C" const unsigned char SYMBOL[]`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
if(C_ARRAY)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  # A plain array of the bytes and a NUL, for code that runs before any
  # constructor (a sanitizer's start-up hook).
  file(WRITE ${OUTPUT} "extern \"C\" const unsigned char ${SYMBOL}[] = {\n${bytes}0x00};\n")
  return()
endif()
# The bytes as one string literal of escapes: the view over it is then made
# by the compiler, not by a constructor at every start.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
file(WRITE ${OUTPUT}
"#include <string_view>\n"
"namespace tallowmere::resources {\n"
"namespace { constexpr char bytes[] = \"${bytes}\";\n}\n"
"extern const std::string_view ${SYMBOL};\n"
"const std::string_view ${SYMBOL}(bytes, ${byteCount});\n"
"}\n")
