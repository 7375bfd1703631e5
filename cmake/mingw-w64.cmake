# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads, which Qt and
# std::thread need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KF_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KF_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KF_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
