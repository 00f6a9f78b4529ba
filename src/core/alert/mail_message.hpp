// One alert mail: a subject, a short plain-text body and, for a month's summary, a picture
// attached; and its bytes as the mail server receives them (RFC 5322, MIME, UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skyquilt::alert {

struct Attachment {
    std::string name;          // the file's name, as the keeper's mail program shows it
    std::string content_type;  // "image/jpeg"
    std::string bytes;
};

struct Mail {
    std::string subject;  // Windows-1252, one line
    std::string body;     // Windows-1252, lines ended by "\n"
    std::vector<Attachment> attachments;
};

// The message's bytes: headers (Date from `unix_seconds`, From, To, Subject encoded when it
// is not plain ASCII, Message-ID), then the body as UTF-8 text, or a multipart/mixed message
// when there are attachments (each in base64). Lines end with CR LF; a line end or control
// character in the subject cannot start a header of its own.
std::string message_bytes(const Mail& mail, const std::string& from, const std::string& to,
                          std::int64_t unix_seconds);

// Base64 (RFC 4648) of `bytes`, in lines of 76 characters each ended by CR LF.
std::string base64_lines(const std::string& bytes);

}  // namespace skyquilt::alert
