set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MORVANE_MINGW_TRIPLE i686-w64-mingw32)
# On i686 exceptions unwind by DWARF-2 frame data, which the linker gives
# no entry for the cold parts GCC splits off hot functions: an exception
# thrown or passing there ends the program instead of reaching its catch.
set(CMAKE_C_FLAGS_INIT "-fno-reorder-blocks-and-partition")
set(CMAKE_CXX_FLAGS_INIT "-fno-reorder-blocks-and-partition")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
