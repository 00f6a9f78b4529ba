#!/usr/bin/env bash
# The Windows program under wine must write the Linux program's files byte for byte: both run
# an import, a render, an HROFFT month, a simulated live month end and an observer set up by
# `config` with accented names then an import on the same inputs, and every file they write is
# compared, as are the two `config` listings.
#   scripts/compare-windows.sh [LINUX_BUILD] [WINDOWS_BUILD]   (build-test, build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="${1:-build-test}"
windows_build="${2:-build-windows}"
linux_cli="$linux_build/src/cli/skyquilt-cli"
windows_cli="$windows_build/bin/skyquilt-cli.exe"
fixture="$linux_build/tests/system/windows/make_windows_fixture"
for f in "$linux_cli" "$windows_cli" "$fixture"; do
  [ -x "$f" ] || { echo "missing $f: build both first" >&2; exit 1; }
done
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-${SKYQUILT_WINDOWS_CACHE:-$HOME/.cache/skyquilt-windows}/wine}"
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run SIDE ARGS...: the program of SIDE with its folder's paths (Windows: Z:\... as a user
# types them).
run() {
  local side=$1
  shift
  if [ "$side" = linux ]; then
    "$linux_cli" "$@"
  else
    local args=() a
    for a in "$@"; do
      if [[ "$a" == /* ]]; then a="Z:${a//\//\\}"; fi
      args+=("$a")
    done
    # Wine reads the arguments in the locale's encoding: the UTF-8 this script is written in.
    LC_ALL=C.UTF-8 wine "$windows_cli" "${args[@]}"
  fi
}

# What differs by nature: the live status names the process, SKYQUILT.INI and the results
# cache the source by its path; the station files and the event log name the folders (C:\...
# against /...), the system ("Windows 7" under wine, "Linux 6.1...") and the event log the
# build's version (its commit, which may differ between the two builds). Those text files are
# compared with the two sides' folder and system names put alike; all others byte for byte.
alike() {
  sed -e 's#\\#/#g' -e "s#Z:$work/windows#ROOT#g" -e "s#$work/linux#ROOT#g" \
      -e 's#^Windows [0-9A-Za-z.()]*\r$#SYSTEM\r#' -e 's#^Linux [^\r]*\r$#SYSTEM\r#' \
      -e 's#^Unknown (Windows [0-9.]*)\r$#SYSTEM\r#' -e 's#version=[0-9.]* ([^)]*)#version=V#' "$1"
}
for side in linux windows; do
  d="$work/$side"
  "$fixture" "$d"
  echo "== $side: import, render, hrofft month, live month end"
  run $side import msd "$d/msd" --month 2026-12 --workdir "$d/station" >/dev/null
  run $side render "$d/station/vesk/Dupont_122026vesk.TXT" --day 7 --workdir "$d/station" >/dev/null
  run $side hrofft month "$d/HROFFT/XY2105040910.PNG" --workdir "$d/hstation" >/dev/null 2>&1
  run $side live spectrumlab "$d/spectrumlab/VESK-202612.dat" --workdir "$d/lstation" \
    --simulate 2026-12-31T20:00 2027-01-02T00:30 >"$work/$side-live.txt" 2>&1
  echo "== $side: config with accented names, an import, the config listing"
  mkdir -p "$d/astation"
  run $side config --workdir "$d/astation" --first-name Jürgen --name "Müller Lüdenscheid" \
    --country Germany --city Köln --longitude 6:57:30E --latitude 50:56:33N \
    --frequency 143.050 --receiver "Empfänger FT-817" --email jm@example.org >/dev/null
  run $side import msd "$d/msd" --month 2026-12 --workdir "$d/astation" >/dev/null
  run $side config --workdir "$d/astation" >"$work/$side-config.txt"
done

# The listing is the terminal's text: UTF-8 on Linux, the console's Windows-1252 (and CR LF)
# on Windows.
iconv -f CP1252 -t UTF-8 "$work/windows-config.txt" | tr -d '\r' >"$work/windows-config.utf8"
if cmp -s <(alike "$work/linux-config.txt") <(alike "$work/windows-config.utf8"); then
  echo "config listing: the same text on Linux and under wine"
else
  echo "DIFFERENT: the config listing (Linux <, Windows >)"
  diff <(alike "$work/linux-config.txt") <(alike "$work/windows-config.utf8") || true
  listing_differs=1
fi

status=${listing_differs:-0}
differ=0 same=0
# A file's name on the wine side, as its Linux counterpart's bytes (the program's text,
# Windows-1252) read: wine keeps Windows names in UTF-8 on this disk.
windows_name() { printf '%s' "$1" | iconv -f CP1252 -t UTF-8; }
while IFS= read -r -d '' file; do
  rel=${file#"$work/linux/"}
  wrel=$(windows_name "$rel")
  case "$rel" in
    */live-status.txt | */SKYQUILT.INI | */.skyquilt* | */hrofft_results_*.cache) continue ;;
  esac
  if [[ "$rel" == *.INI || "$rel" == *.log ]]; then
    if cmp -s <(alike "$file") <(alike "$work/windows/$wrel"); then
      same=$((same + 1))
    else
      echo "DIFFERENT: $rel (Linux <, Windows >)"
      diff <(alike "$file") <(alike "$work/windows/$wrel") | head -n 20 || true
      differ=$((differ + 1))
      status=1
    fi
  elif cmp -s "$file" "$work/windows/$wrel"; then
    same=$((same + 1))
  else
    echo "DIFFERENT: $rel"
    differ=$((differ + 1))
    status=1
  fi
done < <(find "$work/linux" -type f -print0)
missing=$(cd "$work/linux" && find . -type f | iconv -f CP1252 -t UTF-8 | sort |
  diff - <(cd "$work/windows" && find . -type f | sort) || true)
[ -z "$missing" ] || { echo "the two sides wrote different files:"; echo "$missing"; status=1; }
echo "$same passed, $differ failed: files the same on Linux and under wine"
exit $status
