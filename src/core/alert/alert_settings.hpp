// The alerts' settings and their file, ALERT.INI in the working folder: the keeper's address,
// the mail server and when a mail is due. The file holds the mail server's password: it is
// written readable by its owner only, as UPLOAD.INI is, and no text the program shows or
// prints ever contains the password.
#pragma once

#include <filesystem>
#include <string>

#include "core/station/station_folder.hpp"

namespace skyquilt::alert {

inline constexpr const char* kAlertSettingsFileName = app::station_file::kAlert;

// How the connection to the mail server is protected.
enum class SmtpTls {
    StartTls,  // plain connection turned to TLS before anything else is said (port 587)
    Implicit,  // TLS from the first byte (port 465)
    None,      // no TLS: only for a relay on this machine, and never with a password
};

struct AlertSettings {
    std::string email;   // the keeper's address; empty: no alert is sent
    std::string server;  // the mail server's host name or address
    int port = 0;        // 0: the usual port of the TLS mode
    SmtpTls tls = SmtpTls::StartTls;
    std::string user;  // empty: the server takes mail without logging in
    std::string password;
    std::string tls_ca_file;  // certificates to trust; empty: the system's trusted ones
    std::string from;         // the sender's address; empty: the keeper's own
    int connect_timeout_s = 20;
    int send_timeout_s = 60;  // one mail, from connecting to the server's last answer
    int upload_slots = 0;     // aborted upload slots in a row before the alert; 0: 6 hours' worth
    int disk_mb = 100;        // free space of the station folder's disk below which it is said
    int hours_between = 3;    // at most one mail per condition in this many hours
    bool month_summary = false;  // a summary of each ended month, its chart attached
    bool operator==(const AlertSettings&) const = default;
};

// The port a connection uses: the one set, else 587 (STARTTLS), 465 (implicit TLS) or 25.
int port_in_use(const AlertSettings& settings);
// Whether alerts are set up at all: an address to send to and a server to send through.
bool alerts_set(const AlertSettings& settings);
// "starttls", "implicit" or "none", as the file and the command line spell the mode.
const char* tls_word(SmtpTls tls);

// Reads the bracketed key lines, each followed by its value line, as UPLOAD.INI is read: keys
// without regard to case or surrounding blanks, unknown keys ignored, a missing key, an empty
// value or an out-of-range number keeps the default; a missing file gives the defaults.
// Throws std::runtime_error when the file exists but cannot be read.
AlertSettings load_alert_settings(const std::filesystem::path& file);

// Writes every key, whole or not at all, owner-only (0600). Throws std::runtime_error naming
// the file (never the password), or the key of a value holding a control character, before
// anything is written.
void save_alert_settings(const std::filesystem::path& file, const AlertSettings& settings);

// Refuses (std::runtime_error) settings a mail cannot go out with: no address or server, an
// address that is not one, a password to be sent without TLS.
void check_sendable(const AlertSettings& settings);

}  // namespace skyquilt::alert
