// Stop signals (SIGTERM from `kill`, a shutdown or a logout; SIGINT; SIGHUP) turned into a call
// on the message loop, so that the window ends as its Exit does and live mode's stop is
// recorded. Without it the signal would kill the process mid-write, with the live status still
// saying that live mode runs. On Windows the same call comes when the session ends (logoff,
// shutdown).
#pragma once

#include <QObject>
#include <functional>

namespace skyquilt::gui {

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // `on_stop` runs on the message loop, once per signal received. One object per process.
    StopSignals(std::function<void()> on_stop, QObject* parent = nullptr);
    ~StopSignals() override;

  private:
    std::function<void()> on_stop_;
};

}  // namespace skyquilt::gui
