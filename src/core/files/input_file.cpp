// Opening a file the program reads without waiting, so that a named pipe cannot make the
// open wait for a writer, then refusing anything but a regular file before reading.
#include "core/files/input_file.hpp"

#include <stdexcept>
#include <string>

#include "core/platform/os_file.hpp"

namespace skyquilt::text {

namespace {

std::runtime_error read_error(const std::filesystem::path& path, const std::string& reason) {
    return std::runtime_error("Cannot read " + app::path_text(path) + ": " + reason);
}

std::string too_large(std::uint64_t size, std::uint64_t max_bytes) {
    return "file too large: " + std::to_string(size) + " bytes, larger than the limit of " +
           std::to_string(max_bytes) + " bytes";
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path, std::uint64_t max_bytes, bool no_follow)
    : path_(path), max_bytes_(max_bytes) {
    file_ = app::open_file(path, app::Access::read, no_follow);
    if (!file_.is_open()) {
        const std::string why = app::last_os_error();
        // A folder cannot be opened for reading on some systems.
        const auto facts = app::facts_of(path);
        throw read_error(path, facts && facts->kind == app::FileKind::folder
                                   ? app::kind_text(app::FileKind::folder)
                                   : why);
    }
    const auto facts = app::facts_of(file_);
    std::string problem;
    if (!facts)
        problem = app::last_os_error();
    else if (facts->kind != app::FileKind::regular)
        problem = app::kind_text(facts->kind);
    else if (facts->size > max_bytes)
        problem = too_large(facts->size, max_bytes);
    if (!problem.empty()) throw read_error(path, problem);
    size_ = facts->size;
}

InputFile::~InputFile() = default;

std::size_t InputFile::read(void* out, std::size_t count) {
    // Never more than the limit plus one byte, the byte that shows the file has grown.
    const std::uint64_t room = max_bytes_ + 1 - read_;
    if (count > room) count = static_cast<std::size_t>(room);
    const long long n = app::read_some(file_, out, count);
    if (n < 0) throw read_error(path_, app::last_os_error());
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > max_bytes_) throw read_error(path_, too_large(read_, max_bytes_));
    return static_cast<std::size_t>(n);
}

std::string InputFile::read_at(std::uint64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t used = 0;
    while (used < count) {
        const long long n = app::read_at(file_, bytes.data() + used, count - used, offset + used);
        if (n < 0) throw read_error(path_, app::last_os_error());
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}

void check_input_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    const InputFile file(path, max_bytes);
}

}  // namespace skyquilt::text
