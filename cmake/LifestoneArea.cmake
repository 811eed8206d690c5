# Warnings for our own code.
function(lifestone_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang 14 takes constants read only as values for unused; gcc's -Wall leaves this check out too.
    target_compile_options(${target} PRIVATE -Wno-unused-const-variable)
  endif()
  if(LIFESTONE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

option(LIFESTONE_PCH "Precompile the standard, test framework and heaviest own headers most files include" ON)

# CMake marks its precompiled header a system header, which would silence the warnings of our own
# headers in it; the standard and framework headers are system headers by their folders anyway.
set(CMAKE_PCH_PROLOGUE "")

# The standard headers nearly every file includes, parsed once per target instead of once per file.
# A target adds the heavy headers of its own layer or below that most of its files include (a change
# to one rebuilds the whole target, so only those nearly all of its files include already).
set(LIFESTONE_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory>
  <string> <unordered_map> <utility> <vector>)
function(lifestone_precompile target)
  if(LIFESTONE_PCH)
    target_precompile_headers(${target} PRIVATE ${LIFESTONE_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# lifestone_area(<folder> [EXCLUDE file...] [PUBLIC lib...] [PCH header...])
# Makes the static library lifestone_<folder> from every .cpp below the folder; PCH names the headers
# of our own precompiled with the standard ones.
function(lifestone_area name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;PUBLIC;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${name}/${ex})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(lifestone_${name} STATIC ${sources})
  target_include_directories(lifestone_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_PUBLIC)
    target_link_libraries(lifestone_${name} PUBLIC ${ARG_PUBLIC})
  endif()
  lifestone_warnings(lifestone_${name})
  lifestone_precompile(lifestone_${name} ${ARG_PCH})
endfunction()
