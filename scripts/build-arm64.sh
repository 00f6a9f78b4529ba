#!/usr/bin/env bash
# Builds the 64-bit ARM program (a Raspberry Pi's Debian) on Debian 12 amd64: the arm64
# architecture enabled, the cross compiler and the libraries as Debian's own :arm64 packages
# (beside the amd64 ones), then skyquilt-cli into build-arm64/ and skyquilt_<version>_arm64.deb
# there: the command-line tool, its manual page and the services, what a station beside its
# receiver runs.
#
#   scripts/build-arm64.sh [--tests | --core-tests] [--no-package] [--with-window]
#     --tests        also build the test programs and run them under qemu-user
#                    (scripts/test-arm64.sh)
#     --core-tests   the same for the core libraries' tests only (scripts/test-arm64.sh --core)
#     --no-package   stop after the build
#     --with-window  also build the window (Debian's Qt 6 for arm64) and put it in the package
# Environment: SKYQUILT_ARM64_CACHE (default ~/.cache/skyquilt-arm64: the compiler cache when
# ccache is there and no other launcher is set), JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache="${SKYQUILT_ARM64_CACHE:-$HOME/.cache/skyquilt-arm64}"
jobs="${JOBS:-2}"
build="$root/build-arm64"
run_tests=0 package=1 window=0
test_set=()
for arg in "$@"; do
  case "$arg" in
    --tests) run_tests=1 ;;
    --core-tests) run_tests=1 test_set=(--core) ;;
    --no-package) package=0 ;;
    --with-window) window=1 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# --- Debian packages: the build machine's tools, then the arm64 libraries -------------------
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "== Enabling the arm64 architecture"
  as_root dpkg --add-architecture arm64
  as_root apt-get update -qq
fi
# The build machine's: the cross compiler, qemu-user for the tests, Qt's code generators (moc,
# uic, rcc) and the header-only CLI11; the rest are the program's libraries for arm64.
packages=(cmake ninja-build pkg-config dpkg-dev ccache g++-aarch64-linux-gnu qemu-user
          libcli11-dev python3-pyftpdlib python3-openssl fonts-dejavu-core fonts-dejavu-extra file
          libpng-dev:arm64 libjpeg-dev:arm64 zlib1g-dev:arm64 libdeflate-dev:arm64
          libfreetype-dev:arm64 libfontconfig-dev:arm64 libcurl4-openssl-dev:arm64
          libcpp-httplib-dev:arm64)
[ "$run_tests" -eq 0 ] || packages+=(libgtest-dev:arm64 libgmock-dev:arm64)
[ "$window" -eq 0 ] || packages+=(qt6-base-dev qt6-base-dev:arm64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== Installing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  # Multiarch wants the amd64 and arm64 copies of a library at one version: apt may upgrade
  # an amd64 library to the arm64 one's, never remove one (the simulation is checked first).
  plan=$(as_root apt-get install -s --no-install-recommends "${missing[@]}")
  if grep -q '^Remv' <<<"$plan"; then
    echo "apt would remove packages to install ${missing[*]}: install them by hand" >&2
    exit 1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# --- The compiler cache ---------------------------------------------------------------------
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# --- The program ----------------------------------------------------------------------------
echo "== Building the program into build-arm64/"
gui=ON
[ "$window" -eq 1 ] || gui=OFF
# -O2 as the Linux package (RelWithDebInfo) and the Windows build.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DSKYQUILT_BENCH=OFF -DSKYQUILT_WERROR=ON -DSKYQUILT_GUI=$gui
targets=(skyquilt-cli skyquilt_man_page)
[ "$window" -eq 0 ] || targets+=(skyquilt)
# The test programs the emulator runs (scripts/test-arm64.sh says which).
[ "$run_tests" -eq 0 ] || targets+=($(scripts/test-arm64.sh --programs "${test_set[@]}"))
nice -n 5 cmake --build "$build" -j"$jobs" --target "${targets[@]}"
if [ "$package" -eq 1 ]; then
  echo "== The Debian package"
  # cpack straight away: the package target would build every test program first.
  (cd "$build" && cpack -G DEB)
  ls -l "$build"/skyquilt_*_arm64.deb
fi
if [ "$run_tests" -eq 0 ]; then exit 0; fi
scripts/test-arm64.sh "${test_set[@]}" "$build"
