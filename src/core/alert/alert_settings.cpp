// ALERT.INI: read by key, written whole with owner-only permissions, as UPLOAD.INI is.
#include "core/alert/alert_settings.hpp"

#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/station/stored_text.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::alert {

namespace {

// One row per file key. `kind` chooses which member pointer apply and value_text follow; the
// others stay null. min and max bound Number keys only, and Tls keys write `tls` directly without
// a pointer.
struct Key {
    const char* key;
    enum Kind { Text, Number, YesNo, Tls } kind;
    std::string AlertSettings::*text = nullptr;
    int AlertSettings::*number = nullptr;
    bool AlertSettings::*flag = nullptr;
    int min = 0, max = 0;
};

const std::vector<Key>& keys() {
    using S = AlertSettings;
    // Built once, on the first call. Its order is the order in which save_alert_settings writes
    // the keys.
    static const std::vector<Key> k = {
        {"[EMAIL]", Key::Text, &S::email},
        {"[SMTP SERVER]", Key::Text, &S::server},
        {"[SMTP PORT]", Key::Number, nullptr, &S::port, nullptr, 0, 65535},
        {"[SMTP TLS]", Key::Tls},
        {"[SMTP USER]", Key::Text, &S::user},
        {"[SMTP PASSWORD]", Key::Text, &S::password},
        {"[TLS CA FILE]", Key::Text, &S::tls_ca_file},
        {"[FROM]", Key::Text, &S::from},
        {"[CONNECT TIMEOUT]", Key::Number, nullptr, &S::connect_timeout_s, nullptr, 1, 3600},
        {"[SEND TIMEOUT]", Key::Number, nullptr, &S::send_timeout_s, nullptr, 1, 3600},
        {"[UPLOAD SLOTS]", Key::Number, nullptr, &S::upload_slots, nullptr, 0, 10000},
        {"[DISK MB]", Key::Number, nullptr, &S::disk_mb, nullptr, 0, 100000000},
        {"[HOURS BETWEEN MAILS]", Key::Number, nullptr, &S::hours_between, nullptr, 0, 24 * 31},
        {"[MONTH SUMMARY]", Key::YesNo, nullptr, nullptr, &S::month_summary},
    };
    return k;
}

// Only digits and an optional sign make a number here: "abc" must keep the default, not 0.
bool starts_with_digit(std::string_view value) {
    // Skips one leading sign, then needs a digit: "+25" passes, while "-" alone and "abc" fail.
    const std::size_t i = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
    return i < value.size() && value[i] >= '0' && value[i] <= '9';
}

// The caller only passes a value that is not blank. Every kind except the password's text is
// trimmed first.
void apply(const Key& k, const std::string& value, AlertSettings& s) {
    const std::string v = text::trim(value);
    switch (k.kind) {
        case Key::Text:
            // The password keeps its blanks: they may be part of it.
            s.*k.text = k.text == &AlertSettings::password ? value : v;
            break;
        case Key::Number: {
            // A number outside its key's range keeps the current value: a port of 70000 leaves the
            // port unchanged.
            if (!starts_with_digit(v)) break;
            const int n = text::lenient_int(v);
            if (n >= k.min && n <= k.max) s.*k.number = n;
            break;
        }
        // Any word other than YES or NO, after normalising, leaves the flag as it was.
        case Key::YesNo:
            if (text::normalised(v) == "YES") s.*k.flag = true;
            if (text::normalised(v) == "NO") s.*k.flag = false;
            break;
        case Key::Tls:
            // Compares the normalised value with each mode's upper-cased word. A value matching
            // none keeps the current mode.
            for (SmtpTls t : {SmtpTls::StartTls, SmtpTls::Implicit, SmtpTls::None})
                if (text::normalised(v) == text::upper(tls_word(t))) s.tls = t;
            break;
    }
}

// Writes each value in the spelling apply reads back: YES or NO, and the TLS word upper-cased.
std::string value_text(const Key& k, const AlertSettings& s) {
    switch (k.kind) {
        case Key::Text:
            return s.*k.text;
        case Key::Number:
            return std::to_string(s.*k.number);
        case Key::YesNo:
            return s.*k.flag ? "YES" : "NO";
        case Key::Tls:
            return text::upper(tls_word(s.tls));
    }
    // Reached only for a kind outside the enum's four.
    return {};
}

// An address as a mail header and the server's MAIL and RCPT commands carry it.
bool looks_like_address(const std::string& address) {
    // Needs an @ that is neither first nor last: "a@b" passes, "@b" and "a@" fail. Blanks, angle
    // brackets, commas, quotes, brackets and control characters are refused too.
    const auto at = address.find('@');
    return at != std::string::npos && at > 0 && at + 1 < address.size() &&
           address.find_first_of(" <>,;\"()[]\\") == std::string::npos &&
           !app::has_control_character(address);
}

}  // namespace

int port_in_use(const AlertSettings& settings) {
    // A port above 0 wins. Otherwise the port follows the TLS mode, and the last return covers a
    // value outside the enum.
    if (settings.port > 0) return settings.port;
    switch (settings.tls) {
        case SmtpTls::StartTls:
            return 587;
        case SmtpTls::Implicit:
            return 465;
        case SmtpTls::None:
            return 25;
    }
    return 587;
}

bool alerts_set(const AlertSettings& settings) {
    // Values made only of blanks count as unset.
    return !text::trim(settings.email).empty() && !text::trim(settings.server).empty();
}

const char* tls_word(SmtpTls tls) {
    switch (tls) {
        case SmtpTls::StartTls:
            return "starttls";
        case SmtpTls::Implicit:
            return "implicit";
        case SmtpTls::None:
            return "none";
    }
    return "starttls";
}

AlertSettings load_alert_settings(const std::filesystem::path& file) {
    AlertSettings s;
    std::error_code ec;
    // A missing file, or an error while checking for it, returns the defaults untouched.
    if (!std::filesystem::exists(file, ec)) return s;
    text::for_each_line_pair(
        file,
        [&](const std::string& line, const std::string& value) {
            // The callback returns true for a known key and false for any other. A blank value
            // leaves that key's default.
            const std::string key = text::normalised(line);
            for (const Key& k : keys()) {
                if (key != k.key) continue;
                if (!text::trim(value).empty()) apply(k, value, s);
                return true;
            }
            return false;
        },
        text::kMaxSettingsLineBytes);
    return s;
}

void save_alert_settings(const std::filesystem::path& file, const AlertSettings& settings) {
    std::vector<std::string> lines;
    // Every key is written, in keys() order, as a key line followed by its value line. Each value
    // is checked for control characters while the lines are built, so a refusal comes before the
    // write.
    for (const Key& k : keys()) {
        lines.emplace_back(k.key);
        lines.push_back(value_text(k, settings));
        app::refuse_control_characters(k.key, lines.back());
    }
    text::write_private_file_atomic(file, text::join_crlf(lines));
}

void check_sendable(const AlertSettings& s) {
    // The checks run in order, and the first that fails throws. The addresses are trimmed before
    // testing, but the messages quote them as stored.
    if (text::trim(s.email).empty())
        throw std::runtime_error("No address to send alerts to (config --alert-email)");
    if (text::trim(s.server).empty())
        throw std::runtime_error("No mail server set (config --smtp-server)");
    if (!looks_like_address(text::trim(s.email)))
        throw std::runtime_error("The alert address " + s.email + " is not an e-mail address");
    if (!s.from.empty() && !looks_like_address(text::trim(s.from)))
        throw std::runtime_error("The sender's address " + s.from + " is not an e-mail address");
    if (app::has_control_character(s.server) || app::has_control_character(s.user) ||
        app::has_control_character(s.password))
        throw std::runtime_error(
            "The mail server, user or password holds a control character (a line end or "
            "another invisible character): type it again without one");
    // Plain connections are refused as soon as a user is set, whether or not a password is.
    if (s.tls == SmtpTls::None && !s.user.empty())
        throw std::runtime_error(
            "The mail server's password would go without TLS: choose starttls or implicit "
            "(config --smtp-tls)");
}

}  // namespace skyquilt::alert
