#!/usr/bin/env bash
# Builds the Windows x64 program on Debian 12 with mingw-w64: the libraries from Debian's own
# source packages into a cache outside the tree (once per version), then skyquilt-cli into
# build-windows/, then the NSIS installer and the zip.
#
#   scripts/build-windows.sh [--tests] [--no-package] [--with-window]
#     --tests        also run the tests under wine (scripts/test-windows.sh)
#     --no-package   stop after the build
#     --with-window  also build the window, with the Qt 6 for Windows found in the cache
#                    (a folder qt6-<version>/ there)
# Environment: SKYQUILT_WINDOWS_CACHE (default ~/.cache/skyquilt-windows), JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache="${SKYQUILT_WINDOWS_CACHE:-$HOME/.cache/skyquilt-windows}"
jobs="${JOBS:-2}"
triple=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
build="$root/build-windows"
run_tests=0 package=1 window=0
for arg in "$@"; do
  case "$arg" in
    --tests) run_tests=1 ;;
    --no-package) package=0 ;;
    --with-window) window=1 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

# --- Debian packages: the cross compiler, wine for the tests, nsis for the installer ---------
packages=(cmake ninja-build pkg-config dpkg-dev make g++-mingw-w64-x86-64-posix
          gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev libcli11-dev nsis zip
          fonts-dejavu-core wine wine64 python3-pyftpdlib curl)
# The window's test runs the installed window on a virtual display.
[ "$window" -eq 0 ] || packages+=(xvfb xdotool procps)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if [ ${#missing[@]} -gt 0 ]; then
  echo "== Installing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# --- deb-src entries, for `apt-get source` ---------------------------------------------------
source scripts/lib/debian-source.sh
if [ -z "$(source_versions libpng1.6)" ]; then
  echo "== Enabling deb-src entries"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      as_root tee /etc/apt/sources.list.d/skyquilt-deb-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      as_root tee /etc/apt/sources.list.d/skyquilt-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
fi

# --- The libraries, each built once into $cache/<package>-<version>/ -------------------------
mkdir -p "$cache/src"
prefixes=()
cmake_dep() {  # cmake_dep SOURCE_DIR PREFIX CMAKE_ARGS...: a static Release build
  local src=$1 prefix=$2
  shift 2
  # Chained: a failed step must fail the build even where the caller tests its status.
  cmake -S "$src" -B "$src/build-windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$src/build-windows.log" &&
    nice -n 5 cmake --build "$src/build-windows" -j"$jobs" >>"$src/build-windows.log" &&
    cmake --install "$src/build-windows" >>"$src/build-windows.log"
}
build_libdeflate() {
  make -C "$1" -j"$jobs" CC=$triple-gcc-posix AR=$triple-ar libdeflatestatic.lib >/dev/null
  mkdir -p "$2/lib/pkgconfig" "$2/include"
  cp "$1/libdeflate.h" "$2/include/"
  cp "$1/libdeflatestatic.lib" "$2/lib/libdeflate.a"
  printf 'prefix=%s\nName: libdeflate\nDescription: fast DEFLATE\nVersion: %s\n%s\n%s\n' \
    "$2" "$3" "Libs: -L\${prefix}/lib -ldeflate" "Cflags: -I\${prefix}/include" \
    >"$2/lib/pkgconfig/libdeflate.pc"
}
build_libpng1.6() { cmake_dep "$1" "$2" -DPNG_SHARED=OFF -DPNG_TESTS=OFF; }
build_libjpeg-turbo() {
  cmake_dep "$1" "$2" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
}
build_freetype() {
  cmake_dep "$1" "$2" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}
build_curl() {
  # Schannel: Windows' own TLS, so there is no OpenSSL to ship.
  cmake_dep "$1" "$2" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DBUILD_CURL_EXE=OFF \
    -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF -DCURL_ZLIB=ON
}
build_googletest() { cmake_dep "$1" "$2" -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON; }
build_cpp-httplib() {  # the library as one header, with Windows sockets
  mkdir -p "$2/include" "$2/lib/pkgconfig"
  cp "$1/httplib.h" "$2/include/"
  printf 'prefix=%s\nName: cpp-httplib\nDescription: HTTP library\nVersion: %s\n%s\n%s\n' \
    "$2" "$3" "Libs: -lws2_32" "Cflags: -I\${prefix}/include -D_WIN32_WINNT=0x0A00" \
    >"$2/lib/pkgconfig/cpp-httplib.pc"
}
for pkg in libdeflate libpng1.6 libjpeg-turbo freetype curl googletest cpp-httplib; do
  # build_<package> TREE PREFIX UPSTREAM_VERSION
  build() { "build_$pkg" "$1" "$2" "$(v=${3#*:}; echo "${v%%-*}")"; }
  cached_library "$cache" "$pkg" build
  echo "   $pkg: $library_prefix"
  prefixes+=("$library_prefix")
done
# CLI11 is one header folder: Debian's libcli11-dev's own headers.
cli11="$cache/cli11-$(dpkg-query -W -f='${Version}' libcli11-dev | tr ':+~' ___)"
if [ ! -f "$cli11/.built" ]; then
  mkdir -p "$cli11/include" "$cli11/lib/cmake/CLI11"
  cp -r /usr/include/CLI "$cli11/include/"
  cat >"$cli11/lib/cmake/CLI11/CLI11Config.cmake" <<'CMAKE'
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
CMAKE
  touch "$cli11/.built"
fi
prefixes+=("$cli11")

# --- The window (needs the Qt 6 for Windows in the cache) ------------------------------------
gui_args=(-DSKYQUILT_GUI=OFF)
if [ "$window" -eq 1 ]; then
  qt=$(find "$cache" -mindepth 1 -maxdepth 1 -type d -name 'qt6-*' | sort -V | tail -n 1)
  [ -n "$qt" ] || { echo "--with-window: no qt6-<version>/ in $cache" >&2; exit 1; }
  prefixes+=("$qt")
  gui_args=(-DSKYQUILT_GUI=ON)
fi

# --- The program ----------------------------------------------------------------------------
SKYQUILT_WINDOWS_PREFIXES=$(IFS=';'; echo "${prefixes[*]}")
export SKYQUILT_WINDOWS_PREFIXES
echo "== Building the program into build-windows/"
# -O2 as the Linux build (RelWithDebInfo): GCC 12's -O3 warns falsely (-Wrestrict) there.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DSKYQUILT_BENCH=OFF -DSKYQUILT_WERROR=ON "${gui_args[@]}"
nice -n 5 cmake --build "$build" -j"$jobs"
if [ "$package" -eq 1 ]; then
  echo "== Installer and zip"
  (cd "$build" && cpack -G "NSIS;ZIP")
  ls -l "$build"/skyquilt-*-win64.*
fi
if [ "$run_tests" -eq 1 ]; then
  scripts/test-windows.sh
fi
