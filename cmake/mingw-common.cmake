# The win32 thread model: its runtime is built on the system's own threads
# and locks, which Windows XP already has. The posix model links winpthreads
# statically, and that imports functions XP lacks (GetTickCount64), so the
# loader would refuse the program there. Nothing here needs std::thread.
set(CMAKE_C_COMPILER   ${MORVANE_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER  ${MORVANE_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
