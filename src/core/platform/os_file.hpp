// The operating system's files as the program needs them: opening without waiting, what kind
// of file a name is, a file's identity, locks, atomic replacement and the rights a file
// keeps. One implementation for POSIX (os_file_posix.cpp) and one for Windows
// (os_file_windows.cpp); nothing else in the program asks which system it runs on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skyquilt::app {

// An open file: a descriptor or a handle, closed with the object.
class OsFile {
  public:
    OsFile() = default;
    explicit OsFile(std::intptr_t native) : native_(native) {}
    ~OsFile() { close(); }
    OsFile(OsFile&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    bool is_open() const { return native_ != kNone; }
    std::intptr_t native() const { return native_; }
    // False when the system reported a failure (a write-back that did not reach the disk).
    bool close();

    static constexpr std::intptr_t kNone = -1;

  private:
    std::intptr_t native_ = kNone;
};

// The system's text for its last failure ("Permission denied", "Access is denied.").
std::string last_os_error();
// True when the last failure was "there is no such file".
bool last_os_error_was_missing();

enum class FileKind { regular, folder, named_pipe, socket, device, link, other };

// What the program tells a user about a name that is not a regular file ("it is a folder").
std::string kind_text(FileKind kind);

// A file's kind, size, times (nanoseconds since 1970) and identity: the device and inode on
// POSIX, the volume serial number and file index on Windows. The change time is the one no
// copy tool can set back (ctime; Windows' ChangeTime).
struct FileFacts {
    FileKind kind = FileKind::other;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::int64_t ctime_ns = 0;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

std::optional<FileFacts> facts_of(const OsFile& file);
// Follows symbolic links: the facts of the file a name leads to.
std::optional<FileFacts> facts_of(const std::filesystem::path& path);
// Whether anything is there under the name; false too when it cannot be examined.
bool file_exists(const std::filesystem::path& path);

enum class Access { read, read_write_create };
// Opens without waiting (a named pipe must not wait for a writer) and without following a
// symbolic link in the last place when `no_follow`; not inherited by child processes.
// Not open on failure: see last_os_error().
OsFile open_file(const std::filesystem::path& path, Access access, bool no_follow);
// Opens for appending, creating the file when missing, without waiting (a named pipe must not
// wait for a reader) and without following a symbolic link in the last place: a link there is
// removed and a new file made in its place, as an atomic write replaces it (on POSIX systems
// a second name of another file, a hard link, too), so that nothing
// is ever appended to a file outside the station. The file may still be no regular file (a
// named pipe with a reader, a device): the caller checks facts_of() before writing.
OsFile open_to_append(const std::filesystem::path& path);
// Creates `path` only when nothing has that name yet; only the owner may read it.
// Not open (and last_os_error_was_existing() true) when the name was taken.
OsFile create_private_file(const std::filesystem::path& path);
bool last_os_error_was_existing();

// -1 on failure.
long long read_some(const OsFile& file, void* out, std::size_t count);
long long read_at(const OsFile& file, void* out, std::size_t count, std::uint64_t offset);
bool write_all(const OsFile& file, std::string_view bytes);
// Writes `bytes` as the whole of the file, from its start.
bool rewrite(const OsFile& file, std::string_view bytes);
bool flush_to_disk(const OsFile& file);

enum class LockResult { taken, busy, failed };
// A lock on the whole file without waiting, released when the file is closed; exclusive or
// shared (granted exactly when nobody holds the exclusive one).
LockResult try_lock(const OsFile& file, bool exclusive);

// A new temporary file beside `target` ("<target>.tmp-" and six letters), open for writing;
// its name in `temporary`. Only the owner may read it while it is written.
OsFile create_temporary_beside(const std::filesystem::path& target,
                               std::filesystem::path& temporary);
// Whether a file can be made in `folder` now (one is made and removed); the reason when not.
std::optional<std::string> write_problem(const std::filesystem::path& folder);
// Gives the file at `temporary` the rights of `target` (its permission bits; on Windows its
// read-only attribute, set after the replacement), or a new file's usual rights when
// `target` is not a regular file. `owner_only` keeps the temporary's private rights.
bool keep_rights(const OsFile& temporary, const std::filesystem::path& target, bool owner_only);
// Puts `temporary` in the place of `target` in one step: any reader sees the old file or the
// new one, never a mix (rename; MoveFileExW replacing and writing through).
bool replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target);

// What other users of the computer may do with a file: nothing when only its owner may use
// it or it cannot be examined. On Windows a file takes its folder's rights (the user's own
// folders are private), so nothing is reported there.
struct Exposure {
    bool readable = false;  // else only changeable
    std::string mode;       // "0644"
};
std::optional<Exposure> exposed_to_others(const std::filesystem::path& path);

// Sockets for the FTP session: a socket not inherited by child processes (-1 on failure),
// its closing (0 when done) and a cut that makes every read and write on it fail at once.
std::intptr_t open_socket(int family, int type, int protocol);
int close_socket(std::intptr_t socket);
void cut_socket(std::intptr_t socket);

// Standard input: whether it is a terminal, and switching the terminal's echo (for a typed
// password); false when it cannot be switched.
bool input_is_terminal();
bool set_input_echo(bool on);

// True for a numeric address of this machine: 127.x.x.x, ::1 or ::ffff:127.x.x.x.
bool is_loopback_address(const std::string& host);

// This process's id.
long long current_pid();

// A path as the program's text: its bytes on POSIX; on Windows in Windows-1252, the code page
// every narrow name is read in (a character beyond it becomes ?), so that a name written into
// a message or a settings file reads back as the same path. Never path::string(), which gives
// UTF-8 on Windows.
std::string path_text(const std::filesystem::path& path);

}  // namespace skyquilt::app
