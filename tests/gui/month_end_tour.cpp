// Live Spectrum Lab across a month end in the window, on a clock running SPEED times faster
// than the computer's, with nobody clicking: Spectrum Lab writes each hour's line half a
// minute after the hour and starts the new month's file at 00:40; uploads every ten minutes
// go to a real FTP server on 127.0.0.1. Screenshots of the window (its status line) and of
// the Messages at 00:05, 00:45 and 02:05; at the end the server's files are compared with
// the station's. Run under a virtual display:
//   xvfb-run -s "-screen 0 1280x800x24" month_end_tour OUT_FOLDER [SPEED]
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "gui/bindings/message_center.hpp"
#include "gui/pages_dlg.hpp"
#include "gui_fixture.hpp"
#include "model/scheduler.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"

namespace {

using namespace skyquilt::gui::testing;
using skyquilt::app::DateTime;

// The computer's clock, `speed` times faster, from `start`.
class FastClock : public skyquilt::model::Clock {
  public:
    FastClock(const DateTime& start, int speed)
        : start_ms_(skyquilt::model::naive_ms(start)),
          speed_(speed),
          began_(std::chrono::steady_clock::now()) {}
    DateTime now() const override { return skyquilt::model::from_naive_ms(ms()); }
    std::int64_t ms() const {
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - began_)
                              .count();
        return start_ms_ + real * speed_;
    }

  private:
    std::int64_t start_ms_;
    int speed_;
    std::chrono::steady_clock::time_point began_;
};

DateTime at(int y, int mo, int d, int h, int mi) {
    return DateTime{static_cast<std::uint16_t>(y),
                    static_cast<std::uint16_t>(mo),
                    static_cast<std::uint16_t>(d),
                    static_cast<std::uint16_t>(h),
                    static_cast<std::uint16_t>(mi),
                    0,
                    0};
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Spectrum Lab's files as they stand at `now`: each hour's line 30 s after the hour ends,
// the new month's file from 00:40 on.
void spectrum_lab(const std::filesystem::path& folder, std::int64_t now) {
    using skyquilt::model::naive_ms;
    std::string december, january;
    for (int h = 0; h < 24; ++h)
        if (now >= naive_ms(at(2026, 12, 31, h, 0)) + 3630000)
            december += "20261231" + two(h) + "," + std::to_string(5 + h % 7) + "\r\n";
    skyquilt::testing::write_bytes(folder / "VESK-202612.dat", december);
    if (now < naive_ms(at(2027, 1, 1, 0, 40))) return;
    for (int h = 0; h < 24; ++h)
        if (now >= naive_ms(at(2027, 1, 1, h, 0)) + 3630000)
            january += "20270101" + two(h) + "," + std::to_string(9 + h) + "\r\n";
    skyquilt::testing::write_bytes(folder / "VESK-202701.dat", january);
}

QString out_folder;

void shot(const QString& name) { save_screenshot(out_folder, name, 0); }

// The window with its status line, then the Messages log over it.
void shots(skyquilt::gui::TPagesDlg& window, const QString& name) {
    shot(name + QStringLiteral("_window"));
    window.messages().open_log();
    QTest::qWait(150);
    shot(name + QStringLiteral("_messages"));
    if (auto* log = window.findChild<QDialog*>(QStringLiteral("message_log"))) log->close();
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    return std::filesystem::exists(a) && std::filesystem::exists(b) &&
           skyquilt::testing::read_bytes(a) == skyquilt::testing::read_bytes(b);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: month_end_tour OUT_FOLDER [SPEED]\n");
        return 2;
    }
    out_folder = QString::fromLocal8Bit(argv[1]);
    const int speed = argc > 2 ? std::atoi(argv[2]) : 30;
    skyquilt::testing::TempDir dir;
    const std::filesystem::path work = dir / "station";
    const std::filesystem::path source = dir / "spectrum_lab";
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(work);
    skyquilt::testing::FtpServer server(skyquilt::testing::serving(dir / "server"));
    skyquilt::testing::write_uploading_station(work, source,
                                               skyquilt::testing::local_server(server.port()));

    auto owned = std::make_unique<FastClock>(at(2026, 12, 31, 23, 40), speed);
    FastClock* clock = owned.get();
    spectrum_lab(source, clock->ms());
    skyquilt::gui::TPagesDlg window(work, std::move(owned));
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(200);
    close_message_boxes();

    // Spectrum Lab at work beside the window.
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&] { spectrum_lab(source, clock->ms()); });
    writer.start(100);

    // The observer starts live mode once; then nobody touches the window.
    child<QAction>(window, "SpectrumLab1")->trigger();
    QFileDialog* dialog = nullptr;
    for (int i = 0; i < 50 && !(dialog && dialog->isVisible()); ++i) {
        QTest::qWait(20);
        dialog = window.findChild<QFileDialog*>(QStringLiteral("dialogopen"));
    }
    if (!dialog) return 1;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QString::fromStdString((source / "VESK-202612.dat").string()));
    QTest::keyClick(name, Qt::Key_Return);

    using skyquilt::model::naive_ms;
    for (const auto& [h, m, label] :
         {std::tuple{0, 5, "0005"}, std::tuple{0, 45, "0045"}, std::tuple{2, 5, "0205"}}) {
        // Half a minute into the minute: its tick and upload slot have run.
        const std::int64_t due = naive_ms(at(2027, 1, 1, h, m)) + 30000;
        while (clock->ms() < due) QTest::qWait(50);
        std::printf("-- %s, boxes on screen: %d\n", label,
                    static_cast<int>(message_boxes().size()));
        shots(window, QString::fromLatin1(label));
    }
    // The last upload slot of the run (02:15) sends what the station holds.
    while (clock->ms() < naive_ms(at(2027, 1, 1, 2, 16))) QTest::qWait(50);
    QTest::qWait(2000);
    for (const char* f : {"vesk/Dupont_122026vesk.TXT", "img/Dupont_122026.jpg",
                          "vesk/Dupont_012027vesk.TXT", "img/Dupont_012027.jpg"}) {
        const std::filesystem::path local = work / f;
        std::printf(
            "%s: server %s the station's\n", f,
            same_file(local, dir / "server" / local.filename()) ? "equals" : "DIFFERS FROM");
    }
    std::printf("messages logged: %d\n", static_cast<int>(window.messages().queue().log().size()));
    for (const auto& entry : window.messages().queue().log())
        std::printf("  %02d:%02d %s\n", entry.time.hour, entry.time.minute,
                    entry.message.text.c_str());
    return 0;
}
