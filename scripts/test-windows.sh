#!/usr/bin/env bash
# Runs the Windows build's tests (build-windows/, or $1) under wine. A Windows program cannot
# start Linux's python3, so the test FTP servers' broker (tests/support/ftp_broker.py) runs
# here beside the tests, its port in SKYQUILT_FTP_BROKER. Wine gets a prefix of its own in the
# cache, made once.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-${SKYQUILT_WINDOWS_CACHE:-$HOME/.cache/skyquilt-windows}/wine}"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installer questions
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Making the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
fi
# One wine server for every test program, kept up for the whole run by a wine process that
# lives as long as this script (a command prompt reading a pipe that only this script holds):
# a server left without programs shuts down after a few seconds, and under load a gap between
# two tests is that long. A test started while it shuts down failed at once; one that started a
# new server started wine's own services too, which hold that test's output open, so that ctest
# waited on it until its time-out. The anchor starts the services with its output, which goes
# nowhere. Nothing here stops the server: another run on this prefix may be using it.
anchor_dir=$(mktemp -d)
mkfifo "$anchor_dir/in"
wine cmd.exe <"$anchor_dir/in" >/dev/null 2>&1 &
anchor_pid=$!
exec {anchor_in}>"$anchor_dir/in"
# Started: the services run, and the first test starts in a fraction of a second.
wine cmd.exe /c exit >/dev/null 2>&1

coproc BROKER { exec /usr/bin/python3 -u tests/support/ftp_broker.py; }
broker_pid=$BROKER_PID
cleanup() {
  kill "$broker_pid" 2>/dev/null || true
  exec {anchor_in}>&-  # the prompt reads the pipe's end and exits
  for _ in $(seq 50); do kill -0 "$anchor_pid" 2>/dev/null || break; sleep 0.2; done
  kill "$anchor_pid" 2>/dev/null || true
  rm -rf "$anchor_dir"
}
trap cleanup EXIT
read -r line <&"${BROKER[0]}"
export SKYQUILT_FTP_BROKER="${line#PORT }"

# Both stages run whatever the other's result; each says its own, and the script fails when
# either failed.
tests_status=0
ctest --test-dir "$build" --output-on-failure -j"${JOBS:-2}" --timeout 300 || tests_status=$?
# The station page, as a browser meets it: the server run as a Windows program.
page_status=0
tests/system/windows/serve_test.sh "$build" || page_status=$?
echo "== Windows tests: $([ "$tests_status" -eq 0 ] && echo passed || echo FAILED);" \
  "station page: $([ "$page_status" -eq 0 ] && echo passed || echo FAILED)"
[ "$tests_status" -eq 0 ] && [ "$page_status" -eq 0 ]
