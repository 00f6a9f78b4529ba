// The Internet page with a real FTP server on 127.0.0.1: the Server group, Test connection
// and Start, the result reaching the window through its event queue. With SKYQUILT_SHOTS set
// to a folder, the page is saved there as PNG at each step, to look at.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/alert/alert_settings.hpp"
#include "core/data/monthly_file.hpp"
#include "gui_fixture.hpp"
#include "model/model.hpp"
#include "support/ftp_server.hpp"
#include "support/smtp_server.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::FtpServer;
using skyquilt::testing::read_bytes;
using skyquilt::testing::serving;
using skyquilt::testing::TempDir;

// Does nothing unless SKYQUILT_SHOTS is set and non-empty; the result of save() is not checked, so
// a missing folder does not fail the test.
void shot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("SKYQUILT_SHOTS");
    if (folder.isEmpty()) return;
    window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The user types into a Server field and leaves it.
void enter(TPagesDlg& window, const char* name, const QString& text) {
    // The field is focused and selected so keyClicks replaces its text; the alerts test reads
    // ALERT.INI right after these calls, so the value must be stored by the time Return is
    // handled.
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString label(TPagesDlg& window, const char* name) { return child<QLabel>(window, name)->text(); }

// A standalone Qt test class run by QTEST_MAIN; each slot builds its own temporary folder, local
// server and window, so the slots share no state.
class UploadPageTest : public QObject {
    Q_OBJECT
  private slots:
    void test_connection_then_start_uploads_the_month() {
        TempDir dir;
        FtpServer server(serving(dir / "server"));
        const auto work = dir / "station";
        std::filesystem::create_directories(work);
        write_observer_file(work, complete_observer());
        auto window = open_window(work);
        QVERIFY(window);
        close_message_boxes();

        // A month of data, opened as the user would through "Open VESK File".
        data::MonthMatrix matrix;
        matrix.clear();
        matrix.at(3, 10) = 40;
        // Observer and date are taken from the window's own state, so monthly_file_name gives the
        // same name the window derives for its current month.
        auto observer = window->model().state().program.observer;
        const auto date = window->model().state().program.date;
        const auto count_file =
            work / "vesk" / data::monthly_file_name("Dupont", date.month_text, date.year_text);
        data::write_monthly_file(count_file, matrix, "jul", observer);
        // The click handler runs first and the file request is then answered directly with
        // count_file instead of through the dialog; sync() copies the resulting state into the
        // widgets.
        window->model().vesk.OpenVESKFile1Click();
        window->model().answer_open_file(count_file);
        window->sync();

        auto* pages = child<QTabWidget>(*window, "Page_control");
        pages->setCurrentIndex(4);
        close_message_boxes();
        QTest::mouseClick(child<QRadioButton>(*window, "ftp_dsl"), Qt::LeftButton);
        enter(*window, "upload_server", QStringLiteral("127.0.0.1"));
        enter(*window, "upload_port", QString::number(server.port()));
        enter(*window, "upload_password", QStringLiteral("pulsar"));
        QCOMPARE(child<QLineEdit>(*window, "upload_password")->echoMode(), QLineEdit::Password);
        shot(*window, "upload_1_server_set");

        QTest::mouseClick(child<QPushButton>(*window, "upload_test"), Qt::LeftButton);
        // The Test button is disabled right after the click, so the check runs while the window
        // goes on; its result shows up later in the "ftp_file" label, waited for up to 10 s.
        QVERIFY(!child<QPushButton>(*window, "upload_test")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(label(*window, "ftp_file").startsWith("Connection test passed"),
                                 10000);
        close_message_boxes();
        shot(*window, "upload_2_tested");

        // Stop is enabled at once; when "Transfer done : 1" appears, Start is enabled and Stop
        // disabled again, so this Start ends after one transfer.
        QTest::mouseClick(child<QPushButton>(*window, "ftp_start"), Qt::LeftButton);
        QVERIFY(child<QPushButton>(*window, "ftp_stop")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(label(*window, "Label16"), QStringLiteral("Transfer done : 1"),
                                  10000);
        shot(*window, "upload_3_done");
        QVERIFY(label(*window, "Label21").startsWith("Last Transfer : "));
        QVERIFY(child<QPushButton>(*window, "ftp_start")->isEnabled());
        QVERIFY(!child<QPushButton>(*window, "ftp_stop")->isEnabled());
        // The server's copy lies directly in its root under the file's own name and must be
        // byte-equal to the station's file.
        QCOMPARE(read_bytes(server.root() / count_file.filename()), read_bytes(count_file));
        window->close();
    }

    // The Alerts group keeps ALERT.INI as typed (its password owner-only) and its test mail
    // reaches a real mail server (implicit TLS) without the window waiting for it.
    void alerts_group_saves_its_settings_and_sends_a_test_mail() {
        TempDir dir;
        skyquilt::testing::SmtpServerOptions options;
        options.maildir = dir / "mail";
        options.tls = "implicit";
        options.tls_folder = dir / "tls";
        options.user = "station";
        options.password = "mail pass";
        skyquilt::testing::SmtpServer mail(options);
        const auto work = dir / "station";
        std::filesystem::create_directories(work);
        write_observer_file(work, complete_observer());
        // The certificate to trust is set with config, as a keeper would once.
        alert::AlertSettings ca;
        // Only tls_ca_file is set before the window opens; the comparison further down shows that
        // the window's own saves keep it.
        ca.tls_ca_file = mail.certificate().string();
        alert::save_alert_settings(work / "ALERT.INI", ca);
        auto window = open_window(work);
        QVERIFY(window);
        close_message_boxes();
        child<QTabWidget>(*window, "Page_control")->setCurrentIndex(4);
        close_message_boxes();
        enter(*window, "alert_email", QStringLiteral("keeper@example.org"));
        enter(*window, "alert_server", QStringLiteral("127.0.0.1"));
        enter(*window, "alert_port", QString::number(mail.port()));
        auto* tls = child<QComboBox>(*window, "alert_tls");
        tls->setCurrentText(QStringLiteral("implicit"));
        // setCurrentText does not emit textActivated, which Qt sends only for a user's choice, so
        // the signal is emitted by hand as a pick from the list would.
        emit tls->textActivated(QStringLiteral("implicit"));
        enter(*window, "alert_user", QStringLiteral("station"));
        enter(*window, "alert_password", QStringLiteral("mail pass"));
        QCOMPARE(child<QLineEdit>(*window, "alert_password")->echoMode(), QLineEdit::Password);
        // ALERT.INI is read back right after typing: each field is saved as it is entered, the
        // password as typed.
        const alert::AlertSettings saved = alert::load_alert_settings(work / "ALERT.INI");
        QCOMPARE(saved.email, std::string("keeper@example.org"));
        QCOMPARE(saved.port, mail.port());
        QVERIFY(saved.tls == alert::SmtpTls::Implicit);
        QCOMPARE(saved.password, std::string("mail pass"));
        QCOMPARE(saved.tls_ca_file, mail.certificate().string());
        // The month's summary is off until ticked.
        QVERIFY(!saved.month_summary);
        auto* summary = child<QCheckBox>(*window, "alert_summary");
        QVERIFY(!summary->isChecked());
        QTest::mouseClick(summary, Qt::LeftButton);
        QVERIFY(alert::load_alert_settings(work / "ALERT.INI").month_summary);
        // Masking with perms::all drops the file-type bits, leaving exactly owner read and write
        // (0600) on the file that holds the password.
        QCOMPARE(
            std::filesystem::status(work / "ALERT.INI").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        shot(*window, "alerts_1_set");

        QTest::mouseClick(child<QPushButton>(*window, "alert_test"), Qt::LeftButton);
        // The click returned before the server answered: the window says it is sending.
        QVERIFY(label(*window, "ftp_file").startsWith("Sending a test mail to keeper@example.org"));
        // The reply arrives later through the window's event queue; the label must reach the
        // server's acceptance text within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            label(*window, "ftp_file") == "Test mail sent: 250 Message accepted for delivery",
            10000);
        close_message_boxes();
        shot(*window, "alerts_2_test_sent");
        // wait_for(1) collects the one mail from the server's maildir; its subject names the
        // station's observer and city.
        const auto mails = mail.wait_for(1);
        QCOMPARE(mails.size(), std::size_t{1});
        QVERIFY(mails[0].find("Subject: Station Jeanne Dupont (Lyon): test mail") !=
                std::string::npos);
        window->close();
    }
};

}  // namespace
}  // namespace skyquilt::gui::testing

// QTEST_MAIN creates the QApplication and runs each private slot in turn; the moc include is
// needed because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(skyquilt::gui::testing::UploadPageTest)
#include "upload_page_test.moc"
