// Start-up measurement for `skyquilt --measure-startup`: the time from the process's start
// to the first paint of the first page, and the resident memory once the window is at rest.
#pragma once

#include <QObject>
#include <chrono>

class QWidget;

namespace skyquilt::gui {

class StartupProbe : public QObject {
    Q_OBJECT
  public:
    // Construct first thing in main(): the main() figure counts from here.
    StartupProbe();
    // Reports on the first paint of `window`'s first page, then again after `rest_ms` of
    // idling, and quits the application.
    void watch(QWidget& window, int rest_ms = 2000);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void report_rest();

    std::chrono::steady_clock::time_point main_entered_;
    double process_age_at_main_ms_ = 0;
    int rest_ms_ = 2000;
    bool painted_ = false;
};

}  // namespace skyquilt::gui
