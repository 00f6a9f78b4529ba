// The window's longest stall (event-loop latency) during an upload: the window must stay free,
// the network waits on the upload thread. Start is pressed from inside the measured loop, so
// that its own work (the chart's JPEG, reading the two files) counts. Against a server that
// waits 10 s before each answer the loop runs 12 s (connect, greeting, login under way), Stop
// is pressed and the loop runs until the cancelled upload has reported back; against a server
// that answers at once, until the transfer has completed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "core/data/monthly_file.hpp"
#include "core/upload/upload_settings.hpp"
#include "gui/gui_fixture.hpp"
#include "model/model.hpp"
#include "support/ftp_server.hpp"

namespace {

using namespace skyquilt;
using gui::testing::child;

// Runs the event loop until `done` or `ms` have passed, recording the longest gap between
// ticks of a 2 ms timer beyond its interval. `first` runs at the loop's first tick, inside
// what is measured.
void run_loop(qint64 ms, const std::function<bool()>& done, double& max_stall_ms,
              const std::function<void()>& first = {}) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(2);
    QEventLoop loop;
    bool started = !first;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!started) {
            started = true;
            first();
        }
        const qint64 now = clock.nsecsElapsed();
        max_stall_ms = std::max(max_stall_ms, (now - last) / 1e6 - 2.0);
        last = now;
        if (clock.elapsed() >= ms || (done && done())) loop.quit();
    });
    tick.start();
    loop.exec();
}

// A station whose month is open (Open VESK File) and whose upload goes to `port` over a
// LAN, on the Internet page.
auto uploading_window(const std::filesystem::path& work, int port) {
    std::filesystem::create_directories(work);
    gui::testing::write_observer_file(work, gui::testing::complete_observer());
    upload::UploadSettings s;
    s.server = "127.0.0.1";
    s.port = port;
    s.connect_timeout_s = 60;
    upload::save_upload_settings(work / "UPLOAD.INI", s);

    auto window = gui::testing::open_window(work);
    gui::testing::close_message_boxes();
    data::MonthMatrix matrix;
    matrix.clear();
    auto observer = window->model().state().program.observer;
    const auto date = window->model().state().program.date;
    const auto file =
        work / "vesk" / data::monthly_file_name("Dupont", date.month_text, date.year_text);
    data::write_monthly_file(file, matrix, "jan", observer);
    window->model().vesk.OpenVESKFile1Click();
    window->model().answer_open_file(file);
    window->sync();
    child<QTabWidget>(*window, "Page_control")->setCurrentIndex(4);
    gui::testing::close_message_boxes();
    QTest::mouseClick(child<QRadioButton>(*window, "ftp_dsl"), Qt::LeftButton);
    return window;
}

void BM_WindowStallDuringSlowUpload(benchmark::State& state) {
    testing::TempDir dir;
    testing::FtpServer server(testing::serving(dir / "server").answering_after(10.0));
    auto window = uploading_window(dir / "station", server.port());
    double max_stall = 0, idle_stall = 0;
    QString outcome;
    for (auto _ : state) {
        run_loop(1000, {}, idle_stall);  // the same loop with no upload, for comparison
        run_loop(12000, {}, max_stall, [&] {
            QTest::mouseClick(child<QPushButton>(*window, "ftp_start"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(*window, "ftp_stop"), Qt::LeftButton);
        run_loop(
            5000, [&] { return !window->model().internet.upload_running(); }, max_stall);
        outcome = child<QLabel>(*window, "ftp_file")->text();
    }
    state.counters["max_stall_ms"] = max_stall;
    state.counters["idle_max_stall_ms"] = idle_stall;
    state.SetLabel(outcome.toStdString());
    window->close();
}
BENCHMARK(BM_WindowStallDuringSlowUpload)->Iterations(1)->Unit(benchmark::kSecond);

// A transfer that completes: Start inside the measured loop, until the server has both files.
void BM_WindowStallDuringCompletedUpload(benchmark::State& state) {
    testing::TempDir dir;
    testing::FtpServer server(testing::serving(dir / "server"));
    auto window = uploading_window(dir / "station", server.port());
    double max_stall = 0;
    QString outcome;
    for (auto _ : state) {
        max_stall = 0;
        run_loop(
            30000, [&] { return !window->model().internet.upload_running(); }, max_stall,
            [&] { QTest::mouseClick(child<QPushButton>(*window, "ftp_start"), Qt::LeftButton); });
        outcome = child<QLabel>(*window, "ftp_file")->text();
    }
    state.counters["max_stall_ms"] = max_stall;
    state.SetLabel(outcome.toStdString());
    window->close();
}
BENCHMARK(BM_WindowStallDuringCompletedUpload)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
