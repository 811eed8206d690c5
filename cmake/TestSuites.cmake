# lifestone_add_test_suites(<target> [WORKING_DIRECTORY dir] [SLOW suite...])
# Registers each GoogleTest suite of <target> as one ctest test, "<target>.<suite>", that runs the
# suite's tests in one process: a sanitizer build's program costs a fraction of a second just to
# start, and most suites run faster than that. The suites are listed after each link (the list is
# written next to the program), so ctest starts without running every program first. Each suite
# writes its results to <build>/test-results/<target>.<suite>.xml, which scripts/test counts. A SLOW
# suite's tests each take many seconds: each runs in a process of its own ("<target>.<suite>.<test>"),
# and they start before the rest, so that none of them is left to run alone at the end.
set(LIFESTONE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(lifestone_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SLOW" ${ARGN})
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
