// UPLOAD.INI: read by key, written whole with owner-only permissions.
#include "core/upload/upload_settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/text/lenient_int.hpp"
#include "core/text/line_file.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::upload {

namespace {

struct Key {
    const char* key;
    enum Kind { Text, Number, YesNo } kind;
    std::string UploadSettings::*text = nullptr;
    int UploadSettings::*number = nullptr;
    bool UploadSettings::*flag = nullptr;
    int min = 0, max = 0;
};

const std::vector<Key>& keys() {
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
            if (n >= k.min && n <= k.max) s.*k.number = n;
            break;
        }
        case Key::YesNo: {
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
    return {};
}

[[noreturn]] void write_failed(const std::filesystem::path& file, int err) {
    throw std::runtime_error("Cannot write " + file.string() + ": " +
                             std::system_category().message(err));
}

// A temporary sibling created 0600, filled, flushed and renamed over the file: readers see
// the old file or the new one, and no one else can read the new one at any moment.
void write_private_file(const std::filesystem::path& file, std::string_view bytes) {
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) write_failed(file, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        write_failed(file, err);
    };
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) fail(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        write_failed(file, err);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        write_failed(file, err);
    }
}

}  // namespace

UploadSettings load_upload_settings(const std::filesystem::path& file) {
    UploadSettings s;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    const auto lines = text::read_lines(file);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string key = text::normalised(lines[i]);
        for (const Key& k : keys()) {
            if (key != k.key) continue;
            const std::string& value = lines[i + 1];
            if (!text::trim(value).empty()) apply(k, value, s);
            ++i;
            break;
        }
    }
    return s;
}

void save_upload_settings(const std::filesystem::path& file, const UploadSettings& settings) {
    std::vector<std::string> lines;
    for (const Key& k : keys()) {
        lines.emplace_back(k.key);
        lines.push_back(value_text(k, settings));
    }
    write_private_file(file, text::join_crlf(lines));
}

std::string describe(const UploadSettings& settings) {
    UploadSettings shown = settings;
    shown.password = settings.password.empty() ? "" : "********";
    std::string out;
    for (const Key& k : keys()) out += std::string(k.key) + " " + value_text(k, shown) + "\n";
    return out;
}

}  // namespace skyquilt::upload
