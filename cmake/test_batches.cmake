# Run by CTest before it runs the tests (a TEST_INCLUDE_FILES entry that
# tallowmere_tests writes for each test program): lists the program's test
# cases and adds them to CTest in batches, each batch one process.
#
# Every sanitized process costs about a second and a half of CPU before its
# first test (ASan's globals, the fonts, the desktop), far more than most
# tests: one process a test made the suite four times its own cost. A case
# that needs a process of its own (the web engine is one per process) is
# named by `alone`.
#
# Set by the caller: program, name, batch (cases to a process), alone and
# serial (regular expressions over Suite.Case; empty for none), labels,
# timeout (a case's own limit), cost (a case's share of a batch's start
# order), environment (an ENVIRONMENT_MODIFICATION entry, or empty).

set(list_file "${program}.batches.cmake")
# Listed again only when the program was rebuilt or its settings changed.
set(settings "# ${batch}|${alone}|${serial}|${labels}|${timeout}|${cost}|${environment}")
string(REPLACE ";" "," settings "${settings}")  # one line, read back as one string
set(listed_with "")
if(EXISTS "${list_file}")
  file(STRINGS "${list_file}" listed_with LIMIT_COUNT 1)
endif()
if(NOT listed_with STREQUAL settings OR "${program}" IS_NEWER_THAN "${list_file}")
  execute_process(COMMAND "${program}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE listed
                  TIMEOUT 60 ERROR_VARIABLE errors)
  set(script "${settings}\n")
  if(NOT listed EQUAL 0)
    # Seen as a failing test, not as a suite with a program fewer.
    string(APPEND script "add_test([=[${name}.list]=] [=[${program}]=] --gtest_list_tests)\n")
  else()
    set(cases "")
    set(suite "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^  ([^ ]+)" AND suite)
        list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
      endif()
    endforeach()

    set(batches "")  # each an entry of cases joined by ':'
    set(current "")
    set(count 0)
    foreach(case IN LISTS cases)
      if((alone AND case MATCHES "${alone}") OR (serial AND case MATCHES "${serial}"))
        list(APPEND batches "${case}")
      else()
        if(current)
          string(APPEND current ":${case}")
        else()
          set(current "${case}")
        endif()
        math(EXPR count "${count} + 1")
        if(count EQUAL batch)
          list(APPEND batches "${current}")
          set(current "")
          set(count 0)
        endif()
      endif()
    endforeach()
    if(current)
      list(APPEND batches "${current}")
    endif()

    set(index 0)
    foreach(filter IN LISTS batches)
      string(REPLACE ":" ";" members "${filter}")
      list(LENGTH members size)
      # A case alone keeps its own name; a batch is named by its program
      # and its place, and lists its cases when it fails.
      if(size EQUAL 1)
        set(test "${filter}")
      else()
        math(EXPR index "${index} + 1")
        set(test "${name}[${index}]")
      endif()
      # A batch's limit grows with its cases, up to three cases' worth: a
      # hung case still ends it within a few minutes.
      set(limit ${timeout})
      if(size GREATER 1)
        math(EXPR limit "${timeout} * 3")
      endif()
      math(EXPR batch_cost "${cost} * ${size}")
      string(APPEND script "add_test([=[${test}]=] [=[${program}]=] [=[--gtest_filter=${filter}]=])\n")
      string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES TIMEOUT ${limit} COST ${batch_cost}"
                           " LABELS [=[${labels}]=])\n")
      if(size EQUAL 1)
        # A case that skips itself shows as skipped; in a batch, the others
        # still ran.
        string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=])\n")
      endif()
      if(environment)
        string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES ENVIRONMENT_MODIFICATION [=[${environment}]=])\n")
      endif()
      if(serial AND filter MATCHES "${serial}")
        string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES RUN_SERIAL TRUE)\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${list_file}" "${script}")
endif()
include("${list_file}")
