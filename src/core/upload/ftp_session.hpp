// A minimal FTP client over libcurl: log in, read and change the remote folder, store bytes
// from memory under a name, list a folder. Every operation blocks the calling thread (run it
// on a worker) and throws FtpError with a reason in plain words; the reason never contains
// the password.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/upload/upload_settings.hpp"

namespace skyquilt::upload {

class FtpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The last n characters of text (all of it if shorter).
std::string right_chars(std::string_view text, std::size_t n);
// The trimmed path with a "/" appended unless it already ends with one.
std::string with_slash(std::string_view path);
// The path up to and including its last "/" (empty if it has none).
std::string parent_dir(std::string_view path);

class FtpSession {
  public:
    // `cancel`, when set by another thread, ends the running operation with "Upload
    // cancelled". The time-outs of the settings count from construction: the whole
    // session must end within transfer_timeout_s.
    explicit FtpSession(UploadSettings settings, const std::atomic<bool>* cancel = nullptr);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in; the current folder is then the login folder.
    void ftp_open();
    // The remote current folder, as the server names it ("/" or "/home/echoshare").
    std::string ftp_current_dir() const;
    // Relative to the current folder; ".." goes up one level; a name starting with "/" is
    // taken as it is; an empty name stays. Throws when the server refuses the folder.
    void ftp_change_dir(const std::string& name);
    // Stores the bytes under `remote_name` in the current folder (binary), then checks that
    // the server holds as many bytes as were sent.
    void ftp_put(std::string_view bytes, const std::string& remote_name);
    // The names in the current folder.
    std::vector<std::string> ftp_list();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace skyquilt::upload
