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

#include "cli/background_cli.hpp"
#include "cli/run_cli.hpp"
#include "core/alert/alert_settings.hpp"
#include "core/files/line_file.hpp"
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
    write_msd_day(
        msd, 2026, 12, 29, [](int h) { return 5 + h; }, 12);
    // December as counted before the run: the 28th whole.
    ASSERT_EQ(
        run_cli({"import", "msd", msd.string(), "--month", "2026-12", "--workdir", work.string()})
            .exit_code,
        0);
    // The source now gives four hours less of the 28th: the count file keeps them, and says so.
    write_msd_day(
        msd, 2026, 12, 28, [](int h) { return 5 + h; }, 20);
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
    for (const auto& m : mails)
        subjects +=
            m.substr(m.find("Subject:"), m.find("\r\n", m.find("Subject:")) - m.find("Subject:")) +
            "\n";
    EXPECT_EQ(count_of(mails, "\r\nSilence: no data for 3 hours since 12:00 local time"), 1)
        << subjects;
    EXPECT_EQ(count_of(mails, "\r\nSilence (cleared): data again from MSD"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nUploads: uploads aborted at 6 slots in a row"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nUploads (cleared): uploads done again"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nSource: "), 1) << subjects;
    EXPECT_EQ(count_of(mails, "no longer gives 4 hours already counted"), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nSource (cleared): "), 1) << subjects;
    EXPECT_EQ(count_of(mails, "\r\nDisk: the disk of "), 1) << subjects;
    EXPECT_EQ(count_of(mails, "Subject: Station Jean Dupont (Lyon): "),
              static_cast<int>(mails.size()));
    EXPECT_EQ(mails.size(), 7u) << subjects;
    // The event log says each mail that went, and never the password.
    const std::string log = all_event_logs(work);
    std::istringstream lines(log);
    int sent = 0;
    for (std::string line; std::getline(lines, line);)
        sent += line.find(" mail sent ") != std::string::npos;
    EXPECT_EQ(sent, 7) << log;
    for (const std::string* text : {&run.out, &run.err, &log})
        EXPECT_EQ(text->find(kMailPassword), std::string::npos);
    for (const auto& m : mails) EXPECT_EQ(m.find(kMailPassword), std::string::npos);
}

// A station on the computer's clock whose disk alert starts at once, mailing through `port`
// without TLS (a relay on this machine).
std::filesystem::path station_mailing_to(const std::filesystem::path& work, int port) {
    write_complete_station(work);
    const auto hor = write_msd_day(work / "msd", 2026, 12, 13, [](int h) { return h; });
    alert::AlertSettings a;
    a.email = "keeper@example.org";
    a.server = "127.0.0.1";
    a.port = port;
    a.tls = alert::SmtpTls::None;
    a.disk_mb = 100000000;
    alert::save_alert_settings(work / alert::kAlertSettingsFileName, a);
    return hor;
}

TEST(AlertCli, a_mail_server_that_hangs_holds_up_neither_the_ticks_nor_the_stop) {
    TempDir dir;
    SilentServer silent;  // takes the connection and never says a word
    const auto work = dir / "work";
    const auto hor = station_mailing_to(work, silent.port());
    BackgroundCli live({"live", "msd", hor.string(), "--workdir", work.string()});
    ASSERT_TRUE(live.wait_for(" alert disk on ")) << live.out() << live.err();
    // The mail now waits on the server; the loop still answers a stop at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(live.stop(SIGTERM), 0) << live.err();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    EXPECT_NE(live.out().find(" stop"), std::string::npos) << live.out();
}

TEST(AlertCli, a_mail_server_that_refuses_is_said_once_and_live_mode_goes_on) {
    TempDir dir;
    SmtpServerOptions refusing;
    refusing.maildir = dir / "mail";
    refusing.refuse = true;
    SmtpServer mail(refusing);
    const auto work = dir / "work";
    const auto hor = station_mailing_to(work, mail.port());
    // Simulated: the disk alert at the start, the silence the next night (no file after the
    // 13th): two mails refused, the failure said once.
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-13T10:00", "2026-12-15T10:00"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> failed;
    int alerts = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" mail failed ") != std::string::npos) failed.push_back(line);
        alerts += line.find(" alert ") != std::string::npos;
    }
    EXPECT_EQ(alerts, 2) << run.out;
    ASSERT_EQ(failed.size(), 1u) << run.out;
    EXPECT_NE(failed[0].find("550"), std::string::npos) << failed[0];
    EXPECT_NE(run.out.find("2026-12-15 10:00:00 stop"), std::string::npos) << run.out;
    EXPECT_TRUE(mail.mails().empty());
}

TEST(AlertCli, a_resume_after_hours_down_mails_from_when_to_when) {
    TempDir dir;
    SmtpServerOptions options;
    options.maildir = dir / "mail";
    SmtpServer mail(options);
    const auto work = dir / "work";
    const auto hor = station_mailing_to(work, mail.port());
    alert::AlertSettings a = alert::load_alert_settings(work / alert::kAlertSettingsFileName);
    a.disk_mb = 0;  // only the resume to say
    alert::save_alert_settings(work / alert::kAlertSettingsFileName, a);
    // Stopped at 11:00 (a power cut would leave its last event of that time); back at 17:30.
    ASSERT_EQ(run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                       "2026-12-13T10:00", "2026-12-13T11:00"})
                  .exit_code,
              0);
    const auto run = run_cli({"live", "--resume", "--workdir", work.string(), "--simulate",
                              "2026-12-13T17:30", "2026-12-13T17:40"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("alert down from 2026-12-13 11:00 to 2026-12-13 17:30"),
              std::string::npos)
        << run.out;
    const auto mails = mail.wait_for(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("Subject: Station Jean Dupont (Lyon): live mode was down from "
                            "2026-12-13 11:00 to 2026-12-13 17:30"),
              std::string::npos)
        << mails[0];
    // A quick restart is no news.
    const auto again = run_cli({"live", "--resume", "--workdir", work.string(), "--simulate",
                                "2026-12-13T17:45", "2026-12-13T17:50"});
    EXPECT_EQ(again.out.find(" alert down "), std::string::npos) << again.out;
}

TEST(AlertCli, config_keeps_the_mail_password_private_and_alert_test_shows_the_answers) {
    TempDir dir;
    SmtpServerOptions options;
    options.maildir = dir / "mail";
    options.tls = "implicit";
    options.tls_folder = dir / "tls";
    options.user = "station";
    options.password = kMailPassword;
    SmtpServer mail(options);
    const auto work = dir / "work";
    write_complete_station(work);
    const auto config = run_cli_with_input(
        {"config", "--workdir", work.string(), "--alert-email", "keeper@example.org",
         "--smtp-server", "127.0.0.1", "--smtp-port", std::to_string(mail.port()), "--smtp-tls",
         "implicit", "--smtp-user", "station", "--smtp-ca-file", mail.certificate().string(),
         "--smtp-password"},
        std::string(kMailPassword) + "\n");
    ASSERT_EQ(config.exit_code, 0) << config.err;
    EXPECT_EQ(
        std::filesystem::status(work / "ALERT.INI").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto shown = run_cli({"config", "--workdir", work.string()});
    EXPECT_NE(shown.out.find("(set, not shown)"), std::string::npos) << shown.out;
    const auto test = run_cli({"alert", "--test", "--workdir", work.string()});
    EXPECT_EQ(test.exit_code, 0) << test.out << test.err;
    EXPECT_NE(test.out.find("  235 2.7.0 Authentication successful\n"), std::string::npos)
        << test.out;
    EXPECT_NE(test.out.find("Test mail sent to keeper@example.org: 250 Message accepted"),
              std::string::npos)
        << test.out;
    const auto mails = mail.wait_for(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("Subject: Station Jean Dupont (Lyon): test mail"), std::string::npos);
    for (const auto* run : {&config, &shown, &test}) {
        EXPECT_EQ(run->out.find(kMailPassword), std::string::npos);
        EXPECT_EQ(run->err.find(kMailPassword), std::string::npos);
    }
    // Without the certificate trusted, the same server is refused, and the tool says why.
    ASSERT_EQ(run_cli({"config", "--workdir", work.string(), "--smtp-ca-file", ""}).exit_code, 0);
    const auto untrusted = run_cli({"alert", "--test", "--workdir", work.string()});
    EXPECT_EQ(untrusted.exit_code, 1);
    EXPECT_NE(untrusted.out.find("Test mail not sent: The mail server's TLS certificate is not "
                                 "trusted"),
              std::string::npos)
        << untrusted.out;
}

}  // namespace
}  // namespace skyquilt::testing
