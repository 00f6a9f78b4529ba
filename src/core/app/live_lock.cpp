// The live lock: flock(2) on the working folder's live lock file.
#include "core/app/live_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/text/key_values.hpp"
#include "core/text/lenient_int.hpp"

namespace skyquilt::app {

namespace {

std::runtime_error lock_file_error(const std::filesystem::path& file, int err) {
    return std::runtime_error("Cannot use the live lock " + file.string() + ": " +
                              std::strerror(err));
}

// Throws, closing `fd`, unless it is a regular file.
void check_regular(int fd, const std::filesystem::path& file) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return;
    ::close(fd);
    throw std::runtime_error("Cannot use the live lock " + file.string() +
                             (S_ISFIFO(st.st_mode) ? ": it is a named pipe, not a regular file"
                                                   : ": not a regular file"));
}

// The holder written in the lock file open at `fd`; a short or damaged text reads as unknown.
LiveHolder read_holder(int fd) {
    std::string bytes;
    char buffer[512];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0 || bytes.size() > 4096) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    const text::KeyValues pairs = text::parse_key_values(bytes);
    LiveHolder holder;
    if (const auto pid = text::value_of(pairs, "pid")) holder.pid = text::lenient_int(*pid);
    if (const auto program = text::value_of(pairs, "program")) holder.program = *program;
    return holder;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string live_refusal_message(const LiveHolder& holder) {
    std::string who = holder.program.empty() ? "another program" : holder.program;
    if (holder.pid > 0) who += ", process " + std::to_string(holder.pid);
    return "Live mode already runs in this working folder: " + who;
}

std::optional<LiveHolder> live_lock_holder(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kLiveLockFile;
    // Without blocking: a named pipe put in its place would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    check_regular(fd, file);
    // A shared lock is granted exactly when nobody holds the exclusive one.
    std::optional<LiveHolder> holder;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) holder = read_holder(fd);
    }
    ::close(fd);  // lets go of the shared lock, if it was taken
    return holder;
}

LiveLock::LiveLock(const std::filesystem::path& folder, const std::string& program) {
    const std::filesystem::path file = folder / kLiveLockFile;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) throw lock_file_error(file, errno);
    check_regular(fd_, file);
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        const LiveHolder holder = read_holder(fd_);
        ::close(fd_);
        if (err == EWOULDBLOCK) throw LiveModeRunning(holder);
        throw lock_file_error(file, err);
    }
    // Rewritten in place: the lock belongs to this file, so it cannot be replaced by a rename.
    const std::string who =
        text::format_key_values({{"pid", std::to_string(::getpid())}, {"program", program}});
    if (::ftruncate(fd_, 0) != 0 || !write_all(fd_, who)) {
        const int err = errno;
        ::close(fd_);
        throw lock_file_error(file, err);
    }
}

LiveLock::~LiveLock() {
    // The holder's name stays in the file: a reader tells a live holder by the flock alone.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace skyquilt::app
