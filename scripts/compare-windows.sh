#!/usr/bin/env bash
# The Windows program under wine against the Linux program (scripts/compare-builds.sh).
#   scripts/compare-windows.sh [LINUX_BUILD] [WINDOWS_BUILD]   (build-test, build-windows)
exec "$(dirname "$0")/compare-builds.sh" windows "$@"
