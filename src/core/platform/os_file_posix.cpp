// The operating system's files on POSIX: descriptors, fstat, flock, mkstemp and rename.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/platform/os_file.hpp"

namespace skyquilt::app {

namespace {

int fd_of(const OsFile& file) { return static_cast<int>(file.native()); }

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::folder;
    if (S_ISFIFO(mode)) return FileKind::named_pipe;
    if (S_ISSOCK(mode)) return FileKind::socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::device;
    if (S_ISLNK(mode)) return FileKind::link;
    return FileKind::other;
}

// Seconds are widened to 64 bits before scaling, so tv_sec 2 and tv_nsec 5 give 2000000005 even
// where time_t is 32 bits. Device and inode become volume and index, the pair that tells files
// apart.
FileFacts facts_from(const struct stat& st) {
    FileFacts f;
    f.kind = kind_of(st.st_mode);
    f.size = static_cast<std::uint64_t>(st.st_size);
    f.mtime_ns = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    f.ctime_ns = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    f.volume = static_cast<std::uint64_t>(st.st_dev);
    f.index = static_cast<std::uint64_t>(st.st_ino);
    return f;
}

}  // namespace

// The descriptor is forgotten even when close reports failure, so the destructor never closes that
// number a second time.
bool OsFile::close() {
    if (native_ == kNone) return true;
    const bool ok = ::close(static_cast<int>(native_)) == 0;
    native_ = kNone;
    return ok;
}

// strerror reads errno, so this must come straight after the failing call, before anything else
// can change errno.
std::string last_os_error() { return std::strerror(errno); }
std::string path_text(const std::filesystem::path& path) { return path.string(); }

bool last_os_error_was_missing() { return errno == ENOENT; }
bool last_os_error_was_existing() { return errno == EEXIST; }

std::optional<FileFacts> facts_of(const OsFile& file) {
    struct stat st {};
    if (::fstat(fd_of(file), &st) != 0) return std::nullopt;
    return facts_from(st);
}

// stat follows symbolic links: a link to a regular file reports regular, and a dangling link gives
// nothing.
std::optional<FileFacts> facts_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return facts_from(st);
}

// O_NONBLOCK keeps the open of a named pipe from waiting, and O_NOCTTY keeps a terminal from
// becoming the controlling one. The 0644 applies only when O_CREAT makes the file, less the umask.
// With `no_follow`, a symbolic link in the last place fails with ELOOP.
OsFile open_file(const std::filesystem::path& path, Access access, bool no_follow) {
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (no_follow ? O_NOFOLLOW : 0);
    flags |= access == Access::read ? O_RDONLY : (O_RDWR | O_CREAT);
    const int fd = ::open(path.c_str(), flags, 0644);
    // errno is left as open set it, so the caller's last_os_error() names the cause.
    if (fd < 0) {
        // "Is a directory" is reported by open on some systems only for writing.
        return OsFile{};
    }
    // Reads and writes of a regular file never wait anyway; clear the flag all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OsFile{fd};
}

OsFile open_to_append(const std::filesystem::path& path) {
    const int flags =
        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), flags, 0644);
    // ELOOP under O_NOFOLLOW means the last name is a symbolic link. lstat confirms it, the link
    // itself is unlinked, and O_EXCL then refuses a name that reappeared in between.
    if (fd < 0 && errno == ELOOP) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) == 0)
            fd = ::open(path.c_str(), flags | O_EXCL, 0644);
    }
    // A second name of another file (a hard link) would carry the lines out of the folder as
    // a symbolic link would: the name gets a file of its own.
    struct stat st {};
    // More than one link means another name shares this file. For example, with nlink 2 this name
    // is unlinked (the other keeps the data) and a fresh file is made.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        ::close(fd);
        fd = ::unlink(path.c_str()) == 0 ? ::open(path.c_str(), flags | O_EXCL, 0644) : -1;
    }
    if (fd < 0) return OsFile{};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OsFile{fd};
}

// O_EXCL fails with EEXIST on any existing name, even a dangling link, which
// last_os_error_was_existing() reports.
OsFile create_private_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd < 0 ? OsFile{} : OsFile{fd};
}

long long read_some(const OsFile& file, void* out, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(fd_of(file), out, count);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

long long read_at(const OsFile& file, void* out, std::size_t count, std::uint64_t offset) {
    return ::pread(fd_of(file), out, count, static_cast<off_t>(offset));
}

// Short writes are continued from where they stopped. A write of zero bytes counts as failure, so
// the loop cannot spin forever.
bool write_all(const OsFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_of(file), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes go to explicit offsets from 0, so the descriptor's position does not matter. For 10
// bytes, a first pwrite of 6 leaves done at 6, and the next writes 4 at offset 6.
bool rewrite(const OsFile& file, std::string_view bytes) {
    if (::ftruncate(fd_of(file), 0) != 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_of(file), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool flush_to_disk(const OsFile& file) { return ::fsync(fd_of(file)) == 0; }

// flock locks belong to the open file description, so two opens of one file within this process
// block each other. EWOULDBLOCK means someone else holds the lock.
LockResult try_lock(const OsFile& file, bool exclusive) {
    int rc;
    do {
        rc = ::flock(fd_of(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return LockResult::taken;
    return errno == EWOULDBLOCK ? LockResult::busy : LockResult::failed;
}

// mkstemp replaces the six X's in place and creates the file exclusively with mode 0600.
// `temporary` is set only on success.
OsFile create_temporary_beside(const std::filesystem::path& target,
                               std::filesystem::path& temporary) {
    std::string name = target.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return OsFile{};
    temporary = name;
    return OsFile{fd};
}

bool keep_rights(const OsFile& temporary, const std::filesystem::path& target, bool owner_only) {
    // Only the permission bits, read from the file itself: a symbolic link's target (a
    // set-uid program, say) must not lend its mode to the file written in the link's place.
    mode_t mode = 0600;
    // lstat, not stat, so only a regular file found under the name itself lends its bits.
    if (!owner_only) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            mode = st.st_mode & 0777;
        } else {
            // The umask can only be read by setting it, so it is set and then restored. With mask
            // 022 the mode is 0666 & ~022 = 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
    }
    return ::fchmod(fd_of(temporary), mode) == 0;
}

// The temporary is made beside the target, so the rename stays in one folder and replaces the
// target in one step.
bool replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}

std::optional<Exposure> exposed_to_others(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Only group and other bits count. Mode 0640 gives readable true and "0640"; mode 0602 gives
    // readable false. Four octal digits fit the buffer, set-uid bits included ("4755").
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return std::nullopt;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return Exposure{(st.st_mode & (S_IRGRP | S_IROTH)) != 0, mode};
}

std::intptr_t open_socket(int family, int type, int protocol) {
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

int close_socket(std::intptr_t socket) { return ::close(static_cast<int>(socket)); }

void cut_socket(std::intptr_t socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }

bool input_is_terminal() { return ::isatty(STDIN_FILENO) != 0; }

bool set_input_echo(bool on) {
    termios t{};
    if (::tcgetattr(STDIN_FILENO, &t) != 0) return false;
    if (on) {
        t.c_lflag |= ECHO;
    } else {
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the newline ending a hidden password, so the next output starts on
        // its own line.
        t.c_lflag |= ECHONL;
    }
    return ::tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
}

bool is_loopback_address(const std::string& host) {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // In a v4-mapped address, byte 12 is the embedded address's first octet.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

long long current_pid() { return ::getpid(); }

}  // namespace skyquilt::app
