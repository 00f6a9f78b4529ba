// The window as a station's keeper meets it in live mode: typing into the server fields while
// the live timer ticks, uploads and month changes in the log and the status line, stopping
// live mode without quitting, Exit's question, a stop signal, the missing observer fields
// named. Live mode runs on its real timers, with a clock the test sets; uploads go to a real
// FTP server on 127.0.0.1.
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/station/live_lock.hpp"
#include "core/station/live_status.hpp"
#include "core/upload/upload_settings.hpp"
#include "gui/bindings/message_center.hpp"
#include "gui/system/stop_signals.hpp"
#include "gui_fixture.hpp"
#include "model/model.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::closed_port;
using skyquilt::testing::FtpServer;
using skyquilt::testing::serving;
using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

// The computer clock as the test sets it.
class SetClock : public model::Clock {
  public:
    app::DateTime time{2026, 12, 13, 10, 30, 0, 0};
    app::DateTime now() const override { return time; }
};

struct Station {
    TempDir dir;
    std::filesystem::path work = dir / "station";
    std::filesystem::path hor = dir / "msd" / "13-12-26.hor";
    SetClock* clock = nullptr;
    std::unique_ptr<TPagesDlg> window;
    bool exposed = false;

    // A complete station, its MSD files, and the window opened on the clock `at`.
    explicit Station(const app::DateTime& at, const upload::UploadSettings* server = nullptr) {
        std::filesystem::create_directories(work);
        write_observer_file(work, complete_observer());
        // Counts up to 10:59, so that no silence warning comes at 10:30.
        std::string lines;
        for (int h = 0; h <= 10; ++h) lines += "x|" + std::to_string(5 + h) + "\r\n";
        write_bytes(hor, lines);
        if (server) upload::save_upload_settings(work / "UPLOAD.INI", *server);
        auto owned = std::make_unique<SetClock>();
        owned->time = at;
        clock = owned.get();
        window = std::make_unique<TPagesDlg>(work, std::move(owned));
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        close_message_boxes();
    }

    model::Model& model() { return window->model(); }

    // A Live entry (Meteor MSD Soft unless told), its dialog answered with the source file,
    // as the user does.
    bool start_live(const char* entry = "MSD1", const char* timer = "Timer_update_msd") {
        if (!exposed) return false;
        child<QAction>(*window, entry)->trigger();
        QFileDialog* dialog = nullptr;
        for (int i = 0; i < 50 && !(dialog && dialog->isVisible()); ++i) {
            QTest::qWait(20);
            dialog = window->findChild<QFileDialog*>(QStringLiteral("dialogopen"));
        }
        if (!dialog) return false;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QString::fromStdString(hor.string()));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(50);
        close_message_boxes();
        return model().guard.held() && window->timer(QString::fromLatin1(timer))->isActive();
    }

    QStringList log() const {
        QStringList lines;
        for (const auto& entry : window->messages().queue().log())
            lines << QString::fromLatin1(entry.message.text.c_str());
        return lines;
    }

    std::optional<std::string> status_value(const char* key) const {
        const auto status = app::read_live_status(work / app::kLiveStatusFile);
        return status ? text::value_of(*status, key) : std::nullopt;
    }
};

upload::UploadSettings server_at(int port, const std::string& password) {
    return skyquilt::testing::local_server(port, password);
}

void show_internet_page(TPagesDlg& window) {
    child<QTabWidget>(window, "Page_control")->setCurrentIndex(4);
    close_message_boxes();
}

QAction* bar_action(TPagesDlg& window, const char* name) {
    for (QAction* a : window.menuBar()->actions()) {
        const QObject* named = a->menu() ? static_cast<QObject*>(a->menu()) : a;
        if (named->objectName() == QLatin1String(name)) return a;
    }
    return nullptr;
}

QMessageBox* exit_question(TPagesDlg& window) {
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("exit_question"));
    return box && box->isVisible() ? box : nullptr;
}

class KeeperTest : public QObject {
    Q_OBJECT
  private slots:
    // A field being typed in keeps the typing through the live ticks, and what was typed is
    // what "Test connection" uses.
    void server_fields_keep_what_is_typed_while_live_mode_ticks() {
        TempDir server_dir;
        FtpServer server(serving(server_dir / "root").with_password("new-secret"));
        const upload::UploadSettings old = server_at(server.port(), "old");
        Station st({2026, 12, 13, 10, 30, 0, 0}, &old);
        QVERIFY(st.start_live());
        show_internet_page(*st.window);

        struct Field {
            const char* name;
            QString typed;
        };
        st.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(st.window.get()));
        for (const Field& f : {Field{"upload_server", QStringLiteral("127.0.0.")},
                               Field{"upload_password", QStringLiteral("new-secret")}}) {
            auto* edit = child<QLineEdit>(*st.window, f.name);
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            edit->selectAll();
            QTest::keyClicks(edit, f.typed);
            QTest::qWait(2300);  // two live ticks and more
            QCOMPARE(edit->text(), f.typed);
        }
        // Mended and left: the server field keeps its end, the password goes to the test.
        auto* host = child<QLineEdit>(*st.window, "upload_server");
        host->setFocus();
        host->end(false);
        QTest::keyClicks(host, QStringLiteral("1"));
        QTest::qWait(1200);
        QCOMPARE(host->text(), QStringLiteral("127.0.0.1"));
        auto* port = child<QLineEdit>(*st.window, "upload_port");
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("abc"));  // refused by the model when left
        QTest::mouseClick(child<QPushButton>(*st.window, "upload_test"), Qt::LeftButton);
        QCOMPARE(port->text(), QString::number(server.port()));  // put right once left
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(*st.window, "ftp_file")
                                     ->text()
                                     .startsWith(QStringLiteral("Connection test passed")),
                                 10000);
        QCOMPARE(st.model().internet.server_settings().password, std::string("new-secret"));
        close_message_boxes();
    }

    // A failed test's verdict goes as soon as a field changes.
    void a_failed_tests_label_clears_when_a_field_changes() {
        const upload::UploadSettings nobody = server_at(closed_port(), "pw");
        Station st({2026, 12, 13, 10, 30, 0, 0}, &nobody);
        show_internet_page(*st.window);
        auto* verdict = child<QLabel>(*st.window, "ftp_file");
        QTest::mouseClick(child<QPushButton>(*st.window, "upload_test"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            verdict->text().startsWith(QStringLiteral("Connection test failed")), 10000);
        close_message_boxes();
        auto* port = child<QLineEdit>(*st.window, "upload_port");
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("2121"));
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(verdict->text(), QString());
    }

    // Each upload's end and each month change reach the Messages log; the status line keeps
    // the last upload's time and result beside the source and clock.
    void uploads_and_the_month_change_reach_the_log_and_the_status_line() {
        TempDir server_dir;
        FtpServer server(serving(server_dir / "root"));
        const upload::UploadSettings good = server_at(server.port(), "pulsar");
        Station st({2026, 12, 31, 23, 40, 0, 0}, &good);
        st.hor = st.dir / "msd" / "31-12-26.hor";
        write_bytes(st.hor, "x|5\r\n");
        QVERIFY(st.start_live());
        show_internet_page(*st.window);
        QTest::mouseClick(child<QRadioButton>(*st.window, "ftp_dsl"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*st.window, "ftp_start"), Qt::LeftButton);
        auto* upload_status = child<QLabel>(*st.window, "upload_status");
        QTRY_COMPARE_WITH_TIMEOUT(upload_status->text(), QStringLiteral("Last upload 23:40 done"),
                                  10000);
        QVERIFY2(st.log().contains(
                     QStringLiteral("Upload done: Dupont_122026vesk.TXT and Dupont_122026.jpg")),
                 qPrintable(st.log().join(QLatin1Char('\n'))));
        QVERIFY(child<QLabel>(*st.window, "live_status")->text().startsWith("Live MSD, clock "));

        // The server goes away: the result and its reason replace the last one.
        upload::save_upload_settings(st.work / "UPLOAD.INI", server_at(closed_port(), "pulsar"));
        st.clock->time.minute = 50;
        QTest::mouseClick(child<QPushButton>(*st.window, "ftp_start"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(upload_status->text().startsWith(
                                     QStringLiteral("Last upload 23:50 aborted: Cannot connect")),
                                 10000);
        close_message_boxes();

        st.clock->time = {2027, 1, 1, 0, 0, 30, 0};
        QTRY_VERIFY_WITH_TIMEOUT(
            st.log().contains(
                QStringLiteral("New month 01/2027: its counts go to a new monthly count file")),
            5000);
        close_message_boxes();
    }

    // A month end with nobody there: the new month's Spectrum Lab file is not there yet. What
    // the ticks and the upload slots find goes to the Messages and the status line; no box
    // waits for a click.
    void a_month_end_alone_opens_no_box() {
        TempDir server_dir;
        FtpServer server(serving(server_dir / "root"));
        const upload::UploadSettings good = server_at(server.port(), "pulsar");
        Station st({2026, 12, 31, 23, 55, 0, 0}, &good);
        st.hor = st.dir / "sl" / "VESK-202612.dat";
        std::string december;
        for (int h = 0; h < 23; ++h)
            december += "20261231" + std::string(h < 10 ? "0" : "") + std::to_string(h) + ",7\r\n";
        write_bytes(st.hor, december);
        show_internet_page(*st.window);
        QTest::mouseClick(child<QRadioButton>(*st.window, "ftp_dsl"), Qt::LeftButton);
        QTest::mouseClick(child<QRadioButton>(*st.window, "ftp_10mn"), Qt::LeftButton);
        QVERIFY(st.start_live("SpectrumLab1", "Timer_update_spectrum_lab"));

        const auto at_minute = [&](int hour, int minute) {
            st.clock->time = {
                2027, 1, 1, static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                10,   0};
            QTest::qWait(1300);  // a live tick, and the upload slot it may arm
            QVERIFY2(message_boxes().isEmpty(),
                     qPrintable(message_boxes().value(0) ? message_boxes().value(0)->text()
                                                         : QString()));
        };
        at_minute(0, 0);
        at_minute(0, 4);
        at_minute(0, 5);
        at_minute(0, 14);
        at_minute(0, 15);
        const QStringList log = st.log();
        const QString said = log.join(QLatin1Char('\n'));
        QCOMPARE(log.filter(QStringLiteral("VESK-202701.dat")).size(), 1);
        QCOMPARE(
            log.filter(QStringLiteral("Upload skipped: Dupont_012027vesk.TXT is not there yet"))
                .size(),
            2);
        QVERIFY2(child<QLabel>(*st.window, "upload_status")
                     ->text()
                     .startsWith(QStringLiteral("Last upload 00:15 skipped: Dupont_012027vesk")),
                 qPrintable(said));
        QVERIFY(st.window->timer(QStringLiteral("Timer_update_spectrum_lab"))->isActive());
    }

    // "Stop live mode" ends live mode cleanly and the Live menu starts it again.
    void stop_live_mode_ends_it_without_quitting() {
        Station st({2026, 12, 13, 10, 30, 0, 0});
        QVERIFY(!bar_action(*st.window, "StopLive1"));
        QVERIFY(st.start_live());
        QAction* stop = bar_action(*st.window, "StopLive1");
        QVERIFY(stop);
        QCOMPARE(stop->text(), QStringLiteral("Stop live mode"));
        stop->trigger();
        QVERIFY(!st.window->timer(QStringLiteral("Timer_update_msd"))->isActive());
        QVERIFY(!st.window->timer(QStringLiteral("Timer_transfer"))->isActive());
        QVERIFY(!app::live_lock_holder(st.work));
        QVERIFY(st.status_value(app::status_key::kStopped).has_value());
        QVERIFY(bar_action(*st.window, "Live1"));
        QVERIFY(!bar_action(*st.window, "StopLive1"));
        QCOMPARE(child<QLabel>(*st.window, "live_status")->text(),
                 QStringLiteral("Live MSD stopped at 10:30"));
        QTest::qWait(1200);  // no tick comes back
        QVERIFY(!st.window->timer(QStringLiteral("Timer_update_msd"))->isActive());
        QVERIFY(st.start_live());
        QVERIFY(app::live_lock_holder(st.work).has_value());
    }

    // Exit (the menu or the title bar's button) asks first while live mode runs: No keeps it
    // running, Yes quits with the stop recorded.
    void exit_asks_first_while_live_mode_runs() {
        Station st({2026, 12, 13, 10, 30, 0, 0});
        QVERIFY(st.start_live());
        bar_action(*st.window, "Exit1")->trigger();
        QTRY_VERIFY(exit_question(*st.window));
        QVERIFY(exit_question(*st.window)->text().contains(QStringLiteral("Live mode MSD")));
        exit_question(*st.window)->button(QMessageBox::No)->click();
        QTest::qWait(50);
        QVERIFY(st.window->isVisible());
        QVERIFY(st.model().guard.held());

        st.window->close();  // the title bar's button
        QTRY_VERIFY(exit_question(*st.window));
        QVERIFY(st.window->isVisible());
        exit_question(*st.window)->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(!st.window->isVisible());
        QVERIFY(!app::live_lock_holder(st.work));
        QVERIFY(st.status_value(app::status_key::kStopped).has_value());
    }

    // SIGTERM (a shutdown, `kill`) closes without the question, recording the stop as the
    // command-line run does.
    void a_stop_signal_records_the_stop() {
        Station st({2026, 12, 13, 10, 30, 0, 0});
        QVERIFY(st.start_live());
        bool stopped = false;
        StopSignals on_stop([&] {
            stopped = true;
            st.window->terminate();
        });
        ::raise(SIGTERM);
        QTRY_VERIFY(stopped);
        QVERIFY(!exit_question(*st.window));
        QVERIFY(!st.window->isVisible());
        QVERIFY(!app::live_lock_holder(st.work));
        QVERIFY(st.status_value(app::status_key::kStopped).has_value());
    }

    // The form's reminder names what is missing, under its fixed text.
    void the_form_reminder_names_the_missing_fields() {
        TempDir dir;
        auto window = open_window(dir.path());
        QVERIFY(window);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = box_saying(kFormReminder)));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Missing: First Name, Country, City, Longitude East or West, "
                                "Latitude North or South, Frequency and Your email"));
        close_message_boxes();
    }
};

}  // namespace
}  // namespace skyquilt::gui::testing

QTEST_MAIN(skyquilt::gui::testing::KeeperTest)
#include "keeper_test.moc"
