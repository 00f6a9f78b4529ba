// What identifies a file's contents cheaply: its size, modification and change times, and
// its identity on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/platform/os_file.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

namespace skyquilt::app {

// A file's size and times (nanoseconds since 1970) and identity. Copy tools can set the size
// and the modification time back (cp + touch, rsync -t, an archive restored) but not the
// change time, which any write or time change sets to now, nor the identity of a new file: a
// file replaced by another is a new file.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::int64_t ctime_ns = 0;
    // POSIX: the inode. Windows: the file index with the volume's serial number folded in.
    std::uint64_t identity = 0;
    bool operator==(const FileStamp&) const = default;
};

// Nothing when the path is not a regular file (or a link to one) that can be examined.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

FileStamp stamp_of(const FileFacts& facts);

#if defined(__unix__) || defined(__APPLE__)
// For a folder's listing, which has the facts of each entry at hand.
FileStamp stamp_of(const struct stat& st);
#endif

}  // namespace skyquilt::app
