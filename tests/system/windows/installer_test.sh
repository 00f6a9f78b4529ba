#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix of its own, as an administrator installs
# it silently: the uninstall entry (the program's icon, its size), README.txt for Notepad (CR
# LF), the Startup shortcut of /STATION (only for a station folder, in the installing user's
# own Startup folder, resuming with --at-logon), and an uninstall that leaves no shortcut and
# no registry key behind.
#
#   tests/system/windows/installer_test.sh [WINDOWS_BUILD]   (build-windows)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build="$(realpath "${1:-build-windows}")"
installer=$(find "$build" -maxdepth 1 -name 'skyquilt-*-win64.exe' | head -n 1)
[ -n "$installer" ] || { echo "FAILED: no installer in $build (scripts/build-windows.sh)" >&2; exit 1; }
version=$(basename "$installer" | sed -E 's/^skyquilt-(.*)-win64\.exe$/\1/')

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...: one expectation, reported
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
# reg_value KEY NAME: a registry value's data, empty when there is none.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
reg_key_exists() { wine reg query "$1" >/dev/null 2>&1; }
install() {  # install ARGS...: the installer's exit code
  local code=0
  wine "$installer" /S "$@" >/dev/null 2>&1 || code=$?
  wineserver -w
  return "$code"
}

wineboot --init >/dev/null 2>&1
drive="$WINEPREFIX/drive_c"
profile=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
user_startup="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp"
all_startup="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp"
shortcut="Skyquilt VESK Lab station.lnk"
program="$drive/Program Files/Skyquilt VESK Lab"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\skyquilt $version"
vendor_key="HKLM\\Software\\Skyquilt VESK Lab"

# 1. A plain silent install: the uninstall entry and the README; no Startup shortcut.
install
check "the program is installed" test -f "$program/skyquilt-cli.exe"
icon=$(reg_value "$uninstall_key" DisplayIcon)
check "the uninstall entry's icon is the program ($icon)" \
  test "$icon" = "C:\\Program Files\\Skyquilt VESK Lab\\skyquilt-cli.exe"
size=$(reg_value "$uninstall_key" EstimatedSize)
check "the uninstall entry has a size in KiB ($size)" \
  test "$((size))" -gt "$(($(du -sk "$program/skyquilt-cli.exe" | cut -f1) / 2))"
check "README.txt has CR LF line ends" \
  test "$(grep -c $'\r$' "$program/README.txt")" -eq "$(wc -l <"$program/README.txt")"
check "no Startup shortcut without /STATION" \
  test ! -e "$user_startup/$shortcut" -a ! -e "$all_startup/$shortcut"

# 2. /STATION with a folder that is no station: no shortcut, exit code 2.
mkdir -p "$profile/Documents/NotAStation"
code=0
install "/STATION=C:\\users\\$(basename "$profile")\\Documents\\NotAStation" || code=$?
check "a folder without COLOR.INI is refused (exit code $code)" test "$code" -eq 2
check "... and gets no shortcut" test ! -e "$user_startup/$shortcut" -a ! -e "$all_startup/$shortcut"

# 3. /STATION with the user's station folder: the shortcut, in this user's Startup folder.
station_windows="C:\\users\\$(basename "$profile")\\Skyquilt"
mkdir -p "$profile/Skyquilt"
wine "$program/skyquilt-cli.exe" config --workdir "$station_windows" >/dev/null 2>&1 || true
check "the station folder holds COLOR.INI" test -f "$profile/Skyquilt/COLOR.INI"
install "/STATION=$station_windows"
check "a station folder gets its shortcut in the user's own Startup folder" \
  test -f "$user_startup/$shortcut"
check "... not in the all-users Startup folder" test ! -e "$all_startup/$shortcut"
# The shortcut's strings are UTF-16, at either byte alignment in the file.
arguments=$(/usr/bin/python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
print((d.decode("utf-16-le", "replace") + d[1:].decode("utf-16-le", "replace")).replace("\0", ""))' \
  "$user_startup/$shortcut" 2>/dev/null || true)
check "... resuming at logon in that folder" \
  grep -qF "live --resume --at-logon --workdir \"$station_windows\"" <<<"$arguments"

# 4. The uninstaller: no shortcut and no registry key left.
wine "$program/Uninstall.exe" /S "_?=C:\\Program Files\\Skyquilt VESK Lab" >/dev/null 2>&1 || true
wineserver -w
check "the uninstaller takes the Startup shortcut away" test ! -e "$user_startup/$shortcut"
check "the uninstall entry is gone" bash -c "$(declare -f reg_key_exists); ! reg_key_exists '$uninstall_key'"
check "no empty vendor key is left ($vendor_key)" \
  bash -c "$(declare -f reg_key_exists); ! reg_key_exists '$vendor_key'"
check "the program is gone" test ! -e "$program/skyquilt-cli.exe"

[ "$failures" -eq 0 ] || { echo "$failures expectation(s) failed"; exit 1; }
echo "all expectations met"
