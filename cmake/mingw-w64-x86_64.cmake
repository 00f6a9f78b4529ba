# Cross-building for Windows x64 on Debian with mingw-w64 (posix threads, for std::thread).
# The Windows builds of the libraries come from scripts/build-windows.sh, which names their
# install folders in SKYQUILT_WINDOWS_PREFIXES (a CMake list) in the environment; they are
# searched beside mingw-w64's own folder and nowhere on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

if(DEFINED ENV{SKYQUILT_WINDOWS_PREFIXES})
  set(SKYQUILT_WINDOWS_PREFIXES "$ENV{SKYQUILT_WINDOWS_PREFIXES}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${SKYQUILT_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the Windows libraries' .pc files only.
set(_pc_dirs /usr/${_triple}/lib/pkgconfig)
foreach(_prefix IN LISTS SKYQUILT_WINDOWS_PREFIXES)
  list(APPEND _pc_dirs ${_prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _pc_path "${_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc_path}")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs (and gtest's test discovery) run under wine, through a script that tries again a
# start wine dropped before the program ran.
find_program(SKYQUILT_WINE wine)
if(SKYQUILT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh)
endif()

# One program with nothing beside it but its fonts: the C++ runtime, winpthreads and every
# library linked in (all their licences allow it).
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# mingw-w64's localtime_r and gmtime_r, which the program uses as on POSIX.
set(CMAKE_C_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
