# Settings shared by every target of the tree.

if(MSVC)
  add_compile_options(/W4 /utf-8)
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

if(WIN32)
  # Unicode Win32 API everywhere; texts are UTF-16 inside the program.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  if(MINGW)
    # The program must run with no DLL beyond Windows' own.
    add_link_options(-static -static-libgcc -static-libstdc++)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # i686 MinGW unwinds with DWARF tables, and an exception thrown out of
      # a function's cold part, split off at -O2 and above, found no handler:
      # the program ended where it should have reported a failed query.
      add_compile_options(-fno-reorder-blocks-and-partition)
    endif()
  endif()
endif()

# Sanitizers for the native build of the portable code (-DMORVANE_SANITIZE=ON).
option(MORVANE_SANITIZE "Build native code with ASan and UBSan" OFF)
if(MORVANE_SANITIZE AND NOT WIN32)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# GoogleTest from Debian's sources, compiled with the current toolchain so
# that the same tests build natively and for Windows.
set(MORVANE_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
if(NOT TARGET gtest)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${MORVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Windows tests run under Wine; the wrapper picks the build's own prefix.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(MORVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix for tests")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
endif()

# Native tools (catalogue builder) used by the cross build; the native
# build tree is given by the build script.
set(MORVANE_HOST_BIN_DIR "" CACHE PATH "Directory with the native build's tools")

# Adds a test executable linked with GoogleTest; on Windows it runs under Wine.
function(morvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gmock gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEPREFIX=${MORVANE_WINEPREFIX}")
  endif()
endfunction()

# Folders left out of this tree (absolute paths), for working on one part
# while another is half-built.
set(MORVANE_EXCLUDE_DIRS "" CACHE STRING "Folders to leave out of the build")

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in
# name order: one folder a component, each saying where it builds.
macro(morvane_add_parts)
  file(GLOB _parts LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _parts)
  foreach(_part IN LISTS _parts)
    if("${CMAKE_CURRENT_SOURCE_DIR}/${_part}" IN_LIST MORVANE_EXCLUDE_DIRS)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_part}/CMakeLists.txt)
      add_subdirectory(${_part})
    endif()
  endforeach()
endmacro()
