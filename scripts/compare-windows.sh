#!/usr/bin/env bash
# The Windows program under wine must write the Linux program's files byte for byte: both run
# an import, a render, an HROFFT month and a simulated live month end on the same inputs, and
# every file they write is compared.
#   scripts/compare-windows.sh [LINUX_BUILD] [WINDOWS_BUILD]   (build-test, build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="${1:-build-test}"
windows_build="${2:-build-windows}"
linux_cli="$linux_build/src/cli/skyquilt-cli"
windows_cli="$windows_build/bin/skyquilt-cli.exe"
fixture="$linux_build/tests/windows/make_windows_fixture"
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
    wine "$windows_cli" "${args[@]}"
  fi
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
done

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
status=0
differ=0 same=0
while IFS= read -r -d '' file; do
  rel=${file#"$work/linux/"}
  case "$rel" in
    */live-status.txt | */SKYQUILT.INI | */.skyquilt* | */hrofft_results_*.cache) continue ;;
  esac
  if [[ "$rel" == *.INI || "$rel" == *.log ]]; then
    if cmp -s <(alike "$file") <(alike "$work/windows/$rel"); then
      same=$((same + 1))
    else
      echo "DIFFERENT: $rel (Linux <, Windows >)"
      diff <(alike "$file") <(alike "$work/windows/$rel") | head -n 20 || true
      differ=$((differ + 1))
      status=1
    fi
  elif cmp -s "$file" "$work/windows/$rel"; then
    same=$((same + 1))
  else
    echo "DIFFERENT: $rel"
    differ=$((differ + 1))
    status=1
  fi
done < <(find "$work/linux" -type f -print0)
missing=$(cd "$work/linux" && find . -type f | sort | diff - <(cd "$work/windows" && find . -type f | sort) || true)
[ -z "$missing" ] || { echo "the two sides wrote different files:"; echo "$missing"; status=1; }
echo "$same passed, $differ failed: files the same on Linux and under wine"
exit $status
