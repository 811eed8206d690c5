# Run after a test program links (cmake -P): lists its GoogleTest suites and writes one add_test per
# suite into OUTPUT, or one per test for the suites named in SLOW (a "," list), which also start first.
# Inputs: PROGRAM, EXECUTABLE, OUTPUT, WORKING_DIRECTORY, RESULTS, SLOW, FAST_UNWIND_SUPPRESSIONS (the
# leak suppressions of a program that loads no driver, whose tests then leave the slow unwinder out).

cmake_policy(VERSION 3.25)
string(REPLACE "," ";" SLOW "${SLOW}")

# Listing allocates nothing worth a leak report, and a report would fail the build for nothing.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# A suite line is "Name." (and for typed or value-parameterised suites a "  # TypeParam" comment);
# its tests follow, indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      math(EXPR count_${suite} "${count_${suite}} + 1")
      list(APPEND tests_${suite} "${test}")
    endif()
  endif()
endforeach()

set(script "# Written by TestSuitesList.cmake from ${PROGRAM} --gtest_list_tests.\n")
set(environment "")
if(FAST_UNWIND_SUPPRESSIONS)
  set(environment " ENVIRONMENT [==[LSAN_OPTIONS=suppressions=${FAST_UNWIND_SUPPRESSIONS}:print_suppressions=0]==]")
endif()
# One ctest test: NAME runs the tests FILTER matches, COUNT of them, with its results in FILE.
macro(add_suite_test name filter count file cost)
  # A hung test still ends its process; a suite of many slow tests gets room in proportion.
  math(EXPR timeout "300 + 20 * ${count}")
  string(APPEND script
    "add_test([=[${name}]=] [==[${EXECUTABLE}]==] [=[--gtest_filter=${filter}]=]"
    " [=[--gtest_output=xml:${RESULTS}/${file}.xml]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " TIMEOUT ${timeout} COST ${cost} LABELS ${PROGRAM}${environment})\n")
endmacro()
foreach(suite IN LISTS suites)
  set(count ${count_${suite}})
  if(count EQUAL 0)
    continue()
  endif()
  string(REPLACE "/" "_" file_name "${suite}")
  # Named after the program too: two programs may each have a suite of one name.
  if(suite IN_LIST SLOW)
    foreach(test IN LISTS tests_${suite})
      string(REPLACE "/" "_" test_file "${test}")
      add_suite_test("${PROGRAM}.${suite}.${test}" "${suite}.${test}" 1
        "${PROGRAM}.${file_name}.${test_file}" 1000)
    endforeach()
  else()
    add_suite_test("${PROGRAM}.${suite}" "${suite}.*" ${count} "${PROGRAM}.${file_name}" ${count})
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
