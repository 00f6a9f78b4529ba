// The process's figures from /proc.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gui/process_stats.hpp"

namespace skyquilt::gui {

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Field 22 of /proc/self/stat is the start time in clock ticks after boot; /proc/uptime
// gives the time since boot now.
double process_age_ms() {
    std::ifstream stat_file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the command name come state (field 3) ... starttime (field 22).
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    std::ifstream uptime_file("/proc/uptime");
    double uptime_s = 0;
    if (!(uptime_file >> uptime_s) || field.empty()) return -1;
    const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (uptime_s - start_s) * 1000.0;
}

}  // namespace skyquilt::gui
