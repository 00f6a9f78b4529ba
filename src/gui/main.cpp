// Program entry of the desktop program: the application, the main window (which creates the
// About box), the message loop. `--measure-startup` prints the time from process start to
// the first page painted and the memory in use, then quits.
#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "gui/pages_dlg.hpp"
#include "gui/system/startup_probe.hpp"
#include "gui/system/stop_signals.hpp"
#include "gui/widgets/window_font.hpp"

int main(int argc, char** argv) {
    skyquilt::gui::StartupProbe probe;
    QApplication app(argc, argv);
    const bool measure = app.arguments().contains(QStringLiteral("--measure-startup"));
    skyquilt::gui::use_window_font();

    skyquilt::gui::TPagesDlg window(std::filesystem::current_path());
    if (measure) probe.watch(window);
    // A stop signal ends the window as Exit does, without the question live mode asks.
    skyquilt::gui::StopSignals stop([&] {
        window.terminate();
        QApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
