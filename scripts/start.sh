#!/usr/bin/env bash
# Builds the program in build/ and starts it; the station's working folder is
# $SKYQUILT_HOME (default ~/skyquilt-station), where it keeps data/, img/, vesk/ and its settings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYQUILT_BENCH=OFF >/dev/null
cmake --build build -j"${JOBS:-2}" --target skyquilt skyquilt-cli
home="${SKYQUILT_HOME:-$HOME/skyquilt-station}"
mkdir -p "$home"
cd "$home"
exec "$OLDPWD/build/src/gui/skyquilt" "$@"
