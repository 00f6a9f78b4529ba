// The start-up probe.
#include "gui/startup_probe.hpp"

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace skyquilt::gui {

// Finds the line that begins with "VmRSS:" (rfind at position 0 is a prefix test), and std::stol
// skips the spaces after the colon and stops at the unit, so "VmRSS:   10240 kB" gives 10240.
long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    // Reached when the file cannot be opened or holds no VmRSS line.
    return 0;
}

// Field 22 of /proc/self/stat is the start time in clock ticks after boot; /proc/uptime
// gives the time since boot now.
double process_age_ms() {
    std::ifstream stat_file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
    // The command name in parentheses may itself hold spaces or ')', so the last ')' ends it; the
    // numeric fields begin two characters later, after ") ".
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
    // starttime is in clock ticks, so dividing by ticks per second gives seconds after boot; e.g.
    // 12345 ticks at 100 per second is 123.45 s, and an uptime of 125.0 s gives 1550 ms.
    const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (uptime_s - start_s) * 1000.0;
}

// The steady-clock instant and the process age are taken together, so a later report can add the
// steady time elapsed since to this age.
StartupProbe::StartupProbe()
    : main_entered_(std::chrono::steady_clock::now()), process_age_at_main_ms_(process_age_ms()) {}

void StartupProbe::watch(QWidget& window, int rest_ms) {
    rest_ms_ = rest_ms;
    // Without a child named "observerp" the probe watches the whole window instead.
    QWidget* first_page = window.findChild<QWidget*>(QStringLiteral("observerp"));
    (first_page ? first_page : &window)->installEventFilter(this);
}

// Only the first Paint is reported. Handing on the base result lets the paint go ahead as usual.
bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        const double since_main = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - main_entered_)
                                      .count();
        std::printf("first page painted: %.1f ms after main(), %.0f ms after process start\n",
                    since_main, process_age_at_main_ms_ + since_main);
        std::printf("VmRSS at first paint: %ld kB\n", resident_kb());
        // Removing the filter stops later paints from passing through the probe.
        watched->removeEventFilter(this);
        // The second report runs on this object's thread after rest_ms_ of idling.
        QTimer::singleShot(rest_ms_, this, &StartupProbe::report_rest);
    }
    return QObject::eventFilter(watched, event);
}

void StartupProbe::report_rest() {
    std::printf("VmRSS at rest (%d ms later): %ld kB\n", rest_ms_, resident_kb());
    // Flushing before quitting makes the lines reach a pipe or file before the event loop ends.
    std::fflush(stdout);
    QApplication::quit();
}

}  // namespace skyquilt::gui
