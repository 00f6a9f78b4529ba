// The start-up probe.
#include "gui/system/startup_probe.hpp"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "gui/system/process_stats.hpp"

namespace skyquilt::gui {

// The first-paint figure after process start is this age plus the steady time elapsed from this
// same instant.
StartupProbe::StartupProbe()
    : main_entered_(std::chrono::steady_clock::now()), process_age_at_main_ms_(process_age_ms()) {}

void StartupProbe::watch(QWidget& window, int rest_ms) {
    rest_ms_ = rest_ms;
    // Falls back to the whole window when no child is named "observerp".
    QWidget* first_page = window.findChild<QWidget*>(QStringLiteral("observerp"));
    (first_page ? first_page : &window)->installEventFilter(this);
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
    // painted_ keeps the reports to a single run even if watch installs the filter again.
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        const double since_main = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - main_entered_)
                                      .count();
        std::printf("first page painted: %.1f ms after main(), %.0f ms after process start\n",
                    since_main, process_age_at_main_ms_ + since_main);
        std::printf("VmRSS at first paint: %ld kB\n", resident_kb());
        // After this, no later paint reaches the probe.
        watched->removeEventFilter(this);
        QTimer::singleShot(rest_ms_, this, &StartupProbe::report_rest);
    }
    return QObject::eventFilter(watched, event);
}

// Flushing stdout before QApplication::quit keeps buffered output from being lost when the loop
// ends.
void StartupProbe::report_rest() {
    std::printf("VmRSS at rest (%d ms later): %ld kB\n", rest_ms_, resident_kb());
    std::fflush(stdout);
    QApplication::quit();
}

}  // namespace skyquilt::gui
