#!/usr/bin/env bash
# Runs the arm64 build's tests (build-arm64/, or $1) under qemu-user through CMake's
# CMAKE_CROSSCOMPILING_EMULATOR: the core's, the model's, the command-line tool's and the
# uploads', the FTP tests against the same local pyftpdlib servers (this machine's python3,
# which an emulated test starts as it is). The programs the tests start (skyquilt-cli) go
# through the emulator too (tests/support/process.cpp).
#   scripts/test-arm64.sh [--core] [BUILD]     the tests
#   scripts/test-arm64.sh --programs [--core]  the test programs' names, for the build
#     --core  the core libraries' tests only (uploads and FTP included): a quarter of the time,
#             what CI runs; the model's and the command-line tool's are run by hand
set -euo pipefail
cd "$(dirname "$0")/.."
# The stress, survival and long live-mode programs are left to the native build: they measure
# time and memory, which under an emulator are the emulator's.
core=(text_tests platform_tests files_tests time_tests station_tests data_tests sources_tests
      chart_tests hrofft_tests upload_tests)
programs=("${core[@]}" model_tests cli_tests)
list=0 build=build-arm64
for arg in "$@"; do
  case "$arg" in
    --programs) list=1 ;;
    --core) programs=("${core[@]}") ;;
    -*) echo "unknown option: $arg" >&2; exit 2 ;;
    *) build="$arg" ;;
  esac
done
if [ "$list" -eq 1 ]; then
  echo "${programs[*]}"
  exit 0
fi
labels="^($(IFS='|'; echo "${programs[*]}"))\$"
# A test that fails is run once more before it counts as failed: the emulator runs a loaded
# machine's tests several times slower than the native build, and a few tests hold an upload
# to a time limit (15 s) that a TLS handshake emulated on a busy machine can reach.
start=$(date +%s)
status=0
ctest --test-dir "$build" -L "$labels" --output-on-failure -j"${JOBS:-2}" --timeout 600 \
  --repeat until-pass:2 ||
  status=$?
echo "== arm64 tests under qemu-user: $([ "$status" -eq 0 ] && echo passed || echo FAILED)" \
  "in $(($(date +%s) - start)) s"
exit $status
