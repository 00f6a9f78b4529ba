// Opening a file the program reads: O_NONBLOCK so that a named pipe cannot make open(2)
// wait for a writer, then fstat(2) to refuse anything but a regular file before reading.
#include "core/text/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace skyquilt::text {

namespace {

std::runtime_error read_error(const std::filesystem::path& path, const std::string& reason) {
    return std::runtime_error("Cannot read " + path.string() + ": " + reason);
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

std::string too_large(std::uint64_t size, std::uint64_t max_bytes) {
    return "file too large: " + std::to_string(size) + " bytes, larger than the limit of " +
           std::to_string(max_bytes) + " bytes";
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path, std::uint64_t max_bytes)
    : path_(path), max_bytes_(max_bytes) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        const int err = errno;
        // "Is a directory" is reported by open on some systems only for writing.
        throw read_error(path, err == EISDIR ? kind_of(S_IFDIR) : std::strerror(err));
    }
    struct stat st {};
    std::string problem;
    if (::fstat(fd_, &st) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        problem = kind_of(st.st_mode);
    else if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
        problem = too_large(static_cast<std::uint64_t>(st.st_size), max_bytes);
    if (!problem.empty()) {
        ::close(fd_);
        throw read_error(path, problem);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    // Reads of a regular file never wait anyway; clear the flag all the same.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::read(void* out, std::size_t count) {
    // Never more than the limit plus one byte, the byte that shows the file has grown.
    const std::uint64_t room = max_bytes_ + 1 - read_;
    if (count > room) count = static_cast<std::size_t>(room);
    for (;;) {
        const ssize_t n = ::read(fd_, out, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw read_error(path_, std::strerror(errno));
        read_ += static_cast<std::uint64_t>(n);
        if (read_ > max_bytes_) throw read_error(path_, too_large(read_, max_bytes_));
        return static_cast<std::size_t>(n);
    }
}

void check_input_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    const InputFile file(path, max_bytes);
}

}  // namespace skyquilt::text
