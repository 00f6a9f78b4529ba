// The bytes of an alert mail: headers a mail program reads right, a subject that cannot
// start a header of its own, the body in UTF-8, an attachment in base64.
#include "core/alert/mail_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace skyquilt::alert {
namespace {

// 2026-12-14 14:05:09 UT.
constexpr std::int64_t kTime = 1797257109;

TEST(MailMessage, plain_ascii_mail_has_its_headers_and_body_with_crlf_line_ends) {
    const Mail mail{
        "Station Jean Dupont (Lyon): silent", "No data since 14:00 UT.\nSecond line", {}};
    const std::string m = message_bytes(mail, "station@example.org", "jd@example.org", kTime);
    EXPECT_NE(m.find("Date: Mon, 14 Dec 2026 14:05:09 +0000\r\n"), std::string::npos) << m;
    EXPECT_NE(m.find("From: Skyquilt station <station@example.org>\r\n"), std::string::npos);
    EXPECT_NE(m.find("To: <jd@example.org>\r\n"), std::string::npos);
    EXPECT_NE(m.find("Subject: Station Jean Dupont (Lyon): silent\r\n"), std::string::npos);
    EXPECT_NE(m.find("\r\n\r\nNo data since 14:00 UT.\r\nSecond line\r\n"), std::string::npos);
    EXPECT_EQ(m.find("\n\n"), std::string::npos) << "a bare LF is left";
}

TEST(MailMessage, subject_line_end_cannot_add_a_header_and_accents_are_encoded) {
    // A city typed with a line end and a Bcc after it; and Windows-1252's e acute.
    const Mail mail{"Station Besan\xe7on\r\nBcc: everyone@example.org", "Caf\xe9\n", {}};
    const std::string m = message_bytes(mail, "a@b.c", "d@e.f", kTime);
    EXPECT_EQ(m.find("\r\nBcc:"), std::string::npos) << m;
    // "Station Besançon  Bcc: everyone@example.org" in UTF-8, base64.
    EXPECT_NE(
        m.find("Subject: =?UTF-8?B?U3RhdGlvbiBCZXNhbsOnb24gIEJjYzogZXZlcnlvbmVAZXhhbXBsZS5vcmc=?="),
        std::string::npos)
        << m;
    EXPECT_NE(m.find("Caf\xc3\xa9\r\n"), std::string::npos);
}

TEST(MailMessage, attachment_goes_in_base64_in_a_multipart_message) {
    Mail mail{
        "Month", "Summary\n", {{"Name_122026.jpg", "image/jpeg", std::string("Man\xff\0x", 6)}}};
    const std::string m = message_bytes(mail, "a@b.c", "d@e.f", kTime);
    EXPECT_NE(m.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
    EXPECT_NE(m.find("filename=\"Name_122026.jpg\""), std::string::npos);
    EXPECT_NE(m.find("\r\n\r\nTWFu/wB4\r\n"), std::string::npos) << m;
    EXPECT_EQ(base64_lines(std::string(100, 'a')).find("\r\n"), 76u);
}

}  // namespace
}  // namespace skyquilt::alert
