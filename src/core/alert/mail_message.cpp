// The bytes of an alert mail.
#include "core/alert/mail_message.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/text/cp1252.hpp"

namespace skyquilt::alert {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes) {
    std::string out;
    // Every 3 input bytes, the last group rounded up, become 4 characters: 4 bytes give (4+2)/3*4
    // = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may hold 1 or 2 bytes; the missing ones enter v as zero bits.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 3; ++j)
            v = v << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // n bytes yield n+1 characters and '=' pads the rest. One byte 'M' (0x4D) gives v =
        // 0x4D0000, the characters at 19 and 16, "TQ", then "==".
        for (std::size_t j = 0; j < 4; ++j) out += j <= n ? kBase64[(v >> (18 - 6 * j)) & 63] : '=';
    }
    return out;
}

// Control characters (a line end above all) never reach a header: they become blanks.
std::string one_line(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

bool plain_ascii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A header's text: as it is when plain ASCII, else an RFC 2047 encoded word of its UTF-8.
std::string header_text(const std::string& cp1252) {
    // Control characters are replaced before the ASCII test and the encoding, so a line end cannot
    // survive into the encoded word either.
    const std::string line = one_line(cp1252);
    if (plain_ascii(line)) return line;
    // The whole subject becomes one encoded word: converted to UTF-8 first, then base64.
    return "=?UTF-8?B?" + base64(text::utf8_from_cp1252(line)) + "?=";
}

// The body's lines, each ended by CR LF, in UTF-8.
std::string body_text(const std::string& cp1252) {
    std::string out;
    for (const char c : text::utf8_from_cp1252(cp1252)) {
        // Bare CRs are dropped and every LF becomes CR LF, so "a\r\nb" and "a\nb" both give
        // "a\r\nb\r\n".
        if (c == '\r') continue;
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    // The body always ends in CR LF; an empty body becomes just "\r\n".
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

std::string date_header(std::int64_t unix_seconds) {
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
#ifdef _WIN32
    // The time is broken down in UTC, which the fixed "+0000" in the header relies on.
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // The % 7 and % 12 keep the table indexes in range whatever tm holds; the date is in the "Day,
    // DD Mon YYYY hh:mm:ss +0000" form.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday % 7],
                  tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return text;
}

// Unique enough for a message id and a MIME boundary: the time and a counter.
std::string unique_part(std::int64_t unix_seconds) {
    static std::atomic<unsigned> counter{0};
    // Two mails in the same second still differ by the steady clock's ticks and by the counter,
    // which is atomic because calls may come from more than one thread.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(unix_seconds) + "." + std::to_string(ticks % 1000000007) + "." +
           std::to_string(++counter);
}

}  // namespace

std::string base64_lines(const std::string& bytes) {
    const std::string all = base64(bytes);
    std::string out;
    // A 100-character encoding gives a 76-character line and a 24-character line, each ended by CR
    // LF; empty input gives an empty string.
    for (std::size_t i = 0; i < all.size(); i += 76) out += all.substr(i, 76) + "\r\n";
    return out;
}

std::string message_bytes(const Mail& mail, const std::string& from, const std::string& to,
                          std::int64_t unix_seconds) {
    // One value serves both the Message-ID and the MIME boundary.
    const std::string unique = unique_part(unix_seconds);
    std::string m;
    m += "Date: " + date_header(unix_seconds) + "\r\n";
    m += "From: Skyquilt station <" + one_line(from) + ">\r\n";
    m += "To: <" + one_line(to) + ">\r\n";
    m += "Subject: " + header_text(mail.subject) + "\r\n";
    m += "Message-ID: <" + unique + "@skyquilt.station>\r\n";
    m += "MIME-Version: 1.0\r\n";
    const char* const text_type =
        "Content-Type: text/plain; charset=UTF-8\r\n"
        "Content-Transfer-Encoding: 8bit\r\n";
    // Without attachments the message is a single text part, with no boundary at all.
    if (mail.attachments.empty()) {
        m += text_type;
        m += "\r\n" + body_text(mail.body);
        return m;
    }
    const std::string boundary = "skyquilt-" + unique;
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // The text part comes first, then one part per attachment, and the closing delimiter ends with
    // "--".
    m += "--" + boundary + "\r\n" + text_type + "\r\n" + body_text(mail.body);
    for (const Attachment& a : mail.attachments) {
        const std::string name = one_line(a.name);
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + one_line(a.content_type) + "; name=\"" + name + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        m += base64_lines(a.bytes);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

}  // namespace skyquilt::alert
