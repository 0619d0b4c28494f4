# 32-bit MinGW throws through the DWARF unwind tables in .eh_frame. When GCC
# splits a function that always throws into hot and cold parts, the hot part
# is empty, and its empty FDE starts where the cold part's FDE starts;
# libgcc's sorted lookup can land on the empty one, find no frame for the
# throw and end the process. Functions are never split in an i686 build.
# Included by this project (common.cmake) and, as CMAKE_PROJECT_INCLUDE, by
# the libraries built for it (scripts/build-libjpeg.sh).
if(MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(MORVANE_UNWIND_SAFE_FLAG -fno-reorder-blocks-and-partition)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:${MORVANE_UNWIND_SAFE_FLAG}>)
  # tests/unwind reads them to see that the flag reached every compile.
  set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
endif()
