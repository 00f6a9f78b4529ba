#!/usr/bin/env bash
# The window on Windows, as a user meets it, under wine on a virtual X display: the installer
# (silent), the Start-menu entry, the window that stays up and writes its working folder
# %USERPROFILE%\Skyquilt, then closes when asked and saves its settings.
#
#   tests/system/windows/window_test.sh [BUILD_DIR] [SCREENSHOT.png]
#
# Skips, saying so, when the Windows build has no window (no Qt for Windows in the cache).
set -euo pipefail
cd "$(dirname "$0")/../../.."
build="$(realpath "${1:-build-windows}")"
shot="${2:-}"

if [ ! -f "$build/skyquilt.exe" ] && [ ! -f "$build/bin/skyquilt.exe" ]; then
  echo "SKIPPED: the Windows build in $build has no window (no Qt for Windows in the cache;" \
    "scripts/build-windows-qt.sh builds it)"
  exit 0
fi
installer=$(find "$build" -maxdepth 1 -name 'skyquilt-*-win64.exe' | head -n 1)
[ -n "$installer" ] || { echo "FAILED: no installer in $build" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] || [ -z "${SKYQUILT_WINDOW_TEST_INNER:-}" ]; then
  exec env SKYQUILT_WINDOW_TEST_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

wineboot --init >/dev/null 2>&1
wine "$installer" /S >/dev/null 2>&1
drive="$WINEPREFIX/drive_c"
profile=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
programs="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Skyquilt VESK Lab"
install="$drive/Program Files/Skyquilt VESK Lab"
for file in skyquilt.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  imageformats/qjpeg.dll libstdc++-6.dll fonts/DejaVuSans.ttf; do
  [ -f "$install/$file" ] || fail "the installer did not install $file"
done
[ -f "$programs/Skyquilt VESK Lab.lnk" ] || fail "no Start-menu entry for the window"
[ -f "$drive/users/Public/Desktop/Skyquilt VESK Lab.lnk" ] || fail "no desktop shortcut"
folder="$profile/Skyquilt"
[ -d "$folder" ] || fail "the installer did not create the working folder $folder"

# The Start-menu entry, as a click on it starts it.
wine start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Skyquilt VESK Lab\\Skyquilt VESK Lab.lnk"
for _ in $(seq 120); do
  [ -f "$folder/OBSERVER.INI" ] && xdotool search --onlyvisible --name "Skyquilt VESK Lab" \
    >/dev/null 2>&1 && break
  sleep 1
done
for item in data img vesk COLOR.INI OBSERVER.INI; do
  [ -e "$folder/$item" ] || fail "the window did not write $item in its working folder"
done
[ ! -e "$install/COLOR.INI" ] || fail "the window wrote its settings in the install folder"
sleep 10
pgrep -f 'skyquilt\.exe' >/dev/null || fail "the window did not stay up"
window=$(xdotool search --onlyvisible --name "Skyquilt VESK Lab" | head -n 1)
[ -n "$window" ] || fail "no window titled Skyquilt VESK Lab is shown"
[ -z "$shot" ] || import -window root "$shot"

# Asked to close (WM_CLOSE, as the title bar's close button), the window saves its settings.
before=$(stat -c %Y "$folder/COLOR.INI")
sleep 1
wine taskkill /IM skyquilt.exe >/dev/null 2>&1 || true
for _ in $(seq 30); do
  pgrep -f 'skyquilt\.exe' >/dev/null || break
  sleep 1
done
pgrep -f 'skyquilt\.exe' >/dev/null && fail "the window did not close when asked"
[ "$(stat -c %Y "$folder/COLOR.INI")" -gt "$before" ] || fail "closing did not save COLOR.INI"
echo "PASSED: installed, started from the Start menu, up, working folder written, closed"
