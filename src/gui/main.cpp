// Program entry of the desktop program: the application, the main window (which creates the
// About box), the message loop. `--measure-startup` prints the time from process start to
// the first page painted and the memory in use, then quits.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <filesystem>

#include "core/platform/os_file.hpp"
#include "core/station/station_folder.hpp"
#include "gui/bindings/gui_ports.hpp"
#include "gui/bindings/message_center.hpp"
#include "gui/pages_dlg.hpp"
#include "gui/system/startup_probe.hpp"
#include "gui/system/stop_signals.hpp"
#include "gui/widgets/window_font.hpp"

int main(int argc, char** argv) {
    skyquilt::gui::StartupProbe probe;
    QApplication app(argc, argv);
    const bool measure = app.arguments().contains(QStringLiteral("--measure-startup"));
    skyquilt::gui::use_window_font();

    // Started from the program's own folder (a shortcut for all users, Program Files) or from
    // one it cannot use, the window works in the user's own station folder instead.
#ifdef _WIN32
    const QString own_station = QDir::homePath() + QStringLiteral("/Skyquilt");
#else
    const QString own_station = QDir::homePath() + QStringLiteral("/skyquilt-station");
#endif
    std::error_code ec;
    const auto start = skyquilt::app::window_start_folder(
        std::filesystem::current_path(ec),
        skyquilt::gui::fs_path(QCoreApplication::applicationDirPath()),
        skyquilt::gui::fs_path(own_station));
    std::filesystem::current_path(start.folder, ec);
    skyquilt::gui::TPagesDlg window(start.folder);
    if (!start.why.empty())
        window.messages().post(
            {"The window works in " + skyquilt::app::path_text(start.folder) + ": " + start.why,
             skyquilt::model::MessageKind::Note});
    if (measure) probe.watch(window);
    // A stop signal ends the window as Exit does, without the question live mode asks.
    skyquilt::gui::StopSignals stop([&] {
        window.terminate();
        QApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
