#!/usr/bin/env bash
# A cross-built program must write the Linux (amd64) program's files byte for byte: both run an
# import, a render, an HROFFT month, a simulated live month end and an observer set up by
# `config` with accented names then an import on the same inputs, and every file they write is
# compared, as are the two `config` listings.
#   scripts/compare-builds.sh windows [LINUX_BUILD] [WINDOWS_BUILD]  (build-test, build-windows)
#     the Windows program under wine
#   scripts/compare-builds.sh arm64 [LINUX_BUILD] [ARM64_BUILD]      (build-test, build-arm64)
#     the arm64 program under qemu-user, with the arm64 libraries of this multiarch system
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: compare-builds.sh windows|arm64 [LINUX_BUILD] [OTHER_BUILD]}"
linux_build="${2:-build-test}"
other_build="${3:-build-$target}"
linux_cli="$linux_build/src/cli/skyquilt-cli"
fixture="$linux_build/tests/system/windows/make_windows_fixture"
case "$target" in
  windows)
    other_cli="$other_build/bin/skyquilt-cli.exe"
    other_name=Windows other_where="under wine"
    export WINEDEBUG=-all
    export WINEPREFIX="${WINEPREFIX:-${SKYQUILT_WINDOWS_CACHE:-$HOME/.cache/skyquilt-windows}/wine}"
    export WINEDLLOVERRIDES="mscoree,mshtml="
    [ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
    ;;
  arm64)
    other_cli="$other_build/src/cli/skyquilt-cli"
    other_name=arm64 other_where="arm64 under qemu-user"
    qemu_root=/
    [ -e /lib/ld-linux-aarch64.so.1 ] || qemu_root=/usr/aarch64-linux-gnu
    ;;
  *) echo "unknown target: $target (windows or arm64)" >&2; exit 2 ;;
esac
for f in "$linux_cli" "$other_cli" "$fixture"; do
  [ -x "$f" ] || { echo "missing $f: build both first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The other side's folders as its program names them.
other_root="$work/$target"
[ "$target" != windows ] || other_root="Z:$work/windows"

# run SIDE ARGS...: the program of SIDE with its folder's paths (Windows: Z:\... as a user
# types them).
run() {
  local side=$1
  shift
  case "$side" in
    linux) "$linux_cli" "$@" ;;
    arm64) qemu-aarch64 -L "$qemu_root" "$other_cli" "$@" ;;
    windows)
      local args=() a
      for a in "$@"; do
        if [[ "$a" == /* ]]; then a="Z:${a//\//\\}"; fi
        args+=("$a")
      done
      # Wine reads the arguments in the locale's encoding: the UTF-8 this script is written in.
      LC_ALL=C.UTF-8 wine "$other_cli" "${args[@]}"
      ;;
  esac
}

# What differs by nature: the live status names the process, SKYQUILT.INI and the results
# cache the source by its path; the station files and the event log name the folders (C:\...
# against /..., and each side's own folder), the system ("Windows 7" under wine, "Linux
# 6.1...") and the event log the build's version (its commit, which may differ between the two
# builds). Those text files are compared with the two sides' folder and system names put alike;
# all others byte for byte.
alike() {
  sed -e 's#\\#/#g' -e "s#$other_root#ROOT#g" -e "s#$work/linux#ROOT#g" \
      -e 's#^Windows [0-9A-Za-z.()]*\r$#SYSTEM\r#' -e 's#^Linux [^\r]*\r$#SYSTEM\r#' \
      -e 's#^Unknown (Windows [0-9.]*)\r$#SYSTEM\r#' -e 's#version=[0-9.]* ([^)]*)#version=V#' "$1"
}
for side in linux "$target"; do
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
if [ "$target" = windows ]; then
  iconv -f CP1252 -t UTF-8 "$work/windows-config.txt" | tr -d '\r' >"$work/other-config.txt"
else
  cp "$work/$target-config.txt" "$work/other-config.txt"
fi
if cmp -s <(alike "$work/linux-config.txt") <(alike "$work/other-config.txt"); then
  echo "config listing: the same text on Linux and $other_where"
else
  echo "DIFFERENT: the config listing (Linux <, $other_name >)"
  diff <(alike "$work/linux-config.txt") <(alike "$work/other-config.txt") || true
  listing_differs=1
fi

status=${listing_differs:-0}
differ=0 same=0
# A file's name on the other side, as its Linux counterpart's bytes (the program's text,
# Windows-1252) read: wine keeps Windows names in UTF-8 on this disk; arm64 Linux keeps them
# as they are.
other_name_of() {
  if [ "$target" = windows ]; then printf '%s' "$1" | iconv -f CP1252 -t UTF-8; else printf '%s' "$1"; fi
}
listing_of_names() {
  if [ "$target" = windows ]; then iconv -f CP1252 -t UTF-8; else cat; fi
}
while IFS= read -r -d '' file; do
  rel=${file#"$work/linux/"}
  orel=$(other_name_of "$rel")
  case "$rel" in
    */live-status.txt | */SKYQUILT.INI | */.skyquilt* | */hrofft_results_*.cache) continue ;;
  esac
  if [[ "$rel" == *.INI || "$rel" == *.log ]]; then
    if cmp -s <(alike "$file") <(alike "$work/$target/$orel"); then
      same=$((same + 1))
    else
      echo "DIFFERENT: $rel (Linux <, $other_name >)"
      diff <(alike "$file") <(alike "$work/$target/$orel") | head -n 20 || true
      differ=$((differ + 1))
      status=1
    fi
  elif cmp -s "$file" "$work/$target/$orel"; then
    same=$((same + 1))
  else
    echo "DIFFERENT: $rel"
    differ=$((differ + 1))
    status=1
  fi
done < <(find "$work/linux" -type f -print0)
missing=$(cd "$work/linux" && find . -type f | listing_of_names | sort |
  diff - <(cd "$work/$target" && find . -type f | sort) || true)
[ -z "$missing" ] || { echo "the two sides wrote different files:"; echo "$missing"; status=1; }
echo "$same passed, $differ failed: files the same on Linux and $other_where"
exit $status
