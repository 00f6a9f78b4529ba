#!/usr/bin/env bash
# The station page from the Windows build, under wine, as a browser on this computer and one
# on another meet it: the page names the observer and holds the month's chart; requests for
# anything but the program's own files, or other than GET, are refused; another address needs
# the access token. Needs curl.
#
#   tests/system/windows/serve_test.sh [WINDOWS_BUILD]   (build-windows)
set -euo pipefail
# A step that fails says which, rather than ending the test without a word.
trap 'echo "FAILED: line $LINENO: $BASH_COMMAND (exit $?)" >&2' ERR
cd "$(dirname "$0")/../../.."
cli="$(realpath "${1:-build-windows}")/bin/skyquilt-cli.exe"
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-${SKYQUILT_WINDOWS_CACHE:-$HOME/.cache/skyquilt-windows}/wine}"
work=$(mktemp -d)
station="$work/Station é"
mkdir -p "$station"
windows_path() { echo "Z:${1//\//\\}"; }
server=
# Ends this test's server only: the wine prefix is shared, and a taskkill by name would end
# every skyquilt-cli.exe of another run on it too.
stop_server() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.2; done
  kill -9 "$server" 2>/dev/null || true
  server=
}
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# start LISTEN: serve in the background, its first lines in $work/serve.txt.
start() {
  wine "$cli" serve --workdir "$(windows_path "$station")" --listen "$1" >"$work/serve.txt" 2>&1 &
  server=$!
  for _ in $(seq 60); do
    grep -q '^Station page of' "$work/serve.txt" && return 0
    sleep 0.5
  done
  cat "$work/serve.txt" >&2
  fail "serve did not start on $1"
}
status() { curl -s -o /dev/null --path-as-is -w '%{http_code}' "$@"; }

wine "$cli" config --first-name Jean --name Dupont --country France --city Lyon \
  --workdir "$(windows_path "$station")" >/dev/null

local_port=$(port)
start "127.0.0.1:$local_port"
url="http://127.0.0.1:$local_port"
page=$(curl -sf "$url/") || fail "the page was not served"
grep -q '<title>Jean Dupont' <<<"$page" || fail "the page does not name the observer"
grep -q '<img id="chart" src="/chart.png' <<<"$page" || fail "the page holds no chart"
[ "$(curl -s "$url/chart.png" | head -c 4 | tail -c 3)" = PNG ] || fail "the chart is no PNG"
for bad in '/../../../../etc/passwd' '/..%2f..%2fetc%2fpasswd' '/..%5c..%5cwindows%5cwin.ini' \
  '/C:/windows/win.ini' '/COLOR.INI' '/UPLOAD.INI' '/serve-token.txt'; do
  [ "$(status "$url$bad")" = 404 ] || fail "$bad was not refused"
done
[ "$(status -X POST "$url/")" = 405 ] || fail "a POST was not refused"
stop_server

# Another address: the token made on first use, required on every request.
other=$(hostname -I 2>/dev/null | awk '{print $1}')
if [ -n "$other" ]; then
  other_port=$(port)
  start "0.0.0.0:$other_port"
  token=$(grep -o 'token=[0-9a-f]*' "$work/serve.txt" | head -n 1)
  [ -n "$token" ] || fail "no access token was shown"
  [ "$(status "http://$other:$other_port/")" = 401 ] || fail "no token was let in"
  [ "$(status "http://$other:$other_port/?token=wrong")" = 401 ] || fail "a wrong token was let in"
  [ "$(status "http://$other:$other_port/?$token")" != 401 ] || fail "the token was refused"
fi
echo "PASSED: the station page under wine: served, hostile requests refused, token required"
