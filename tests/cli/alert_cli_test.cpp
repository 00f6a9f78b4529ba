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

// The base64 lines of a mail's attachment, decoded.
std::string attachment_bytes(const std::string& mail) {
    const auto begin = mail.find("\r\n\r\n", mail.find("Content-Disposition: attachment"));
    const auto end = mail.find("--", begin);
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const auto v = digits.find(mail[i]);
        if (v == std::string::npos) continue;
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    return bytes;
}

TEST(AlertCli, the_month_summary_goes_once_after_the_late_last_hour_with_the_chart) {
    TempDir dir;
    FtpServer ftp(serving(dir / "ftp"));
    SmtpServerOptions mail_options;
    mail_options.maildir = dir / "mail";
    SmtpServer mail(mail_options);
    const auto work = dir / "work";
    const auto msd = work / "msd";
    write_uploading_station(work, msd, local_server(ftp.port()));
    ASSERT_EQ(run_cli({"config", "--workdir", work.string(), "--period", "hourly"}).exit_code, 0);
    write_msd_day(msd, 2026, 12, 30, [](int h) { return 5 + h; });
    write_msd_day(msd, 2026, 12, 31, [](int h) { return h == 4 ? 40 : 5 + h; });
    write_msd_day(msd, 2027, 1, 1, [](int h) { return 5 + h; });
    alert::AlertSettings a;
    a.email = "keeper@example.org";
    a.server = "127.0.0.1";
    a.port = mail.port();
    a.tls = alert::SmtpTls::None;
    a.disk_mb = 0;
    a.month_summary = true;
    alert::save_alert_settings(work / alert::kAlertSettingsFileName, a);

    // Stopped at 01:45, before the summary's time; resumed at 01:50 and run past 02:00.
    const auto hor = msd / msd_day_name(2026, 12, 30);
    ASSERT_EQ(run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                       "2026-12-30T00:30", "2027-01-01T01:45"},
                      300)
                  .exit_code,
              0);
    EXPECT_TRUE(mail.mails().empty());
    const auto resumed = run_cli({"live", "--resume", "--workdir", work.string(), "--simulate",
                                  "2027-01-01T01:50", "2027-01-01T03:00"});
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("2027-01-01 02:00:00 summary 12/2026 "), std::string::npos)
        << resumed.out;
    const auto mails = mail.wait_for(1);
    ASSERT_EQ(mails.size(), 1u);
    const std::string& m = mails[0];
    for (const char* line :
         {"Subject: Station Jean Dupont (Lyon): December 2026, 823 meteors, 696 hours without "
          "data\r\n",
          "\r\nHours counted: 48 of 744 (823 meteors)\r\n", "\r\nHours without data: 696\r\n",
          "\r\nThe biggest hour: 2026-12-31 04h, 40 meteors\r\n",
          "The month's chart is attached (Dupont_122026.jpg).",
          "Content-Type: image/jpeg; name=\"Dupont_122026.jpg\""})
        EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
    // The uploads of December as its event log tells them.
    const auto uploads = m.find("\r\nUploads: ");
    ASSERT_NE(uploads, std::string::npos) << m;
    EXPECT_NE(m.find(" done, 0 aborted\r\n", uploads), std::string::npos) << m;
    // The chart attached is the JPEG the station has for December.
    EXPECT_EQ(attachment_bytes(m), text::read_file(work / "img" / "Dupont_122026.jpg"));
    // A later start in January sends it no more.
    const auto again = run_cli({"live", "--resume", "--workdir", work.string(), "--simulate",
                                "2027-01-01T03:10", "2027-01-01T04:00"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.out.find(" summary "), std::string::npos) << again.out;
    EXPECT_EQ(mail.mails().size(), 1u);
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

TEST(AlertCli, a_restart_neither_tells_a_condition_again_nor_forgets_to_tell_it_cleared) {
    TempDir dir;
    SmtpServerOptions options;
    options.maildir = dir / "mail";
    SmtpServer mail(options);
    const auto work = dir / "work";
    const auto hor = station_mailing_to(work, mail.port());
    const auto live = [&](const char* from, const char* to) {
        return run_cli(
            {"live", "msd", hor.string(), "--workdir", work.string(), "--simulate", from, to});
    };
    // The disk's alert told at the first start; restarted (a service's watchdog, a power cut)
    // twice within the hour, with the disk as full as before.
    ASSERT_EQ(live("2026-12-13T10:00", "2026-12-13T10:20").exit_code, 0);
    ASSERT_EQ(mail.wait_for(1).size(), 1u);
    for (const auto& [from, to] : {std::pair{"2026-12-13T10:25", "2026-12-13T10:40"},
                                   std::pair{"2026-12-13T10:45", "2026-12-13T11:00"}}) {
        const auto again = live(from, to);
        ASSERT_EQ(again.exit_code, 0) << again.err;
        EXPECT_EQ(again.out.find(" alert "), std::string::npos) << again.out;
    }
    // Space freed while it was stopped: the next run tells it cleared, once the hours between
    // mails have passed since the first.
    alert::AlertSettings a = alert::load_alert_settings(work / alert::kAlertSettingsFileName);
    a.disk_mb = 0;
    alert::save_alert_settings(work / alert::kAlertSettingsFileName, a);
    const auto cleared = live("2026-12-13T13:30", "2026-12-13T13:40");
    EXPECT_NE(cleared.out.find(" alert disk off "), std::string::npos) << cleared.out;
    const auto mails = mail.wait_for(2);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(count_of(mails, "\r\nDisk: the disk of "), 1);
    EXPECT_EQ(count_of(mails, "\r\nDisk (cleared): the disk of "), 1);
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
