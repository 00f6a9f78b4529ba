#!/usr/bin/env bash
# Runs one Windows test program under wine for ctest and gtest's test discovery. Under load,
# wine now and then ends within hundredths of a second without starting the program at all:
# no output and a failure, which ctest would count as the test failing. A test program always
# prints before it ends, so a run that failed without printing anything is a start that never
# happened and is tried again (up to three times, said on the error output). A program that ran
# and failed is never run again.
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  wine "$@" | tee "$out"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ -s "$out" ]; then exit "$status"; fi
  echo "run-under-wine: wine ended with $status before the program printed anything" \
    "(attempt $attempt of 3)" >&2
  sleep 1
done
exit "$status"
