#!/usr/bin/env bash
# The arm64 program under qemu-user against the amd64 program (scripts/compare-builds.sh).
#   scripts/compare-arm64.sh [LINUX_BUILD] [ARM64_BUILD]   (build-test, build-arm64)
exec "$(dirname "$0")/compare-builds.sh" arm64 "$@"
