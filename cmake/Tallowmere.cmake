# Build helpers shared by every folder.

# Precompiled headers. Most of a file's compile time here is spent parsing the
# same headers again: the standard library's, the platform's UI core, and in
# tests GoogleTest and the fixtures. Each set is compiled once, in a holder
# target that has the same flags as the targets that reuse it.
option(TALLOWMERE_PCH "Precompile the most-included headers" ON)
# Source files compiled eight to a unit: the headers, templates and inline
# code they share are compiled once for the eight, about half of a cold
# build. A file's own helpers keep names of their own for it.
option(TALLOWMERE_UNITS "Compile source files eight to a unit" ON)
set(TALLOWMERE_UNIT_SIZE 8 CACHE STRING "Source files to a unit (a large number puts a folder in one)")
set(TALLOWMERE_PCH_STANDARD <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional> <map>
    <memory> <optional> <set> <string> <string_view> <utility> <vector>)

# tallowmere_reuse_pch(<target> <holder>)
function(tallowmere_reuse_pch target holder)
  if(TALLOWMERE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

# tallowmere_pch_holder(<name> HEADERS <headers>... DEPS <targets>...)
# A target that compiles nothing but the precompiled header, for others to reuse.
function(tallowmere_pch_holder name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  # Written only when missing: a rewrite at every configure (each
  # `scripts/run`) would compile the anchor, and load its header, again.
  file(CONFIGURE OUTPUT ${anchor} CONTENT "" @ONLY)
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(TALLOWMERE_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  endif()
endfunction()

# tallowmere_library(<name> DIR <folder under src/> [DEPS <targets>...])
# One static library per folder; every .cpp under the folder belongs to it.
# The platform and localization reuse the standard library's precompiled
# header, the floors above them the one with the platform's UI core.
function(tallowmere_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    # A folder whose first source has not landed yet still links.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(CONFIGURE OUTPUT ${sources} CONTENT "" @ONLY)
  endif()
  tallowmere_sources(compiled ${name} ${sources})
  add_library(${name} STATIC ${compiled})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_DIR MATCHES "^(platform/|localization)")
    tallowmere_reuse_pch(${name} tallowmere_pch_standard)
  else()
    tallowmere_reuse_pch(${name} tallowmere_pch_ui)
  endif()
endfunction()

# tallowmere_units(<out-var> <name> <sources>...)
# The sources grouped TALLOWMERE_UNIT_SIZE to a unit. The units include their
# files by a path relative to the unit, not CMake's own unity files' absolute
# one, so a second clone of the project compiles the same text and the
# compiler cache answers for it.
function(tallowmere_units out name)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}_units)
  set(units)
  set(text "")
  set(count 0)
  set(index 0)
  list(SORT ARGN)
  list(LENGTH ARGN total)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${folder} ${source})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR total "${total} - 1")
    if(count EQUAL TALLOWMERE_UNIT_SIZE OR total EQUAL 0)
      # Written only when it changes, so a reconfigure rebuilds nothing.
      file(CONFIGURE OUTPUT ${folder}/unit_${index}.cpp CONTENT "${text}" @ONLY)
      list(APPEND units ${folder}/unit_${index}.cpp)
      set(text "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# tallowmere_sources(<out-var> <name> <sources>...)
# What a target compiles: its units, or the files themselves.
function(tallowmere_sources out name)
  if(TALLOWMERE_UNITS)
    tallowmere_units(compiled ${name} ${ARGN})
  else()
    set(compiled ${ARGN})
  endif()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# tallowmere_tests(<name> DIR <folder under tests/> [DEPS <targets>...] [LABELS <labels>...]
#                  [TIMEOUT <seconds>] [COST <seconds>] [BATCH <cases>] [ALONE <regex>] [SERIAL <regex>])
# One test program per folder from its *_test.cpp files, with the core
# fixture (tests that drive the desktop add tallowmere_test_desktop to DEPS).
# CTest runs its cases BATCH to a process (cmake/test_batches.cmake), so
# `ctest -j` spreads them over the cores without paying a process's start
# for each; a case matching ALONE runs in a process of its own, one matching
# SERIAL alone and with no other test beside it. COST, about what its longest
# cases take, starts a program's batches ahead of the others in a build that
# has not run them yet (CTest then knows no times): a long one started last
# would leave the other cores idle until it ends. TIMEOUT is a case's limit.
function(tallowmere_tests name)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT;COST;BATCH;ALONE;SERIAL" "DEPS;LABELS" ${ARGN})
  # A limit for a case that hangs, generous enough for a sanitized build on
  # two busy cores, where a picture test or a program's start and stop take
  # minutes.
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 1)
  endif()
  if(NOT ARG_BATCH)
    set(ARG_BATCH 24)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  tallowmere_sources(compiled ${name} ${sources})
  add_executable(${name} ${compiled})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tallowmere_test_core GTest::gmock GTest::gtest)
  if(tallowmere_test_desktop IN_LIST ARG_DEPS OR tallowmere_test_web IN_LIST ARG_DEPS)
    tallowmere_reuse_pch(${name} tallowmere_test_desktop)
  else()
    tallowmere_reuse_pch(${name} tallowmere_test_core)
  endif()
  # Not position-independent: a PIE of this size has millions of relative
  # relocations for the loader to apply before the first test.
  target_link_options(${name} PRIVATE -no-pie $<$<BOOL:${TALLOWMERE_HAS_MOLD}>:-fuse-ld=mold>)
  # ThreadSanitizer runs the code five to fifteen times slower.
  if(TALLOWMERE_SANITIZER STREQUAL "thread")
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 15 / 2")
  endif()
  set(environment "")
  if("web" IN_LIST ARG_LABELS)
    # LeakSanitizer's tracer crashes in a process that runs the web engine's
    # threads; every other test runs with leak checking on.
    set(environment "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
  # Each batch is labelled with the folder of src/ it tests too (`ctest -L
  # '^platform/ui$'`), so a check of one folder's change runs only its tests.
  set(folder ${ARG_DIR})
  get_filename_component(parent ${ARG_DIR} DIRECTORY)
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} AND parent AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${parent})
    set(folder ${parent})
  endif()
  set(labels ${folder} ${ARG_LABELS})
  set(batchFile ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches.cmake)
  string(CONFIGURE [=[
set(program [[$<TARGET_FILE:@name@>]])
set(name [[@name@]])
set(batch @ARG_BATCH@)
set(alone [[@ARG_ALONE@]])
set(serial [[@ARG_SERIAL@]])
set(labels [[@labels@]])
set(timeout @ARG_TIMEOUT@)
set(cost @ARG_COST@)
set(environment [[@environment@]])
include([[@PROJECT_SOURCE_DIR@/cmake/test_batches.cmake]])
]=] content @ONLY)
  # The program's path is known at generation.
  file(GENERATE OUTPUT ${batchFile} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${batchFile})
endfunction()

# tallowmere_embed(<target> <symbol> <file> [C_ARRAY])
# Compiles <file> into <target> as `extern const std::string_view <symbol>`
# (namespace tallowmere::resources), so shipped data needs no file at run time;
# with C_ARRAY as `extern "C" const unsigned char <symbol>[]`, NUL-terminated.
function(tallowmere_embed target symbol file)
  cmake_parse_arguments(ARG "C_ARRAY" "" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol} -DC_ARRAY=${ARG_C_ARRAY}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
  # An array of bytes: loading the target's precompiled headers would take
  # longer than compiling it.
  set_source_files_properties(${out} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tallowmere_embed_bundle(<target> FILES <files>... [DEPENDS <targets>...])
# Compiles the files into <target> as the bundle's resources
# (tallowmere::resources::bundleResources), each named by its file name.
function(tallowmere_embed_bundle target)
  cmake_parse_arguments(ARG "" "" "FILES;DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_bundleResources.cpp)
  string(REPLACE ";" "|" fileList "${ARG_FILES}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${fileList}" -DOUTPUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_bundle.cmake
    DEPENDS ${ARG_FILES} ${ARG_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/embed_bundle.cmake
    COMMENT "Embedding the bundle's resources" VERBATIM)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tallowmere_hosts_finder_extension(<executable>)
# The executable loads the Finder extension module, which takes the platform
# layer from it: the layer's symbols are exported for the module to bind to,
# and the module is built along with the executable.
function(tallowmere_hosts_finder_extension target)
  foreach(prefix _ZN10tallowmere8platform _ZNK10tallowmere8platform _ZTIN10tallowmere8platform
                 _ZTVN10tallowmere8platform _ZTSN10tallowmere8platform)
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=${prefix}*")
  endforeach()
  add_dependencies(${target} TallowbyFinderExtension)
endfunction()
