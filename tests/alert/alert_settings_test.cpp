// ALERT.INI keeps every setting, is its owner's only, and reads a hand-edited file leniently.
#include "core/alert/alert_settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::alert {
namespace {

TEST(AlertSettings, saved_settings_read_back_the_same_from_an_owner_only_file) {
    testing::TempDir dir;
    const auto file = dir / kAlertSettingsFileName;
    AlertSettings s;
    s.email = "jd@example.org";
    s.server = "smtp.example.org";
    s.port = 2525;
    s.tls = SmtpTls::Implicit;
    s.user = "jd";
    s.password = "  with blanks ";
    s.tls_ca_file = "/etc/ca.pem";
    s.from = "station@example.org";
    s.upload_slots = 4;
    s.disk_mb = 250;
    s.hours_between = 6;
    save_alert_settings(file, s);
    EXPECT_EQ(load_alert_settings(file), s);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A line end in a value would shift every later key: refused, the file left as it was.
    AlertSettings bad = s;
    bad.user = "jd\r\n[SMTP SERVER]\r\nevil.example";
    EXPECT_THROW(save_alert_settings(file, bad), std::runtime_error);
    EXPECT_EQ(load_alert_settings(file), s);
}

TEST(AlertSettings, hand_edited_file_keeps_defaults_for_what_it_gets_wrong) {
    testing::TempDir dir;
    const auto file = dir / kAlertSettingsFileName;
    text::write_file_atomic(file,
                            "[email]\r\n jd@example.org \r\n[SMTP TLS]\r\nimplicit\r\n"
                            "[DISK MB]\r\nlots\r\n[SMTP PORT]\r\n99999\r\n[UNKNOWN]\r\nx\r\n");
    const AlertSettings s = load_alert_settings(file);
    EXPECT_EQ(s.email, "jd@example.org");
    EXPECT_EQ(s.tls, SmtpTls::Implicit);
    EXPECT_EQ(port_in_use(s), 465);
    EXPECT_EQ(s.disk_mb, 100);
    EXPECT_FALSE(alerts_set(s));  // no server yet
}

}  // namespace
}  // namespace skyquilt::alert
