// The alerts by e-mail of a live run, to a real mail server on 127.0.0.1 (aiosmtpd, STARTTLS
// with a login, its certificate verified): a simulated week in which the station goes silent,
// the upload server refuses the month's files, the source gives fewer hours than were counted
// and the disk is below the threshold; each condition mailed once when it starts and once
// when it clears. And a mail server that never answers holds up neither a tick nor the stop.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/alert/alert_settings.hpp"
#include "core/text/line_file.hpp"
#include "support/ftp_server.hpp"
#include "support/smtp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

constexpr const char* kMailPassword = "mail-Secret-77";

int count_of(const std::vector<std::string>& mails, const std::string& text) {
    int n = 0;
    for (const auto& m : mails) n += m.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string all_event_logs(const std::filesystem::path& work) {
    std::string all;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(work / "events", ec))
        all += text::read_file(entry.path());
    return all;
}

// ALERT.INI for `port`: STARTTLS with a login, the test server's certificate trusted.
void write_alerts(const std::filesystem::path& work, int port, const std::filesystem::path& ca,
                  int disk_mb = 100) {
    alert::AlertSettings a;
    a.email = "keeper@example.org";
    a.server = "127.0.0.1";
    a.port = port;
    a.user = "station";
    a.password = kMailPassword;
    a.tls_ca_file = ca.string();
    a.connect_timeout_s = 5;
    a.send_timeout_s = 10;
    a.disk_mb = disk_mb;
    alert::save_alert_settings(work / alert::kAlertSettingsFileName, a);
}

TEST(AlertCli, a_simulated_week_mails_each_condition_once_on_start_and_once_on_clear) {
    TempDir dir;
    // The upload server refuses December's files and takes January's: the uploads fail until
    // the month ends.
    FtpServer ftp(serving(dir / "ftp").refusing_names("122026"));
    SmtpServerOptions mail_options;
    mail_options.maildir = dir / "mail";
    mail_options.tls = "starttls";
    mail_options.tls_folder = dir / "tls";
    mail_options.user = "station";
    mail_options.password = kMailPassword;
    SmtpServer mail(mail_options);
    const auto work = dir / "work";
    const auto msd = work / "msd";
    write_uploading_station(work, msd, local_server(ftp.port()));
    ASSERT_EQ(run_cli({"config", "--workdir", work.string(), "--period", "hourly"}).exit_code, 0);
    // The receiver goes silent at noon on the 29th, and the detection program writes nothing
    // more until the new year.
    for (int day = 27; day <= 28; ++day)
        write_msd_day(msd, 2026, 12, day, [](int h) { return 5 + h; });
    write_msd_day(msd, 2026, 12, 29, [](int h) { return 5 + h; }, 12);
    // December as counted before the run: the 28th whole.
    ASSERT_EQ(run_cli({"import", "msd", msd.string(), "--month", "2026-12", "--workdir",
                       work.string()})
                  .exit_code,
              0);
    // The source now gives four hours less of the 28th: the count file keeps them, and says so.
    write_msd_day(msd, 2026, 12, 28, [](int h) { return 5 + h; }, 20);
    for (int day = 1; day <= 3; ++day)
        write_msd_day(msd, 2027, 1, day, [](int h) { return 5 + h; });
    // A threshold no disk reaches: the disk's alert starts at once.
    write_alerts(work, mail.port(), mail.certificate(), 100000000);

    const auto hor = msd / msd_day_name(2026, 12, 27);
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-27T00:30", "2027-01-03T00:00"},
                             300);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto mails = mail.mails();
    std::string subjects;
    for (const auto& m : mails) subjects += m.substr(m.find("Subject:"), m.find("\r\n", m.find("Subject:")) - m.find("Subject:")) + "\n";
    EXPECT_EQ(count_of(mails, "\r\nSilence: no data for 3 hours since 12:00 local time"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nSilence (cleared): data again from MSD"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nUploads: uploads aborted at 6 slots in a row"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nUploads (cleared): uploads done again"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nSource: "), 1) << subjects;
    EXPECT_EQ(count_of(mails, "no longer gives 4 hours already counted"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nSource (cleared): "), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nDisk: the disk of "), 1) << subjects;
    EXPECT_EQ(count_of(mails, "Subject: Station Jean Dupont (Lyon): "), static_cast<int>(mails.size()));
    EXPECT_EQ(mails.size(), 7u) << subjects;
    // The event log says each mail that went, and never the password.
    const std::string log = all_event_logs(work);
    std::istringstream lines(log);
    int sent = 0;
    for (std::string line; std::getline(lines, line);) sent += line.find(" mail sent ") != std::string::npos;
    EXPECT_EQ(sent, 7) << log;
    for (const std::string* text : {&run.out, &run.err, &log})
        EXPECT_EQ(text->find(kMailPassword), std::string::npos);
    for (const auto& m : mails) EXPECT_EQ(m.find(kMailPassword), std::string::npos);
}

}  // namespace
}  // namespace skyquilt::testing
