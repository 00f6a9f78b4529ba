// The process's figures from /proc, read through the program's safe open.
#include <unistd.h>

#include <sstream>
#include <string>

#include "core/files/line_file.hpp"
#include "gui/system/process_stats.hpp"

namespace skyquilt::gui {

namespace {

// The whole of a /proc file (its size shows as 0 before reading); empty when unreadable.
std::string proc_text(const char* name) {
    try {
        return text::read_file(name);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

long resident_kb() {
    std::istringstream status(proc_text("/proc/self/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Field 22 of /proc/self/stat is the start time in clock ticks after boot; /proc/uptime
// gives the time since boot now.
double process_age_ms() {
    const std::string stat = proc_text("/proc/self/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the command name come state (field 3) ... starttime (field 22).
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    std::istringstream uptime_file(proc_text("/proc/uptime"));
    double uptime_s = 0;
    if (!(uptime_file >> uptime_s) || field.empty()) return -1;
    const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (uptime_s - start_s) * 1000.0;
}

}  // namespace skyquilt::gui
