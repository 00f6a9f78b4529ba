// What identifies a file's contents cheaply: its size, modification and change times, and
// identity (inode).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

namespace skyquilt::hrofft {

// A file's size and times (nanoseconds since 1970). Copy tools can set the size and the
// modification time back (cp + touch, rsync -t, an archive restored) but not the change
// time, which any write or time change sets to now, nor the inode of a new file.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::int64_t ctime_ns = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Nothing when the path is not a regular file (or a link to one) that can be examined.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

#if defined(__unix__) || defined(__APPLE__)
FileStamp stamp_of(const struct stat& st);
#endif

}  // namespace skyquilt::hrofft
