# lifestone_add_test_suites(<target> [WORKING_DIRECTORY dir] [SERVER_SIDE] [SLOW suite...])
# Registers each GoogleTest suite of <target> as one ctest test, "<target>.<suite>", that runs the
# suite's tests in one process: a sanitizer build's program costs a fraction of a second just to
# start, and most suites run faster than that. The suites are listed after each link (the list is
# written next to the program), so ctest starts without running every program first. Each suite
# writes its results to <build>/test-results/<target>.<suite>.xml, which scripts/test counts. A SLOW
# suite's tests each take many seconds: each runs in a process of its own ("<target>.<suite>.<test>"),
# and they start before the rest, so that none of them is left to run alone at the end.
# A SERVER_SIDE program loads no SDL2, OpenGL or OpenAL, whose leaks at exit the suppressions match only
# through the slow unwinder that LSAN_OPTIONS asks for at every allocation (scripts/test): its tests run
# with the fast one, a tenth of the time for tests that allocate much.
set(LIFESTONE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(lifestone_add_test_suites target)
  cmake_parse_arguments(ARG "SERVER_SIDE" "WORKING_DIRECTORY" "SLOW" ${ARGN})
  set(suppressions "")
  if(ARG_SERVER_SIDE)
    set(suppressions ${CMAKE_SOURCE_DIR}/scripts/lsan.supp)
  endif()
  string(REPLACE ";" "," slow "${ARG_SLOW}")
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D PROGRAM=${target}
      -D EXECUTABLE=$<TARGET_FILE:${target}>
      -D OUTPUT=${listed}
      -D WORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}
      -D RESULTS=${CMAKE_BINARY_DIR}/test-results
      -D SLOW=${slow}
      -D FAST_UNWIND_SUPPRESSIONS=${suppressions}
      -P ${LIFESTONE_TEST_SUITES_SCRIPT}
    BYPRODUCTS ${listed}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${listed}\")\n"
    "  include(\"${listed}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
