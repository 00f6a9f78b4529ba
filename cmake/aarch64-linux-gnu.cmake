# Cross-building for 64-bit ARM Linux (a Raspberry Pi's Debian) on a Debian amd64 machine with
# the arm64 architecture enabled: the libraries are Debian's own :arm64 packages, installed
# beside the amd64 ones (multiarch), and Qt's code generators (moc, uic, rcc) are the build
# machine's. Test programs run under qemu-user with the arm64 libraries as their root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triple})

# Multiarch: the arm64 libraries are under /usr/lib/aarch64-linux-gnu and their headers under
# /usr/include, so the root is /; the compiler's own libraries are under /usr/aarch64-linux-gnu.
set(CMAKE_FIND_ROOT_PATH / /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# CMake package files of the arm64 libraries (GTest, Qt 6) before the build machine's.
list(PREPEND CMAKE_PREFIX_PATH /usr/lib/${_triple}/cmake)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads the arm64 libraries' .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${_triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt's tools run on the build machine: the amd64 Qt's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Test programs (and gtest's test discovery) run under qemu-user, no binfmt set-up needed. The
# arm64 library root is / on a multiarch Debian, where the arm64 loader and libraries sit
# beside the amd64 ones; the cross compiler's own folder otherwise.
find_program(SKYQUILT_QEMU_AARCH64 qemu-aarch64)
if(SKYQUILT_QEMU_AARCH64)
  if(EXISTS /lib/ld-linux-aarch64.so.1)
    set(_qemu_root /)
  else()
    set(_qemu_root /usr/${_triple})
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SKYQUILT_QEMU_AARCH64} -L ${_qemu_root})
endif()

# The Debian package names the arm64 architecture and reads the arm64 libraries' dependencies.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
