#!/usr/bin/env bash
# The manual page reads without a groff warning (a line starting with "." is a request, and
# its text is lost), and `live --help` names the file `--resume` reads, as the README does.
# Usage: docs_test.sh SOURCE_DIR SKYQUILT_CLI
set -euo pipefail
src="$1"
cli="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

if command -v groff >/dev/null; then
  warnings="$(groff -ww -man -z "$src/packaging/skyquilt-cli.1" 2>&1)"
  [ -z "$warnings" ] || fail "groff warns on the manual page: $warnings"
else
  echo "no groff: the manual page is not read"
fi

readme_file="$(grep -o 'live record `LIVE.INI`' "$src/README.md" | head -n 1)"
[ -n "$readme_file" ] || fail "the README no longer names the file --resume reads"
help="$("$cli" live --help)"
resume="$(printf '%s\n' "$help" | tr -s ' \n' ' ' | grep -o -- '--resume[^-]*')"
printf '%s\n' "$resume" | grep -q 'LIVE.INI' || fail "live --help: $resume"
printf '%s\n' "$resume" | grep -q 'COLOR.INI' && fail "live --help still names COLOR.INI: $resume"
echo "manual page and live --help agree with the README"
