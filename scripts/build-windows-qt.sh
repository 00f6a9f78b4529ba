#!/usr/bin/env bash
# Builds Qt for Windows x64 (mingw-w64) into the Windows dependency cache, from Debian's own
# source package of the Qt the Linux build uses, with only what the window needs: Core, Gui,
# Widgets, the Windows platform plugin, the PNG and JPEG image formats. The cross-build runs
# the host's moc, rcc and uic of the same version (qt6-base-dev-tools).
#
#   scripts/build-windows-qt.sh          builds it unless the cache already holds it
#   scripts/build-windows-qt.sh --print  prints the install folder (empty if not built)
#
# Long (about an hour on two cores): it runs at the lowest priority.
set -euo pipefail

cache="${SKYQUILT_WINDOWS_CACHE:-$HOME/.cache/skyquilt-windows}"
jobs="${SKYQUILT_QT_JOBS:-2}"
triple=x86_64-w64-mingw32

host_qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed -E 's/^[0-9]+://; s/[+~-].*//'
}

version="$(host_qt_version)"
if [ -z "$version" ]; then
  echo "qt6-base-dev is not installed: the Linux build's Qt decides which Qt to build." >&2
  exit 1
fi
prefix="$cache/qt6-$version"

if [ "${1:-}" = "--print" ]; then
  [ -f "$prefix/.complete" ] && echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "Qt $version for Windows is in the cache: $prefix"
  # An older version of this script left the unpacked source and the build beside it.
  rm -rf "$cache/src/qt6-base-$version" "$cache/src/qt6-base-$version-build"
  exit 0
fi

need=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools cmake ninja-build dpkg-dev perl)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing Debian packages: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# apt-get source needs deb-src entries; add Debian's own when none is configured.
source "$(dirname "$0")/lib/debian-source.sh"
if [ -z "$(source_versions qt6-base)" ]; then
  echo "Enabling Debian's source packages (deb-src) for apt-get source."
  cat >/etc/apt/sources.list.d/skyquilt-deb-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update -qq
fi
# The source: the newest Debian revision of the host's Qt that the archive serves (the host's
# moc, rcc and uic must be of the same Qt), kept in the cache for a rebuild; only its unpacked
# tree and the build go once Qt is installed.
src="$cache/src"
mkdir -p "$src"
debversion="" skipped=()
for candidate in $(source_versions qt6-base); do
  upstream=${candidate#*:}
  [ "${upstream%%[+~-]*}" = "$version" ] || continue
  if fetch_source "$cache" qt6-base "$candidate"; then
    debversion=$candidate
    break
  fi
  echo "qt6-base $candidate: the archive does not serve its source" >&2
  skipped+=("$candidate")
done
if [ -z "$debversion" ]; then
  tried=${skipped[*]:-none listed}
  echo "no source of Qt $version can be fetched ($tried): try again when the archive serves it" >&2
  exit 1
fi
[ ${#skipped[@]} -eq 0 ] ||
  echo "Using qt6-base $debversion, the newest that could be fetched (not ${skipped[*]})"
tree="$src/qt6-base-$version"
unpack_source "$cache" qt6-base "$debversion" "$tree"

# Qt 6.4's Windows platform plugin asks the OpenGL module whether GL is software GL whenever
# dynamic GL is on, even with OpenGL off: the question is asked only with OpenGL.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$tree/src/plugins/platforms/windows/qwindowswindow.cpp"
# Gui holds the DirectWrite font database only with Direct 2D, which is off here; the plugin
# asks for it with DirectWrite 3 alone.
sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
  "$tree/src/plugins/platforms/windows/qwindowsintegration.cpp"

build="$src/qt6-base-$version-build"
mkdir -p "$build"
toolchain="$build/mingw-w64-x86_64.cmake"
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Everything the window does not use is off. The third-party libraries are Qt's bundled
# copies, so the DLLs depend on nothing but Windows and the mingw runtime. Debian's source
# leaves out the Wintab headers, hence no tablet events (the window has no use for them).
features=(
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_testlib=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_pkg_config=OFF
)

log="$build/build.log"
start=$(date +%s)
# Each step stops the script when it fails: the log's end says where.
step() {
  if ! nice -n 19 "$@" >>"$log" 2>&1; then
    echo "The Qt build failed after $(( $(date +%s) - start )) s at: $*" >&2
    echo "The end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}
echo "Building Qt $version for Windows into $prefix (log: $log)"
: >"$log"
step cmake -S "$tree" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  "${features[@]}"
step cmake --build "$build" -j"$jobs"
step cmake --install "$build"
seconds=$(( $(date +%s) - start ))
echo "$seconds" >"$prefix/.build-seconds"
echo "$debversion" >"$prefix/.source-version"
touch "$prefix/.complete"
rm -rf "$tree" "$build"
echo "Qt $version for Windows built in $((seconds / 60)) min $((seconds % 60)) s;" \
  "installed size $(du -sh "$prefix" | cut -f1)"
