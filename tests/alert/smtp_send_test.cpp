// Mails sent to a real mail server on 127.0.0.1 (aiosmtpd): in clear to a relay, over STARTTLS
// and implicit TLS with a login; a certificate nobody vouched for, a wrong password, a refused
// address; a server that never answers stops nobody; the mail worker keeps what failed.
#include "core/alert/smtp_send.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/alert/mail_worker.hpp"
#include "support/ftp_server.hpp"
#include "support/smtp_server.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::alert {
namespace {

using testing::SmtpServer;
using testing::SmtpServerOptions;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

// Searched for afterward in every answer, reason and received mail.
constexpr const char* kPassword = "s3cret-Pa55";

// A login is set only for the TLS modes. An empty `ca` leaves tls_ca_file empty, so the system's
// CAs are used. The short timeouts bound how long a failing case can wait.
AlertSettings settings_for(int port, SmtpTls tls, const std::filesystem::path& ca = {}) {
    AlertSettings s;
    s.email = "keeper@example.org";
    s.server = "127.0.0.1";
    s.port = port;
    s.tls = tls;
    if (tls != SmtpTls::None) {
        s.user = "station";
        s.password = kPassword;
    }
    s.tls_ca_file = ca.empty() ? "" : ca.string();
    s.connect_timeout_s = 5;
    s.send_timeout_s = 10;
    return s;
}

// An empty `tls` word gives a plain relay with no login; any other word makes the server ask for
// this login.
SmtpServerOptions server_options(const TempDir& dir, const std::string& tls) {
    SmtpServerOptions o;
    o.maildir = dir / "mail";
    o.tls = tls;
    o.tls_folder = dir / "tls";
    if (!tls.empty()) {
        o.user = "station";
        o.password = kPassword;
    }
    return o;
}

const Mail kMail{"Station Jean Dupont (Lyon): silent", "No meteors since 14:00 UT.\n", {}};

TEST(SmtpSend, mail_arrives_in_clear_over_starttls_and_over_implicit_tls) {
    struct Case {
        const char* tls_word;
        SmtpTls tls;
    };
    // The empty word matches SmtpTls::None; the others name the mode the server offers.
    for (const Case c : {Case{"", SmtpTls::None}, Case{"starttls", SmtpTls::StartTls},
                         Case{"implicit", SmtpTls::Implicit}}) {
        SCOPED_TRACE(tls_word(c.tls));
        TempDir dir;
        SmtpServer server(server_options(dir, c.tls_word));
        // The server's own certificate is passed as the CA file, so its TLS is trusted.
        const SendResult r =
            send_mail(settings_for(server.port(), c.tls, server.certificate()), kMail);
        ASSERT_TRUE(r.sent) << r.reason << "\n" << r.answers;
        // last_answer holds the server's final reply, after the message data.
        EXPECT_EQ(r.last_answer, "250 Message accepted for delivery");
        EXPECT_NE(r.answers.find("220 "), std::string::npos) << r.answers;
        if (c.tls != SmtpTls::None) {
            // 235 is the SMTP reply to an accepted login, so the TLS cases must have logged in.
            EXPECT_NE(r.answers.find("235 "), std::string::npos) << "logged in: " << r.answers;
        }
        // Delivery may land after send_mail returns, so the test waits for the server to have the
        // mail.
        const auto mails = server.wait_for(1);
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_NE(mails[0].find("Subject: Station Jean Dupont (Lyon): silent"), std::string::npos);
        EXPECT_NE(mails[0].find("No meteors since 14:00 UT."), std::string::npos);
        // Nothing the program keeps or shows holds the password, nor does the mail.
        for (const std::string* text : {&r.answers, &r.reason, &mails[0]})
            EXPECT_EQ(text->find(kPassword), std::string::npos) << *text;
    }
}

TEST(SmtpSend, refusals_are_said_in_plain_words_and_nothing_is_sent) {
    TempDir dir;
    // A STARTTLS server that asks for the login, and beside it a plain server set to refuse.
    SmtpServer tls_server(server_options(dir, "starttls"));
    TempDir refusing_dir;
    auto refusing = server_options(refusing_dir, "");
    refusing.refuse = true;
    SmtpServer refusing_server(refusing);
    struct Case {
        const char* what;
        AlertSettings settings;
        const char* reason;
    };
    // No CA file is given, so the server's own certificate is checked against the system's CAs and
    // fails.
    auto untrusted = settings_for(tls_server.port(), SmtpTls::StartTls);  // the system's CAs
    auto wrong_password =
        settings_for(tls_server.port(), SmtpTls::StartTls, tls_server.certificate());
    wrong_password.password = "not-it";
    // Implicit TLS starts a handshake on a port that first speaks plain SMTP.
    auto wrong_mode = settings_for(tls_server.port(), SmtpTls::Implicit, tls_server.certificate());
    // A login with SmtpTls::None must fail before the password is ever sent.
    auto clear_password = settings_for(tls_server.port(), SmtpTls::None);
    clear_password.user = "station";
    clear_password.password = kPassword;
    // The refusing server is plain, so it never offers STARTTLS.
    auto no_tls_offered = settings_for(refusing_server.port(), SmtpTls::StartTls);
    const Case cases[] = {
        {"certificate nobody vouched for", untrusted, "TLS certificate is not trusted"},
        {"wrong password", wrong_password, "refused the login"},
        {"implicit TLS to a STARTTLS port", wrong_mode, "TLS connection to the mail server"},
        {"password without TLS", clear_password, "would go without TLS"},
        {"server without STARTTLS", no_tls_offered, "does not offer STARTTLS"},
        {"address refused", settings_for(refusing_server.port(), SmtpTls::None), "550"},
        {"nothing listening", settings_for(testing::closed_port(), SmtpTls::None),
         "Cannot connect to the mail server 127.0.0.1"},
    };
    for (const Case& c : cases) {
        const SendResult r = send_mail(c.settings, kMail);
        EXPECT_FALSE(r.sent) << c.what;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason << "\n"
                                                              << r.answers;
        // Even a failure's reason must not echo the password.
        EXPECT_EQ(r.reason.find(kPassword), std::string::npos) << c.what;
    }
    // No case got as far as handing over a mail.
    EXPECT_TRUE(tls_server.mails().empty());
    EXPECT_TRUE(refusing_server.mails().empty());
}

TEST(SmtpSend, a_server_that_never_answers_is_left_at_once_on_a_stop_request) {
    // Accepts the connection but never answers. Only the stop request, after 300 ms, can end the
    // send well before the 5 s and 10 s timeouts.
    testing::SilentServer silent;
    MailStop stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request();
    });
    const auto start = Clock::now();
    const SendResult r = send_mail(settings_for(silent.port(), SmtpTls::None), kMail, &stop);
    const auto took = Clock::now() - start;
    stopper.join();
    EXPECT_FALSE(r.sent);
    // The reason names the stop, not a timeout.
    EXPECT_NE(r.reason.find("live mode stops"), std::string::npos) << r.reason;
    EXPECT_LT(took, std::chrono::seconds(2));
}

TEST(MailWorker, a_failed_mail_goes_again_first_with_the_next_one) {
    TempDir dir;
    SmtpServer server(server_options(dir, ""));
    MailWorker worker;
    // The first mail finds nothing listening (a wrong port, a server down).
    worker.send(settings_for(testing::closed_port(), SmtpTls::None), {"first", "silent\n", {}});
    worker.wait_idle();
    auto reports = worker.take_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].result.sent);
    EXPECT_NE(reports[0].result.reason.find("Cannot connect"), std::string::npos);
    EXPECT_EQ(worker.kept(), 1u);
    EXPECT_TRUE(server.mails().empty());
    // The next condition change, with the settings as they are now: both go, in order.
    worker.send(settings_for(server.port(), SmtpTls::None), {"second", "back\n", {}});
    worker.wait_idle();
    reports = worker.take_reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].subject, "first");
    EXPECT_TRUE(reports[0].result.sent && reports[1].result.sent);
    // Nothing stays kept once both are sent.
    EXPECT_EQ(worker.kept(), 0u);
    const auto mails = server.wait_for(2);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_NE(mails[0].find("Subject: first"), std::string::npos);
    EXPECT_NE(mails[1].find("Subject: second"), std::string::npos);
}

TEST(MailWorker, ends_at_once_while_a_server_never_answers) {
    testing::SilentServer silent;
    const auto start = Clock::now();
    {
        // The worker is destroyed while its send is stuck on the silent server. The 2 s limit
        // shows that the destructor ends that send instead of waiting out the timeouts.
        MailWorker worker;
        worker.send(settings_for(silent.port(), SmtpTls::None), kMail);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace skyquilt::alert
