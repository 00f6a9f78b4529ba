// The process's figures from the Windows process APIs.
#include <windows.h>
// psapi.h needs windows.h before it.
#include <psapi.h>

#include "gui/system/process_stats.hpp"

namespace skyquilt::gui {

namespace {

// FILETIME counts 100 ns steps.
double filetime_ms(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 10000.0;
}

}  // namespace

long resident_kb() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

double process_age_ms() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return filetime_ms(now) - filetime_ms(created);
}

}  // namespace skyquilt::gui
