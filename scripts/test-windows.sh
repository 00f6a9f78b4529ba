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
# One wine server for every test program: each starts in a fraction of a second. One already
# running for this prefix (another wine program) serves as well, and is left running.
own_server=1
wineserver -p 2>/dev/null || own_server=0
# Wine's own services start with the first program and outlive it. Started here, they hold
# this script's output open, not that of the first test, which ctest would wait on forever.
wine cmd.exe /c exit >/dev/null 2>&1

coproc BROKER { exec /usr/bin/python3 -u tests/support/ftp_broker.py; }
broker_pid=$BROKER_PID
cleanup() {
  kill "$broker_pid" 2>/dev/null || true
  [ "$own_server" -eq 0 ] || wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
read -r line <&"${BROKER[0]}"
export SKYQUILT_FTP_BROKER="${line#PORT }"

ctest --test-dir "$build" --output-on-failure -j"${JOBS:-2}" --timeout 300
# The station page, as a browser meets it: the server run as a Windows program.
tests/windows/serve_test.sh "$build"
