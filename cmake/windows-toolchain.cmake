# The Windows edition, cross-built with Debian's mingw-w64 (the posix thread model, which
# std::thread and std::mutex need). Programs are linked statically, so that they need only the
# system's own DLLs, and run here under wine (tests/windows/run_under_wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CADRIMO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CADRIMO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CADRIMO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${CADRIMO_MINGW}-windres)

# Libraries and headers from the mingw sysroot only: the host's /usr/include is never searched.
# Header-only libraries of the host are given folder by folder (cmake/host_headers.cmake).
set(CMAKE_FIND_ROOT_PATH /usr/${CADRIMO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s")

set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/run_under_wine.sh)
