#!/usr/bin/env bash
# The Windows build's choice of a library's source (scripts/lib/debian-source.sh) when apt's
# lists name a version the archive does not serve. The archive is a deb-src repository served
# over HTTP on 127.0.0.1 whose index names a small source package in two versions; the newer
# one's files are missing, so that fetching it meets a real 404. apt runs with a configuration
# of its own (APT_CONFIG): the machine's lists are neither read nor changed.
#   tests/system/windows/source_fallback_test.sh
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=$PWD
for tool in apt-get dpkg-source dpkg-scansources; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool here"; exit 77; }
done
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...: one expectation, reported
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# --- The archive: skyquilt-probe 1.0-1 (served) and 1.1-1 (listed, its files gone) ---------
archive="$work/archive"
mkdir -p "$archive"
for version in 1.0 1.1; do
  tree="$work/skyquilt-probe-$version"
  mkdir -p "$tree/debian/source"
  echo "$version" >"$tree/VERSION"
  echo "3.0 (quilt)" >"$tree/debian/source/format"
  printf 'Source: skyquilt-probe\nMaintainer: Test <test@example.org>\nBuild-Depends: debhelper-compat (= 13)\n\nPackage: skyquilt-probe\nArchitecture: all\nDescription: probe\n probe\n' \
    >"$tree/debian/control"
  printf 'skyquilt-probe (%s-1) unstable; urgency=low\n\n  * probe\n\n -- Test <test@example.org>  Sun, 13 Dec 2026 12:00:00 +0000\n' \
    "$version" >"$tree/debian/changelog"
  tar -C "$work" -czf "$archive/skyquilt-probe_$version.orig.tar.gz" --exclude=debian \
    "skyquilt-probe-$version"
  (cd "$archive" && dpkg-source -b "$tree" >/dev/null 2>&1)
done
(cd "$archive" && dpkg-scansources . /dev/null 2>/dev/null | gzip -9 >Sources.gz)
rm "$archive"/skyquilt-probe_1.1*  # listed, not served: the 404
port_file="$work/port"
/usr/bin/python3 - "$archive" "$port_file" <<'PY' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
handler = functools.partial(Quiet, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
server_pid=$!
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.1; done
port=$(cat "$port_file")

# --- apt of its own, with only this archive in its lists ------------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" \
  "$apt_dir/preferences.d"
echo "deb-src [trusted=yes] http://127.0.0.1:$port/ ./" >"$apt_dir/sources.list"
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/parts";
Dir::Etc::preferencesparts "$apt_dir/preferences.d";
Dir::State::lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Acquire::Languages "none";
EOF
export APT_CONFIG="$apt_dir/apt.conf"
apt-get update -qq >/dev/null 2>&1
# shellcheck source=../../../scripts/lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"
build_probe() {  # TREE PREFIX VERSION: the build copies the unpacked VERSION file
  mkdir -p "$2"
  cp "$1/VERSION" "$2/"
}
cache="$work/cache"
check "apt's lists name both versions, newest first" \
  test "$(source_versions skyquilt-probe | tr '\n' ' ')" = "1.1-1 1.0-1 "

# 1. An empty cache: the newest cannot be fetched, the one below it is built, and said so.
out=$(cached_library "$cache" skyquilt-probe build_probe 2>&1) && status=0 || status=$?
echo "$out" | sed 's/^/   | /'
check "an empty cache builds the newest version that can be fetched" test "$status" -eq 0
check "it says which version it used, and which it could not fetch" \
  grep -q "using 1.0-1, the newest that could be fetched (not 1.1-1)" <<<"$out"
check "the archive's 404 is shown" grep -q "404" <<<"$out"
check "the build holds 1.0's files" test "$(cat "$cache/skyquilt-probe-1.0-1/VERSION")" = 1.0
check "the fetched source is kept for a rebuild" \
  test -f "$cache/src/skyquilt-probe-1.0-1/skyquilt-probe_1.0-1.dsc"
check "the unpacked source is gone, and no copy of its tarball is left beside it" \
  test "$(ls "$cache/src")" = skyquilt-probe-1.0-1
check "nothing of the version that 404s is left" test ! -e "$cache/src/skyquilt-probe-1.1-1"

# 2. The archive now serves nothing: the version already built is used, without fetching.
rm "$archive"/skyquilt-probe_1.0*
out=$(cached_library "$cache" skyquilt-probe build_probe 2>&1) && status=0 || status=$?
check "with nothing served, the build in the cache is used" test "$status" -eq 0
check "... and said so" grep -q "using 1.0-1, the newest that could be fetched" <<<"$out"

# 3. The lists no longer name the built version: the cache's build still serves.
(cd "$archive" && zcat Sources.gz | awk -v RS= -v ORS='\n\n' '/Version: 1.1-1/' | gzip >S &&
  mv S Sources.gz)
apt-get update -qq >/dev/null 2>&1
check "the lists name only 1.1-1 now" test "$(source_versions skyquilt-probe)" = 1.1-1
out=$(cached_library "$cache" skyquilt-probe build_probe 2>&1) && status=0 || status=$?
echo "$out" | sed 's/^/   | /'
check "a version built in the cache is used when no listed one can be fetched" \
  test "$status" -eq 0
check "... and named" grep -q "using the one already built: $cache/skyquilt-probe-1.0-1" <<<"$out"

# 4. Nothing fetchable and nothing built: a failure that says why.
rm -rf "$cache"
out=$(cached_library "$cache" skyquilt-probe build_probe 2>&1) && status=0 || status=$?
echo "$out" | sed 's/^/   | /'
check "with nothing to fetch and nothing built the choice fails" test "$status" -ne 0
check "... naming the version it could not fetch" \
  grep -q "no version of the source package skyquilt-probe can be fetched (1.1-1)" <<<"$out"

[ "$failures" -eq 0 ] || { echo "$failures expectation(s) failed"; exit 1; }
echo "all expectations met"
