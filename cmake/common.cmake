# Settings shared by every target of the tree.

if(MSVC)
  add_compile_options(/W4 /utf-8)
else()
  add_compile_options(-Wall -Wextra)
endif()

if(WIN32)
  # Unicode Win32 API everywhere; texts are UTF-16 inside the program.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)
  if(MINGW)
    # The program must run with no DLL beyond Windows' own.
    add_link_options(-static -static-libgcc -static-libstdc++)
    # The same sources give the same exe, whenever and wherever they are
    # built: no link time in the headers, no folder names in the code.
    add_link_options(LINKER:--no-insert-timestamp)
    # Sections that start on a page of the file can be mapped from it as
    # they are needed; Wine reads the others whole into memory at load (the
    # exe's 3 MB, catalogue and all, in the working set from the start).
    add_link_options(LINKER:--file-alignment=4096)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
                        "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/i686-unwind.cmake)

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
  if(MINGW)
    # GoogleTest's platform hook for the win32 thread model (see the header).
    target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/support/gtest_port)
    # The hook holds its event with the program's owner of a handle.
    target_include_directories(gtest PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endif()

# A new warning in our own code fails the build (-DMORVANE_WERROR=ON, as
# scripts/build.sh configures every tree). Set after GoogleTest is added, so
# that only the targets of this project are held to it.
option(MORVANE_WERROR "Treat compiler warnings in the project's own targets as errors" OFF)
if(MORVANE_WERROR)
  if(MSVC)
    add_compile_options(/WX)
  else()
    add_compile_options(-Werror)
  endif()
endif()

# Windows tests run under Wine; the wrapper picks the build's own prefix.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(MORVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix for tests")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
endif()

# The name the exe is handed out under (scripts/release.sh): the version
# resource says it, the release tests check it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MORVANE_EXE_NAME morvane-x64.exe)
else()
  set(MORVANE_EXE_NAME morvane.exe)
endif()

# Native tools (catalogue builder) used by the cross build; the native
# build tree is given by the build script.
set(MORVANE_HOST_BIN_DIR "" CACHE PATH "Directory with the native build's tools")
# libjpeg built for the target (scripts/build-libjpeg.sh): include/ and lib/.
set(MORVANE_JPEG_ROOT "" CACHE PATH "Folder of libjpeg built for the target")
# The program's tree cannot be built without either: say so now rather than
# write rules that run "/make_catalogue" and search "/include".
if(WIN32)
  if(NOT IS_DIRECTORY "${MORVANE_HOST_BIN_DIR}")
    message(FATAL_ERROR "MORVANE_HOST_BIN_DIR is \"${MORVANE_HOST_BIN_DIR}\", not the folder of the native build's "
      "tools: configure the native tree first and give its tools folder, as scripts/build.sh does "
      "(-DMORVANE_HOST_BIN_DIR=<build>/native/tools)")
  endif()
  if(NOT EXISTS "${MORVANE_JPEG_ROOT}/include/jpeglib.h" OR NOT EXISTS "${MORVANE_JPEG_ROOT}/lib/libjpeg.a")
    message(FATAL_ERROR "MORVANE_JPEG_ROOT is \"${MORVANE_JPEG_ROOT}\", which holds no include/jpeglib.h and "
      "lib/libjpeg.a: build libjpeg for the target with scripts/build-libjpeg.sh <triple> and give its folder, "
      "as scripts/build.sh does (-DMORVANE_JPEG_ROOT=<build>/deps/<triple>)")
  endif()
endif()

# The Windows tests' own main, which ends the process only once every thread
# it started is through its start-up (see the source).
if(WIN32 AND NOT TARGET morvane_windows_test_main)
  add_library(morvane_windows_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/windows_test_main.cpp)
  target_include_directories(morvane_windows_test_main PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(morvane_windows_test_main PUBLIC gtest)
endif()

# Adds a test executable linked with GoogleTest; on Windows it runs under Wine.
function(morvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(WIN32)
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gmock morvane_windows_test_main)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gmock gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEPREFIX=${MORVANE_WINEPREFIX}")
  endif()
endfunction()
