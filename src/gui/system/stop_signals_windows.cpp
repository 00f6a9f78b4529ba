// Windows asks a program with windows to end by messages, not signals: at logoff or shutdown
// it sends WM_QUERYENDSESSION, which Qt turns into commitDataRequest, and kills the process
// soon after. That is the moment to end as Exit does.
#include <QGuiApplication>
#include <QSessionManager>

#include "gui/system/stop_signals.hpp"

namespace skyquilt::gui {

StopSignals::StopSignals(std::function<void()> on_stop, QObject* parent)
    : QObject(parent), on_stop_(std::move(on_stop)) {
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (on_stop_) on_stop_();
    });
}

StopSignals::~StopSignals() = default;

}  // namespace skyquilt::gui
