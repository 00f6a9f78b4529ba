// UPLOAD.INI: read by key, written whole with owner-only permissions.
#include "core/upload/upload_settings.hpp"

#include <string_view>
#include <system_error>
#include <vector>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/station/stored_text.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::upload {

namespace {

// One entry per file key: kind chooses which of the three member pointers is set and used, and min
// and max bound only the Number kind.
struct Key {
    const char* key;
    enum Kind { Text, Number, YesNo } kind;
    std::string UploadSettings::*text = nullptr;
    int UploadSettings::*number = nullptr;
    bool UploadSettings::*flag = nullptr;
    int min = 0, max = 0;
};

const std::vector<Key>& keys() {
    // Built once, on first use; this order is the order in which keys are written to the file and
    // shown by describe.
    static const std::vector<Key> k = {
        {"[SERVER]", Key::Text, &UploadSettings::server},
        {"[PORT]", Key::Number, nullptr, &UploadSettings::port, nullptr, 1, 65535},
        {"[USER]", Key::Text, &UploadSettings::user},
        {"[PASSWORD]", Key::Text, &UploadSettings::password},
        {"[PASSIVE]", Key::YesNo, nullptr, nullptr, &UploadSettings::passive},
        {"[REMOTE FOLDER]", Key::Text, &UploadSettings::remote_folder},
        {"[TLS]", Key::YesNo, nullptr, nullptr, &UploadSettings::tls},
        {"[TLS CA FILE]", Key::Text, &UploadSettings::tls_ca_file},
        {"[CONNECT TIMEOUT]", Key::Number, nullptr, &UploadSettings::connect_timeout_s, nullptr, 1,
         3600},
        {"[TRANSFER TIMEOUT]", Key::Number, nullptr, &UploadSettings::transfer_timeout_s, nullptr,
         1, 86400},
        {"[LOW SPEED LIMIT]", Key::Number, nullptr, &UploadSettings::low_speed_limit, nullptr, 0,
         100000000},
        {"[LOW SPEED TIME]", Key::Number, nullptr, &UploadSettings::low_speed_time_s, nullptr, 1,
         3600},
    };
    return k;
}

// Only digits and an optional sign make a number here: "abc" must keep the default, not
// become 0.
bool starts_with_digit(std::string_view value) {
    // Example: "+5" and "-3" pass, while "-", "" and "abc" do not.
    const std::size_t i = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
    return i < value.size() && value[i] >= '0' && value[i] <= '9';
}

void apply(const Key& k, const std::string& value, UploadSettings& s) {
    switch (k.kind) {
        case Key::Text:
            // The password keeps its blanks: they may be part of it.
            s.*k.text = k.text == &UploadSettings::password ? value : text::trim(value);
            break;
        case Key::Number: {
            const std::string v = text::trim(value);
            if (!starts_with_digit(v)) break;
            const int n = text::lenient_int(v);
            // An out-of-range number is dropped, not clamped: PORT 70000 leaves the port as it
            // was.
            if (n >= k.min && n <= k.max) s.*k.number = n;
            break;
        }
        case Key::YesNo: {
            // Only values that normalise to YES or NO change the flag; any other word leaves it as
            // it was.
            const std::string v = text::normalised(value);
            if (v == "YES") s.*k.flag = true;
            if (v == "NO") s.*k.flag = false;
            break;
        }
    }
}

std::string value_text(const Key& k, const UploadSettings& s) {
    switch (k.kind) {
        case Key::Text:
            return s.*k.text;
        case Key::Number:
            return std::to_string(s.*k.number);
        case Key::YesNo:
            return s.*k.flag ? "YES" : "NO";
    }
    // Reached only by a kind outside the three cases.
    return {};
}

}  // namespace

UploadSettings load_upload_settings(const std::filesystem::path& file) {
    UploadSettings s;
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, gives the defaults without
    // reading.
    if (!std::filesystem::exists(file, ec)) return s;
    text::for_each_line_pair(
        file,
        [&](const std::string& line, const std::string& value) {
            const std::string key = text::normalised(line);
            for (const Key& k : keys()) {
                if (key != k.key) continue;
                // A blank value is skipped so that the default stays; the callback answers true
                // for a known key and false for any other.
                if (!text::trim(value).empty()) apply(k, value, s);
                return true;
            }
            return false;
        },
        text::kMaxSettingsLineBytes);
    return s;
}

void save_upload_settings(const std::filesystem::path& file, const UploadSettings& settings) {
    std::vector<std::string> lines;
    for (const Key& k : keys()) {
        lines.emplace_back(k.key);
        lines.push_back(value_text(k, settings));
        // Each value is checked right after it is added, and every check runs before the single
        // atomic write, so a bad value leaves the old file as it was.
        app::refuse_control_characters(k.key, lines.back());
    }
    text::write_private_file_atomic(file, text::join_crlf(lines));
}

bool is_loopback_server(const std::string& server) {
    std::string host = text::trim(server);
    // "[::1]" loses its brackets; "[]" is too short and stays as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // The trailing dot of a fully qualified name is dropped, so "localhost." counts as localhost.
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (text::upper(host) == "LOCALHOST") return true;
    return app::is_loopback_address(host);
}

std::string describe(const UploadSettings& settings) {
    UploadSettings shown = settings;
    // An empty password stays empty, so the text shows whether a password is set without giving
    // its length.
    shown.password = settings.password.empty() ? "" : "********";
    std::string out;
    for (const Key& k : keys()) out += std::string(k.key) + " " + value_text(k, shown) + "\n";
    return out;
}

}  // namespace skyquilt::upload
