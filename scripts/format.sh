#!/usr/bin/env bash
# Formats the C++ sources (src, tests, bench, fuzz) in place with the project's .clang-format.
# With --check, changes nothing and fails when a file is not formatted (as the CI runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is missing: scripts/install-deps.sh --tests installs it" >&2
  exit 1
fi
mode=(-i)
if [ "${1:-}" = "--check" ]; then
  mode=(--dry-run --Werror)
elif [ $# -gt 0 ]; then
  echo "usage: scripts/format.sh [--check]" >&2
  exit 2
fi
git ls-files -z -- {src,tests,bench,fuzz}/'*.'{cpp,hpp,h} | xargs -0 -r clang-format "${mode[@]}"
