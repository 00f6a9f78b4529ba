#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a fresh folder, its skyquilt-cli runs,
# and the desktop entry, icon, manual page, service unit and its settings file are there.
# Skipped (exit 77) when the package was not built (cmake --build build --target package).
set -euo pipefail
build_dir="$1"
shopt -s nullglob
packages=("$build_dir"/skyquilt_*.deb)
if [ ${#packages[@]} -eq 0 ]; then
  echo "no package in $build_dir: build it with cmake --build $build_dir --target package"
  exit 77
fi
deb="${packages[-1]}"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in usr/bin/skyquilt-cli usr/bin/skyquilt usr/share/applications/skyquilt.desktop \
            usr/share/icons/hicolor/scalable/apps/skyquilt.svg \
            usr/share/man/man1/skyquilt-cli.1.gz usr/lib/systemd/system/skyquilt-live.service \
            usr/lib/systemd/system/skyquilt-serve.service \
            etc/default/skyquilt-live; do
  [ -f "$root/$file" ] || fail "$file is not in $deb"
done

version="$("$root/usr/bin/skyquilt-cli" --version)" || fail "skyquilt-cli --version failed"
echo "skyquilt-cli --version: $version"
[ -n "$version" ] || fail "empty version"

grep -q '^Exec=.*exec skyquilt"$' "$root/usr/share/applications/skyquilt.desktop" || fail "desktop Exec"
grep -qx 'Icon=skyquilt' "$root/usr/share/applications/skyquilt.desktop" || fail "desktop Icon"
zcat "$root/usr/share/man/man1/skyquilt-cli.1.gz" | grep -q '^\.TH SKYQUILT-CLI 1' || fail "man page"
unit="$root/usr/lib/systemd/system/skyquilt-live.service"
grep -q '^ExecStart=/usr/bin/skyquilt-cli live --resume --workdir ${SKYQUILT_WORKDIR}$' "$unit" \
  || fail "ExecStart"
grep -q '^EnvironmentFile=/etc/default/skyquilt-live$' "$unit" || fail "EnvironmentFile"
# A hung live run is restarted: it tells systemd it is ready and pings the watchdog.
grep -qx 'Type=notify' "$unit" || fail "Type=notify"
grep -q '^WatchdogSec=' "$unit" || fail "WatchdogSec"
grep -q '^SKYQUILT_WORKDIR=' "$root/etc/default/skyquilt-live" || fail "SKYQUILT_WORKDIR"
serve="$root/usr/lib/systemd/system/skyquilt-serve.service"
grep -q '^ExecStart=/usr/bin/skyquilt-cli serve --workdir ${SKYQUILT_WORKDIR} --listen ${SKYQUILT_SERVE}$' \
  "$serve" || fail "serve ExecStart"
grep -q '^SKYQUILT_SERVE=127.0.0.1:' "$root/etc/default/skyquilt-live" || fail "SKYQUILT_SERVE"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for dep in fonts-dejavu-core fonts-dejavu-extra libcurl libpng libjpeg libdeflate libqt6widgets6; do
  case "$depends" in *"$dep"*) ;; *) fail "Depends lacks $dep" ;; esac
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/default/skyquilt-live \
  || fail "/etc/default/skyquilt-live is not a conffile"
echo "package $deb checked"
