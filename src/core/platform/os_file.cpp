// What the two systems' file layers share: moving an open file, whether a name is there, and
// the words for a name that is not a regular file.
#include "core/platform/os_file.hpp"

#include <exception>
#include <system_error>

namespace skyquilt::app {

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        close();
        native_ = other.native_;
        other.native_ = kNone;
    }
    return *this;
}

bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string kind_text(FileKind kind) {
    switch (kind) {
        case FileKind::folder:
            return "it is a folder";
        case FileKind::named_pipe:
            return "it is a named pipe, not a regular file";
        case FileKind::socket:
            return "it is a socket, not a regular file";
        case FileKind::device:
            return "it is a device, not a regular file";
        case FileKind::link:
            return "it is a link, not a regular file";
        default:
            return "it is not a regular file";
    }
}

std::optional<std::string> write_problem(const std::filesystem::path& folder) {
    std::filesystem::path probe;
    try {
        // Closed before it is removed (Windows removes no open file).
        if (!create_temporary_beside(folder / ".skyquilt-write-probe", probe).is_open())
            return last_os_error();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return std::nullopt;
}

}  // namespace skyquilt::app
