// The upload server's settings and their file, UPLOAD.INI in the working folder. The file
// holds a password: it is written readable by its owner only, and no text the program
// shows or prints ever contains the password.
#pragma once

#include <filesystem>
#include <string>

#include "core/station/station_folder.hpp"

namespace skyquilt::upload {

inline constexpr const char* kUploadSettingsFileName = app::station_file::kUpload;

struct UploadSettings {
    std::string server;  // host name or address; empty: no upload can run
    int port = 21;
    std::string user = "echoshare";
    std::string password = "pulsar";
    bool passive = true;        // passive data connections (what firewalls need)
    std::string remote_folder;  // empty: the login folder; relative to it unless it starts "/"
    bool tls = false;           // explicit FTPS, required
    std::string tls_ca_file;    // certificates to trust; empty: the system's trusted ones
    int connect_timeout_s = 20;
    int transfer_timeout_s = 120;  // the whole upload, from connecting to the last reply
    int low_speed_limit = 100;     // bytes per second ...
    int low_speed_time_s = 30;     // ... below which, for this long, the upload is abandoned
    bool operator==(const UploadSettings&) const = default;
};

// Reads the bracketed key lines, each followed by its value line. Keys are matched without
// regard to case or surrounding blanks; unknown keys are ignored; a missing key, an empty
// value or an out-of-range number keeps the default. A missing file gives the defaults.
// Throws std::runtime_error when the file exists but cannot be read.
UploadSettings load_upload_settings(const std::filesystem::path& file);

// Writes every key, whole or not at all, with owner-only permissions (0600) whatever the
// rights of an older copy. Throws std::runtime_error naming the file (never the password), or
// naming the key of a value holding a control character, before anything is written.
void save_upload_settings(const std::filesystem::path& file, const UploadSettings& settings);

// Whether the server is this machine itself, told from its name alone (no name look-up):
// "localhost", an address of 127.0.0.0/8, or ::1 (bracketed or not, IPv4-mapped too).
bool is_loopback_server(const std::string& server);

// The settings as lines for a person to read, the password replaced by asterisks.
std::string describe(const UploadSettings& settings);

}  // namespace skyquilt::upload
