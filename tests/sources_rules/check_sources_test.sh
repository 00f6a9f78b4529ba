#!/usr/bin/env bash
# The source checks pass on the tree and fail on each fault planted in a copy of it: a file
# opened by name with the C library or a stream, a path made text with path::string() in
# either spelling, and an include against the folders' direction.
set -uo pipefail
root="$1"
check="$root/.ci/check-sources"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$check" "$root/src" >/dev/null || { echo "the tree fails its own source checks" >&2; exit 1; }

plant() {  # plant FILE LINE: a copy of src/ with LINE added to FILE must fail the checks
  rm -rf "$work/src" && cp -r "$root/src" "$work/src"
  [ -f "$work/src/$1" ] || { echo "no file $1 to plant in" >&2; exit 1; }
  echo "$2" >>"$work/src/$1"
  if "$check" "$work/src" >/dev/null 2>&1; then
    echo "not caught: '$2' in $1" >&2
    exit 1
  fi
}
plant core/data/monthly_file.cpp 'static FILE* f = fopen("COLOR.INI", "rb");'
plant cli/commands/cmd_show.cpp 'static std::ifstream in("COLOR.INI", std::ios::binary);'
plant model/live/live_cycle.cpp 'static std::ofstream out("events.log", std::ios::app);'
plant core/station/event_log.cpp '#include <fstream>'
plant core/station/live_record.cpp 'static int fd = ::open("LIVE.INI", 0);'
plant core/station/live_status.cpp 'static int fd = creat("live-status.txt", 0644);'
plant core/files/atomic_file.cpp 'static std::filebuf buffer;'
plant report/station_page.cpp 'static QSaveFile saved("COLOR.INI");'
plant model/model.cpp 'static std::string s = p->string();'
plant cli/workdir.cpp 'static std::string s = p.string();'
plant core/text/trim.cpp '#include "core/platform/os_file.hpp"'
plant core/platform/platform.cpp '#include "core/station/settings.hpp"'
plant core/time/calendar.cpp '#include "core/files/line_file.hpp"'
plant core/station/settings.cpp '#include "core/data/monthly_file.hpp"'
plant report/station_page.cpp '#include "cli/commands.hpp"'
plant model/live/rollover.cpp '#include "model/model.hpp"'
plant model/scheduler.cpp '#include "report/station_report.hpp"'
echo "every planted fault caught"
