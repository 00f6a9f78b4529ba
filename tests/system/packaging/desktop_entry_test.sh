#!/usr/bin/env bash
# The window started from the desktop menu, as a desktop runs the entry's Exec line: it works
# in ~/skyquilt-station, made when missing, and leaves the home folder as it was.
# Usage: desktop_entry_test.sh DESKTOP_FILE FOLDER_OF_THE_BUILT_skyquilt
set -euo pipefail
entry="$1"
bin_dir="$2"
[ -x "$bin_dir/skyquilt" ] || { echo "no window program in $bin_dir"; exit 77; }
home="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ -n "$exec_line" ] || fail "no Exec line in $entry"
# The entry's one command, its quoting undone as a desktop does: sh -c "SCRIPT".
case "$exec_line" in
  'sh -c "'*'"') script="${exec_line#sh -c \"}"; script="${script%\"}" ;;
  *) fail "Exec is not sh -c \"...\": $exec_line" ;;
esac
case "$script" in *'\'*|*'$'*|*'`'*) fail "Exec needs escapes a desktop may read otherwise" ;; esac

# Started from the home folder, as a session starts it.
(cd "$home" && HOME="$home" PATH="$bin_dir:$PATH" QT_QPA_PLATFORM=offscreen \
  exec sh -c "$script") >"$home.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  [ -f "$home/skyquilt-station/OBSERVER.INI" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$home.log"; fail "the window ended early"; }
  sleep 0.1
done
sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
rm -f "$home.log"

for f in COLOR.INI OBSERVER.INI no_file.png data img vesk; do
  [ -e "$home/skyquilt-station/$f" ] || fail "$f is not in ~/skyquilt-station"
  [ ! -e "$home/$f" ] || fail "$f was written in the home folder"
done
echo "the desktop entry starts the window in ~/skyquilt-station"
