#!/usr/bin/env bash
# Builds everything in build-test/ (or $BUILD_DIR) and runs every test.
# Extra arguments go to CMake, e.g. scripts/test.sh -DSKYQUILT_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
build="${BUILD_DIR:-build-test}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"${JOBS:-2}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"${JOBS:-2}"
