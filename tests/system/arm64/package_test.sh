#!/usr/bin/env bash
# The arm64 package as a Pi's owner gets it: its control fields name arm64 and arm64 libraries
# that apt can install here, dpkg installs it into a fresh arm64 root, and from there, under
# qemu-user, skyquilt-cli prints its version, sets up an observer (`config`), runs a short
# simulated live month end and reports it (`status`).
#   tests/system/arm64/package_test.sh [ARM64_BUILD] [LINUX_BUILD]   (build-arm64, build-test)
# The live run's input is the Linux build's comparison fixture (make_windows_fixture).
set -euo pipefail
cd "$(dirname "$0")/../../.."
arm64_build="${1:-build-arm64}"
linux_build="${2:-build-test}"
fixture="$linux_build/tests/system/windows/make_windows_fixture"
shopt -s nullglob
packages=("$arm64_build"/skyquilt_*_arm64.deb)
[ ${#packages[@]} -gt 0 ] || { echo "FAIL: no skyquilt_*_arm64.deb in $arm64_build" >&2; exit 1; }
deb="${packages[-1]}"
[ -x "$fixture" ] || { echo "FAIL: missing $fixture: build the Linux tests first" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The control fields ---------------------------------------------------------------------
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "Architecture is not arm64"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for dep in fonts-dejavu-core libcurl libpng libjpeg libdeflate libfreetype libfontconfig; do
  case "$depends" in *"$dep"*) ;; *) fail "Depends lacks $dep" ;; esac
done
if dpkg-deb -c "$deb" | grep -q '\./usr/bin/skyquilt$'; then
  case "$depends" in *libqt6widgets6*) ;; *) fail "the window's package lacks libqt6widgets6" ;; esac
fi
# Every dependency is one apt can install for arm64 (a simulation: nothing is installed).
apt-get install -s --no-install-recommends "$(realpath "$deb")" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt"; fail "apt cannot install $deb's dependencies"; }
grep -q '^Inst skyquilt:arm64' "$work/apt.txt" || { cat "$work/apt.txt"; fail "apt's plan"; }

# --- Installed into a fresh arm64 root -------------------------------------------------------
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root's dpkg database is its own: arm64 is its architecture, and the libraries are this
# machine's (multiarch), which the emulator reads.
echo arm64 >"$root/var/lib/dpkg/arch"
dpkg --root="$root" --force-depends --force-architecture -i "$deb" >"$work/dpkg.txt" 2>&1 ||
  { cat "$work/dpkg.txt"; fail "dpkg --root could not install $deb"; }
cli="$root/usr/bin/skyquilt-cli"
[ -f "$cli" ] || fail "no usr/bin/skyquilt-cli installed"
file -b "$cli" | grep -q 'ARM aarch64' || fail "skyquilt-cli is not an arm64 program: $(file -b "$cli")"
for f in usr/share/man/man1/skyquilt-cli.1.gz usr/lib/systemd/system/skyquilt-live.service \
         usr/lib/systemd/system/skyquilt-serve.service etc/default/skyquilt-live; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
qemu_root=/
[ -e /lib/ld-linux-aarch64.so.1 ] || qemu_root=/usr/aarch64-linux-gnu
# The root's own files first, then this machine's arm64 libraries.
run() { qemu-aarch64 -L "$qemu_root" "$cli" "$@"; }

version="$(run --version)" || fail "skyquilt-cli --version failed"
echo "skyquilt-cli --version: $version"
[ -n "$version" ] || fail "empty version"

"$fixture" "$work/in" >/dev/null
station="$work/station"
mkdir -p "$station"
run config --workdir "$station" --first-name Jeanne --name Dupont --country France \
  --city Lyon --longitude 4:50:07E --latitude 45:45:00N --frequency 143.050 \
  --receiver FT-817 --email jd@example.org >"$work/config.txt" 2>&1 ||
  { cat "$work/config.txt"; fail "config failed"; }
run config --workdir "$station" >"$work/listing.txt" || fail "the config listing failed"
grep -q 'Jeanne' "$work/listing.txt" || { cat "$work/listing.txt"; fail "config listing"; }
run live spectrumlab "$work/in/spectrumlab/VESK-202612.dat" --workdir "$station" \
  --simulate 2026-12-31T22:00 2027-01-01T01:30 >"$work/live.txt" 2>&1 ||
  { cat "$work/live.txt"; fail "live --simulate failed"; }
grep -q ' rollover ' "$work/live.txt" || { cat "$work/live.txt"; fail "no month change"; }
ls "$station"/vesk/*122026vesk.TXT >/dev/null || fail "no December count file"
run status --workdir "$station" >"$work/status.txt" 2>&1 ||
  { cat "$work/status.txt"; fail "status failed"; }
cat "$work/status.txt"
echo "arm64 package $deb: installed into an arm64 root and run under qemu-user"
