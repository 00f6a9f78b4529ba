// Atomic file writes through a temporary sibling and rename(2).
#include "core/text/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace skyquilt::text {

namespace {

std::runtime_error write_error(const std::filesystem::path& path, int err) {
    return std::runtime_error("Cannot write " + path.string() + ": " + std::strerror(err));
}

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6;  // mkstemp's XXXXXX
// Earlier versions wrote UPLOAD.INI through "UPLOAD.INI." and six letters: a kill left the
// password in them, so they are cleared away too.
constexpr std::string_view kEarlierTemporaryStems[] = {"UPLOAD.INI."};

bool ends_in_temporary_letters(std::string_view name) {
    if (name.size() < kTemporaryLetters) return false;
    for (const char c : name.substr(name.size() - kTemporaryLetters))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool is_temporary_name(std::string_view name) {
    if (!ends_in_temporary_letters(name)) return false;
    const std::string_view before = name.substr(0, name.size() - kTemporaryLetters);
    for (const std::string_view stem : kEarlierTemporaryStems)
        if (before == stem) return true;
    return before.size() > kTemporaryMark.size() && before.ends_with(kTemporaryMark);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// mkstemp creates the file 0600: the new version takes the permission bits of the file it
// replaces (a file the user made read-only stays so), or the usual rights of a new user's
// file. Only the permission bits, read from the file itself: a symbolic link's target (a
// set-uid program, say) must not lend its mode to the file written in the link's place.
mode_t mode_for(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void write_through_temporary(const std::filesystem::path& path, std::string_view bytes, Flush flush,
                             bool owner_only) {
    std::string temp = path.string() + std::string(kTemporaryMark) + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw write_error(path, errno);
    // mkstemp's 0600 is kept for a private file: no one else can read it at any moment.
    const mode_t mode = owner_only ? mode_t{0600} : mode_for(path);
    const bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes) &&
                    (flush == Flush::Lazy || ::fsync(fd) == 0);
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        throw write_error(path, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int rename_err = errno;
        ::unlink(temp.c_str());
        throw write_error(path, rename_err);
    }
}

}  // namespace

void write_file_atomic(const std::filesystem::path& path, std::string_view bytes, Flush flush) {
    write_through_temporary(path, bytes, flush, false);
}

void write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    write_through_temporary(path, bytes, Flush::ToDisk, true);
}

std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     std::chrono::seconds older_than) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    const auto before = std::filesystem::file_time_type::clock::now() - older_than;
    std::size_t removed = 0;
    for (const auto& entry : it) {
        if (!is_temporary_name(entry.path().filename().string())) continue;
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        const auto written = entry.last_write_time(ec);
        if (ec || written > before) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace skyquilt::text
