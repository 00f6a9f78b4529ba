// What identifies a file's contents cheaply: its size and modification time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

namespace skyquilt::hrofft {

// Size and modification time (nanoseconds since 1970) of a file.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// Nothing when the path is not a regular file (or a link to one) that can be examined.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

#if defined(__unix__) || defined(__APPLE__)
FileStamp stamp_of(const struct stat& st);
#endif

}  // namespace skyquilt::hrofft
