// Opening a file the program reads: only a regular file, never waiting, never more than a
// limit. A named pipe given as an input would otherwise hang the program for ever, and a
// device such as /dev/zero would fill its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/platform/os_file.hpp"

namespace skyquilt::text {

class InputFile {
  public:
    // Opens `path` without blocking and checks it before reading anything. Throws
    // std::runtime_error naming the path when it cannot be opened, is not a regular file
    // (a folder, a named pipe, a device, a socket) or holds more than `max_bytes`.
    // With `no_follow`, a symbolic link in the last place is refused too (for the files the
    // program appends to itself, which never are one).
    InputFile(const std::filesystem::path& path, std::uint64_t max_bytes, bool no_follow = false);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size when opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes; 0 at the end of the file. Throws std::runtime_error naming the
    // path on a read error, and when the file has grown past `max_bytes` since it was opened.
    std::size_t read(void* out, std::size_t count);
    // Up to `count` bytes from `offset` (fewer at the end of the file), apart from read()'s
    // place. Throws std::runtime_error naming the path on a read error.
    std::string read_at(std::uint64_t offset, std::size_t count);

  private:
    std::filesystem::path path_;
    app::OsFile file_;
    std::uint64_t size_ = 0;
    std::uint64_t max_bytes_ = 0;
    std::uint64_t read_ = 0;
};

// Throws as InputFile does when `path` is not a regular file that can be opened; for files
// that a library opens by name (the font).
void check_input_file(const std::filesystem::path& path, std::uint64_t max_bytes);

}  // namespace skyquilt::text
