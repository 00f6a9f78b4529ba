// This process's figures for the start-up measurement, from the operating system.
#pragma once

namespace skyquilt::gui {

// Resident memory of this process in kilobytes (VmRSS; the working set on Windows), 0 where
// unknown.
long resident_kb();
// Milliseconds since this process started (10 ms resolution), -1 where unknown.
double process_age_ms();

}  // namespace skyquilt::gui
